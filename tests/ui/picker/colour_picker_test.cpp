// The colour picker's parts: the colour model, the plane's press regions in both layouts and its
// markers, the hue strip's ends, the slider's knob, the palette and the recent colours.

#include <gtest/gtest.h>

#include <cmath>

#include "canvas/colour_model.h"
#include "platform/gpu/material.h"
#include "platform/overlay/image_element.h"
#include "platform/scene/scene.h"
#include "ui/picker/colour_panel.h"
#include "ui/picker/ui_index.h"
#include "ui/picker/ui_plane.h"
#include "ui/picker/ui_slider.h"

namespace {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

// Hue is measured in turns, so a third is green and two thirds is blue. Grey and black have no
// defined hue, and 0 is expected for them.
TEST(ColourModel, ConvertsBothWaysAndGreyHasNoHue) {
    struct Case {
        Color rgb;
        Vec3 hsv;
    };
    // The last row by hand: blue is largest and delta is 0.4, so the hue is ((0.2 - 0.4) / 0.4 +
    // 4) / 6 = 7/12, and the saturation is 0.4 / 0.6.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},  // grey
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0f / 3, 1, 1}},
        {{0, 0, 1}, {2.0f / 3, 1, 1}},
        {{1, 0, 1}, {5.0f / 6, 1, 1}},       // magenta: (r - g) / delta + 4 wraps below one turn
        {{1, 0, 0.2f}, {1 - 0.2f / 6, 1, 1}},  // a red with some blue: a negative hue raised by one
        {{0.2f, 0.4f, 0.6f}, {7.0f / 12, 2.0f / 3, 0.6f}},
    };
    for (const Case& c : cases) {
        const Vec3 hsv = gesso::rgbToHsv(c.rgb);
        EXPECT_NEAR(hsv.x, c.hsv.x, 1e-5f);
        EXPECT_NEAR(hsv.y, c.hsv.y, 1e-5f);
        EXPECT_NEAR(hsv.z, c.hsv.z, 1e-5f);
        EXPECT_GE(hsv.x, 0);
        // One full turn is excluded, since it would be a second name for red.
        EXPECT_LT(hsv.x, 1);
        // The way back starts from the computed HSV, not from the table's, so the two conversions
        // are tested as a pair.
        const Color back = gesso::hsvToRgb(hsv, 0.25f);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
        EXPECT_EQ(back.a, 0.25f) << "alpha is carried, never changed";
    }
    EXPECT_EQ(gesso::hsvToRgb({0.7f, 0, 0.5f}, 1), (Color{0.5f, 0.5f, 0.5f, 1})) << "HSV (h, 0, v) is grey";
}

TEST(ColourPlane, TheSquareLayoutsPressAtAQuarterAboveTheCentreStartsAHueDragThatHoldsBelowIt) {
    // Plane coordinates start at the middle of the left edge: x runs from 0 to w and y from -h/2
    // to h/2. The hue band is the top quarter, here y from 1 to 2.
    const float w = 4, h = 4;
    EXPECT_EQ(gesso::ui_plane::regionAt(0, 2, 0.25f * h, w, h), 1) << "exactly a quarter up: the hue band";
    EXPECT_EQ(gesso::ui_plane::regionAt(0, 2, 0.25f * h - 0.01f, w, h), 0);
    // The hue drag keeps editing the hue even below the band.
    const Vec3 moved = gesso::ui_plane::applyDrag(0, 1, 1, -1.5f, w, h, {0.9f, 0.3f, 0.4f});
    // The hue is x / w = 1 / 4. Saturation and value must come back exactly as given, so they are
    // compared without a tolerance.
    EXPECT_NEAR(moved.x, 0.25f, 1e-6f);
    EXPECT_EQ(moved.y, 0.3f);
    EXPECT_EQ(moved.z, 0.4f);
    // The saturation/value area: the lower three quarters, value 1 at its top.
    const Vec3 sv = gesso::ui_plane::applyDrag(0, 0, 3, 0.25f * h, w, h, {0.5f, 0, 0});
    // Saturation is 3 / 4. Value is the height above the bottom edge over three quarters of h: (1
    // + 2) / 3 = 1.
    EXPECT_NEAR(sv.y, 0.75f, 1e-6f);
    EXPECT_NEAR(sv.z, 1, 1e-6f);
}

TEST(ColourPlane, TheRingLayoutsInnerSquareIncludesItsEdgesAndTheRingGivesTheAngle) {
    // The inner square spans w/4 to 3w/4 across and h/4 to either side of the centre line. Region
    // 1 is that square, and region 0 covers the points tested outside it.
    const float w = 4, h = 4;
    EXPECT_EQ(gesso::ui_plane::regionAt(1, 0.25f * w, 0, w, h), 1) << "on the inner square's left edge: inside";
    EXPECT_EQ(gesso::ui_plane::regionAt(1, 0.25f * w - 0.01f, 0, w, h), 0);
    EXPECT_EQ(gesso::ui_plane::regionAt(1, 2, 0.25f * h + 0.01f, w, h), 0);
    // Straight up from the centre (P.x + 0.5w, P.y) is a quarter turn.
    EXPECT_NEAR(gesso::ui_plane::applyDrag(1, 0, 2, 1.8f, w, h, {}).x, 0.25f, 1e-6f);
    // The point lies left of the centre at x = 2, which is half a turn.
    EXPECT_NEAR(gesso::ui_plane::applyDrag(1, 0, 0.1f, 0, w, h, {}).x, 0.5f, 1e-6f);
    // The upper right corner of the inner square is full saturation and full value.
    const Vec3 inner = gesso::ui_plane::applyDrag(1, 1, 0.75f * w, 0.25f * h, w, h, {});
    EXPECT_NEAR(inner.y, 1, 1e-6f);
    EXPECT_NEAR(inner.z, 1, 1e-6f);
}

TEST(ColourPlane, MarkersSitWhereTheColourIsAndAtExactAxisPointsOnTheRing) {
    const float w = 4, h = 4;
    // The reverse of the drag: half saturation sits at half the width, and value 1 at the top of
    // the lower area, y = 1.
    const Vec2 sv = gesso::ui_plane::valueMarker(0, {0, 0.5f, 1}, w, h);
    EXPECT_NEAR(sv.x, 2, 1e-6f);
    EXPECT_NEAR(sv.y, 0.25f * h, 1e-6f);
    // The height of the marker is the middle of the hue band, halfway between 0.25h and 0.5h.
    EXPECT_NEAR(gesso::ui_plane::hueMarker(0, {0.5f, 0, 0}, w, h, 1).y, 0.375f * h, 1e-6f);
    const float R = 0.41f * w;
    for (auto [hue, want] : {std::pair{0.0f, Vec2{0.5f * w + R, 0}}, {0.25f, Vec2{0.5f * w, R}},
                             {0.5f, Vec2{0.5f * w - R, 0}}, {0.75f, Vec2{0.5f * w, -R}}}) {
        const Vec2 at = gesso::ui_plane::hueMarker(1, {hue, 0, 0}, w, h, 1);
        // Compared exactly, because a plain sine or cosine of a quarter turn leaves a small
        // rounding residue where 0 is expected.
        EXPECT_EQ(at.x, want.x) << hue;
        EXPECT_EQ(at.y, want.y) << hue;
    }
}

TEST(ColourPlane, ThePlaneSideFollowsTheScreen) {
    // An inch, raised to half the short side, at most 0.6 of it and three inches.
    EXPECT_NEAR(gesso::ui_plane::planeSide(1, 16, 10), 3, 1e-6f) << "raised to 5, then three inches";
    // 5.5 is already above half the short side (5) and below both upper limits, 6 and 16.5, so it
    // passes unchanged.
    EXPECT_NEAR(gesso::ui_plane::planeSide(5.5f, 16, 10), 5.5f, 1e-6f);
    // Here 0.6 of the short side is the limit that applies.
    EXPECT_NEAR(gesso::ui_plane::planeSide(9, 16, 10), 6, 1e-6f);
    EXPECT_NEAR(gesso::ui_plane::planeSide(1.5f, 16, 10), 4.5f, 1e-6f) << "three inches";
}

TEST(HueStrip, AboveTheStripIsHueOneAndBelowItHueZero) {
    // Positions past either end are clamped, so a drag may leave the strip without giving a hue
    // outside 0 to 1.
    EXPECT_EQ(gesso::ui_index::hueAt(10, 0, 4), 1);
    EXPECT_EQ(gesso::ui_index::hueAt(-10, 0, 4), 0);
    // The strip is 4 long around 0, so position 1 is (1 + 2) / 4 of the way up.
    EXPECT_NEAR(gesso::ui_index::hueAt(1, 0, 4), 0.75f, 1e-6f);
    EXPECT_NEAR(gesso::ui_index::stripLength(1, 10), 2.5f, 1e-6f) << "1.5 inch raised to a quarter";
}

TEST(Slider, KnobSitsInsideTheTrackEnds) {
    const float w = 10, h = 1;
    // In the horizontal layout the knob's centre stays 0.7 from either end of the track, so values
    // 0 and 1 map to 0.7 and 9.3.
    EXPECT_NEAR(gesso::ui_slider::knobPosition(0, 0, w, h).x, 0.7f, 1e-6f);
    EXPECT_NEAR(gesso::ui_slider::knobPosition(0, 1, w, h).x, 9.3f, 1e-5f);
    EXPECT_NEAR(gesso::ui_slider::knobPosition(0, 1, w, h).y, -0.5f, 1e-6f);
    // In the vertical layout y runs down from 0, value 1 is at the top, and the distance kept from
    // the ends is 0.3.
    EXPECT_NEAR(gesso::ui_slider::knobPosition(1, 1, 1, 10).y, -0.3f, 1e-6f);
    EXPECT_NEAR(gesso::ui_slider::knobPosition(1, 0, 1, 10).y, -9.7f, 1e-5f);
}

TEST(ColourPanel, RemembersTheLastEightColoursNewestFirstWithoutRepeats) {
    gesso::ColourPanel panel;
    // After ten colours only 0.9 down to 0.2 are left. Remembering 0.5 again moves it to the front
    // and leaves the count at eight.
    for (int i = 0; i < 10; ++i) panel.remember({static_cast<float>(i) / 10, 0, 0, 0.5f});
    panel.remember({0.5f, 0, 0, 1});
    ASSERT_EQ(panel.recent().size(), 8u);
    EXPECT_EQ(panel.recent().front(), (Color{0.5f, 0, 0, 1}));
    // It was remembered with alpha 0.5 but is stored opaque.
    EXPECT_EQ(panel.recent()[1], (Color{0.9f, 0, 0, 1}));
    EXPECT_GE(gesso::painterPalette().size(), 24u);
}

}  // namespace
