// The set's programs build and declare what the set feeds them; the set's meshes face the way
// their lights and cameras expect.

#include "scene/set_programs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gpu/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene.h"
#include "scene/set_meshes.h"
#include "tests/support/gpu_fixture.h"

namespace {

class SetPrograms : public testing_support::GpuTest {
protected:
    platform::Scene scene;
};

TEST_F(SetPrograms, EveryProgramBuildsAndDeclaresTheNamesTheSetFeeds) {
    std::set<std::string_view> names;
    for (const gesso::SetProgram& program : gesso::setPrograms()) {
        SCOPED_TRACE(std::string(program.name));
        EXPECT_TRUE(names.insert(program.name).second) << "listed twice";
        std::shared_ptr<platform::Material> m = gesso::makeSetMaterial(scene, program.name);
        ASSERT_TRUE(m) << "the program does not load or build";
        for (std::string_view property : program.properties)
            EXPECT_TRUE(m->hasProperty(std::string(property))) << "does not declare " << property;
        // Every program sums the set's lights.
        if (program.name != gesso::kSetShadowProgram) {
            for (const char* light :
                 {"_DirectionalLightDirections", "_DirectionalLightColors", "_DirectionalLightCount"})
                EXPECT_TRUE(m->hasProperty(light)) << light;
        }
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(gesso::makeSetMaterial(scene, "no_such_program"), nullptr);
}

}  // namespace

TEST(SetMeshes, QuadsFaceTheCameraAndBoxesFaceOutward) {
    // A quad across x and y faces -z, towards a camera looking along +z.
    auto quad = gesso::quadMesh({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
    ASSERT_EQ(quad->positions().size(), 4u);
    for (const platform::Vec3& n : quad->normals()) EXPECT_FLOAT_EQ(n.z, -1);
    auto [lo, hi] = quad->bounds();
    EXPECT_FLOAT_EQ(hi.x - lo.x, 2);
    EXPECT_FLOAT_EQ(hi.y - lo.y, 1);
    EXPECT_EQ(quad->uv0().front(), (platform::Vec2{0, 0}));

    // Each face of a box points away from its centre; the open front leaves out the -z face.
    for (bool open : {false, true}) {
        auto box = gesso::boxMesh({-1, -1, 0}, {1, 1, 0.5f}, open);
        EXPECT_EQ(box->positions().size(), open ? 20u : 24u);
        const platform::Vec3 centre{0, 0, 0.25f};
        bool facesFront = false;
        for (std::size_t f = 0; f < box->positions().size(); f += 4) {
            platform::Vec3 mid{0, 0, 0};
            for (std::size_t i = f; i < f + 4; ++i) mid = mid + box->positions()[i] * 0.25f;
            const platform::Vec3 n = box->normals()[f];
            const platform::Vec3 out = mid - centre;
            EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0) << "face " << f / 4;
            facesFront = facesFront || n.z < -0.5f;
            // Wound the way the normal points.
            const auto& p = box->positions();
            const auto& t = box->triangles();
            const std::size_t tri = f / 4 * 6;
            const platform::Vec3 w = platform::cross(p[t[tri + 1]] - p[t[tri]], p[t[tri + 2]] - p[t[tri]]);
            EXPECT_GT(w.x * n.x + w.y * n.y + w.z * n.z, 0) << "face " << f / 4;
        }
        EXPECT_EQ(facesFront, !open);
    }
}
