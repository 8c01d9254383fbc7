// The presentation scene over the real painting scene, on a headless screen: the crop, the zoom
// clamps, the fades, leaving with S, the controls, the lit relief and the exact restore.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/painting_scene.h"
#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/files/app_folders.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/image/image.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/slider_element.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "scene/scene0.h"
#include "scene/show_scene_script.h"
#include "tests/support/temp_dir.h"

using gesso::CropRect;
using gesso::ShowPhase;
using gesso::showSceneScript;

// [SECTION] Crop and zoom ------------------------------------------------------------------------

TEST(PresentationCrop, TakesTheLargestCentredSixteenByTenPart) {
    struct Case {
        int w, h;
        CropRect crop;
    };
    // The side that is too long is cut evenly. 2048 wide allows 2048 / 1.6 = 1280 rows, leaving
    // (1536 - 1280) / 2 = 128 above and below. In portrait, 1000 / 1.6 = 625 and the offset of
    // 687.5 is rounded down to 687.
    const Case cases[] = {
        {2048, 1536, {0, 128, 2048, 1280}},  // 4:3, cut top and bottom
        {2400, 1000, {400, 0, 1600, 1000}},  // 2.4:1, cut the sides
        {1600, 1000, {0, 0, 1600, 1000}},    // already 16:10
        {1000, 2000, {0, 687, 1000, 625}},   // portrait
        {1, 1, {0, 0, 1, 1}},                // never empty
    };
    for (const Case& c : cases) EXPECT_EQ(gesso::presentationCrop(c.w, c.h), c.crop) << c.w << " x " << c.h;
    // A side of zero gives the default crop instead of a division or a crop of at least one pixel.
    EXPECT_EQ(gesso::presentationCrop(0, 100), CropRect{});
}

TEST(PresentationZoom, TheWheelStaysBetweenTheNearestAndTheFarthestPlace) {
    // z is negative in front of the artwork, so farther means smaller. Two hundred steps are far
    // more than the range holds, so each loop ends on its clamp.
    float z = -2.35f;
    for (int i = 0; i < 200; ++i) z = gesso::wheelZoom(z, 1);
    EXPECT_FLOAT_EQ(z, gesso::kFarthestZ);
    for (int i = 0; i < 200; ++i) z = gesso::wheelZoom(z, -1);
    EXPECT_FLOAT_EQ(z, gesso::kNearestZ);
    EXPECT_FLOAT_EQ(gesso::wheelZoom(-2, 1), -2.1f);
    EXPECT_FLOAT_EQ(gesso::wheelZoom(-2, -1), -1.9f);
    EXPECT_FLOAT_EQ(gesso::wheelZoom(-2, 0), -2);
    EXPECT_FLOAT_EQ(gesso::clampZoom(-0.1f), gesso::kNearestZ);
    EXPECT_FLOAT_EQ(gesso::clampZoom(-9), gesso::kFarthestZ);
}

TEST(PresentationView, NarrowScreensSeeAsWideAsSixteenByTen) {
    EXPECT_FLOAT_EQ(gesso::setFieldOfView(1.6f), gesso::kFieldOfView);
    EXPECT_FLOAT_EQ(gesso::setFieldOfView(2.4f), gesso::kFieldOfView);
    // Degrees times pi / 360 is half the angle in radians. The visible width goes with the tangent
    // of that half angle times the aspect, so at aspect 1 the tangent must be 1.6 times as large
    // to see as wide as 16:10.
    const float half = gesso::kFieldOfView * 3.14159265f / 360;
    const float squareFov = gesso::setFieldOfView(1.0f) * 3.14159265f / 360;
    EXPECT_NEAR(std::tan(squareFov) * 1.0f, std::tan(half) * 1.6f, 1e-4f);
    // So narrow a screen would need a larger angle than is allowed, and the widest one is used.
    EXPECT_FLOAT_EQ(gesso::setFieldOfView(0.45f), gesso::kWidestFieldOfView);
}

// [SECTION] The scene over the painting ----------------------------------------------------------

namespace {

// 640 x 400 is exactly 16:10.
constexpr int kWidth = 640;
constexpr int kHeight = 400;

// A painting of thick, ridged bands in a few colours: colour into the engine's "texture", the
// 16-bit relief into "tex_t".
void paintRidges(gesso::bufferTemp& engine) {
    const int w = engine.texture->width(), h = engine.texture->height();
    platform::Image colour(w, h), height(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Slanted bands that repeat about every 70 pixels across, since 2 pi / 0.09 is 69.8.
            // The negative half of each wave is flattened to zero below, leaving bare canvas
            // between the ridges.
            const float band = std::sin(static_cast<float>(x + y / 3) * 0.09f);
            const float thick = band > 0 ? band : 0;
            std::uint8_t* c = colour.at(x, y);
            c[0] = static_cast<std::uint8_t>(120 + 100 * thick), c[1] = 70,
            c[2] = static_cast<std::uint8_t>(60 + 40 * (1 - thick)), c[3] = 255;
            // Thickness goes up to half of the 16-bit range. The low byte is stored in blue and
            // the high byte in alpha: the peak of 32767 becomes 255 and 127.
            const int v = static_cast<int>(thick * 0.5f * 65535);
            std::uint8_t* p = height.at(x, y);
            p[0] = p[1] = 0, p[2] = static_cast<std::uint8_t>(v & 255), p[3] = static_cast<std::uint8_t>(v >> 8);
        }
    // Copies into the textures the engine already holds, so its own pointers to them stay valid.
    for (auto [image, target] : {std::pair{&colour, engine.texture}, std::pair{&height, engine.tex_t}}) {
        auto upload = platform::CpuImage::fromImage(*image);
        ASSERT_TRUE(upload);
        platform::copyTexture(**upload, *target);
    }
}

class Presentation : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are set before the engine and the painting scene exist, so that what they
        // read or write stays in the temporary folder of the test.
        platform::setPersistentDataPath(m_folders.file("data"));
        platform::setTemporaryCachePath(m_folders.file("cache"));
        platform::EngineConfig config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        config.dpi = 96;
        auto made = platform::Engine::create(config);
        // A machine without a usable GPU skips these tests rather than failing them. Teardown
        // still runs then, with no engine to release.
        if (!made) GTEST_SKIP() << "no headless GPU: " << made.message();
        m_engine = std::move(*made);
        // Set before the painting scene is built and cleared again in teardown, because it is a
        // static pointer that would otherwise outlast the scene.
        gesso::bufferTemp::setCoordinateScene(&scene());
        gesso::buildPaintingScene(scene());
        platform::SceneObject* buffer = scene().find("buffer");
        engine = buffer ? buffer->getComponent<gesso::bufferTemp>() : nullptr;
        ASSERT_NE(engine, nullptr);
        // Startup is spread over frames, so it is given up to 60 of them, and then ten more to
        // settle.
        for (int i = 0; i < 60 && !engine->startupFinished(); ++i) m_engine->runFrame();
        ASSERT_TRUE(engine->startupFinished());
        frames(10);
    }
    void TearDown() override {
        // Cleared while the scene still exists; resetting the engine destroys the scene it points
        // to.
        gesso::bufferTemp::setCoordinateScene(nullptr);
        m_engine.reset();
    }

    platform::Scene& scene() { return m_engine->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) m_engine->runFrame();
    }
    // One frame with these input events.
    void frameWith(std::vector<platform::ScriptEvent> events) {
        // Events carry the index of the frame that is about to run, so they take effect in the
        // very next runFrame.
        for (auto& e : events) e.frame = static_cast<int>(m_engine->frameIndex());
        m_engine->setScript(platform::InputScript(std::move(events)));
        m_engine->runFrame();
        // Removes the events but does not release anything: a key or button pressed here stays
        // down until a later frame sends its release.
        m_engine->setScript(platform::InputScript());
    }
    static platform::ScriptEvent mouse(platform::ScriptEvent::Type type, platform::Vec2 at) {
        platform::ScriptEvent e;
        e.type = type;
        e.position = at;
        return e;
    }
    static platform::ScriptEvent key(platform::ScriptEvent::Type type, platform::Key k) {
        platform::ScriptEvent e;
        e.type = type;
        e.key = k;
        return e;
    }
    void click(platform::Vec2 at) {
        // Press and release go into separate frames, so the scene sees the button held for one
        // frame.
        frameWith({mouse(platform::ScriptEvent::Type::MouseDown, at)});
        frameWith({mouse(platform::ScriptEvent::Type::MouseUp, at)});
    }

    // Opens the presentation and runs it until it presents.
    showSceneScript* present() {
        engine->m_button_t = 0;
        engine->onButton("showScene");
        // A fade-out of 16 frames and a fade-in of 20 fit well inside 80, which only bounds the
        // wait.
        for (int i = 0; i < 80; ++i) {
            showSceneScript* s = controller();
            if (s && s->phase() == ShowPhase::Presenting) return s;
            m_engine->runFrame();
        }
        // Reached when the presentation did not start in time. The result may be null or a
        // controller in another phase, so a pointer alone does not prove that it is presenting.
        return controller();
    }
    showSceneScript* controller() {
        platform::SceneObject* o = scene().findAny("showSceneScript");
        // An object already marked for destruction counts as gone, so the tests see the end of the
        // presentation without waiting for its removal.
        return o && !o->destroyPending() ? o->getComponent<showSceneScript>() : nullptr;
    }
    platform::Light* light(const char* name) {
        platform::SceneObject* o = scene().findAny(name);
        return o ? o->getComponent<platform::Light>() : nullptr;
    }
    platform::SliderElement* slider(const char* name) {
        platform::Element* canvas = m_engine->overlay().find(showSceneScript::kOverlayCanvas);
        // Null when the overlay is not there, when it has no such child, or when the child is not
        // a slider.
        return canvas ? dynamic_cast<platform::SliderElement*>(canvas->findChild(name)) : nullptr;
    }
    // Where a quad button of the controls is on the screen: the middle of its a x a square.
    platform::Vec2 buttonCentre(showSceneScript& s, const char* name) {
        platform::SceneObject* o = scene().findAny(name);
        const platform::Vec3 p = o->transform().position();
        // The object's position is the top right corner of the square, so the centre lies half a
        // side to the left and below. The sum is done in game units and only then turned into
        // screen pixels.
        const float half = s.buttonSize() / 2;
        return {s.gameXtoScreen(p.x - half), s.gameYtoScreen(p.y - half)};
    }
    platform::Image screen() { return platform::gpu::readScreen(); }
    // Spread of the luminance in the middle of the screen, where the artwork hangs.
    static float contrastOfMiddle(const platform::Image& image) {
        // Standard deviation from running sums over 200 x 120 pixels: the root of the mean square
        // less the squared mean. Rounding can push an even picture slightly below zero, hence the
        // max before the root.
        double sum = 0, sq = 0;
        int n = 0;
        for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y)
            for (int x = kWidth / 2 - 100; x < kWidth / 2 + 100; ++x) {
                const std::uint8_t* p = image.at(x, y);
                const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                sum += l, sq += l * l, ++n;
            }
        const double mean = sum / n;
        return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
    }
    // Compares red, green and blue and leaves alpha out. The loop follows the size of the first
    // image, so both must have the same dimensions.
    static int differingPixels(const platform::Image& a, const platform::Image& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.pixels.size(); i += 4)
            if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2])
                ++n;
        return n;
    }
    void keep(const platform::Image& image, const std::string& name) {
        // GESSO_SCENE_SHOTS=<folder> keeps the screens of the test for a look.
        if (const char* folder = std::getenv("GESSO_SCENE_SHOTS"))
            (void)m_engine->writeScreenshot(std::string(folder) + "/" + name);
        (void)image;
    }

    // Declared before the engine and so destroyed after it, which keeps the folders there for as
    // long as the engine may use them.
    testing_support::TempDir m_folders;
    std::unique_ptr<platform::Engine> m_engine;
    // Not owned: the component belongs to the scene and is valid only while the engine lives.
    gesso::bufferTemp* engine = nullptr;
};

}  // namespace

TEST_F(Presentation, EachFadeTakesTwentyFramesAndLeavingRestoresThePaintingScreenExactly) {
    paintRidges(*engine);
    frames(3);
    platform::Light* paintingLight = light("light");
    ASSERT_NE(paintingLight, nullptr);
    // Unusual light and ambient values, so that a restore to some default would be noticed at the
    // end.
    paintingLight->intensity = 0.8f;
    scene().setAmbientColor({0.9f, 0.85f, 0.8f, 1});
    frames(2);
    const platform::Image before = screen();
    // Keeps the pointer as well, to show later that the same light object comes back and not a new
    // one.
    platform::Light* saved = paintingLight;

    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->phase(), ShowPhase::Presenting);
    EXPECT_EQ(s->framesIn(ShowPhase::FadingOut), 16);  // 0.8 in steps of 0.05
    EXPECT_EQ(s->framesIn(ShowPhase::FadingIn), 20);
    // The painting rests while the set is shown.
    EXPECT_EQ(scene().find("buffer"), nullptr);
    EXPECT_EQ(scene().find("map"), nullptr);
    EXPECT_EQ(scene().find("uiTarget"), nullptr);
    EXPECT_FLOAT_EQ(paintingLight->intensity, 0);
    EXPECT_FLOAT_EQ(light("scene_fill_light")->intensity, 1);
    EXPECT_FLOAT_EQ(light("scene_key_light")->intensity, 0.7f);
    frames(2);
    keep(screen(), "presenting.png");
    // Makes sure the set changed the picture at all; otherwise finding no difference after the
    // restore would prove nothing.
    EXPECT_NE(differingPixels(before, screen()), 0);

    s->onButton("back");
    // The controller disappears when leaving is finished and takes its counts with it, so they are
    // copied after each frame in which it still exists.
    int leaving = 0, restoring = 0;
    for (int i = 0; i < 80 && controller(); ++i) {
        m_engine->runFrame();
        // Looked up again after the frame, because that frame may have removed it. The pointer s
        // must not be used past this loop.
        if (showSceneScript* c = controller()) {
            leaving = c->framesIn(ShowPhase::Leaving);
            restoring = c->framesIn(ShowPhase::Restoring);
        }
    }
    EXPECT_EQ(controller(), nullptr);
    EXPECT_EQ(leaving, 20);
    EXPECT_EQ(restoring, 20);
    EXPECT_FALSE(scene().sceneLoaded("scene0"));
    EXPECT_EQ(scene().findAny("scene_set"), nullptr);
    EXPECT_EQ(m_engine->overlay().find(showSceneScript::kOverlayCanvas), nullptr);
    // The light and ambient are the ones saved at entry, exactly.
    EXPECT_EQ(light("light"), saved);
    // Compared exactly on purpose. Climbing back in steps of 0.05 could end a rounding error away
    // from 0.8, so the restore has to finish on the saved value itself.
    EXPECT_EQ(paintingLight->intensity, 0.8f);
    const platform::Color ambient = scene().ambientColor();
    EXPECT_EQ(ambient.r, 0.9f);
    EXPECT_EQ(ambient.g, 0.85f);
    EXPECT_EQ(ambient.b, 0.8f);
    EXPECT_EQ(ambient.a, 1.0f);
    ASSERT_NE(scene().find("buffer"), nullptr);
    ASSERT_NE(scene().find("map"), nullptr);
    ASSERT_NE(scene().find("uiTarget"), nullptr);
    frames(3);
    const platform::Image after = screen();
    // The pixel comparison walks both images side by side, so the size is checked first.
    ASSERT_EQ(after.width, before.width);
    EXPECT_EQ(differingPixels(before, after), 0);
}

TEST_F(Presentation, HoldingSDuringTheFadeInLeavesAsSoonAsTheFadeInEnds) {
    engine->m_button_t = 0;
    engine->onButton("showScene");
    frames(30);  // past the painting's fade-out, into the set's fade-in
    showSceneScript* s = controller();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->phase(), ShowPhase::FadingIn);
    // Pressed and not released until after the phase checks, so S is held through the rest of the
    // fade-in.
    frameWith({key(platform::ScriptEvent::Type::KeyDown, platform::Key::S)});
    // Stops at the first frame of leaving, while s still points to a living controller.
    for (int i = 0; i < 30 && s->phase() != ShowPhase::Leaving; ++i) m_engine->runFrame();
    EXPECT_EQ(s->phase(), ShowPhase::Leaving);
    EXPECT_EQ(s->framesIn(ShowPhase::FadingIn), 20);
    // The fade-in ran its full 20 frames and no frame was spent presenting in between.
    EXPECT_EQ(s->framesIn(ShowPhase::Presenting), 0);
    frameWith({key(platform::ScriptEvent::Type::KeyUp, platform::Key::S)});
    // Leaving and restoring take 20 frames each, so 60 are enough for the controller to go.
    frames(60);
    EXPECT_EQ(controller(), nullptr);
    EXPECT_FALSE(scene().sceneLoaded("scene0"));
}

TEST_F(Presentation, TheReliefCatchesTheKeyLightAndTheSlidersDoNotJumpIt) {
    paintRidges(*engine);
    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->canvasMaterial(), nullptr);
    // The crop of the painting shows on the artwork's front.
    const gesso::CropRect crop = gesso::presentationCrop(engine->texture->width(), engine->texture->height());
    ASSERT_NE(s->m_tex, nullptr);
    EXPECT_EQ(s->m_tex->width(), crop.width);
    EXPECT_EQ(s->m_tex_t->height(), crop.height);

    // The relief slider starts where its handler keeps the relief as it is.
    platform::SliderElement* scale = slider("slider_scale");
    ASSERT_NE(scale, nullptr);
    // The slider works in tenths of the scale: 0.6 on the slider is 0.06 in the material. If the
    // two disagreed at the start, the first touch would make the relief jump.
    EXPECT_FLOAT_EQ(scale->value() * 0.1f, s->canvasMaterial()->getFloat("_map_scale"));
    scale->setValue(scale->value());
    EXPECT_FLOAT_EQ(s->canvasMaterial()->getFloat("_map_scale"), 0.06f);
    platform::SliderElement* gloss = slider("slider_smoothess");
    ASSERT_NE(gloss, nullptr);
    EXPECT_FLOAT_EQ(gloss->value(), 0.63f);
    gloss->setValue(0.2f);
    EXPECT_FLOAT_EQ(s->canvasMaterial()->getFloat("_smoothess"), 0.2f);

    // The gloss stays at 0.2 for both pictures from here on, so the relief is the only thing that
    // differs between them.
    frames(2);
    const platform::Image lit = screen();
    keep(lit, "relief.png");
    const float litContrast = contrastOfMiddle(lit);

    // Flat relief: much less shading across the same bands.
    scale->setValue(0);
    EXPECT_FLOAT_EQ(s->canvasMaterial()->getFloat("_map_scale"), 0);
    frames(2);
    const float flatContrast = contrastOfMiddle(screen());
    // The bands also differ in colour, so even a flat relief leaves some contrast. The test
    // therefore asks for 15 percent more and not for a flat picture without any.
    EXPECT_GT(litContrast, flatContrast * 1.15f) << litContrast << " vs " << flatContrast;

    // A stronger key light changes the relief's shading.
    scale->setValue(0.6f);
    // The relief is back at its starting scale before the reference picture is taken, so only the
    // light changes afterwards.
    frames(2);
    const platform::Image before = screen();
    slider("slider_light")->setValue(1.4f);
    EXPECT_FLOAT_EQ(light("scene_key_light")->intensity, 1.4f);
    frames(2);
    keep(screen(), "relief_bright.png");
    // A tenth of the screen is 25600 pixels, which a change limited to the moved slider knob would
    // not reach.
    EXPECT_GT(differingPixels(before, screen()), kWidth * kHeight / 10);
}

TEST_F(Presentation, TheQuadButtonsChangeTheLightAndGoBack) {
    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    platform::Light* key = light("scene_key_light");
    const float start = key->intensity;
    click(buttonCentre(*s, "scene_light_right"));
    EXPECT_NEAR(key->intensity, start + 0.05f, 1e-5f);
    // The buttons and the slider set the same light, so a click must move the slider along with
    // it.
    EXPECT_NEAR(slider("slider_light")->value(), key->intensity, 1e-5f);
    click(buttonCentre(*s, "scene_light_left"));
    click(buttonCentre(*s, "scene_light_left"));
    // One step up and two down, each 0.05, end one step below the start.
    EXPECT_NEAR(key->intensity, start - 0.05f, 1e-5f);
    // The buttons sit inside the screen: the lights at the top corners, back at the bottom.
    const platform::Vec2 back = buttonCentre(*s, "scene_back");
    EXPECT_NEAR(back.x, kWidth / 2.0f, 1.0f);
    // Screen y goes up, so below 100 of 400 is the bottom quarter and above 300 the top one.
    EXPECT_LT(back.y, kHeight / 4.0f);
    const platform::Vec2 left = buttonCentre(*s, "scene_light_left"), right = buttonCentre(*s, "scene_light_right");
    EXPECT_LT(left.x, kWidth / 4.0f);
    EXPECT_GT(right.x, kWidth * 3 / 4.0f);
    EXPECT_GT(left.y, kHeight * 3 / 4.0f);
    EXPECT_LT(right.x, kWidth);
    click(back);
    // The click only records the wish to leave. The phase follows at the next look of the idle
    // scene, so the test waits one idle interval in frames at 60 a second, plus one.
    EXPECT_EQ(s->hideScene, 1);
    // A still presentation looks a few times a second.
    frames(static_cast<int>(std::ceil(showSceneScript::kIdleLook * 60)) + 1);
    EXPECT_EQ(s->phase(), ShowPhase::Leaving);
}

TEST_F(Presentation, DragMovesTheViewAndHidesTheControlsUntilTheRelease) {
    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    platform::SceneObject* rig = scene().findAny("item0");
    const platform::Vec3 start = rig->transform().position();
    using T = platform::ScriptEvent::Type;
    frameWith({mouse(T::MouseDown, {300, 200})});
    EXPECT_EQ(s->mouse_t, 1);
    // Moves the pointer 40 px right and 20 px down, as y goes up.
    frameWith({mouse(T::MouseMove, {340, 180})});
    EXPECT_FALSE(s->m_buttons->activeSelf());
    // Along the rig's own axes.
    const platform::Vec3 moved = rig->transform().position();
    // One pixel moves the rig by 0.003 units, so the drag gives (0.12, -0.06, 0), which is then
    // turned by the rig's rotation because the view is not square to the world axes.
    const platform::Vec3 along = rig->transform().rotation().rotate({40 * 0.003f, -20 * 0.003f, 0});
    EXPECT_NEAR(moved.x - start.x, along.x, 1e-4f);
    EXPECT_NEAR(moved.y - start.y, along.y, 1e-4f);
    EXPECT_NEAR(moved.z - start.z, along.z, 1e-4f);
    frameWith({mouse(T::MouseUp, {340, 180})});
    EXPECT_EQ(s->mouse_t, 0);
    EXPECT_TRUE(s->m_buttons->activeSelf());

    // A press on a slider's panel is the overlay's, not a drag.
    platform::SliderElement* light = slider("slider_light");
    const platform::Rect r = light->screenRect();
    frameWith({mouse(T::MouseDown, {r.x + r.width / 2, r.y + r.height / 2})});
    // Stays 0 because the overlay took the press; a value of 1 would start a drag of the view
    // under the slider.
    EXPECT_EQ(s->mouse_t, 0);
    frameWith({mouse(T::MouseUp, {r.x + r.width / 2, r.y + r.height / 2})});

    // The wheel zooms within the clamps.
    platform::ScriptEvent wheel;
    wheel.type = T::Wheel;
    // More notches than the range needs, first outwards and then back, so each loop must come to
    // rest on its clamp.
    for (int i = 0; i < 60; ++i) {
        wheel.wheelDelta = 1;
        frameWith({wheel});
    }
    EXPECT_FLOAT_EQ(rig->transform().position().z, gesso::kFarthestZ);
    for (int i = 0; i < 80; ++i) {
        wheel.wheelDelta = -1;
        frameWith({wheel});
    }
    EXPECT_FLOAT_EQ(rig->transform().position().z, gesso::kNearestZ);
}

TEST_F(Presentation, TwoFingersZoomAndMoveTheViewAndAJumpOnlyResetsTheirBaseline) {
    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    platform::SceneObject* rig = scene().findAny("item0");
    using T = platform::ScriptEvent::Type;
    auto fingers = [](platform::Vec2 a, platform::Vec2 b) {
        platform::ScriptEvent e;
        e.type = T::Touches;
        e.touches = {{0, a, 1, platform::TouchKind::Finger}, {1, b, 1, platform::TouchKind::Finger}};
        return e;
    };
    // The first touch of the pair only sets the baseline that later moves are measured from.
    frameWith({fingers({250, 200}, {350, 200})});
    const float z0 = rig->transform().position().z;
    // Spread by 40 px: the distance grows by a share of itself, and the rig follows it in z.
    frameWith({fingers({230, 200}, {370, 200})});
    // The fingers go from 100 px apart to 140, a growth of 40 / 100 = 0.4 where pixels map evenly
    // to game units. z then rises by 0.4, which brings the view nearer, unless the clamp stops it.
    const float oldDistance = s->screenXtoGame(350) - s->screenXtoGame(250);
    const float newDistance = s->screenXtoGame(370) - s->screenXtoGame(230);
    const float z1 = rig->transform().position().z;
    EXPECT_NEAR(z1, gesso::clampZoom(z0 + (newDistance - oldDistance) / oldDistance), 1e-4f);
    // The check above would also hold if z had been sitting on its clamp, so this one shows that
    // it really moved.
    EXPECT_NE(z1, z0);
    // A turn of the pair by more than 50 degrees is a jump: nothing moves.
    const platform::Vec3 before = rig->transform().position();
    // The pair turns by 90 degrees around the same middle and stays 140 px apart, so the turn
    // alone marks the jump.
    frameWith({fingers({300, 130}, {300, 270})});
    EXPECT_EQ(rig->transform().position().z, before.z);
    EXPECT_EQ(rig->transform().position().x, before.x);
    // From the new baseline the next small move counts again.
    frameWith({fingers({300, 125}, {300, 275})});
    EXPECT_LT(rig->transform().position().z, before.z + 1);
    // From 140 to 150 px is a growth of about 0.07. Had the jump not become the new baseline, the
    // pair would still look turned by 90 degrees and nothing would move.
    EXPECT_NE(rig->transform().position().z, before.z);
    platform::ScriptEvent lift;
    // A touch event with an empty list means that all fingers have been lifted.
    lift.type = T::Touches;
    frameWith({lift});
    EXPECT_EQ(s->mouse_t, 0);
}

TEST_F(Presentation, QAndWTurnTheViewAndDSlidesItUntilThreeUnitsAcross) {
    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    platform::SceneObject* rig = scene().findAny("item0");
    using T = platform::ScriptEvent::Type;
    const platform::Vec3 facing = rig->transform().forward();
    frameWith({key(T::KeyDown, platform::Key::Q)});
    frames(30);
    frameWith({key(T::KeyUp, platform::Key::Q)});
    const platform::Vec3 turned = rig->transform().forward();
    // The angle between the two directions comes from their dot product. Rounding can take that
    // slightly past 1, where acos has no result, hence the clamp.
    const float degrees =
        std::acos(std::clamp(facing.x * turned.x + facing.y * turned.y + facing.z * turned.z, -1.0f, 1.0f)) * 180 /
        3.14159265f;
    // A still presentation notices the key within a tenth of a second.
    EXPECT_GT(degrees, (31 - 7) * 0.05f);
    // Q is down for the press frame and 30 more, at 0.05 degrees a frame: 31 x 0.05 = 1.55 at
    // most. Up to seven frames may pass before the idle scene notices the key, so the lower bound
    // is 24 x 0.05 = 1.2.
    EXPECT_LT(degrees, 31 * 0.05f + 0.01f);
    frameWith({key(T::KeyDown, platform::Key::D)});
    // Far more frames than the way to 3 needs, so the slide has to stop by itself while D is still
    // held.
    frames(400);
    frameWith({key(T::KeyUp, platform::Key::D)});
    const float x = rig->transform().localPosition().x;
    EXPECT_GE(x, 3.0f);
    // The last step may carry x a little past 3, but by less than 0.02.
    EXPECT_LT(x, 3.02f);
}

TEST_F(Presentation, AResizedScreenLaysTheControlsOutAgain) {
    showSceneScript* s = present();
    ASSERT_NE(s, nullptr);
    platform::ScreenInfo info = platform::screen();
    info.width = 800;
    info.height = 600;
    info.safeArea = {0, 0, 800, 600};
    // The screen and the overlay each keep a size, so both are told about the new one before the
    // next frame.
    platform::setScreen(info);
    m_engine->overlay().setScreenSize({800, 600});
    frames(2);
    // The texture of the controls is a quarter of the screen each way: 800 / 4 = 200 and 600 / 4 =
    // 150.
    EXPECT_EQ(s->m_tex_ui->width(), 200);
    EXPECT_EQ(s->m_tex_ui->height(), 150);
    const platform::Vec2 right = buttonCentre(*s, "scene_light_right");
    // The button must lie in the last quarter of the new screen, past 600 of 800 across and 450 of
    // 600 up, which its old place on the smaller screen would not satisfy.
    EXPECT_GT(right.x, 600);
    EXPECT_LT(right.x, 800);
    EXPECT_GT(right.y, 450);
}
