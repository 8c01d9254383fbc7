// The colour picker on the painting screen: the slider's ends under the pointer, the colour
// handlers and the number fields, the swatch's refresh, and the plane shown, swapped and hidden.

#include <gtest/gtest.h>

#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/overlay/image_element.h"
#include "platform/scene/scene.h"
#include "tests/ui/layout/screen_fixture.h"
#include "ui/picker/colour_panel.h"
#include "ui/picker/ui_index.h"
#include "ui/picker/ui_plane.h"
#include "ui/picker/ui_slider.h"

namespace {

using platform::Color;

// GoogleTest builds a new fixture object for each test, so each starts with its own painting
// scene, picker closed and brush colour as start-up left it. The scene is started by the member
// initialiser of run, before SetUp is called.
class PickerOnScreen : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running, which is why c() and the tests can use
    // the canvas without checking ok() again.
    void SetUp() override {
        if (!run.ok()) GTEST_SKIP() << run.error();
    }
    gesso::bufferTemp& c() { return run.canvas(); }
    testing_support::PaintingScreenRun run{1280, 800, 96};
};

TEST_F(PickerOnScreen, APressAtTheSlidersLeftEdgeGivesZeroAndBeyondItsRightEdgeOne) {
    auto* slider = run.scene().find("slider_size")->getComponent<gesso::ui_slider>();
    slider->relist();
    const platform::ScreenInfo& screen = platform::screen();
    // The slider keeps its bounds as shares of the screen while onMouse takes pixels: on this 1280
    // pixel wide screen a left share of 0.25 would be pixel 320.
    const float left = slider->ui_start_x * static_cast<float>(screen.width);
    const float right = slider->ui_x * static_cast<float>(screen.width);
    const float y = 0.5f * (slider->ui_start_y + slider->ui_y) * static_cast<float>(screen.height);
    // Press, move and release form one drag. The move lies 50 pixels past the end and must be
    // clamped to exactly 1, while the press at the edge passes through float arithmetic and gets a
    // tolerance. The knob's centre runs from 0.07 to 0.93 of the width, so it travels 0.86 of it.
    slider->onMouse(left, y, gesso::kPointerPress, 0);
    EXPECT_NEAR(slider->m_speed, 0, 1e-3f);
    EXPECT_NEAR(slider->m_button->transform().localPosition().x, 0.07f * slider->m_rect.width, 1e-4f);
    slider->onMouse(right + 50, y, gesso::kPointerMove, 0);
    EXPECT_EQ(slider->m_speed, 1);
    EXPECT_NEAR(slider->m_button->transform().localPosition().x, 0.93f * slider->m_rect.width, 1e-4f);
    slider->onMouse(right + 50, y, gesso::kPointerRelease, 0);
    EXPECT_EQ(slider->mouse_t, 0);
    // The engine takes the value as the brush size, and the column's twin shows it.
    c().applySliderEffects(slider->object());
    EXPECT_EQ(c().m_info.size, static_cast<int>(c().m_draw_size));
    EXPECT_EQ(run.scene().find("slider_size_")->getComponent<gesso::ui_slider>()->m_speed, 1);
}

TEST_F(PickerOnScreen, OpacityAloneDoesNotRefreshTheSwatchTheNextRefreshDoes) {
    auto* swatch = run.scene().find("color")->getComponent<gesso::ui_touch>();
    const Color before = swatch->material_dlg->getColor("_Color");
    // OnColor_a changes only m_color; the material keeps its old colour until relist_ui() copies
    // the new one over.
    c().OnColor_a(0.3f);
    EXPECT_EQ(c().m_color.a, 0.3f);
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), before);
    c().relist_ui();
    EXPECT_EQ(swatch->material_dlg->getColor("_Color").a, 0.3f);
}

TEST_F(PickerOnScreen, NumberFieldsTakeZeroTo255In256thsAndRefuseTheRest) {
    // Raised beforehand so that the accepted number can be seen to clear it: a typed colour
    // replaces one taken from an image.
    c().m_useImage = 1;
    EXPECT_TRUE(c().on_r_value("255"));
    EXPECT_EQ(c().m_color.r, 0.99609375f) << "255 / 256, not 1";
    EXPECT_EQ(c().m_useImage, 0);
    EXPECT_TRUE(c().on_g_value(" 0 "));
    EXPECT_EQ(c().m_color.g, 0);
    EXPECT_TRUE(c().on_b_value("128"));
    EXPECT_EQ(c().m_color.b, 0.5f);
    // By now red is 255 / 256, green 0 and blue 128 / 256. A refused text must return false and
    // leave all of them, and alpha, as they are.
    const Color kept = c().m_color;
    for (const char* bad : {"256", "-1", "red", "", "12x", "nan", "1e9"}) {
        EXPECT_FALSE(c().on_r_value(bad)) << bad;
        EXPECT_EQ(c().m_color, kept) << bad;
    }
    // The way back multiplies by 256 as well: 0.99609375 gives 255, where a factor of 255 would
    // give 254. A full 1 would give 256, which the field refuses, so the text stops at 255.
    EXPECT_EQ(gesso::ColourPanel::channelText(0.99609375f), "255");
    EXPECT_EQ(gesso::ColourPanel::channelText(1), "255");
    EXPECT_EQ(gesso::ColourPanel::channelText(0.5f), "128");
}

TEST_F(PickerOnScreen, AChannelOrAPaletteColourRefreshesTheScreenAndThePickWritesHsvBack) {
    auto* swatch = run.scene().find("color")->getComponent<gesso::ui_touch>();
    c().m_useImage = 1;
    c().OnColor_r(1);
    c().OnColor_g(0);
    c().OnColor_b(0);
    EXPECT_EQ(c().m_useImage, 0);
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), (Color{1, 0, 0, c().m_color.a}));
    platform::ImageElement ultramarine;
    ultramarine.setColor({0.12f, 0.15f, 0.62f, 1});
    c().OnColor(ultramarine);
    EXPECT_EQ(c().m_color, (Color{0.12f, 0.15f, 0.62f, 1}));
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), c().m_color);
    platform::ImageElement white;
    white.setColor({1, 1, 1, 1});
    // The colour comes from the element and not from the string. Unlike OnColor, this handler
    // leaves the swatch alone, so it still shows the ultramarine set before.
    c().OnButton_str(white, "ignored");
    EXPECT_EQ(c().m_color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), (Color{0.12f, 0.15f, 0.62f, 1})) << "no refresh";
    // A colour picked from the canvas reaches the plane and the strip as HSV.
    c().m_color = {0, 1, 0, 1};
    c().showBrushColour();
    auto* plane = run.scene().find("plane")->getComponent<gesso::ui_plane>();
    auto* strip = run.scene().find("index")->getComponent<gesso::ui_index>();
    // Pure green lies at 120 of 360 degrees, a hue of 1/3, with full saturation.
    EXPECT_NEAR(plane->_h, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(strip->_h, 1.0f / 3, 1e-5f);
    EXPECT_EQ(plane->_s, 1);
}

TEST_F(PickerOnScreen, TheSwatchOpensAndClosesThePlaneAndTheSwapButtonTradesItForTheSliders) {
    platform::SceneObject* planeObject = run.scene().find("plane");
    c().m_button_t = 0;
    c().onButton("color");
    EXPECT_EQ(c().showColors, 1);
    // A hidden plane is moved left of x = -50 rather than destroyed, so planeObject stays valid
    // throughout and its position tells whether it shows.
    EXPECT_GT(planeObject->transform().position().x, -50);
    c().m_button_t = 0;
    c().onButton("colors_button");
    run.frames(2);
    EXPECT_LT(planeObject->transform().position().x, -50) << "the sliders and palette stand in its place";
    auto* panel = c().m_colors_rgb_ui->getComponent<gesso::ColourPanel>();
    ASSERT_NE(panel->root(), nullptr);
    EXPECT_TRUE(panel->root()->activeSelf());
    c().m_button_t = 0;
    // The swatch closes whichever of the two is open: here the sliders go, and the plane must not
    // return in their place.
    c().onButton("color");
    run.frames(2);
    EXPECT_EQ(c().showColors, 0);
    EXPECT_FALSE(panel->root()->activeSelf());
    EXPECT_LT(planeObject->transform().position().x, -50);
}

}  // namespace
