#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/vec.h"

namespace platform {

// Geometry on the CPU: positions, two uv sets, normals, optional colours and triangles.
// Every change bumps the version, which tells the GPU copy and the colliders to rebuild.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<Vec3>& positions() const { return m_positions; }
    const std::vector<Vec2>& uv0() const { return m_uv0; }
    const std::vector<Vec2>& uv1() const { return m_uv1; }
    const std::vector<Vec3>& normals() const { return m_normals; }
    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<std::uint32_t>& triangles() const { return m_triangles; }

    void setPositions(std::vector<Vec3> p) {
        m_positions = std::move(p);
        touch();
    }
    void setUv0(std::vector<Vec2> uv) {
        m_uv0 = std::move(uv);
        touch();
    }
    void setUv1(std::vector<Vec2> uv) {
        m_uv1 = std::move(uv);
        touch();
    }
    void setNormals(std::vector<Vec3> n) {
        m_normals = std::move(n);
        touch();
    }
    void setColors(std::vector<Color> c) {
        m_colors = std::move(c);
        touch();
    }
    // Indices that point past the positions are dropped, with their whole triangle.
    void setTriangles(std::vector<std::uint32_t> t);
    void clear();
    // Smooth normals from the triangles.
    void recalculateNormals();

    std::uint64_t version() const { return m_version; }
    // Bounds of the positions (min, max); both zero for an empty mesh.
    std::pair<Vec3, Vec3> bounds() const;

    // Unique for the life of the program, unlike an address; the renderer keys its GPU
    // copies by it.
    std::uint64_t id() const { return m_id; }

private:
    void touch() { ++m_version; }

    std::vector<Vec3> m_positions;
    std::vector<Vec2> m_uv0;
    std::vector<Vec2> m_uv1;
    std::vector<Vec3> m_normals;
    std::vector<Color> m_colors;
    std::vector<std::uint32_t> m_triangles;
    std::uint64_t m_version = 1;
    std::uint64_t m_id;
};

}  // namespace platform
