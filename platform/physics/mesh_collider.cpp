/*
 * Finds where a segment first crosses a mesh, in the mesh's local space. intersectLocal refreshes
 * its private copy of the mesh data through rebuildIfChanged, rejects segments that miss the
 * bounding box, and only then tests the triangles one by one. The copied arrays, the bounds and
 * the recorded source and version have to describe the same state of the mesh.
 */
#include "platform/physics/mesh_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_filter.h"
#include "platform/scene/scene_object.h"

namespace platform {

std::shared_ptr<Mesh> MeshCollider::mesh() const {
    if (m_mesh) return m_mesh;
    if (auto* filter = object().getComponent<MeshFilter>()) return filter->mesh();
    return nullptr;
}

// Copies the data only when the source object or its version differs from the last build. Without
// a source the triangles are emptied, which makes intersectLocal report no hit, and the recorded
// source is reset so that a mesh appearing later is copied.
void MeshCollider::rebuildIfChanged() {
    std::shared_ptr<Mesh> source = mesh();
    if (!source) {
        m_vertices.clear();
        m_triangles.clear();
        m_builtFrom = nullptr;
        return;
    }
    if (source.get() == m_builtFrom && source->version() == m_builtVersion) return;
    m_vertices = source->positions();
    m_uvs = source->uv0();
    m_triangles = source->triangles();
    m_builtFrom = source.get();
    m_builtVersion = source->version();
    auto [lo, hi] = source->bounds();
    m_min = lo;
    m_max = hi;
}

namespace {

// Slab test of a segment against a box, widened a little so hits on flat meshes are kept.
bool segmentTouchesBox(Vec3 from, Vec3 dir, Vec3 lo, Vec3 hi) {
    // t0..t1 is the stretch of the segment inside the slabs handled so far, as fractions of dir.
    // Leaving the widening aside, a start at -1 with a step of 4 is inside the slab 0..1 from 0.25
    // to 0.5.
    float t0 = 0, t1 = 1;
    const float f[3] = {from.x, from.y, from.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float a[3] = {lo.x - 1e-4f, lo.y - 1e-4f, lo.z - 1e-4f};
    const float b[3] = {hi.x + 1e-4f, hi.y + 1e-4f, hi.z + 1e-4f};
    for (int i = 0; i < 3; ++i) {
        // The segment runs parallel to this slab, so dividing by d is no use and the start alone
        // decides.
        if (std::fabs(d[i]) < 1e-12f) {
            if (f[i] < a[i] || f[i] > b[i]) return false;
            continue;
        }
        float ta = (a[i] - f[i]) / d[i], tb = (b[i] - f[i]) / d[i];
        // With a negative direction the upper plane is met first, so the two are put in order.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

std::optional<MeshCollider::LocalHit> MeshCollider::intersectLocal(Vec3 from, Vec3 to) {
    rebuildIfChanged();
    if (m_triangles.size() < 3) return std::nullopt;
    Vec3 dir = to - from;
    if (!segmentTouchesBox(from, dir, m_min, m_max)) return std::nullopt;
    std::optional<LocalHit> best;
    // The triangle indices address both arrays, so UVs are used only when there is one for each
    // vertex.
    const bool haveUv = m_uvs.size() == m_vertices.size();
    for (std::size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        const Vec3& p0 = m_vertices[m_triangles[i]];
        const Vec3& p1 = m_vertices[m_triangles[i + 1]];
        const Vec3& p2 = m_vertices[m_triangles[i + 2]];
        // Moller-Trumbore, both faces.
        Vec3 e1 = p1 - p0, e2 = p2 - p0;
        Vec3 pv = cross(dir, e2);
        float det = dot(e1, pv);
        // A determinant near 0 means the segment is parallel to the triangle or the triangle has
        // no area; dividing by it would be meaningless.
        if (std::fabs(det) < 1e-12f) continue;
        float inv = 1.0f / det;
        Vec3 tv = from - p0;
        float u = dot(tv, pv) * inv;
        if (u < 0 || u > 1) continue;
        Vec3 qv = cross(tv, e1);
        float v = dot(dir, qv) * inv;
        if (v < 0 || u + v > 1) continue;
        // dir is the whole segment and not a unit vector, so t from 0 to 1 covers exactly the span
        // between the two ends.
        float t = dot(e2, qv) * inv;
        if (t < 0 || t > 1) continue;
        if (best && t >= best->t) continue;
        LocalHit hit{t, from + dir * t, {}, static_cast<int>(i / 3)};
        if (haveUv) {
            const Vec2& a = m_uvs[m_triangles[i]];
            const Vec2& b = m_uvs[m_triangles[i + 1]];
            const Vec2& c = m_uvs[m_triangles[i + 2]];
            // u and v are the weights of the second and third corner: at 0.25 each, the first
            // corner counts for 0.5.
            hit.uv = a * (1 - u - v) + b * u + c * v;
        }
        best = hit;
    }
    return best;
}

}  // namespace platform
