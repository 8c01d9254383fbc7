/*
 * Checks how a transform combines its local values with its parent's, what changing the parent
 * keeps, and whether Euler angles survive the way through a quaternion. World positions are
 * calculated values and are compared within a tolerance by expectNear, while parent links are
 * compared exactly. Objects are made through a Scene, which owns the transforms under test.
 */
#include "platform/scene/transform.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"

using namespace platform;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Transform, ChildFollowsParentPlacement) {
    Scene scene;
    SceneObject& parent = scene.create("parent");
    SceneObject& child = scene.create("child", &parent.transform());
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 2});
    // Traced: (1, 0, 0) scaled by 2 is (2, 0, 0), turned it is (0, 2, 0), and moved by the
    // parent's position it is (10, 2, 0).
    child.transform().setLocalPosition({1, 0, 0});
    // Scaled by 2, turned a quarter about z: +x becomes +y.
    expectNear(child.transform().position(), {10, 2, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    expectNear(child.transform().inverseTransformPoint({10, 2, 0}), {0, 0, 0});
}

TEST(Transform, ReparentKeepsWorldPlacementOrLocalValues) {
    Scene scene;
    SceneObject& a = scene.create("a");
    SceneObject& b = scene.create("b");
    SceneObject& item = scene.create("item");
    a.transform().setPosition({5, 5, 0});
    b.transform().setPosition({-3, 1, 2});
    // The turn makes b's axes differ from the world's, so keeping the world position needs new
    // local values and not just a subtraction.
    b.transform().setEulerAngles({0, 90, 0});
    item.transform().setPosition({1, 2, 3});

    item.transform().setParent(&b.transform(), true);
    expectNear(item.transform().position(), {1, 2, 3});

    // False keeps the local numbers and lets the item move. As a is neither turned nor scaled, the
    // world position is simply a's position plus those numbers.
    item.transform().setParent(&a.transform(), false);
    Vec3 local = item.transform().localPosition();
    expectNear(item.transform().position(), Vec3{5, 5, 0} + local);

    // Detaching has to update both sides: the item's parent link and a's list of children.
    item.transform().setParent(nullptr, true);
    EXPECT_EQ(item.transform().parent(), nullptr);
    EXPECT_TRUE(a.transform().children().empty());
}

TEST(Transform, RefusesAParentInsideItsOwnSubtree) {
    Scene scene;
    SceneObject& root = scene.create("root");
    SceneObject& leaf = scene.create("leaf", &root.transform());
    // Accepting this would make a cycle, and a walk up the parents would not end. The call leaves
    // both links as they were.
    root.transform().setParent(&leaf.transform());
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(leaf.transform().parent(), &root.transform());
}

TEST(Quat, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},          {30, 0, 0},     {0, 45, 0},  {0, 0, 60},
                          {46.68f, 59.5f, 0}, {10, 200, 300}, {350, 10, 5}};
    for (Vec3 e : cases) {
        Quat q = Quat::fromEuler(e);
        // toEuler may give other angles than those put in, for example for {10, 200, 300}, so the
        // rotations are compared and not the angles.
        Quat back = Quat::fromEuler(q.toEuler());
        // Two quaternions are the same rotation when they turn a probe vector alike.
        for (Vec3 probe : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
            expectNear(q.rotate(probe), back.rotate(probe));
    }
    // For a plain turn about x the angles themselves must come back, which the probes above do not
    // check.
    expectNear(Quat::fromEuler({30, 0, 0}).toEuler(), {30, 0, 0});
}
