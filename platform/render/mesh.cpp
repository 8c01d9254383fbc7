/*
 * Keeps the index list within the positions and derives normals and bounds. setTriangles checks
 * against the positions present at that moment, so they must be set first; recalculateNormals
 * indexes without a check of its own.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace platform {

Mesh::Mesh() {
    // Ids start at 1, which leaves 0 free to mean no mesh in the renderer's kept key.
    static std::uint64_t nextId = 1;
    m_id = nextId++;
}

void Mesh::setTriangles(std::vector<std::uint32_t> t) {
    std::vector<std::uint32_t> kept;
    kept.reserve(t.size());
    const auto count = static_cast<std::uint32_t>(m_positions.size());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        if (t[i] < count && t[i + 1] < count && t[i + 2] < count) kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
    m_triangles = std::move(kept);
    touch();
}

void Mesh::clear() {
    m_positions.clear();
    m_uv0.clear();
    m_uv1.clear();
    m_normals.clear();
    m_colors.clear();
    m_triangles.clear();
    touch();
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> n(m_positions.size(), Vec3{});
    for (std::size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        const Vec3& a = m_positions[m_triangles[i]];
        const Vec3& b = m_positions[m_triangles[i + 1]];
        const Vec3& c = m_positions[m_triangles[i + 2]];
        Vec3 face = cross(b - a, c - a);
        // The cross product is as long as twice the triangle's area, so larger faces weigh more at
        // a shared vertex.
        for (int k = 0; k < 3; ++k) n[m_triangles[i + k]] += face;
    }
    // A vertex of no triangle sums to zero and cannot be normalised.
    for (Vec3& v : n) v = v.length() > 0 ? v.normalized() : Vec3{0, 0, -1};
    m_normals = std::move(n);
    touch();
}

std::pair<Vec3, Vec3> Mesh::bounds() const {
    if (m_positions.empty()) return {{}, {}};
    Vec3 lo = m_positions[0], hi = m_positions[0];
    for (const Vec3& p : m_positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {lo, hi};
}

}  // namespace platform
