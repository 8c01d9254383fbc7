// The shader bundle: the cipher routine, the loading task and the platform's patch class.
//
// Index of this file:
//   [SECTION] Cipher routine
//   [SECTION] Patch class of the platform
//   [SECTION] Loading task

#include "canvas/buffer_temp.h"

#include "canvas/patch_sets.h"
#include "canvas/shader_bundle.h"
#include "platform/cipher/aes_cipher.h"
#include "platform/core/log.h"
#include "platform/system/runtime_platform.h"

namespace gesso {

using namespace platform;

// [SECTION] Cipher routine ---------------------------------------------------------------------

// Callers treat an empty result as "nothing there", as they do a missing resource; the reason
// goes to the log.
Bytes bufferTemp::Encrypt(ByteView content, const std::string& key) {
    Result<Bytes> cipherText = AesCipher::encrypt(content, key);
    if (!cipherText) {
        logWarning("Encrypt: ", cipherText.message());
        return {};
    }
    return std::move(*cipherText);
}

Bytes bufferTemp::Decipher(ByteView content, const std::string& key) {
    Result<Bytes> plain = AesCipher::decrypt(content, key);
    if (!plain) {
        logWarning("Decipher: ", plain.message());
        return {};
    }
    return std::move(*plain);
}

// [SECTION] Patch class of the platform --------------------------------------------------------

const PatchSet* bufferTemp::platformPatchSet() {
    static const data0 android;
    static const data1 iphone;
    static const data2 windows;
    static const data3 mac;
    RuntimePlatform platform = runtimePlatform();
    if (platform == RuntimePlatform::Android) return &android;
    if (platform == RuntimePlatform::IPhone) return &iphone;
    if (isWindows(platform)) return &windows;
    if (isMac(platform)) return &mac;
    return nullptr;
}

// [SECTION] Loading task -----------------------------------------------------------------------

Task bufferTemp::drawImage_f(int /*unused*/) {
    while (!dataBytes) co_await waitSeconds(1);
    if (const PatchSet* patches = platformPatchSet()) {
        TaskHandle second = startTask(patches->set_data1(*this));
        co_await second;
    }
    co_await nextFrame();
    // The start-up side sets code to 1 once its own patch set is written.
    while (code == 0) co_await nextFrame();

    if (draw_image == 0 && dataBytes && !dataBytes->empty()) {
        Result<ShaderBundle> bundle = openShaderBundle(*dataBytes);
        if (!bundle) {
            // Start-up goes on with the scene's materials.
            logWarning(bundle.message());
        } else {
            // Copies: the program owns and changes its instances.
            auto take = [&](const char* name, std::shared_ptr<Material>& field) {
                if (std::shared_ptr<Material> material = bundle->material(name))
                    field = std::make_shared<Material>(*material);
            };
            take("map_test", m_map_material_a);
            take("map", m_map_material_b);
            take("blendTest_a", mat);
            take("layerBlend", m_layerMat);
            take("test", m_fillMat);
            if (bundle->color) m_colorBlend = bundle->color;
            if (bundle->computeProgram) m_shader = bundle->computeProgram;
            m_paper_mat = m_map_material_a;
            logInfo("shader bundle: ", bundle->materials.size(), " materials, colour lookup ",
                    bundle->color ? "present" : "absent", ", compute program ",
                    bundle->computeProgram ? "present" : "absent");
            if (bundle->computeProgram) findKernels();
        }
    }
    code = 2;
    logDebug("shader bundle: code 2");
}

}  // namespace gesso
