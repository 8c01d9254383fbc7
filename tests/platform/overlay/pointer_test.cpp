#include <gtest/gtest.h>

#include <vector>

#include "platform/overlay/button_element.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/scroll_bar_element.h"
#include "platform/overlay/slider_element.h"
#include "platform/overlay/text_element.h"

namespace platform {
namespace {

// Places an element by its bottom-left corner in screen pixels.
template <class T>
T& placed(Element& parent, const char* name, Rect r) {
    T& e = parent.add<T>(name);
    e.setAnchors({0, 0}, {0, 0});
    e.setPivot({0, 0});
    e.setAnchoredPosition({r.x, r.y});
    e.setSizeDelta({r.width, r.height});
    return e;
}

class OverlayPointerTest : public ::testing::Test {
protected:
    OverlayPointerTest() : canvas(overlay.addCanvas("Canvas")) { overlay.setScreenSize({800, 600}); }
    Overlay overlay;
    Element& canvas;
};

TEST_F(OverlayPointerTest, QueryReturnsTopmostFirstWithDepthAndZ) {
    auto& back = placed<ImageElement>(canvas, "back", {0, 0, 400, 400});
    auto& middle = placed<ImageElement>(back, "middle", {50, 50, 200, 200});
    middle.setZ(3);
    auto& label = placed<TextElement>(middle, "label", {10, 10, 100, 30});
    placed<ImageElement>(canvas, "elsewhere", {500, 500, 50, 50});
    auto& hidden = placed<ImageElement>(canvas, "hidden", {0, 0, 800, 600});
    hidden.setActive(false);
    auto& container = placed<Element>(canvas, "container", {0, 0, 800, 600});
    auto& ghost = placed<ImageElement>(canvas, "ghost", {0, 0, 800, 600});
    ghost.setRaycastTarget(false);

    const auto hits = overlay.elementsAt({70, 70});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].element, &label);
    EXPECT_EQ(hits[1].element, &middle);
    EXPECT_EQ(hits[2].element, &back);
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_GT(hits[1].depth, hits[2].depth);
    // z adds up down the tree.
    EXPECT_FLOAT_EQ(hits[0].z, 3);
    EXPECT_FLOAT_EQ(hits[2].z, 0);
    (void)container;

    // Restricted to a subtree; a second canvas draws (and is hit) over the first.
    EXPECT_EQ(overlay.elementsAt({70, 70}, &middle).size(), 2u);
    Element& top = overlay.addCanvas("Canvas_item");
    auto& toast = placed<ImageElement>(top, "toast", {0, 0, 100, 100});
    EXPECT_EQ(overlay.elementsAt({70, 70}).front().element, &toast);
    EXPECT_EQ(overlay.elementsAt({70, 70}, &canvas).front().element, &label);
    // Outside everything: nothing.
    EXPECT_TRUE(overlay.elementsAt({790, 10}).empty());
    // A parent made inactive hides its subtree.
    back.setActive(false);
    EXPECT_EQ(overlay.elementsAt({70, 70}, &canvas).size(), 0u);
}

TEST_F(OverlayPointerTest, ButtonClicksOnlyWhenPressAndReleaseAreOnIt) {
    auto& button = placed<ButtonElement>(canvas, "ok", {100, 100, 100, 50});
    placed<TextElement>(button, "caption", {0, 0, 100, 50});  // a label on the button passes presses to it
    auto& cover = placed<ImageElement>(canvas, "cover", {300, 100, 100, 50});
    (void)cover;
    int clicks = 0;
    button.setOnClick([&] { ++clicks; });

    struct Gesture {
        Vec2 down, up;
        int clicks;
    };
    const std::vector<Gesture> gestures{
        {{150, 120}, {160, 130}, 1},  // press and release on it
        {{150, 120}, {250, 120}, 0},  // dragged off before the release
        {{50, 50}, {150, 120}, 0},    // pressed elsewhere, released on it
        {{350, 120}, {150, 120}, 0},  // pressed on another picture
    };
    for (const Gesture& g : gestures) {
        clicks = 0;
        overlay.pointerDown(g.down);
        overlay.pointerMove((g.down + g.up) * 0.5f);
        overlay.pointerMove(g.up);
        overlay.pointerUp(g.up);
        EXPECT_EQ(clicks, g.clicks) << "down " << g.down.x << " up " << g.up.x;
        EXPECT_EQ(overlay.grabbed(), nullptr);
    }

    // Dragged off and back on before the release still clicks.
    clicks = 0;
    overlay.pointerDown({150, 120});
    EXPECT_TRUE(button.held());
    overlay.pointerMove({500, 500});
    EXPECT_FALSE(button.held());
    overlay.pointerMove({120, 110});
    overlay.pointerUp({120, 110});
    EXPECT_EQ(clicks, 1);

    button.setInteractable(false);
    overlay.pointerDown({150, 120});
    overlay.pointerUp({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(OverlayPointerTest, PressReportsWhetherItLandedOnTheOverlay) {
    placed<ImageElement>(canvas, "panel", {0, 0, 100, 100});
    EXPECT_TRUE(overlay.pointerDown({50, 50}));
    overlay.pointerUp({50, 50});
    EXPECT_FALSE(overlay.pointerDown({500, 500}));
    overlay.pointerUp({500, 500});
}

TEST_F(OverlayPointerTest, SliderDragMapsThePointerToTheValue) {
    // Track 100..300 with a 20 px handle: the handle centre travels 110..290.
    auto& slider = placed<SliderElement>(canvas, "size", {100, 100, 200, 20});
    slider.setRange(0, 10);
    std::vector<float> seen;
    slider.setOnValueChanged([&](float v) { seen.push_back(v); });

    overlay.pointerDown({200, 110});  // the middle of the travel
    EXPECT_NEAR(slider.value(), 5, 1e-4f);
    overlay.pointerMove({110 + 180 * 0.25f, 300});  // vertical motion does not matter
    EXPECT_NEAR(slider.value(), 2.5f, 1e-4f);
    overlay.pointerMove({1000, 110});  // far past the end: clamped
    EXPECT_NEAR(slider.value(), 10, 1e-4f);
    overlay.pointerMove({1200, 110});  // no change, no call
    overlay.pointerUp({1200, 110});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen.back(), 10, 1e-4f);

    // Grabbing the handle off-centre keeps the offset instead of jumping.
    slider.setValue(5);
    overlay.pointerDown({205, 110});
    EXPECT_NEAR(slider.value(), 5, 1e-4f);
    overlay.pointerMove({205 + 18, 110});
    EXPECT_NEAR(slider.value(), 6, 1e-4f);
    overlay.pointerUp({205 + 18, 110});

    // After the release moves go nowhere.
    overlay.pointerMove({110, 110});
    EXPECT_NEAR(slider.value(), 6, 1e-4f);
}

TEST_F(OverlayPointerTest, VerticalAndReversedSliders) {
    auto& vertical = placed<SliderElement>(canvas, "v", {10, 100, 20, 220});
    vertical.setDirection(SliderDirection::BottomToTop);
    auto& reversed = placed<SliderElement>(canvas, "r", {100, 10, 220, 20});
    reversed.setDirection(SliderDirection::RightToLeft);

    overlay.pointerDown({20, 110 + 200 * 0.75f});
    overlay.pointerUp({20, 110 + 200 * 0.75f});
    EXPECT_NEAR(vertical.value(), 0.75f, 1e-4f);

    overlay.pointerDown({110 + 200 * 0.25f, 20});
    overlay.pointerUp({110 + 200 * 0.25f, 20});
    EXPECT_NEAR(reversed.value(), 0.75f, 1e-4f);
}

TEST_F(OverlayPointerTest, SetValueNotifiesButWithoutNotifyDoesNot) {
    auto& slider = placed<SliderElement>(canvas, "s", {0, 0, 100, 20});
    int calls = 0;
    slider.setOnValueChanged([&](float) { ++calls; });
    slider.setValue(0.5f);
    slider.setValue(0.5f);
    slider.setValueWithoutNotify(0.7f);
    slider.setValue(3);  // clamped to the range
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(slider.value(), 1);
}

TEST_F(OverlayPointerTest, ScrollBarHandleDragsAndTrackPressJumps) {
    // 200 px track, handle a quarter of it (50 px): the handle centre travels 125..275.
    auto& bar = placed<ScrollBarElement>(canvas, "scroll", {100, 100, 20, 200});
    bar.setDirection(SliderDirection::BottomToTop);
    bar.setSize(0.25f);
    float last = -1;
    bar.setOnValueChanged([&](float v) { last = v; });

    overlay.pointerDown({110, 110});  // on the handle at value 0 (centre y = 125)
    EXPECT_FLOAT_EQ(bar.value(), 0);
    overlay.pointerMove({110, 110 + 75});
    EXPECT_NEAR(bar.value(), 0.5f, 1e-4f);
    EXPECT_NEAR(last, 0.5f, 1e-4f);
    overlay.pointerUp({110, 185});

    overlay.pointerDown({110, 295});  // on the track near the top: jumps to the end
    overlay.pointerUp({110, 295});
    EXPECT_NEAR(bar.value(), 1, 1e-4f);
}

TEST_F(OverlayPointerTest, HandlersMayDestroyElementsDuringEvents) {
    auto& button = placed<ButtonElement>(canvas, "close", {0, 0, 50, 50});
    auto& panel = placed<ImageElement>(canvas, "panel", {100, 0, 50, 50});
    button.setOnClick([&] {
        button.destroy();
        panel.destroy();
    });
    overlay.pointerDown({10, 10});
    overlay.pointerUp({10, 10});
    EXPECT_EQ(canvas.children().size(), 0u);
    EXPECT_EQ(overlay.find("close"), nullptr);

    // Destroying the control that holds the pointer ends the drag quietly.
    auto& slider = placed<SliderElement>(canvas, "s", {0, 0, 100, 20});
    overlay.pointerDown({50, 10});
    EXPECT_EQ(overlay.grabbed(), &slider);
    slider.destroy();
    overlay.pointerMove({60, 10});
    EXPECT_EQ(overlay.grabbed(), nullptr);
    overlay.pointerUp({60, 10});
}

}  // namespace
}  // namespace platform
