/*
 * Checks how anchors, pivot, position, size delta and scale turn into a rectangle in screen
 * pixels, with the origin at the bottom left. A table drives single elements placed directly under
 * a canvas, and the later tests build small trees to check nesting, a changed screen size or
 * canvas scale, placing by screen position, and reparenting. The layout tests set a screen size
 * first, because the canvas fills the screen and the rectangles below it derive from that.
 */
#include <gtest/gtest.h>

#include "platform/overlay/element.h"
#include "platform/overlay/overlay.h"

namespace platform {
namespace {

// Compares with a small tolerance because the rectangles come out of float arithmetic on anchors
// and scales.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The table fills these members by position, so their order must match the braces there. The name
// becomes part of the test's name, so it must be unique and use letters, digits and underscores.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta, scale;
    Rect expected;  // on an 800 x 600 screen, bottom-left origin
};

class AnchorLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AnchorLayoutTest, PlacesTheRectangle) {
    const LayoutCase& c = GetParam();
    Overlay overlay;
    overlay.setScreenSize({800, 600});
    Element& e = overlay.addCanvas("Canvas").add<Element>("e");
    e.setAnchors(c.anchorMin, c.anchorMax);
    e.setPivot(c.pivot);
    e.setAnchoredPosition(c.position);
    e.setSizeDelta(c.sizeDelta);
    e.setScale(c.scale);
    expectRect(e.screenRect(), c.expected);
}

// The size is the anchor span plus the size delta, and the pivot lies at its own share of the
// anchor span plus the position. For stretch_offset the width is 800 - 100 = 700 and the pivot is
// at x = 400 + 30 = 430, so the left edge is 430 - 350 = 80. Scale is then applied about the
// pivot. In the mirrored case the rectangle flips to the left of x = 400, yet its width is still
// reported as positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayoutTest,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {350, 275, 100, 50}},
        LayoutCase{"bottom_left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {10, 20, 100, 50}},
        LayoutCase{"top_right_inset", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {40, 30}, {1, 1}, {740, 550, 40, 30}},
        LayoutCase{"top_left_pivot_below", {0, 1}, {0, 1}, {0, 1}, {5, -70}, {500, 100}, {1, 1}, {5, 430, 500, 100}},
        LayoutCase{"stretch_with_margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {1, 1}, {10, 10, 780, 580}},
        LayoutCase{"top_strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {1, 1}, {0, 540, 800, 60}},
        LayoutCase{"stretch_offset", {0, 0}, {1, 0}, {0.5f, 0}, {30, 0}, {-100, 40}, {1, 1}, {80, 0, 700, 40}},
        LayoutCase{
            "scaled_about_pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {50, 50}, {2, 2}, {400, 300, 100, 100}},
        LayoutCase{"scaled_corner_pivot", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {750, 0, 50, 50}},
        LayoutCase{"mirrored", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {50, 20}, {-1, 1}, {350, 300, 50, 20}}),
    [](const ::testing::TestParamInfo<LayoutCase>& c) { return std::string(c.param.name); });

TEST(OverlayLayout, ChildrenFollowTheParentsRectangleAndScale) {
    Overlay overlay;
    overlay.setScreenSize({800, 600});
    Element& parent = overlay.addCanvas("Canvas").add<Element>("panel");
    parent.setAnchors({0, 0}, {0, 0});
    parent.setPivot({0, 0});
    parent.setAnchoredPosition({100, 100});
    parent.setSizeDelta({200, 200});
    parent.setScale({2, 2});
    expectRect(parent.screenRect(), {100, 100, 400, 400});

    // The anchor is the parent's top right corner, (500, 500) on screen. The parent's scale
    // doubles the 50 units to 100 px, so the child starts at 400.
    Element& corner = parent.add<Element>("corner");
    corner.setAnchors({1, 1}, {1, 1});
    corner.setPivot({1, 1});
    corner.setSizeDelta({50, 50});
    expectRect(corner.screenRect(), {400, 400, 100, 100});

    Element& fill = parent.add<Element>("fill");
    fill.setAnchors({0, 0}, {1, 1});
    // The delta is taken in the parent's unscaled units: 200 - 20 = 180, doubled to 360. The pivot
    // keeps its default, and the even 20 px margin depends on that being the centre.
    fill.setSizeDelta({-20, -20});
    expectRect(fill.screenRect(), {120, 120, 360, 360});
    EXPECT_FLOAT_EQ(fill.frame().scale.x, 2);
}

TEST(OverlayLayout, FollowsTheScreenAndTheCanvasScale) {
    Overlay overlay;
    overlay.setScreenSize({800, 600});
    Element& canvas = overlay.addCanvas("Canvas");
    Element& bar = canvas.add<Element>("bar");
    bar.setAnchors({0, 1}, {1, 1});
    bar.setPivot({0, 1});
    bar.setSizeDelta({0, 50});
    // The screen changes after the bar is set up, so its rectangle must follow the current size:
    // 400 - 50 = 350.
    overlay.setScreenSize({1000, 400});
    expectRect(bar.screenRect(), {0, 350, 1000, 50});
    // A canvas scale of 2 makes every unit two pixels while the canvas still fills the screen.
    canvas.setScale({2, 2});
    expectRect(bar.screenRect(), {0, 300, 1000, 100});
}

TEST(OverlayLayout, SetScreenPositionPutsThePivotThere) {
    Overlay overlay;
    overlay.setScreenSize({800, 600});
    Element& panel = overlay.addCanvas("Canvas").add<Element>("panel");
    panel.setAnchors({0.2f, 0.2f}, {0.2f, 0.2f});
    panel.setScale({1.5f, 1.5f});
    Element& button = panel.add<Element>("button");
    button.setAnchors({1, 0}, {1, 0});
    button.setPivot({1, 1});
    button.setSizeDelta({40, 40});
    // The anchored position has to be worked back through the panel's offset and scale and the
    // button's own anchor. With the pivot at (1, 1), the point given is the top right corner.
    button.setScreenPosition({780, 580});
    const Rect r = button.screenRect();
    EXPECT_NEAR(r.x + r.width, 780, 1e-3f);
    EXPECT_NEAR(r.y + r.height, 580, 1e-3f);
    EXPECT_NEAR(r.width, 60, 1e-3f);
}

TEST(OverlayTree, ReparentKeepsLocalPlacementAndOrder) {
    Overlay overlay;
    overlay.setScreenSize({800, 600});
    Element& a = overlay.addCanvas("Canvas");
    Element& b = overlay.addCanvas("Canvas_item");
    Element& page = a.add<Element>("page");
    a.add<Element>("other");
    page.setAnchoredPosition({10, 0});
    // The anchored position keeps its numbers and is now measured from the new parent.
    page.setParent(b);
    EXPECT_EQ(page.parent(), &b);
    EXPECT_EQ(a.children().size(), 1u);
    EXPECT_EQ(page.anchoredPosition(), Vec2(10, 0));
    EXPECT_EQ(overlay.find("page"), &page);
    // A parent cannot move below its own child.
    Element& child = page.add<Element>("child");
    // Accepting this would make a cycle in the tree, so the call leaves the parent as it was.
    page.setParent(child);
    EXPECT_EQ(page.parent(), &b);
}

}  // namespace
}  // namespace platform
