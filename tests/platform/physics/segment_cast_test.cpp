/*
 * Casts segments through quads in a scene and checks which object is hit, at what distance and at
 * which uv. The quads lie in the x-y plane and the segments run along z, so the expected values
 * can be read off the coordinates. The tests cover layer masks, misses, and colliders that must
 * follow later changes to the transform or mesh.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

// A unit quad in the x-y plane centred on the origin, uv (0,0) at the lower left.
void makeQuad(Mesh& mesh) {
    mesh.setPositions({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    mesh.setUv0({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Both triangles wind the same way, with their right-hand normals towards -z, the side the
    // casts start from.
    mesh.setTriangles({0, 2, 1, 1, 2, 3});
}

SceneObject& addQuad(Scene& scene, const std::string& name, Vec3 position, int layer) {
    SceneObject& o = scene.create(name);
    makeQuad(*o.addComponent<MeshFilter>().mesh());
    o.addComponent<MeshCollider>();
    o.transform().setPosition(position);
    o.setLayer(layer);
    return o;
}

}  // namespace

TEST(SegmentCast, NearestHitOnTheMaskedLayersWithItsUv) {
    Scene scene;
    addQuad(scene, "far", {0, 0, 5}, render_layer::kDefault);
    addQuad(scene, "near", {0, 0, 1}, render_layer::kUI);
    SceneObject& hidden = addQuad(scene, "water", {0, 0, 0}, render_layer::kWater);
    (void)hidden;

    // The water quad is closer, at distance 10, but its layer is not in the mask. Of the other
    // two, the one at z = 1 wins at 1 + 10 = 11, although it was added second. The uv is the
    // offset from the lower left corner: 0.25 + 0.5 = 0.75.
    auto hit = segmentCast(scene, {0.25f, 0.25f, -10}, {0.25f, 0.25f, 10}, layerMask({"UI", "Default"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "near");
    EXPECT_NEAR(hit->distance, 11.0f, 1e-3f);
    EXPECT_NEAR(hit->uv.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit->uv.y, 0.75f, 1e-4f);

    // The point (0, 0) lies on the diagonal shared by the two triangles, and must still count as a
    // hit.
    auto defaultOnly = segmentCast(scene, {0, 0, -10}, {0, 0, 10}, layerMask({"Default"}));
    ASSERT_TRUE(defaultOnly);
    EXPECT_EQ(defaultOnly->object->name(), "far");
}

TEST(SegmentCast, MissesInactiveShortAndOutsideSegments) {
    Scene scene;
    SceneObject& quad = addQuad(scene, "quad", {0, 0, 0}, render_layer::kDefault);
    EXPECT_FALSE(segmentCast(scene, {2, 0, -1}, {2, 0, 1}));
    // The segment points at the quad but ends at z = -1, before reaching it.
    EXPECT_FALSE(segmentCast(scene, {0, 0, -10}, {0, 0, -1}));
    quad.setActive(false);
    EXPECT_FALSE(segmentCast(scene, {0, 0, -1}, {0, 0, 1}));
}

TEST(SegmentCast, ColliderFollowsMeshChangesAndTransform) {
    Scene scene;
    SceneObject& quad = addQuad(scene, "quad", {0, 0, 0}, render_layer::kDefault);
    ASSERT_FALSE(segmentCast(scene, {3, 0, -1}, {3, 0, 1}));
    // Stretch the quad to cover x = 3 by scale, then by a new mesh.
    quad.transform().setLocalScale({8, 1, 1});
    EXPECT_TRUE(segmentCast(scene, {3, 0, -1}, {3, 0, 1}));
    // Scaled by 8, the quad reached x = 4. Going back to 1 means the next hit can come only from
    // the new vertices.
    quad.transform().setLocalScale({1, 1, 1});
    auto& mesh = *quad.getComponent<MeshFilter>()->mesh();
    mesh.setPositions({{-4, -0.5f, 0}, {4, -0.5f, 0}, {-4, 0.5f, 0}, {4, 0.5f, 0}});
    EXPECT_TRUE(segmentCast(scene, {3, 0, -1}, {3, 0, 1}));
}
