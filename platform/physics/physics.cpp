/*
 * Casts a world-space segment against the enabled mesh colliders of active objects in the chosen
 * layers and returns the nearest hit, or nothing. Each test runs in the object's local space, and
 * the hit point is carried back to world space.
 */
#include "platform/physics/physics.h"

#include "platform/physics/mesh_collider.h"
#include "platform/scene/scene.h"

namespace platform {

std::optional<SegmentHit> segmentCast(const Scene& scene, Vec3 from, Vec3 to, LayerMask layers) {
    std::optional<SegmentHit> best;
    float length = (to - from).length();
    for (Component* c : scene.components()) {
        auto* collider = dynamic_cast<MeshCollider*>(c);
        if (!collider || !collider->enabled()) continue;
        SceneObject& o = collider->object();
        if (o.destroyPending() || !o.activeInHierarchy() || !(layers & layerBit(o.layer()))) continue;
        Mat4 toLocal = o.transform().worldToLocal();
        auto hit = collider->intersectLocal(toLocal.transformPoint(from), toLocal.transformPoint(to));
        if (!hit) continue;
        // The fraction t is the same in local and world space, so 0.25 of a segment 8 long gives 2
        // whatever the object's scale, and hits on different objects can be compared.
        float distance = hit->t * length;
        if (best && distance >= best->distance) continue;
        best = SegmentHit{&o, o.transform().transformPoint(hit->point), distance, hit->uv};
    }
    return best;
}

}  // namespace platform
