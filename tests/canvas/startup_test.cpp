/*
 * Exercises the canvas's start-up from a built scene to the finished painting state: the values it
 * leaves, the preset names by language, the short start of a preview, and the hand-shake through
 * code that brings in the bundle. Tests choose the language or platform first, then let
 * PaintingRun build the scene and step frames, and read the canvas's fields afterwards. Where the
 * state before or during start-up matters, buildScene is called separately from startPainting.
 * Language, platform, screen and input are reached through free functions rather than the run, so
 * guard objects undo the first two.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "platform/system/runtime_platform.h"
#include "platform/system/system_language.h"
#include "tests/canvas/canvas_fixture.h"
#include "ui/strings/strings.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

// Restores the language of the environment when a test that chose one ends.
struct LanguageChoice {
    // The override is undone in the destructor because a failed ASSERT returns from the test at
    // once, and a reset written as its last line would be skipped.
    explicit LanguageChoice(platform::Language l) { platform::setLanguageOverride(l); }
    ~LanguageChoice() { platform::setLanguageOverride(std::nullopt); }
};

}  // namespace

TEST(Startup, MainCanvasEndsWithBrushPresetsLayerAndLight) {
    // Declared before the run, so the language is in force before start-up names the presets, and
    // is given back after the run has been destroyed.
    LanguageChoice english(platform::Language::English);
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    EXPECT_EQ(c.code, 1);  // no bundle on this platform: the hand-shake stops at 1
    EXPECT_EQ(c.draw_image, 0);
    EXPECT_EQ(c.mouse_t, 0);
    ASSERT_EQ(c.m_paintList.size(), 5u);
    EXPECT_EQ(c.m_paintList[0].id, "Oil(50%)");
    EXPECT_EQ(c.m_paintList[2].m_blendRate, 0);
    EXPECT_FLOAT_EQ(c.m_paintList[3]._metallic, 0.7f);
    EXPECT_EQ(c.m_paintList[4].dynamic, 1);
    EXPECT_EQ(c.m_info.m_paintType, 4);
    EXPECT_EQ(c.m_info._paintType, 0);  // the last step sets the cover mode to overlay
    EXPECT_EQ(c.m_info.reset_color, 1);
    EXPECT_EQ(c.m_drawPath, "data:draw0");
    EXPECT_FLOAT_EQ(c.m_heightMapRate, 1);
    EXPECT_EQ(c.m_light_con_pos, (platform::Vec3{46, 59, 0}));
    // The scene light's angles are the base position plus the user's offset: x is 46 + light_x and
    // y is 59 + light_y.
    platform::Vec3 lightAngles = run.engine().scene().find("light")->transform().eulerAngles();
    EXPECT_NEAR(lightAngles.x, 46 + c.m_sysInfo.light_x, 1e-3f);
    EXPECT_NEAR(lightAngles.y, 59 + c.m_sysInfo.light_y, 1e-3f);
    // The first start ends with the reset values of the paper.
    EXPECT_FLOAT_EQ(c.m_smoothess, 1.0f);
    EXPECT_FLOAT_EQ(c.m_paper_mat->getFloat("_ambient_occlusion"), 1.0f);
}

TEST(Startup, ChineseNamesForThePaintPresets) {
    LanguageChoice chinese(platform::Language::ChineseSimplified);
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    ASSERT_EQ(run.canvas().m_paintList.size(), 5u);
    // The literal proves that a translation was found, which the lookup below could not do alone:
    // it would also match if both sides fell back to the English key.
    EXPECT_EQ(run.canvas().m_paintList[0].id, "油画颜料(半覆盖)");
    EXPECT_EQ(run.canvas().m_paintList[0].id, gesso::getString("Oil(50%)"));
    for (const auto& paint : run.canvas().m_paintList) EXPECT_NE(paint.id, "Oil") << "untranslated preset";
}

TEST(Startup, APreviewCanvasStartsShortAndLeavesTheMainScreenAlone) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.ok()) << run.error();
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& main = run.canvas();
    platform::Scene& scene = run.engine().scene();
    platform::Vec3 lightBefore = scene.find("light")->transform().eulerAngles();

    platform::SceneObject& previewObject = scene.create("image");
    bufferTemp& preview = previewObject.addComponent<bufferTemp>();
    // Target and materials must be set between addComponent and the first frame, since that one
    // frame runs the whole start-up. The fill material is a copy, so changes to the preview's do
    // not reach the main canvas, while the paper material is the same object for both.
    preview.m_target = &scene.create("previewMap");
    preview.m_fillMat = std::make_shared<platform::Material>(*main.m_fillMat);
    preview.m_map_material_a = main.m_map_material_a;
    run.runFrames(1);
    // A preview runs its whole start-up in its first frame.
    EXPECT_TRUE(preview.startupFinished());
    EXPECT_EQ(preview.draw_image, 1);
    EXPECT_EQ(preview.m_width, 500);
    EXPECT_EQ(preview.m_height, 200);
    EXPECT_EQ(preview.mouse_t, 50);
    EXPECT_FLOAT_EQ(preview.m_draw_size, 200);
    EXPECT_EQ(preview.m_ui_texture->width(), 500);
    EXPECT_EQ(preview.m_color, (platform::Color{0.76f, 0.76f, 0.76f, 1}));
    EXPECT_FALSE(preview.brushesList);
    EXPECT_EQ(preview.m_light_con_pos, (platform::Vec3{0, 0, 0}));  // the light steps never ran
    // The light is shared by the scene, so a preview that ran the light steps would turn it for
    // the main canvas too.
    platform::Vec3 lightAfter = scene.find("light")->transform().eulerAngles();
    EXPECT_NEAR(lightAfter.x, lightBefore.x, 1e-4f);
    // Its surface tiles are on the layer the main camera does not show.
    int previewTiles = 0;
    for (platform::Transform* child : preview.m_target->transform().children())
        if (child->object().name() == "mapShow") {
            ++previewTiles;
            EXPECT_EQ(child->object().layer(), platform::render_layer::kWater);
        }
    // Without this count the layer check in the loop would pass even if no tile had been made.
    EXPECT_EQ(previewTiles, 1);
}

namespace {

// Chooses the platform a run reports for one test.
struct PlatformChoice {
    explicit PlatformChoice(platform::RuntimePlatform p) { platform::setRuntimePlatform(p); }
    ~PlatformChoice() { platform::setRuntimePlatform(std::nullopt); }
};

}  // namespace

TEST(Startup, OnAndroidTheBundleReplacesTheScenesMaterials) {
    PlatformChoice android(platform::RuntimePlatform::Android);
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.buildScene()) << run.error();
    bufferTemp& c = run.canvas();
    // Held as shared pointers, the scene's materials stay alive after being replaced, so a new
    // material cannot land at an old address and the inequality checks below are reliable.
    std::shared_ptr<platform::Material> sceneLayerMat = c.m_layerMat;
    std::shared_ptr<platform::Material> scenePaper = c.m_map_material_a;
    ASSERT_TRUE(run.startPainting()) << run.error();
    EXPECT_EQ(c.code, 2);
    ASSERT_TRUE(c.m_layerMat);
    EXPECT_NE(c.m_layerMat, sceneLayerMat);
    EXPECT_NE(c.m_map_material_a, scenePaper);
    // Both names must refer to the one new material; a swap of just one would leave paper settings
    // going to a material that is not shown.
    EXPECT_EQ(c.m_paper_mat, c.m_map_material_a);
    ASSERT_TRUE(c.m_shader);
    EXPECT_GE(c.draw_shader, 0);
    EXPECT_GE(c.put_layer, 0);
}

TEST(Startup, TheBundleTaskWaitsForTheStartUpSideAndSurvivesBadBytes) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    std::shared_ptr<platform::Material> layerMat = c.m_layerMat;
    // Start-up has already ended, so the hand-shake is replayed by hand: 0 holds the task back, 1
    // is the start-up side's set, and the task answers with 2, even when the bytes cannot be used.
    c.code = 0;
    c.dataBytes = platform::Bytes{1, 2, 3, 4, 5};  // not an asset package
    platform::TaskHandle task = c.startTask(c.drawImage_f(0));
    run.runFrames(10);
    EXPECT_EQ(c.code, 0) << "the task waits while the start-up side has not written its set";
    EXPECT_FALSE(task.done());
    c.code = 1;
    run.runFrames(2);
    EXPECT_TRUE(task.done());
    EXPECT_EQ(c.code, 2);
    EXPECT_EQ(c.m_layerMat, layerMat) << "bytes that are no bundle leave the scene's materials";
}

TEST(Startup, TheStepsRunFromTheFirstFrameWhileStartUpWaits) {
    PlatformChoice android(platform::RuntimePlatform::Android);
    PaintingRun run(1280, 800);
    // buildScene alone leaves start-up still to run, so the frames can be stepped one by one while
    // it waits for the bundle.
    ASSERT_TRUE(run.buildScene()) << run.error();
    bufferTemp& c = run.canvas();
    platform::Input& input = platform::input();
    platform::PenState hovering;
    hovering.present = true;
    hovering.inRange = true;
    hovering.position = {640, 400};
    input.setPen(hovering);
    // Set ahead of the first frame so that the count has somewhere to fall from; the check two
    // frames later asks just for less than 4, not for an exact number of steps.
    c.draw_update = 4;
    run.runFrames(1);
    ASSERT_FALSE(c.startupFinished()) << "the bundle keeps start-up waiting";
    EXPECT_TRUE(c.m_drawTools) << "the per-frame and fixed steps have seen the pen";
    EXPECT_EQ(c.m_show_range, 4) << "the overlay pass has shown the outline under the hovering pen";
    run.runFrames(1);
    EXPECT_LT(c.draw_update, 4) << "the fixed step counts down";
    // The pen is taken away before the mouse script, so the stroke below comes from the mouse
    // alone.
    input.setPen({});

    // Everything a hand can do meanwhile: a turned screen, a stroke, the layer and paint keys,
    // the wheel.
    platform::ScreenInfo turned = platform::screen();
    turned.height = 900;
    platform::setScreen(turned);
    std::ostringstream text;
    const long long now = run.engine().frameIndex();
    const char* events[] = {
        R"("type": "mouse_move", "x": 300, "y": 300)",
        R"("type": "mouse_down", "x": 300, "y": 300, "button": 0)",
        R"("type": "mouse_move", "x": 340, "y": 310)",
        R"("type": "key_down", "key": "l")",
        R"("type": "key_up", "key": "l")",
        R"("type": "key_down", "key": "tab")",
        R"("type": "key_up", "key": "tab")",
        R"("type": "wheel", "delta": 1)",
        R"("type": "mouse_up", "x": 380, "y": 320, "button": 0)",
    };
    // One event a frame, starting with the next: with now at 2, the move falls on frame 3, the
    // press on 4 and the release on 11.
    long long frame = now + 1;
    for (const char* body : events) text << "{\"frame\": " << frame++ << ", " << body << "}\n";
    auto script = platform::parseInputScript(text.str());
    ASSERT_TRUE(script) << script.message();
    run.engine().setScript(std::move(*script));
    bool strokeWhileWaiting = false;
    for (int i = 0; i < 12 && !c.startupFinished(); ++i) {
        run.runFrames(1);
        // Start-up may finish within the frame just run, so it is asked again here; a stroke seen
        // in that frame would not count as one made while waiting.
        strokeWhileWaiting = strokeWhileWaiting || (c.mouse_t == 1 && !c.startupFinished());
    }
    EXPECT_TRUE(strokeWhileWaiting) << "a press during start-up starts a stroke";
    ASSERT_TRUE(run.startPainting(60)) << run.error();
    run.runFrames(10);
    // The keys pressed during the wait must not leave a second layer or a doubled preset list once
    // start-up has finished.
    EXPECT_EQ(c.m_layerList.size(), 1u);
    EXPECT_EQ(c.layer_id, 0);
    EXPECT_EQ(c.m_paintList.size(), 5u);
    int tiles = 0;
    // A tile marked for removal can still be among the children, so it is left out and a replaced
    // surface is not counted twice.
    for (platform::Transform* child : c.m_target->transform().children())
        tiles += child->object().name() == "mapShow" && !child->object().destroyPending();
    EXPECT_EQ(tiles, 1) << "one surface, built once";
    // The height set during the wait is the one the canvas ends with, not the 800 the run began
    // with.
    EXPECT_EQ(c.m_screenHeight, 900);
}
