// Start1: the start-up sequence of a canvas engine, main canvas or preview. Start1 itself holds
// the order and the frames it waits for; each step is a function of its own below.
//
// Index of this file:
//   [SECTION] Canvas size and mode
//   [SECTION] Sizes
//   [SECTION] Render targets
//   [SECTION] First contents
//   [SECTION] Shader bundle and brush package
//   [SECTION] Settings
//   [SECTION] Scene
//   [SECTION] Brush and paints
//   [SECTION] Light, sensors, panels, input and final drawing

#include "canvas/buffer_temp.h"

#include <algorithm>

#include "brushes/data_info.h"
#include "brushes/paint_info.h"
#include "documents/system_info_file.h"
#include "documents/work_folder.h"
#include "platform/core/log.h"
#include "platform/engine/screen.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"
#include "platform/system/device_info.h"
#include "platform/system/runtime_platform.h"
#include "platform/system/system_language.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

// The resource names of the bundle and brush package by platform.
const char* bundleResourceName(platform::RuntimePlatform p) {
    using platform::RuntimePlatform;
    if (p == RuntimePlatform::Android) return "image0";
    if (p == RuntimePlatform::IPhone) return "image1";
    if (platform::isWindows(p)) return "image2";
    if (platform::isMac(p)) return "image3";
    return nullptr;
}

const char* brushPackageName(platform::RuntimePlatform p) {
    using platform::RuntimePlatform;
    if (p == RuntimePlatform::IPhone) return "brushesData1";
    if (platform::isWindows(p)) return "brushesData2";
    if (platform::isMac(p)) return "brushesData3";
    return "brushesData0";
}

}  // namespace

platform::Task bufferTemp::Start1() {
    chooseCanvasSize();
    const std::string workFolder = computeWorkFolder();
    if (platform::Status made = createWorkFolders(workFolder); !made)
        platform::logWarning("start-up: ", made.message());
    resetSizesAndKernels();
    makeStartupTargets();
    showFirstContents();

    // The shader bundle is patched over the next frames; start-up waits for its hand-shake.
    loadBundleAndBrushPackage();
    const PatchSet* patches = platformPatchSet();
    const bool haveBundle = draw_image == 0 && dataBytes.has_value();
    if (haveBundle) {
        startTask(drawImage_f(0));
        if (patches) {
            platform::TaskHandle first = startTask(patches->set_data0(*this));
            co_await first;
        }
        co_await platform::nextFrame();
    }
    code = 1;
    if (haveBundle)
        while (code == 1) co_await platform::nextFrame();

    applyStartupSettings(workFolder);
    placeStartupScene();
    startupBrushAndPaints();

    // The first layer; a preview canvas goes on to its replay here.
    m_button_t = 0;
    onButton("add_layer");
    if (draw_image > 0) {
        startTask(drawImage(0));
        co_return;
    }

    startLightSensorsAndPanels();
    if (scene().find("color")) co_await platform::nextFrame();
    startInputAndInterfaceTexture();
    // The interface picture is copied after each of the next two frames have drawn it.
    co_await platform::nextFrame();
    if (m_ui_buffer && m_ui_texture) platform::copyTexture(*m_ui_buffer, *m_ui_texture);
    co_await platform::nextFrame();
    if (m_ui_buffer && m_ui_texture) platform::copyTexture(*m_ui_buffer, *m_ui_texture);
    finishStartup();
}

// [SECTION] Canvas size and mode ------------------------------------------------------------------

void bufferTemp::chooseCanvasSize() {
    const platform::ScreenInfo& screen = platform::screen();
    m_width = screen.width > screen.height ? 900 : 400;
    m_height = static_cast<int>(static_cast<float>(screen.height) / static_cast<float>(screen.width) *
                                static_cast<float>(m_width));
    if (object().name() == "image") draw_image = 1;
    if (object().name() == "showImage_dlg") draw_image = 2;
    if (draw_image > 0) {
        m_width = 500;
        m_height = 200;
        mouse_t = 50;
    }
    layer_record = 0;
}

// [SECTION] Sizes --------------------------------------------------------------------------------

void bufferTemp::resetSizesAndKernels() {
    const platform::ScreenInfo& screen = platform::screen();
    gpu_draw = 0;
    m_sysInfo = SysInfo{};
    m_draw_size = drawSizeFor(m_width, m_height);
    m_button_t = 0;
    m_screenWidth = screen.width;
    m_screenHeight = screen.height;
    updateUiUnit();
    findKernels();
}

// [SECTION] Render targets -----------------------------------------------------------------------

void bufferTemp::makeStartupTargets() {
    const platform::ScreenInfo& screen = platform::screen();
    const float screenW = static_cast<float>(screen.width);
    // A failed target is logged and left empty: start-up goes on with what it could make.
    useSheetTargets(makeSheetTargets(m_width, m_height));
    m_shape_buffer = makeTarget(1024, 1024);
    ui_scale = screen.height > screen.width ? screenW / 700 : screenW / 1080;
    m_ui_buffer = makeTarget(m_width / 5, m_height / 5);
    m_ui_texture = draw_image > 0 ? makeTarget(m_width, m_height) : makeTarget(m_width / 5, m_height / 5);
    if (draw_image == 0)
        if (platform::SceneObject* uiTarget = scene().find("uiTarget"))
            if (auto* camera = uiTarget->getComponent<platform::Camera>()) camera->setTargetTexture(m_ui_buffer);
}

// [SECTION] First contents -----------------------------------------------------------------------

void bufferTemp::showFirstContents() {
    if (mat_a && texture) platform::copyTexture(*mat_a, *texture);
    m_info.reset_color = 1;
    if (m_target)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>(); r && r->material())
            r->material()->setTexture("_MainTex", texture);
    freshSheetMaterials();
    firstSheetContents();
    dataBytes.reset();
}

// [SECTION] Shader bundle and brush package ------------------------------------------------------

void bufferTemp::loadBundleAndBrushPackage() {
    const platform::RuntimePlatform runtime = platform::runtimePlatform();
    const char* bundleName = bundleResourceName(runtime);
    if (!bundleName) {
        platform::logInfo("Not running on Android: ", platform::runtimePlatformName(runtime));
    } else if (draw_image == 0) {
        if (auto bytes = platform::loadResourceBytes(bundleName); bytes && !bytes->empty())
            dataBytes = Decipher(*bytes, bundleKey());
    }
    if (draw_image != 0) return;
    if (auto bytes = platform::loadResourceBytes(brushPackageName(runtime)); bytes && !bytes->empty()) {
        if (auto package = platform::AssetPackage::read(*bytes)) {
            brushesList = std::make_shared<platform::AssetPackage>(std::move(*package));
            platform::logDebug("load: dataBytes");
        } else {
            platform::logWarning("brush package ", brushPackageName(runtime), ": ", package.message());
        }
    }
}

// [SECTION] Settings -----------------------------------------------------------------------------

void bufferTemp::applyStartupSettings(const std::string& workFolder) {
    m_mapLevel = 0;
    m_sysInfo = startupSystemInfo(workFolder);
    m_paper_scale = 1;
    if (draw_image == 0) m_sysInfo = loadSystemInfo(m_sysInfo).record;
    if (m_sysInfo.paper_type == 1 && m_map_material_b) m_paper_mat = m_map_material_b;
    m_smoothess = m_sysInfo.m_smoothess;
    if (m_sysInfo.workPath.empty()) m_sysInfo.workPath = workFolder;
    if (!isCurrentSettingsVersion(m_sysInfo)) {
        // The version reset restores the paper and light values; the input type the user chose
        // stays, as the paths do.
        const int chosenInput = m_sysInfo.manualToolsType;
        onButton("reset_");
        m_sysInfo.manualToolsType = chosenInput;
        m_sysInfo.ver_string = std::string(kSettingsVersion);
    }
    if (m_paper_mat) {
        m_paper_mat->setTexture("_Texture2D", texture);
        m_paper_mat->setTexture("_tex", tex_t);
    }
    if (draw_image == 0) m_drawPath = m_sysInfo.m_drawPath;
    if (m_sysInfo.m_daubPath.empty()) m_sysInfo.m_daubPath = m_drawPath;
    if (m_sysInfo.m_eraserPath.empty()) m_sysInfo.m_eraserPath = m_drawPath;
    draw_r = 0;
    pressure = 0;
    m_paper_scale = 1;
}

// [SECTION] Scene --------------------------------------------------------------------------------

void bufferTemp::placeStartupScene() {
    if (platform::SceneObject* ui = scene().find("ui"))
        ui->transform().setPosition({-0.5f * getScreenWidthInGame(), 0, 0});
    if (m_paper_mat) {
        m_paper_mat->setFloat("_paper_uv_x", static_cast<float>(m_width) / 1000);
        m_paper_mat->setFloat("_paper_uv_y", static_cast<float>(m_height) / 1000);
        m_paper_mat->setFloat("_paper_offset_x", 0);
        m_paper_mat->setFloat("_paper_offset_y", 0);
    }
    if (m_layerMat) {
        m_layerMat->setFloat("light_x", 30);
        m_layerMat->setFloat("light_y", 30);
        m_layerMat->setTexture("m_colorBlend", m_colorBlend);
        m_layerMat->setVector("uv", {1, 1, 0, 0});
    }
    sceneType = 1;
    setSceneForLevel(m_sysInfo.m_mapLevel);
}

// [SECTION] Brush and paints ---------------------------------------------------------------------

void bufferTemp::startupBrushAndPaints() {
    setStartupBrushValues(m_info);
    // The five standard presets, named in the interface language, from the one table of their values.
    for (std::size_t i = 0; i < kStandardPaintKeys.size(); ++i)
        adjustStandardPaint(add_paint(getString(kStandardPaintKeys[i]), "default", ""), static_cast<int>(i));
    m_heightMapRate = 1;
    if (draw_image == 0) onLoadDraw(m_drawPath.empty() ? "data:draw0" : m_drawPath);
    if (m_canvasType == 2) m_info.diluteRate = 0.3f;
    pushPaperSettings();
    if (m_target) config_scale(m_target->transform().lossyScale());
}

// [SECTION] Light, sensors, panels, input and final drawing ---------------------------------------

void bufferTemp::startLightSensorsAndPanels() {
    platform::Input& input = platform::input();
    m_light_pos = {0, 0, 0};
    m_light_con_pos = {46, 59, 0};
    if (platform::SceneObject* light = scene().find("light"))
        light->transform().setEulerAngles({46 + m_sysInfo.light_x, 59 + m_sysInfo.light_y, 0});
    if (input.gyroPresent()) {
        input.setGyroEnabled(true);
        m_isHasGyro = true;
    }
    updateScreenRect();
    layoutFixedPanels();
}

void bufferTemp::startInputAndInterfaceTexture() {
    layoutColourSwatch();
    m_drawToolsType = std::max(m_sysInfo.manualToolsType - 1, 0);
    m_drawTools = platform::input().penPresent();
    if (m_ui)
        if (auto* r = m_ui->getComponent<platform::MeshRenderer>(); r && r->material())
            r->material()->setTexture("_ui_texture", m_ui_texture);
}

void bufferTemp::finishStartup() {
    const platform::DeviceInfo device = platform::deviceInfo();
    platform::logDebug("operating system: ", device.operatingSystem);
    platform::logDebug("device model: ", device.deviceModel);
    platform::logDebug("device type: ", device.deviceType);
    platform::logDebug("system language: ", platform::languageName(platform::systemLanguage()));
    platform::logDebug("device id: ", device.deviceId);
    if (recovery_button)
        recovery_button->setActive(platform::fileExists(platform::persistentDataPath() + "/lib/_save.img"));
    onPaperMat_f(0);
    m_info._paintType = 0;
    relist_ui();
    reDraw(0);
}

}  // namespace gesso
