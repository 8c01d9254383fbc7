/*
 * Lays out a tool strip and checks where its items, frame and selection marker end up. Items are
 * first added with the size asked for; nothing is placed until relist, which walks a cursor along
 * the strip, records each item's place in rectList, moves the objects and rebuilds their meshes.
 * Plain buttons are shrunk and centred on their place, while panel items keep their size unless
 * they would run past the end. The marker follows m_index, so a new index shows only after another
 * relist.
 */
#include "ui/panels/ui_tools.h"

#include <gtest/gtest.h>

#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene.h"
#include "tests/ui/panels/panel_scene.h"

using gesso::ui_tools;
using gesso::ui_touch;
using platform::Rect;
using platform::Vec3;
using testing_support::PanelScene;

namespace {

// A panel item that behaves as the brush-size slider does for the strip.
class TestSlider : public ui_touch {
public:
    bool isSlider() const override { return true; }
    using ui_touch::relist;
    // Only counts the calls, so the tests can see that the strip passes the layout on. The using
    // line above keeps the base's other relist overloads visible, which this override would hide.
    void relist() override { ++relists; }
    int relists = 0;
};

// The lowest and highest corner of the object's mesh in its own coordinates, so its place in the
// strip is not included. The object must have a mesh filter with a mesh.
std::pair<Vec3, Vec3> boundsOf(const platform::SceneObject& o) {
    return o.getComponent<platform::MeshFilter>()->mesh()->bounds();
}

// A horizontal strip 10 x 1 with three plain buttons of 1 x 1 asked for, pivot (0.5, 0).
class ToolbarTest : public ::testing::Test {
protected:
    PanelScene world;
    platform::SceneObject& object = world.scene.create("ui_tools");
    ui_tools& tools = object.addComponent<ui_tools>();

    void SetUp() override {
        tools.m_direction = 0;
        world.scene.startPendingComponents();
        tools.m_rect = {0, 0, 10, 1};
        // With a null object the strip makes the button itself. The fixture stops before relist,
        // so each test can set the index first.
        for (const char* name : {"back", "next", "picker"}) tools.addButton(name, nullptr, Rect{0.5f, 0, 1, 1}, 0);
    }
};

TEST_F(ToolbarTest, ThreeButtonsSitTheirWidthAndTheSpacingApart) {
    EXPECT_EQ(tools.m_index, -1);
    EXPECT_FLOAT_EQ(tools.m_button_spacing, 0.05f);
    ASSERT_EQ(tools.rectList.size(), 3u);
    // A plain button is drawn at 0.85 of the size asked for; the position sums below use this
    // size.
    EXPECT_FLOAT_EQ(tools.rectList[0].at("w"), 0.85f);
    EXPECT_FLOAT_EQ(tools.rectList[0].at("h"), 0.85f);
    EXPECT_FLOAT_EQ(tools.rectList[0].at("type"), 0);
    EXPECT_EQ(tools.m_list[2]->tag(), "image_button");
    tools.relist();
    // The cursor starts at 0.2 and each place is a button's centre: 0.2 + 0.425 = 0.625. From
    // there the step is 0.85 + 0.05 = 0.9.
    const float expected[] = {0.625f, 1.525f, 2.425f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(tools.rectList[i].at("x"), expected[i], 1e-5f);
        EXPECT_EQ(tools.rectList[i].at("y"), 0);
        const Vec3 p = tools.m_list[i]->transform().localPosition();
        EXPECT_NEAR(p.x, expected[i], 1e-5f);
        EXPECT_NEAR(p.y, 0, 1e-6f);
        // The camera stands at z -10, so a negative offset puts the buttons in front of the
        // strip's own frame.
        EXPECT_NEAR(p.z, -0.1f, 1e-6f);
        // Each button is rebuilt at its drawn size, centred, with a collider.
        auto [lo, hi] = boundsOf(*tools.m_list[i]);
        EXPECT_NEAR(hi.x - lo.x, 0.85f, 1e-5f);
        EXPECT_NE(tools.m_list[i]->getComponent<platform::MeshCollider>(), nullptr);
    }
    // The frame runs right from the strip's position, centred on it vertically.
    auto [lo, hi] = boundsOf(object);
    EXPECT_NEAR(lo.x, 0, 1e-5f);
    // The frame is built a hundredth longer than the strip's width of 10.
    EXPECT_NEAR(hi.x, 10.01f, 1e-5f);
    EXPECT_NEAR(lo.y, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    EXPECT_NE(object.getComponent<platform::MeshCollider>(), nullptr);
    EXPECT_EQ(tools.m_rectOld, tools.m_rect);
}

TEST_F(ToolbarTest, ASliderItemKeepsItsSizeWhenItFitsAndEndsBeforeTheStripsEndWhenNot) {
    struct Case {
        float width;
        float track;
    };
    // After three buttons the cursor is at 2.9: a 5 wide slider fits (5 < 10 - 2.9 - 1 = 6.1);
    // a 7 wide one ends 0.4 slot before the end (10 - 2.9 - 0.4 = 6.7).
    for (const Case c : {Case{5, 5}, Case{7, 6.7f}}) {
        SCOPED_TRACE(c.width);
        PanelScene world2;
        platform::SceneObject& strip = world2.scene.create("ui_tools");
        auto& bar = strip.addComponent<ui_tools>();
        bar.m_direction = 0;
        world2.scene.startPendingComponents();
        bar.m_rect = {0, 0, 10, 1};
        for (const char* name : {"a", "b", "c"}) bar.addButton(name, nullptr, Rect{0.5f, 0, 1, 1}, 0);
        platform::SceneObject& sliderObject = world2.scene.create("slider_size");
        auto& slider = sliderObject.addComponent<TestSlider>();
        bar.addButton("slider_size", &sliderObject, Rect{0, 0.5f, c.width, 0.7f}, 1);
        EXPECT_FLOAT_EQ(bar.rectList[3].at("w"), c.width) << "panel items keep the size asked for";
        bar.relist();
        // A slider's place is its starting edge, not its centre, so it sits right at the cursor
        // without half a width added.
        EXPECT_NEAR(bar.rectList[3].at("x"), 2.9f, 1e-5f);
        EXPECT_EQ(slider.m_direction, 0);
        EXPECT_NEAR(slider.m_rect.width, c.track, 1e-5f);
        EXPECT_NEAR(slider.m_rect.height, 0.7f, 1e-6f);
        // One relist of the strip must lay the slider out exactly once.
        EXPECT_EQ(slider.relists, 1);
        EXPECT_EQ(sliderObject.tag(), "Untagged") << "only plain buttons are image buttons";
        EXPECT_EQ(sliderObject.transform().parent(), &strip.transform());
    }
}

TEST_F(ToolbarTest, TheMarkerIsHiddenWithoutASelectionAndSitsOnTheSelectedButton) {
    tools.relist();
    platform::SceneObject* marker = world.scene.findAny("tag");
    ASSERT_NE(marker, nullptr) << "the marker exists even with nothing selected";
    EXPECT_EQ(tools.m_button, marker);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(marker->transform().parent(), &object.transform());

    tools.m_index = 1;
    tools.relist();
    EXPECT_TRUE(marker->activeSelf());
    // The marker takes both the place and the drawn size of button 1, at the same depth as the
    // buttons.
    const Vec3 p = marker->transform().localPosition();
    EXPECT_NEAR(p.x, 1.525f, 1e-5f);
    EXPECT_NEAR(p.z, -0.1f, 1e-6f);
    auto [lo, hi] = boundsOf(*marker);
    EXPECT_NEAR(hi.x - lo.x, 0.85f, 1e-5f);

    // Past the last of the three buttons: the marker must stay where the previous relist left it,
    // and the list must not be read at 7.
    tools.m_index = 7;
    tools.relist();
    EXPECT_TRUE(marker->activeSelf()) << "shown for any index from 0, placed only for a valid one";
    EXPECT_NEAR(marker->transform().localPosition().x, 1.525f, 1e-5f);
}

TEST(Toolbar, AnEmptyStripHasASquareMarkerAtTheSlotOfItsIndex) {
    PanelScene world;
    platform::SceneObject& strip = world.scene.create("ui_tools");
    auto& bar = strip.addComponent<ui_tools>();
    bar.m_direction = 0;
    world.scene.startPendingComponents();
    bar.m_rect = {0, 0, 10, 1};
    bar.m_index = 2;
    bar.relist();
    ASSERT_NE(bar.m_button, nullptr);
    auto [lo, hi] = boundsOf(*bar.m_button);
    // Without a button to take its size from, the marker is 0.9 wide, against 0.85 on a button.
    EXPECT_NEAR(hi.x - lo.x, 0.9f, 1e-5f);
    EXPECT_NEAR(bar.m_button->transform().localPosition().x, 25, 1e-4f);  // 5 + 10 x 2 - 0
}

TEST(Toolbar, AVerticalStripStacksDownFromItsPosition) {
    PanelScene world;
    platform::SceneObject& strip = world.scene.create("ui_tools_ex");
    auto& bar = strip.addComponent<ui_tools>();
    bar.m_direction = 1;
    world.scene.startPendingComponents();
    bar.m_rect = {0, 0, 1, 10};
    for (const char* name : {"a", "b"}) bar.addButton(name, nullptr, Rect{0.5f, 0.5f, 1, 1}, 0);
    bar.relist();
    // m_y starts at -0.2 and falls by 0.85 + 0.05 per item.
    EXPECT_NEAR(bar.rectList[0].at("y"), -0.2f - 0.425f, 1e-5f);
    EXPECT_NEAR(bar.rectList[1].at("y"), -1.1f - 0.425f, 1e-5f);
    EXPECT_EQ(bar.rectList[1].at("x"), 0);
    // In a vertical strip the object is moved half a button to the left while rectList keeps x at
    // 0, so the two must not be taken for each other.
    EXPECT_NEAR(bar.m_list[1]->transform().localPosition().x, -0.425f, 1e-5f);
    auto [lo, hi] = boundsOf(strip);
    // The frame hangs down from the strip's position and is centred on it sideways, the horizontal
    // layout turned by a quarter.
    EXPECT_NEAR(hi.y, 0, 1e-5f);
    EXPECT_NEAR(lo.y, -10.01f, 1e-5f);
    EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
}

}  // namespace
