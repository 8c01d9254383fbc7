#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace platform {

// A collider shaped like a mesh. By default it uses the object's MeshFilter mesh; the
// triangles are taken again whenever that mesh changes.
class MeshCollider : public Component {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<Mesh> mesh) : m_mesh(std::move(mesh)) {}

    void setMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_builtVersion = 0;
    }
    // The mesh in use: its own, else the object's MeshFilter mesh.
    std::shared_ptr<Mesh> mesh() const;

    struct LocalHit {
        float t;     // along the segment, 0..1
        Vec3 point;  // local space
        Vec2 uv;     // first uv set at the hit, when the mesh has one
        int triangle;
    };
    // Nearest crossing of a segment given in the object's local space.
    std::optional<LocalHit> intersectLocal(Vec3 from, Vec3 to);

private:
    void rebuildIfChanged();

    std::shared_ptr<Mesh> m_mesh;
    std::vector<Vec3> m_vertices;
    std::vector<Vec2> m_uvs;
    std::vector<std::uint32_t> m_triangles;
    Vec3 m_min{}, m_max{};
    const Mesh* m_builtFrom = nullptr;
    std::uint64_t m_builtVersion = 0;
};

}  // namespace platform
