#pragma once

// Meshes of the presentation set: flat quads and open boxes, with normals and uvs.

#include <memory>

#include "platform/math/vec.h"

namespace platform {
class Mesh;
}

namespace gesso {

// A w x h rectangle about its centre in the plane of `right` and `up`, facing up x right (a quad
// with right +x and up +y faces -z, towards a camera that looks along +z). uv (0, 0) at its
// -right -up corner, u along right, v along up.
std::shared_ptr<platform::Mesh> quadMesh(platform::Vec3 centre, platform::Vec3 right, platform::Vec3 up, float w,
                                         float h);

// A box from `lo` to `hi` with outward normals, without its -z face when `openFront` (where
// another mesh lies). Each face has its own vertices, so edges stay sharp; uvs run 0..1 per face.
std::shared_ptr<platform::Mesh> boxMesh(platform::Vec3 lo, platform::Vec3 hi, bool openFront = false);

}  // namespace gesso
