/*
 * These tests build panels in a PanelScene, feed them pointer events or frame steps directly, and
 * compare the meshes, positions and fields that result. Quads are checked first, then lists, whose
 * gestures run press, move, release: a press arms the panel, a move scrolls, selects or removes,
 * and a release disarms it. Components must be started before use, because the layer and the
 * private materials are checked as results of that start. Layout calls are counted by a subclass
 * and not carried out, so expected positions come from adding and dragging items.
 */
#include "ui/panels/ui_touch.h"

#include <gtest/gtest.h>

#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/render_layers.h"
#include "tests/ui/panels/panel_scene.h"

using gesso::ui_touch;
using platform::Vec2;
using platform::Vec3;
using testing_support::PanelScene;

namespace {

// Converts between the pixels that onMouse takes and the units that transforms use. It is 50, so a
// drag of 75 pixels is 1.5 units.
constexpr float kUnit = PanelScene::kPixelsPerUnit;

// The base panel, counting its layouts.
class CountingPanel : public ui_touch {
public:
    using ui_touch::relist;
    // Does not forward to the base, so a layout pass cannot move items between an action and its
    // check.
    void relist() override { ++relists; }
    int relists = 0;
};

// The object must already carry a mesh filter with a mesh, since both pointers are followed
// unchecked.
const platform::Mesh& meshOf(const platform::SceneObject& o) { return *o.getComponent<platform::MeshFilter>()->mesh(); }

// Non-fatal checks, so one call reports every component that differs. The tolerance of 1e-4 units
// absorbs float rounding and is far below a pixel.
void expectVec(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
void expectVec(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Member order matters: the object is created in world and the panel is added to the object, so
// each initialiser needs the member above it.
class PanelTest : public ::testing::Test {
protected:
    PanelScene world;
    platform::SceneObject& object = world.scene.create("panel");
    CountingPanel& panel = object.addComponent<CountingPanel>();
    // The panel is added during construction, but its start runs only here, before the test body.
    void SetUp() override { world.scene.startPendingComponents(); }
};

TEST_F(PanelTest, StartsWithTheBoundsSentinelsOnThePanelLayer) {
    // The bounds start inverted, from 100 down to -100. A quad that covers the screen gives 0 to
    // 1, so a panel not yet measured can be told from a measured one.
    EXPECT_EQ(panel.ui_start_x, 100);
    EXPECT_EQ(panel.ui_start_y, 100);
    EXPECT_EQ(panel.ui_x, -100);
    EXPECT_EQ(panel.ui_y, -100);
    EXPECT_EQ(panel.m_direction, 1);
    EXPECT_TRUE(panel.m_list.empty());
    EXPECT_EQ(object.layer(), platform::render_layer::kUI);
}

TEST_F(PanelTest, NineVertexQuadFromItsPivot) {
    // The leading 7 and 9 do not shift the vertices. With pivot (0, 0), vertex 0 stays at the
    // local origin.
    platform::SceneObject* quad = panel.set_ui(7, 9, 2, 1, nullptr, {0, 0}, nullptr);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->transform().parent(), nullptr) << "a quad without a target is a root object";
    const platform::Mesh& mesh = meshOf(*quad);
    ASSERT_EQ(mesh.positions().size(), 9u);
    // The vertices form a 3 x 3 grid, row by row from the lower left, so the index is row * 3 +
    // column: 4 is the middle and 8 the upper right corner.
    expectVec(mesh.positions()[0], {0, 0, 0});
    expectVec(mesh.positions()[8], {2, 1, 0});
    expectVec(mesh.positions()[4], {1, 0.5f, 0});
    expectVec(mesh.uv0()[4], {0.5f, 0.5f});
    expectVec(mesh.uv0()[2], {1, 0});
    // The two left cells come before the two right ones, and each cell is split into two
    // triangles. They wind clockwise when seen from -z, in agreement with the normals below.
    const std::vector<std::uint32_t> triangles = {0, 3, 1, 1, 3, 4, 3, 6, 4, 4, 6, 7,
                                                  1, 4, 2, 2, 4, 5, 4, 7, 5, 5, 7, 8};
    EXPECT_EQ(mesh.triangles(), triangles);
    for (Vec3 n : mesh.normals()) expectVec(n, {0, 0, -1});

    // A centred pivot on an existing target replaces its mesh.
    panel.set_ui(0, 0, 2, 1, nullptr, {0.5f, 0.5f}, quad);
    // The pivot times the size is subtracted: 0.5 * 2 and 0.5 * 1 put the lower left corner at
    // (-1, -0.5) and the middle vertex at the origin.
    expectVec(meshOf(*quad).positions()[0], {-1, -0.5f, 0});
    expectVec(meshOf(*quad).positions()[4], {0, 0, 0});
    EXPECT_EQ(quad->getComponent<platform::MeshRenderer>()->material(), nullptr);
}

TEST_F(PanelTest, ScreenMappedQuadCoveringTheScreen) {
    // At 50 pixels a unit, 20 x 10 units is 1000 x 500 pixels, the whole screen. The quad's own
    // corners and the screen's then coincide, so both uv sets run from 0 to 1.
    platform::SceneObject* quad = panel.set_ui_uv(0, 0, 20, 10, nullptr, {0.5f, 0.5f}, nullptr);
    const platform::Mesh& mesh = meshOf(*quad);
    ASSERT_EQ(mesh.uv0().size(), 4u);
    expectVec(mesh.uv0()[0], {0, 0});
    expectVec(mesh.uv0()[1], {1, 0});
    expectVec(mesh.uv0()[2], {0, 1});
    expectVec(mesh.uv0()[3], {1, 1});
    expectVec(mesh.uv1()[3], {1, 1});
    expectVec(mesh.uv1()[1], {1, 0});
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}));
    // The bounds are fractions of the screen, not pixels or units.
    EXPECT_NEAR(panel.ui_start_x, 0, 1e-5f);
    EXPECT_NEAR(panel.ui_start_y, 0, 1e-5f);
    EXPECT_NEAR(panel.ui_x, 1, 1e-5f);
    EXPECT_NEAR(panel.ui_y, 1, 1e-5f);

    // A smaller quad shrinks the bounds: they are reset, not merged.
    panel.set_ui_uv(0, 0, 10, 5, nullptr, {0.5f, 0.5f}, quad);
    // Ten units centred on a screen twenty wide run from -5 to 5, and (-5 + 10) / 20 is 0.25.
    // Merged bounds would have stayed at 0 and 1.
    EXPECT_NEAR(panel.ui_start_x, 0.25f, 1e-5f);
    EXPECT_NEAR(panel.ui_x, 0.75f, 1e-5f);
    EXPECT_NEAR(panel.ui_start_y, 0.25f, 1e-5f);
    EXPECT_NEAR(panel.ui_y, 0.75f, 1e-5f);
}

TEST_F(PanelTest, ScreenMappingFollowsTheTargetsWorldPosition) {
    platform::SceneObject& target = world.scene.create("target");
    // With the pivot at the lower left, the quad starts at the target: (5 + 10) / 20 and (2.5 + 5)
    // / 10 are both 0.75.
    target.transform().setPosition({5, 2.5f, 0});
    panel.set_ui_uv(0, 0, 5, 2.5f, nullptr, {0, 0}, &target);
    // From the screen's centre-right quarter to its top right corner.
    EXPECT_NEAR(panel.ui_start_x, 0.75f, 1e-5f);
    EXPECT_NEAR(panel.ui_start_y, 0.75f, 1e-5f);
    EXPECT_NEAR(panel.ui_x, 1, 1e-5f);
    EXPECT_NEAR(panel.ui_y, 1, 1e-5f);
}

TEST_F(PanelTest, AddButtonStacksTheListDownwards) {
    panel.m_rect = {0, 0, 4, 1};
    platform::SceneObject* a = panel.addButton("a");
    platform::SceneObject* b = panel.addButton("b");
    ASSERT_EQ(panel.m_list.size(), 2u);
    EXPECT_EQ(panel.m_list[1], b);
    EXPECT_EQ(b->name(), "b");
    EXPECT_EQ(b->transform().parent(), &object.transform());
    // Item i is centred at half the width and i + 0.5 row heights below the panel's origin, here
    // -0.5 and -1.5. The z of -0.05 sets it slightly apart from the panel's own plane.
    expectVec(a->transform().localPosition(), {2, -0.5f, -0.05f});
    expectVec(b->transform().localPosition(), {2, -1.5f, -0.05f});
    EXPECT_FLOAT_EQ(panel.m_x, 2);
    EXPECT_EQ(b->tag(), "image_button");
    EXPECT_EQ(b->layer(), platform::render_layer::kUI);
    // One layout is requested for each button added.
    EXPECT_EQ(panel.relists, 2);
}

// A list of three items of 4 x 1 units, pressed at the screen's centre.
class ListTest : public PanelTest {
protected:
    void SetUp() override {
        // The base step must come first, so that the panel has started before it gets buttons and
        // a press.
        PanelTest::SetUp();
        panel.m_rect = {0, 0, 4, 1};
        for (const char* name : {"first", "second", "third"}) panel.addButton(name);
        // Drops the three layouts caused by adding the buttons, so later counts come from the
        // pointer alone.
        panel.relists = 0;
        panel.onMouse(500, 250, gesso::kPointerPress, 0);
    }
};

// A three-item list of its own, pressed at the screen's centre, for a table of drags.
struct PressedList {
    PanelScene world;
    platform::SceneObject& object = world.scene.create("panel");
    CountingPanel& panel = object.addComponent<CountingPanel>();
    // A removal changes the list and ends the press, so each case of the table needs a new scene,
    // which a shared fixture could not give.
    PressedList() {
        world.scene.startPendingComponents();
        panel.m_rect = {0, 0, 4, 1};
        for (const char* name : {"first", "second", "third"}) panel.addButton(name);
        panel.relists = 0;
        panel.onMouse(500, 250, gesso::kPointerPress, 0);
    }
};

TEST(ListDrag, TheSelectedItemShiftsUpToThreeUnitsRightAndGoesPastThem) {
    struct Case {
        float pixels;
        bool removed;
    };
    // 3.0 units is 150 pixels.
    for (const Case c : {Case{149, false}, Case{150, false}, Case{152, true}}) {
        SCOPED_TRACE(c.pixels);
        PressedList list;
        platform::SceneObject* first = list.panel.m_list[0];
        list.panel.onMouse(500 + c.pixels, 250, gesso::kPointerMove, 0);
        // The index is 0 in both outcomes: after a removal, the second item has moved into the
        // first place.
        EXPECT_EQ(list.panel.m_index, 0);
        // The limit itself still keeps the item: 150 pixels is exactly 3.0 units, while 152 is
        // 3.04 and removes it.
        if (c.removed) {
            EXPECT_EQ(list.panel.m_list.size(), 2u);
            // Destruction is deferred, so the pointer taken before the drag can still be read
            // here.
            EXPECT_TRUE(first->destroyPending());
            EXPECT_EQ(list.panel.m_list[0]->name(), "second");
            // The removal also ends the press, so the rest of the same drag cannot go on to remove
            // the next item.
            EXPECT_EQ(list.panel.mouse_t, 0);
            EXPECT_EQ(list.panel.mouse_x, -1);
            EXPECT_EQ(list.panel.relists, 1);
        } else {
            EXPECT_EQ(list.panel.m_list.size(), 3u);
            EXPECT_EQ(list.panel.m_str, "first");
            // The selected item follows the pointer, 149 pixels giving x = 2 + 2.98. It also moves
            // from z -0.05 to -0.5 and grows by a tenth.
            expectVec(first->transform().localPosition(), {2 + c.pixels / kUnit, -0.5f, -0.5f});
            expectVec(first->transform().localScale(), {1.1f, 1.1f, 1});
            EXPECT_EQ(list.panel.mouse_t, 2);
            EXPECT_EQ(list.panel.relists, 0);
        }
    }
}

TEST_F(ListTest, ALeftDragNeverShiftsOrRemoves) {
    // The drag is 400 pixels, or 8 units, to the left. The shift stops at zero, so x stays 2,
    // though the item is still raised as the selected one.
    panel.onMouse(100, 250, gesso::kPointerMove, 0);
    EXPECT_EQ(panel.m_list.size(), 3u);
    expectVec(panel.m_list[0]->transform().localPosition(), {2, -0.5f, -0.5f});
}

TEST_F(ListTest, ScrollingMovesThePanelAndSelectsTheItemAtItsOffset) {
    // The offset of 1.5 units over a row height of 1 falls within the second row, so the index is
    // 1. The speed keeps the size of this last move for the glide.
    panel.onMouse(500, 250 + 1.5f * kUnit, gesso::kPointerMove, 0);
    EXPECT_NEAR(object.transform().localPosition().y, 1.5f, 1e-4f);
    EXPECT_NEAR(panel.m_speed, 1.5f, 1e-4f);
    EXPECT_EQ(panel.m_index, 1);
    EXPECT_EQ(panel.m_str, "second");
    expectVec(panel.m_list[1]->transform().localScale(), {1.1f, 1.1f, 1});
    // Items that are not selected keep the plain scale and the resting depth.
    expectVec(panel.m_list[0]->transform().localScale(), {1, 1, 1});
    expectVec(panel.m_list[2]->transform().localPosition(), {2, -2.5f, -0.05f});
    // Far past the end the last item stays selected.
    panel.onMouse(500, 250 + 9 * kUnit, gesso::kPointerMove, 0);
    EXPECT_EQ(panel.m_index, 2);
    panel.onMouse(500, 250, gesso::kPointerRelease, 0);
    EXPECT_EQ(panel.mouse_t, 0);
    EXPECT_EQ(panel.mouse_y, -1);
}

TEST_F(PanelTest, MovesWithoutAPressAndOtherCodesAreIgnored) {
    panel.m_rect = {0, 0, 4, 1};
    panel.addButton("only");
    // Without a press there is no start point to measure a drag from, so the move must leave the
    // panel in place.
    panel.onMouse(500, 400, gesso::kPointerMove, 0);
    panel.onMouse(500, 400, 3, 0);
    EXPECT_EQ(object.transform().localPosition().y, 0);
    EXPECT_EQ(panel.mouse_t, 0);
}

TEST_F(PanelTest, AnEmptyListScrollsAndSelectsNothing) {
    panel.m_rect = {0, 0, 4, 1};
    panel.onMouse(500, 250, gesso::kPointerPress, 0);
    // The sideways 300 pixels is 6 units, past the removal limit, but there is no item to remove
    // and so no layout.
    panel.onMouse(800, 300, gesso::kPointerMove, 0);
    EXPECT_NEAR(object.transform().localPosition().y, 1, 1e-4f);
    EXPECT_EQ(panel.m_index, -1);
    EXPECT_EQ(panel.relists, 0);
}

TEST_F(PanelTest, AZeroItemHeightSelectsTheFirstItem) {
    panel.m_rect = {0, 0, 4, 0.5f};
    panel.addButton("a");
    panel.addButton("b");
    panel.onMouse(500, 250, gesso::kPointerPress, 0);
    // The scroll is 2 units. At 0.5 a row that would reach the last item, so index 0 shows that
    // this height is not used as a plain divisor.
    panel.onMouse(500, 350, gesso::kPointerMove, 0);
    EXPECT_EQ(panel.m_index, 0);
}

TEST_F(PanelTest, TheGlideDecaysGeometricallyOnceReleased) {
    panel.m_speed = 1;
    panel.mouse_t = 1;
    panel.frameStep();
    EXPECT_EQ(object.transform().localPosition().y, 0) << "no glide while pressed";
    panel.mouse_t = 0;
    // Each step moves by the current speed and then multiplies it by 0.9, so the moves are 1, 0.9,
    // 0.81 and 0.729. Four steps leave 0.9^4 = 0.6561.
    for (float expected : {1.0f, 1.9f, 2.71f, 3.439f}) {
        panel.frameStep();
        EXPECT_NEAR(object.transform().localPosition().y, expected, 1e-4f);
    }
    EXPECT_NEAR(panel.m_speed, 0.6561f, 1e-5f);
    // Direction 0 glides along x instead of y. The first step there uses the remaining speed
    // before it decays again.
    panel.m_direction = 0;
    panel.frameStep();
    EXPECT_NEAR(object.transform().localPosition().x, 0.6561f, 1e-5f);
}

TEST_F(PanelTest, MaterialsArePrivateCopiesFromStart) {
    auto shared = std::make_shared<platform::Material>();
    platform::SceneObject& o1 = world.scene.create("one");
    platform::SceneObject& o2 = world.scene.create("two");
    auto& p1 = o1.addComponent<CountingPanel>();
    auto& p2 = o2.addComponent<CountingPanel>();
    // The shared material is assigned before the start, because the start is what replaces it by
    // copies.
    for (CountingPanel* p : {&p1, &p2}) p->material_dlg = p->material_button = p->material = shared;
    world.scene.startPendingComponents();
    EXPECT_NE(p1.material_dlg, shared);
    EXPECT_NE(p1.material_dlg, p2.material_dlg);
    EXPECT_NE(p1.material_button, p1.material_dlg);
    // Pointers that differ are not enough: a property set on one copy must not show up in the
    // other panel or in the source.
    p1.material_dlg->setFloat("_a", 0.25f);
    EXPECT_FALSE(p2.material_dlg->isSet("_a"));
    EXPECT_FALSE(shared->isSet("_a"));
}

}  // namespace
