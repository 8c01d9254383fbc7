// The interface's frosted panes over a white, a black and a saturated red painting: a toolbar
// with its icons and the selection marker, the note line and the note panel, rendered headless
// by the engine and measured. White icons and text must keep a contrast of 4.5 : 1 or better
// over the glass whatever lies behind it. Set GESSO_UI_SCREENSHOT_DIR to keep the screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/buffer_temp.h"
#include "platform/codecs/png_codec.h"
#include "platform/engine/engine.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "tests/support/temp_dir.h"
#include "ui/frosted/config_mat.h"
#include "ui/materials/ui_programs.h"
#include "ui/notes/note_panel.h"
#include "ui/notes/note_toast.h"
#include "ui/panels/toolbar_builder.h"
#include "ui/panels/ui_tools.h"
#include "ui/templates/interface_templates.h"

using platform::Color;
using platform::Image;
using platform::Rect;

namespace {

// Undoes the sRGB transfer curve, because luminance and contrast are defined on linear light. Very
// dark bytes take the straight part: 10 / 255 is 0.039, below the 0.04045 limit.
float linearOf(std::uint8_t v) {
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part.
float luminanceAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return 0.2126f * linearOf(p[0]) + 0.7152f * linearOf(p[1]) + 0.0722f * linearOf(p[2]);
}

// The lighter value must come first, or the ratio falls below 1. White over black gives 1.05 /
// 0.05 = 21, and white needs a ground of at most about 0.183 to reach 4.5.
float contrast(float lighter, float darker) { return (lighter + 0.05f) / (darker + 0.05f); }

// The luminances of a screen rectangle, sorted.
std::vector<float> luminances(const Image& image, Rect r) {
    std::vector<float> values;
    // The start is rounded up and the end down, so only pixels wholly inside count: x = 10.3 with
    // width 5 covers columns 11 to 14. Clamping to the image leaves an empty list for a rectangle
    // off the screen.
    const int x0 = std::max(0, static_cast<int>(std::ceil(r.x))), y0 = std::max(0, static_cast<int>(std::ceil(r.y)));
    const int x1 = std::min(image.width, static_cast<int>(r.x + r.width));
    const int y1 = std::min(image.height, static_cast<int>(r.y + r.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) values.push_back(luminanceAt(image, x, y));
    // percentile picks by position and relies on this order.
    std::sort(values.begin(), values.end());
    return values;
}

float percentile(const std::vector<float>& sorted, float share) {
    // An empty box measures 0 over 0, which is a ratio of 1, so a box that misses the screen fails
    // the 4.5 check instead of passing unseen.
    if (sorted.empty()) return 0;
    // The position is rounded down: among 100 values, a share of 0.98 gives 97.02 and so index 97.
    const auto i = static_cast<std::size_t>(share * static_cast<float>(sorted.size() - 1));
    return sorted[i];
}

// What is drawn on the glass against the glass: the strokes' cores (the lightest pixels) against
// the ground (the median: line art and text cover well under half of their box).
struct Measured {
    float foreground = 0;
    float ground = 0;
    float ratio() const { return contrast(foreground, ground); }
};

// coreShare says how far up the sorted values the foreground is read. At 0.98, about two percent
// of the box is lighter still, so a single bright pixel does not decide the result.
Measured measure(const Image& image, Rect r, float coreShare) {
    const std::vector<float> values = luminances(image, r);
    return {percentile(values, coreShare), percentile(values, 0.5f)};
}

struct Painting {
    const char* name;
    Color colour;
};

class FrostedContrast : public ::testing::Test {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;

    void SetUp() override {
        platform::EngineConfig config;
        config.headless = true;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        config.dpi = 96;
        auto made = platform::Engine::create(config);
        // Skipping leaves SetUp at once with the engine still null. The test body does not run
        // then, but TearDown does.
        if (!made) GTEST_SKIP() << "no headless GPU: " << made.message();
        engine = std::move(*made);
        // The setting is static and would outlast this fixture, so TearDown turns it off again.
        platform::Material::setStrictProperties(true);
    }
    void TearDown() override {
        platform::Material::setStrictProperties(false);
        // The coordinate scene belongs to the engine, which is destroyed after TearDown as a
        // member of the fixture. Clearing the pointer first keeps it from dangling.
        gesso::bufferTemp::setCoordinateScene(nullptr);
    }

    std::unique_ptr<platform::Engine> engine;
};

TEST_F(FrostedContrast, IconsAndTextStayLegibleOverWhiteBlackAndRed) {
    platform::Scene& scene = engine->scene();
    gesso::registerInterfaceTemplates(scene);
    platform::Element& item = engine->overlay().addCanvas("notes").add<platform::Element>("Canvas_item");
    // Anchors on opposite corners and a size delta of zero stretch the item over the whole canvas.
    item.setAnchors({0, 0}, {1, 1});
    item.setSizeDelta({0, 0});

    platform::SceneObject& cameraObject = scene.create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<platform::Camera>();
    // Half the visible height in units, so 540 pixels show 10 units and one unit is 54 pixels.
    camera.orthographicSize = 5;
    camera.nearClip = 0.1f;
    camera.farClip = 100;
    camera.cullingMask =
        platform::layerBit(platform::render_layer::kDefault) | platform::layerBit(platform::render_layer::kUI);
    // The conversions from game to screen coordinates further down depend on this scene and its
    // camera.
    gesso::bufferTemp::setCoordinateScene(&scene);

    // The blurred backdrop of a plain painting is the painting's colour.
    auto backdrop = platform::RenderTarget::create(kWidth / 5, kHeight / 5);
    ASSERT_TRUE(backdrop) << backdrop.message();
    // This bufferTemp is never added to the scene. It only holds the backdrop texture for the
    // notes' glass to read.
    gesso::bufferTemp engineFields;
    engineFields.m_ui_texture = *backdrop;

    // A strip sized as at 96 dpi: buttons of 0.35 inch (34 px, 0.63 units at 54 px a unit).
    const float unit = kHeight / 10.0f;
    // Divided by the shrink factor in advance, so that a button comes out at 34 pixels, or 34 / 54
    // = 0.63 units, once it has been applied.
    const float button = 34 / unit / gesso::ui_tools::kButtonShrink;
    gesso::ui_tools* tools = gesso::makeToolbar(scene, "ui_tools", 0);
    ASSERT_NE(tools, nullptr);
    tools->object().transform().setPosition({-4, -1.5f, 1});
    tools->m_rect = {0, 0, 8, 50 / unit};
    scene.startPendingComponents();
    const char* icons[] = {"showScene", "drawType", "folder", "system", "left", "right", "brushes", "picker"};
    for (const char* icon : icons) ASSERT_NE(gesso::addIconButton(*tools, icon, icon, {button, button}, 96), nullptr);
    // Chosen before the layout and the marker, so that both work with the third tool, the folder.
    tools->m_index = 2;
    tools->relist();
    gesso::pushBackgroundProperties(*tools, 0, *backdrop, 1, gesso::kToolbarCornerScale);
    gesso::showSelection(*tools);

    platform::SceneObject& toastObject = scene.create("toast");
    auto& toast = toastObject.addComponent<gesso::NoteToast>();
    toast.m_canvasItem = &item;
    // The toast was added after the first start of pending components, so it needs a second one
    // before its line exists.
    scene.startPendingComponents();
    ASSERT_NE(toast.line(), nullptr);
    toast.line()->object().getComponent<gesso::config_mat>()->m_info = &engineFields;
    toast.showNote("Saved. Painting kept in the library.");
    ASSERT_NE(toast.panel(), nullptr);
    // The panel is created by showNote, so its source can be set only now, while the line's was
    // set beforehand.
    toast.panel()->object().getComponent<gesso::config_mat>()->m_info = &engineFields;

    testing_support::TempDir dir;
    const char* keep = std::getenv("GESSO_UI_SCREENSHOT_DIR");
    const Painting paintings[] = {{"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {0.9f, 0.02f, 0.02f, 1}}};
    bool first = true;
    for (const Painting& painting : paintings) {
        SCOPED_TRACE(painting.name);
        // The camera background and the backdrop target must get the same colour. Otherwise the
        // glass would show a different painting from the one around it.
        camera.backgroundColor = painting.colour;
        platform::gpu::setRenderTarget(backdrop->get());
        platform::gpu::clearCurrent(painting.colour, false);
        // The panel slides in over the first frames; later paintings reuse it in place.
        for (int frame = 0; frame < (first ? 40 : 2); ++frame) engine->runFrame();
        first = false;
        ASSERT_NE(toast.panel(), nullptr);
        // Measuring during the slide would read text at a position it is about to leave, so the
        // panel must have arrived.
        ASSERT_GE(toast.panel()->anchoredPosition().y, 50);
        const Image shot = platform::gpu::readScreen();
        ASSERT_EQ(shot.width, kWidth);
        // Written before the measurements, so the picture exists even when a contrast check fails.
        // Without the environment variable it goes to the temporary folder.
        if (auto png = platform::encodePng(shot); png) {
            const std::string folder = keep ? std::string(keep) : dir.path().string();
            EXPECT_TRUE(platform::writeFile(folder + "/toolbar-" + painting.name + ".png", *png));
        }

        // The glass is there: darker than a white painting, not pure black over a black one.
        const float painted = luminanceAt(shot, 5, kHeight - 5);
        // The median of a small patch just inside the toolbar's starting corner. The bounds are
        // fractions of the screen and are scaled to pixels here.
        const float glass =
            measure(shot, Rect{tools->ui_start_x * kWidth + 4, tools->ui_start_y * kHeight + 2, 10, 8}, 0.5f).ground;
        // Among the three paintings only white has a red of exactly 1, since the red one uses 0.9.
        // In the same way, a red of 0 picks out black below.
        if (painting.colour.r == 1) {
            EXPECT_LT(glass, painted * 0.3f);
        }
        if (painting.colour.r == 0) {
            // Reads the blue byte of one pixel of the glass: it must exceed 3 of 255, which a pane
            // drawn as pure black would not.
            EXPECT_GT(shot.at(static_cast<int>(tools->ui_start_x * kWidth) + 6,
                              static_cast<int>(tools->ui_start_y * kHeight) + 6)[2],
                      3);
        }

        // The same index is used for m_list and rectList, so the two must stay parallel.
        for (std::size_t i = 0; i < tools->m_list.size(); ++i) {
            SCOPED_TRACE(tools->m_list[i]->name());
            const platform::Vec3 centre = tools->m_list[i]->transform().position();
            // The stored width is in units. Times 54 and halved, it gives the pixel distance from
            // the icon's centre to the side of its box.
            const float half = 0.5f * tools->rectList[i].at("w") * unit;
            const Rect box{gesso::bufferTemp::gameXtoScreen(centre.x) - half,
                           gesso::bufferTemp::gameYtoScreen(centre.y) - half, 2 * half, 2 * half};
            // The lightest two percent stand for the strokes and the median for the glass between
            // them.
            const Measured icon = measure(shot, box, 0.98f);
            EXPECT_GE(icon.ratio(), 4.5f) << "icon " << icon.foreground << " over " << icon.ground;
            if (static_cast<int>(i) == tools->m_index) {
                // The marker lightens the ground of the selected tool.
                const Measured idle = measure(shot, Rect{box.x + box.width + 20, box.y, box.width, box.height}, 0.98f);
                // The medians are compared, so the marker is judged by the ground it lightens and
                // not by the icon's strokes.
                EXPECT_GT(icon.ground, idle.ground);
            }
        }
        for (gesso::NotePanel* note : {toast.line(), toast.panel()}) {
            SCOPED_TRACE(note->m_text);
            // Text covers less of its box than an icon does, so the foreground is read from the
            // lightest half percent.
            const Measured text = measure(shot, note->m_picture->screenRect(), 0.995f);
            EXPECT_GE(text.ratio(), 4.5f) << "text " << text.foreground << " over " << text.ground;
        }
    }
}

}  // namespace
