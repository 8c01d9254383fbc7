// The shader bundle: cipher routine, keys, patch stages, the built bundle, and what its
// programs are relied on to draw.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/buffer_temp.h"
#include "canvas/bundle_keys.h"
#include "canvas/patch_sets.h"
#include "canvas/shader_bundle.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/render/mesh.h"
#include "platform/resources/asset_package.h"
#include "platform/resources/builtin_resources.h"
#include "platform/system/runtime_platform.h"
#include "platform/tasks/task_scheduler.h"
#include "tests/support/gpu_fixture.h"

namespace gesso {
namespace {

using namespace platform;
using testing_support::pixelAt;

// 32 characters, ten digits and the letters a to v, which is the length the cipher accepts.
const std::string kKey = "0123456789abcdefghijklmnopqrstuv";

// --- Cipher routine ------------------------------------------------------------------------------

TEST(CipherRoutine, SixteenBytesBecomeThirtyTwoAndComeBack) {
    // Input that fills 16 bytes exactly is the edge case: the output still grows by a whole block,
    // to 32. The values run from 0 to 15 * 17 = 255, so each one fits a byte.
    Bytes plain(16);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 17);
    Bytes cipherText = bufferTemp::Encrypt(plain, kKey);
    ASSERT_EQ(cipherText.size(), 32u);
    // The first half of the output must not be the input carried over unchanged.
    EXPECT_NE(Bytes(cipherText.begin(), cipherText.begin() + 16), plain);
    EXPECT_EQ(bufferTemp::Decipher(cipherText, kKey), plain);
}

TEST(CipherRoutine, FailuresGiveEmptyBytes) {
    // The text has 24 bytes, which fill up to two blocks of 16.
    Bytes cipherText = bufferTemp::Encrypt(bytesOf("a painting's pixel block"), kKey);
    ASSERT_EQ(cipherText.size(), 32u);
    struct Case {
        const char* what;
        Bytes input;
        std::string key;
    };
    // Cutting to 20 bytes leaves a broken block, while cutting to 16 leaves a whole one but loses
    // the end of the message. The other key is kKey backwards, so its length is right and its
    // content alone is at fault.
    const Case cases[] = {
        {"truncated", Bytes(cipherText.begin(), cipherText.begin() + 20), kKey},
        {"one block short", Bytes(cipherText.begin(), cipherText.begin() + 16), kKey},
        {"empty", Bytes(), kKey},
        {"another key", cipherText, "vutsrqponmlkjihgfedcba9876543210"},
        {"short key", cipherText, "short"},
    };
    // Failure is told by empty bytes, not by an exception or a message, so callers have to test
    // for empty.
    for (const Case& c : cases) EXPECT_TRUE(bufferTemp::Decipher(c.input, c.key).empty()) << c.what;
    EXPECT_TRUE(bufferTemp::Encrypt(bytesOf("x"), "short").empty());
}

// --- Keys ---------------------------------------------------------------------------------------

TEST(Keys, EnvironmentReplacesTheDefaultOnlyWithAValidKey) {
    // A variable of the test's own, so that setting and unsetting it leaves the variables of the
    // real keys alone.
    const char* variable = "GESSO_TEST_BUNDLE_KEY_SETTING";
    // As long as a key but made of letters. The last case expects it back even under
    // KeyCharacters::Digits, so the fallback itself is not held to the character rule.
    const std::string fallback(32, 'd');
    struct Case {
        const char* value;  // nullptr: unset
        KeyCharacters characters;
        std::string expected;
    };
    // A value counts when it has 32 bytes and, under Digits, nothing but digits. The last value
    // has the right length and fails by its final x.
    const Case cases[] = {
        {nullptr, KeyCharacters::Any, fallback},
        {"abcdefghijklmnopqrstuvwxyz012345", KeyCharacters::Any, "abcdefghijklmnopqrstuvwxyz012345"},
        {"abcdefghijklmnopqrstuvwxyz01234", KeyCharacters::Any, fallback},    // 31 bytes
        {"abcdefghijklmnopqrstuvwxyz0123456", KeyCharacters::Any, fallback},  // 33 bytes
        {"", KeyCharacters::Any, fallback},
        {"12345678901234567890123456789012", KeyCharacters::Digits, "12345678901234567890123456789012"},
        {"1234567890123456789012345678901x", KeyCharacters::Digits, fallback},
    };
    for (const Case& c : cases) {
        // The variable outlives each pass of the loop, so the unset case has to remove it
        // explicitly. Being unset and being set to an empty string are separate cases, and both
        // give the fallback.
        if (c.value)
            setenv(variable, c.value, 1);
        else
            unsetenv(variable);
        EXPECT_EQ(keyFromEnvironment(variable, fallback, c.characters), c.expected) << (c.value ? c.value : "unset");
    }
    unsetenv(variable);
}

TEST(Keys, BuildDefaultsAreKeys) {
    EXPECT_EQ(bundleKey().size(), 32u);
    // The size is asserted before the digits are looked at, because the loop would pass on an
    // empty key without checking anything.
    ASSERT_EQ(artworkKey().size(), 32u);
    for (char c : artworkKey()) EXPECT_TRUE(c >= '0' && c <= '9');
}

// --- Patch stages -------------------------------------------------------------------------------

TEST(PatchStages, Base64Decodes) {
    // Four characters carry three bytes; one = at the end leaves two and == leaves one.
    EXPECT_EQ(decodeBase64("TWFu"), bytesOf("Man"));
    EXPECT_EQ(decodeBase64("TWE="), bytesOf("Ma"));
    EXPECT_EQ(decodeBase64("TQ=="), bytesOf("M"));
    // An empty text is a success with no bytes, unlike the two texts below, which give no result
    // at all: one has a character outside the alphabet, the other has five characters and so a
    // broken group of four.
    EXPECT_EQ(decodeBase64(""), Bytes());
    EXPECT_FALSE(decodeBase64("TW!u"));
    EXPECT_FALSE(decodeBase64("TWFuT"));
}

// 28 characters: 21 bytes 0x01..0x15, of which a stage writes the first 20.
const std::string kStageText = "AQIDBAUGBwgJCgsMDQ4PEBESExQV";

TEST(PatchStages, OneStageAFrameWritesTheTextAndTheOverwrites) {
    ASSERT_EQ(kStageText.size(), 28u);
    // A stage holds a text, the offset it is written at, and overwrites whose positions count from
    // that offset. {3, 0xA3} at offset 10 changes byte 13, and {25, 0xB1} at offset 40 changes
    // byte 65, past the 20 bytes of text.
    const std::vector<PatchStage> stages = {
        {kStageText, 10, {{0, 0xA0}, {3, 0xA3}}},
        {kStageText, 40, {{19, 0xB0}, {25, 0xB1}}},
        {"", 0, {{99, 0xC0}}},
    };
    // The fill 0xEE occurs in neither the text nor the overwrites, so a byte that still has it was
    // not touched. The task writes into this object between frames, so it is declared before the
    // scheduler and outlives it.
    std::optional<Bytes> bytes = Bytes(100, 0xEE);
    TaskScheduler scheduler;
    long long frame = 0;
    scheduler.setClock(frame, 0, 0);
    TaskHandle task = scheduler.start(writePatchStages(bytes, stages));
    // Moves the clock before resuming, so that the waiting task finds itself in a new frame.
    auto nextFrameOf = [&] {
        ++frame;
        scheduler.setClock(frame, static_cast<double>(frame) / 60.0, 0);
        scheduler.resumeFrameTasks();
    };

    // Text bytes 1 to 20 land on 10 to 29, with 10 and 13 then overwritten. Byte 29 holds the
    // twentieth, 0x14, and byte 30 shows that the twenty-first was left out.
    auto expectStageOne = [&] {
        EXPECT_EQ((*bytes)[9], 0xEE);
        EXPECT_EQ((*bytes)[10], 0xA0);
        EXPECT_EQ((*bytes)[11], 0x02);
        EXPECT_EQ((*bytes)[13], 0xA3);
        EXPECT_EQ((*bytes)[29], 0x14);
        EXPECT_EQ((*bytes)[30], 0xEE);
    };
    // The first stage runs as the task starts, the next ones a frame apart.
    expectStageOne();
    // The second stage must still be waiting: nothing of it is written before a frame has passed.
    EXPECT_EQ((*bytes)[40], 0xEE);
    EXPECT_TRUE(task.running());

    nextFrameOf();
    EXPECT_EQ((*bytes)[40], 0x01);
    // Byte 58 is the nineteenth of the text. Byte 59 would be 0x14, but the overwrite at 19 comes
    // after the text and wins.
    EXPECT_EQ((*bytes)[58], 0x13);
    EXPECT_EQ((*bytes)[59], 0xB0);
    EXPECT_EQ((*bytes)[60], 0xEE);
    EXPECT_EQ((*bytes)[65], 0xB1);
    EXPECT_EQ((*bytes)[99], 0xEE);

    nextFrameOf();
    EXPECT_EQ((*bytes)[99], 0xC0);
    EXPECT_EQ((*bytes)[0], 0xEE);  // an empty text copies nothing
    // Checked again at the end, to show that the later stages left the first one's bytes as they
    // were.
    expectStageOne();
    // The task also waits after its last stage, so three stages need three further frames before
    // it is done.
    EXPECT_TRUE(task.running());

    nextFrameOf();
    EXPECT_TRUE(task.done());
}

// A stage is applied whole or not at all. The second case has a text that fits and an overwrite
// that doesn't, and still the text must not appear, so the checks have to come before the first
// write.
TEST(PatchStages, AStageThatDoesNotFitChangesNothing) {
    const Bytes before(40, 0x55);
    struct Case {
        const char* what;
        PatchStage stage;
    };
    // The buffer has 40 bytes. Offset 21 plus 20 bytes of text ends at 41, position 40 is one past
    // the last byte, and offset 41 is refused even with nothing to write. "AQIDBAUG" decodes to 6
    // bytes, short of the 20 a stage writes.
    const Case cases[] = {
        {"text past the end", {kStageText, 21, {}}},
        {"overwrite past the end", {kStageText, 0, {{40, 1}}}},
        {"offset past the end", {"", 41, {}}},
        {"text too short", {"AQIDBAUG", 0, {}}},
        {"not Base64", {"AQIDBAUGBwgJCgsMDQ4PEBESEx*V", 0, {}}},
    };
    for (const Case& c : cases) {
        Bytes bytes = before;
        EXPECT_FALSE(applyPatchStage(bytes, c.stage)) << c.what;
        EXPECT_EQ(bytes, before) << c.what;
    }
    Bytes bytes = before;
    // The tightest fit: offset 20 plus 20 bytes ends exactly at 40, and the overwrite at 19
    // reaches the last byte, 39.
    EXPECT_TRUE(applyPatchStage(bytes, {kStageText, 20, {{19, 9}}}));
    EXPECT_EQ(bytes[39], 9);
}

// With no bytes to patch the task must neither create any nor hang: it is done by the next frame.
TEST(PatchStages, MissingBytesAreLeftAlone) {
    std::optional<Bytes> bytes;
    const std::vector<PatchStage> stages = {{kStageText, 0, {}}};
    TaskScheduler scheduler;
    scheduler.setClock(0, 0, 0);
    TaskHandle task = scheduler.start(writePatchStages(bytes, stages));
    EXPECT_FALSE(bytes);
    scheduler.setClock(1, 1 / 60.0, 0);
    scheduler.resumeFrameTasks();
    EXPECT_TRUE(task.done());
}

// Forces each platform in turn and asks which patch set the canvas would use. A platform without a
// patch class gives a null set, so callers have to check before reading its stages.
TEST(PatchStages, EachPlatformHasItsPatchClass) {
    struct Case {
        RuntimePlatform platform;
        std::size_t stages;  // of each set; 0: no patch class
    };
    const Case cases[] = {
        {RuntimePlatform::Android, 4},       {RuntimePlatform::IPhone, 3},
        {RuntimePlatform::WindowsPlayer, 5}, {RuntimePlatform::WindowsDevelopmentHost, 5},
        {RuntimePlatform::MacPlayer, 3},     {RuntimePlatform::MacDevelopmentHost, 3},
        {RuntimePlatform::Linux, 0},
    };
    for (const Case& c : cases) {
        setRuntimePlatform(c.platform);
        const PatchSet* set = bufferTemp::platformPatchSet();
        if (c.stages == 0) {
            EXPECT_EQ(set, nullptr) << runtimePlatformName(c.platform);
            continue;
        }
        ASSERT_NE(set, nullptr) << runtimePlatformName(c.platform);
        // The two sets of a platform have the same number of stages, so one count in the table
        // serves for both.
        EXPECT_EQ(set->firstStages().size(), c.stages) << runtimePlatformName(c.platform);
        EXPECT_EQ(set->secondStages().size(), c.stages) << runtimePlatformName(c.platform);
    }
    // Clears the forced platform so that it does not carry over into later tests.
    setRuntimePlatform(std::nullopt);
}

// --- The built bundle ---------------------------------------------------------------------------

Bytes builtBundle(const std::string& name) {
    // Loads a built image and deciphers it. A function that returns a value can't use ASSERT, so a
    // failed load is noted and empty bytes go back for the caller to catch.
    Result<Bytes> enciphered = loadResourceBytes(name);
    EXPECT_TRUE(enciphered) << enciphered.message();
    return enciphered ? bufferTemp::Decipher(*enciphered, bundleKey()) : Bytes();
}

TEST(BuiltBundle, EveryPlatformsImageOpensWithTheBundleKey) {
    for (const char* name : {"image0", "image1", "image2", "image3"}) {
        Bytes plain = builtBundle(name);
        ASSERT_FALSE(plain.empty()) << name;
        Result<AssetPackage> package = AssetPackage::read(plain);
        ASSERT_TRUE(package) << name << ": " << package.message();
        // Each of the four images has to hold the full set, since a program runs with one of them
        // and can't borrow from another.
        for (const char* material : {"blendTest_a", "layerBlend", "test", "map", "map_test"})
            EXPECT_TRUE(package->material(material)) << name << " lacks the material " << material;
        EXPECT_TRUE(package->image("color")) << name;
        EXPECT_TRUE(package->computeProgram("NewComputeShader")) << name;
    }
}

TEST(BuiltBundle, ColorLookupMixesLikePigment) {
    Result<Bytes> png = readFile(std::string(GESSO_RESOURCE_DIR) + "/color.png");
    ASSERT_TRUE(png) << png.message();
    Result<Image> lookup = decodePng(*png);
    ASSERT_TRUE(lookup) << lookup.message();
    ASSERT_EQ(lookup->width, 256);
    // The table is read with one hue across and the other down. Hue 1/6 falls on pixel 42 and 4/6
    // on pixel 170; hues must stay below 1, as 1 would give pixel 256, past the last column.
    auto mixOf = [&](double hueA, double hueB) {
        return pixelAt(*lookup, static_cast<int>(hueA * 256), static_cast<int>(hueB * 256));
    };
    // Yellow and blue make green, not grey; the table is symmetric.
    Color green = mixOf(1.0 / 6, 4.0 / 6);
    // Green has to lead both other channels by a clear margin, which a plain average of yellow and
    // blue, a grey, would not.
    EXPECT_GT(green.g, green.r + 0.15f);
    EXPECT_GT(green.g, green.b + 0.15f);
    EXPECT_COLOR_NEAR(mixOf(4.0 / 6, 1.0 / 6), green);
    // Red and yellow make orange.
    Color orange = mixOf(0.01, 1.0 / 6);
    // Orange means red over green over blue, with blue well behind.
    EXPECT_GT(orange.r, orange.g);
    EXPECT_GT(orange.g, orange.b + 0.2f);
}

// --- The programs on the GPU --------------------------------------------------------------------

class BundleGpuTest : public testing_support::GpuTest {
protected:
    // Opened at the first call and then shared by the tests of this fixture and those derived from
    // it. If opening fails an empty bundle is kept, and the tests fail where they ask for a
    // material.
    static ShaderBundle& bundle() {
        static ShaderBundle opened = [] {
            Result<ShaderBundle> b = openShaderBundle(builtBundle("image0"));
            EXPECT_TRUE(b) << b.message();
            return b ? std::move(*b) : ShaderBundle{};
        }();
        return opened;
    }
    static std::shared_ptr<Material> material(const std::string& name) {
        std::shared_ptr<Material> m = bundle().material(name);
        EXPECT_TRUE(m) << "the bundle gives no material " << name;
        // Hands out a copy, so the properties a test sets don't stay behind in the shared bundle
        // for the next one.
        return m ? std::make_shared<Material>(*m) : nullptr;
    }
};

TEST_F(BundleGpuTest, EveryProgramInTheResourcesBuilds) {
    for (const char* name : {"blendTest_a", "layerBlend", "test", "map", "map_test"}) {
        Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/" + name + ".glsl");
        ASSERT_TRUE(text) << text.message();
        auto program = ShaderProgram::fromText(name, *text);
        EXPECT_TRUE(program) << program.message();
    }
    Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/NewComputeShader.comp");
    ASSERT_TRUE(text) << text.message();
    auto compute = ComputeProgram::fromText("NewComputeShader", *text);
    EXPECT_TRUE(compute) << compute.message();
}

// Every test runs strict, so the names the canvas engine sets are checked where it sets them,
// on the resources' programs. The bundle's programs must declare the very same names.
TEST_F(BundleGpuTest, TheBundlesProgramsDeclareWhatTheResourcesDo) {
    for (const char* name : {"test", "layerBlend", "blendTest_a", "map", "map_test"}) {
        std::shared_ptr<Material> m = material(name);
        ASSERT_TRUE(m && m->program());
        Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/" + name + ".glsl");
        ASSERT_TRUE(text) << text.message();
        auto resource = ShaderProgram::fromText(name, *text);
        ASSERT_TRUE(resource) << resource.message();
        // Two programs that declare nothing would compare equal, so the names must first be shown
        // to exist.
        EXPECT_FALSE(m->program()->gl().declaredNames().empty()) << name;
        EXPECT_EQ(m->program()->gl().declaredNames(), (*resource)->gl().declaredNames()) << name;
    }
    std::shared_ptr<ComputeProgram> compute = bundle().computeProgram;
    ASSERT_TRUE(compute);
    Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/NewComputeShader.comp");
    ASSERT_TRUE(text) << text.message();
    auto resource = ComputeProgram::fromText("NewComputeShader", *text);
    ASSERT_TRUE(resource) << resource.message();
    for (const char* kernel : {"Draw_", "Draw_a", "draw_layer", "put_layer"}) {
        // Kernels are looked up by name on both sides, so their order may differ between bundle
        // and resource. A negative index means that the kernel is not there.
        const int index = compute->findKernel(kernel);
        ASSERT_GE(index, 0) << kernel;
        EXPECT_EQ(compute->kernelProgram(index)->declaredNames(),
                  (*resource)->kernelProgram((*resource)->findKernel(kernel))->declaredNames())
            << kernel;
    }
    ASSERT_TRUE(bundle().color);
    EXPECT_EQ(bundle().color->width(), 256);
}

TEST_F(BundleGpuTest, FillModeZeroWritesItsColourEverywhere) {
    std::shared_ptr<Material> fill = material("test");
    ASSERT_TRUE(fill);
    // The source and the clear colour below both differ from the fill colours, so copied source or
    // leftover target would show. The target also has another size and shape than the source.
    auto source = CpuImage::fromImage(testing_support::solidImage(8, 8, {0.2f, 0.9f, 0.4f, 1}));
    ASSERT_TRUE(source);
    auto target = testing_support::makeTarget(24, 16);
    // The first colour has alpha 0: if the fill were blended by alpha instead of written, the old
    // target would show through.
    for (Color color : {Color{1, 1, 1, 0}, Color{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1}}) {
        // Cleared again in each pass, so the second colour can't pass on what the first one left.
        target->clear({0.5f, 0.1f, 0.7f, 0.3f});
        fill->setColor("_Color", color);
        fill->setInt("m_type", 0);
        gpu::blit(source->get(), *target, fill.get());
        Image pixels = readTexture(*target);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                ASSERT_TRUE(testing_support::near(pixelAt(pixels, x, y), color)) << x << "," << y;
    }
}

// A height target of the given size whose height at pixel (x, y) is h(x, y).
template <class F>
std::shared_ptr<CpuImage> heightImage(int width, int height, F h) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Heights are clamped to 0..1 and spread over 16 bits, the low byte in blue and the
            // high byte in alpha. A height of 0.25 becomes 16384, which is blue 0 and alpha 64.
            auto v = static_cast<std::uint32_t>(std::lround(std::clamp(h(x, y), 0.0, 1.0) * 65535.0));
            std::uint8_t* p = image.at(x, y);
            p[0] = 255;
            p[1] = 255;
            p[2] = static_cast<std::uint8_t>(v & 0xffu);
            p[3] = static_cast<std::uint8_t>(v >> 8);
        }
    auto made = CpuImage::fromImage(image);
    EXPECT_TRUE(made) << made.message();
    // With point filtering a sample takes the two bytes of one texel and not a mix of neighbouring
    // ones.
    made.value()->setFilter(TextureFilter::Point);
    return *made;
}

TEST_F(BundleGpuTest, LayerModesCopyAndAddHeights) {
    std::shared_ptr<Material> layerMat = material("layerBlend");
    ASSERT_TRUE(layerMat);
    auto colour = CpuImage::fromImage(testing_support::solidImage(16, 16, {0.3f, 0.6f, 0.9f, 0.8f}));
    auto target = testing_support::makeTarget(16, 16);
    // Mode 50 is expected to copy the source as it is, alpha included.
    layerMat->setInt("useHeightMap", 50);
    gpu::blit(colour->get(), *target, layerMat.get());
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*target), 5, 5), (Color{0.3f, 0.6f, 0.9f, 0.8f}));

    // Heights add above layer 0; layer 0 starts the sum.
    auto below = heightImage(16, 16, [](int, int) { return 0.25; });
    // Rises from 0 to 0.15 across the 16 pixels. With 0.25 below, the sum reaches 0.40 at most and
    // never touches the upper limit of 1.
    auto above = heightImage(16, 16, [](int x, int) { return x * 0.01; });
    layerMat->setInt("useHeightMap", 54);
    layerMat->setTexture("_MainTexLayer", below);
    for (float layerIndex : {0.0f, 1.0f}) {
        // In this mode m_pixcelSize carries the layer's index. At 0 the heights below must be
        // ignored, and at 1 they must be added.
        layerMat->setFloat("m_pixcelSize", layerIndex);
        gpu::blit(above.get(), *target, layerMat.get());
        Image sum = readTexture(*target);
        for (int x : {0, 7, 15}) {
            const std::uint8_t* p = sum.at(x, 3);
            // Puts the height back together from alpha and blue, the reverse of heightImage.
            double h = (p[3] * 256.0 + p[2]) / 65535.0;
            // At x = 7 layer 0 gives 0.07 and layer 1 gives 0.32. The tolerance of two 16-bit
            // steps leaves room for rounding of the inputs and of the result.
            EXPECT_NEAR(h, x * 0.01 + (layerIndex > 0 ? 0.25 : 0.0), 2.0 / 65535.0)
                << "layer " << layerIndex << ", x " << x;
        }
    }
}

// The paper material drawn over a 64 x 64 target as the canvas shows it: the surface faces the
// camera, which looks along +z from z = -10.
class PaperTest : public BundleGpuTest {
protected:
    static constexpr int kSize = 64;

    // Draws a square that fills the target, since its corners lie at -1 and 1 and all matrices are
    // identity. lightTravels is the way the light moves, not the way to its source, and must not
    // be zero because it is divided by its length.
    Image render(Material& paper, Vec3 lightTravels) {
        Mesh mesh;
        mesh.setPositions({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        mesh.setUv0({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh.setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        mesh.setTriangles({0, 1, 2, 0, 2, 3});
        GpuMesh gpuMesh;
        gpuMesh.upload(mesh);
        float length = std::sqrt(lightTravels.x * lightTravels.x + lightTravels.y * lightTravels.y +
                                 lightTravels.z * lightTravels.z);
        // Light and ambient are global to the GPU layer and not part of the material, so each
        // render sets all three anew and doesn't depend on an earlier test.
        gpu::setGlobalVector("_LightDirection",
                             {lightTravels.x / length, lightTravels.y / length, lightTravels.z / length, 0});
        gpu::setGlobalColor("_LightColor", {1, 1, 1, 1});
        gpu::setGlobalColor("_AmbientColor", {0.2f, 0.2f, 0.2f, 1});
        auto target = testing_support::makeTarget(kSize, kSize);
        gpu::setRenderTarget(target.get());
        // Clears whatever target is bound, so it has to come after setRenderTarget.
        gpu::clearCurrent(Color{0, 0, 0, 1}, false);
        gpu::drawMesh(gpuMesh, paper, Mat4::identity(), {Mat4::identity(), Mat4::identity(), {0, 0, -10}});
        // The target is unbound before its pixels are read, and no later draw can land in it by
        // accident.
        gpu::setRenderTarget(nullptr);
        return readTexture(*target);
    }

    // A paper material showing blank paint, blank info and the given height.
    std::shared_ptr<Material> paper(const std::string& name, std::shared_ptr<CpuImage> height) {
        // Works on the copy that material() gives and sets just the textures and factors named
        // here; other properties stay as the bundle has them, among them _paper, which one test
        // clears.
        std::shared_ptr<Material> m = material(name);
        if (!m) return nullptr;
        m_colour = *CpuImage::fromImage(testing_support::solidImage(kSize, kSize, {1, 1, 1, 0}));
        m_info = *CpuImage::fromImage(testing_support::solidImage(kSize, kSize, {1, 1, 0, 1}));
        m->setTexture("_Texture2D", m_colour);
        m->setTexture("_tex", height);
        m->setTexture("_paint", m_info);
        m->setFloat("_map_scale", 0.3f);
        m->setFloat("_height_rate", 0.05f);
        return m;
    }

    // The usual weights for red, green and blue, which add up to 1, so white has luminance 1.
    static float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
    // Luminance is a weighted sum, so taking it from the mean colour gives the mean luminance of
    // the area.
    static float meanLuminance(const Image& image, int x, int y, int w, int h) {
        return luminance(testing_support::meanColor(image, x, y, w, h));
    }

    // Held by the fixture so that the textures last through the draws. A second call of paper()
    // replaces them, so use one paper material at a time.
    std::shared_ptr<CpuImage> m_colour;
    std::shared_ptr<CpuImage> m_info;
};

TEST_F(PaperTest, ReliefIsBrighterOnTheSideFacingTheLight) {
    // A ridge along y in the middle of the canvas.
    auto ridge = heightImage(kSize, kSize, [](int x, int) {
        // A bell curve with its crest at x = 32 and height 0.3, falling to about 0.11 six pixels
        // to either side.
        double d = (x - kSize / 2.0) / 6.0;
        return 0.3 * std::exp(-d * d);
    });
    for (const char* name : {"map", "map_test"}) {
        std::shared_ptr<Material> m = paper(name, ridge);
        ASSERT_TRUE(m);
        // The light comes from the left (it travels to +x) and from the camera's side.
        Image fromLeft = render(*m, {1, 0, 1});
        // The strips cover columns 24 to 28 and 36 to 40, equally far from the crest, and rows 8
        // to 55, which keeps the canvas edges out of the means.
        float left = meanLuminance(fromLeft, kSize / 2 - 8, 8, 5, kSize - 16);
        float right = meanLuminance(fromLeft, kSize / 2 + 4, 8, 5, kSize - 16);
        EXPECT_GT(left, right + 0.1f) << name;
        // From the right the other flank catches it.
        Image fromRight = render(*m, {-1, 0, 1});
        // The light is mirrored and the result must swap sides. A shader that merely made the left
        // half brighter would pass the first check and fail here.
        EXPECT_GT(meanLuminance(fromRight, kSize / 2 + 4, 8, 5, kSize - 16),
                  meanLuminance(fromRight, kSize / 2 - 8, 8, 5, kSize - 16) + 0.1f)
            << name;
    }
}

TEST_F(PaperTest, BarePaperShowsItsGrainUnderTheLight) {
    // The same height everywhere, so any change in brightness across the sheet must come from the
    // grain and not from relief.
    auto flat = heightImage(kSize, kSize, [](int, int) { return 255.0 / 65535.0; });
    std::shared_ptr<Material> m = paper("map", flat);
    ASSERT_TRUE(m);
    m->setFloat("_paper_uv_x", 0.9f);
    m->setFloat("_paper_uv_y", 0.9f);
    Image lit = render(*m, {1, 0.3f, 1});
    // The deviation is worked out from the sum and the sum of squares in one pass, as the root of
    // the mean square less the squared mean.
    double sum = 0, sumSquares = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double l = luminance(pixelAt(lit, x, y));
            sum += l;
            sumSquares += l * l;
        }
    double n = kSize * kSize, mean = sum / n;
    // For a nearly flat picture rounding can push the difference slightly below zero, and the root
    // of that would be NaN, so it is held at 0.
    double deviation = std::sqrt(std::max(sumSquares / n - mean * mean, 0.0));
    // A lit sheet: neither black nor a flat fill.
    EXPECT_GT(mean, 0.3);
    EXPECT_GT(deviation, 0.01);
    // Without the grain, flat paper is one colour.
    m->clearProperty("_paper");
    Image plain = render(*m, {1, 0.3f, 1});
    // Two pixels far apart stand for the whole sheet. Their equality shows that the variation
    // measured above came from _paper.
    EXPECT_COLOR_NEAR(pixelAt(plain, 3, 3), pixelAt(plain, 40, 50));
}

}  // namespace
}  // namespace gesso
