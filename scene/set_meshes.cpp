/*
 * Builds the quads and boxes the set is made of. quadMesh and boxMesh append faces to a MeshData,
 * four vertices at a time, and make then moves the gathered arrays into a new mesh, so a MeshData
 * is spent after one call of make. Nothing is shared between calls.
 */
#include "scene/set_meshes.h"

#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"

namespace gesso {

using platform::Vec2;
using platform::Vec3;

namespace {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec2> uv;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> triangles;

    // A face with corners c, c + a, c + a + b, c + b and the normal n; uv u runs along a, v along b.
    void face(Vec3 c, Vec3 a, Vec3 b, Vec3 n) {
        // The number of vertices already there; the new indices count from it, so the second face
        // of a box uses 4 to 7.
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {c, c + a, c + a + b, c + b});
        uv.insert(uv.end(), {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}});
        normals.insert(normals.end(), {n, n, n, n});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    std::shared_ptr<platform::Mesh> make() {
        auto mesh = std::make_shared<platform::Mesh>();
        mesh->setPositions(std::move(positions));
        mesh->setUv0(std::move(uv));
        mesh->setNormals(std::move(normals));
        mesh->setTriangles(std::move(triangles));
        return mesh;
    }
};

}  // namespace

std::shared_ptr<platform::Mesh> quadMesh(Vec3 centre, Vec3 right, Vec3 up, float w, float h) {
    MeshData d;
    // right and up give only directions: right {2, 0, 0} with w 3 makes an edge of {3, 0, 0}.
    const Vec3 a = right.normalized() * w, b = up.normalized() * h;
    d.face(centre - a * 0.5f - b * 0.5f, a, b, platform::cross(b, a).normalized());
    return d.make();
}

std::shared_ptr<platform::Mesh> boxMesh(Vec3 lo, Vec3 hi, bool openFront) {
    MeshData d;
    const Vec3 s = hi - lo;
    const Vec3 x{s.x, 0, 0}, y{0, s.y, 0}, z{0, 0, s.z};
    // The edges are ordered so that a x b points out of the box, as z x y = -x does for the left
    // side.
    auto face = [&d](Vec3 c, Vec3 a, Vec3 b) { d.face(c, a, b, platform::cross(a, b).normalized()); };
    if (!openFront) face(lo + y, x, y * -1.0f);  // -z
    face(lo + z, x, y);                          // +z
    face(lo, z, y);                              // -x
    face(lo + x, y, z);                          // +x
    face(lo + y, z, x);                          // +y
    face(lo, x, z);                              // -y
    return d.make();
}

}  // namespace gesso
