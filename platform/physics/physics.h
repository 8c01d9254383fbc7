#pragma once

#include <optional>

#include "platform/math/vec.h"
#include "platform/scene/render_layers.h"

namespace platform {

class Scene;
class SceneObject;

struct SegmentHit {
    SceneObject* object = nullptr;
    Vec3 point;          // world space
    float distance = 0;  // from the segment's start
    Vec2 uv;             // texture coordinate of the hit, from the mesh's first uv set
};

// The nearest collider that the segment from `from` to `to` crosses, among active objects on
// the layers of the mask. Triangles count from both sides.
std::optional<SegmentHit> segmentCast(const Scene& scene, Vec3 from, Vec3 to, LayerMask layers = kAllLayers);

}  // namespace platform
