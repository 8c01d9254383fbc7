#pragma once

// The presentation set "scene0", made in code: a quiet room corner (a plastered wall, a side wall
// and a floor of boards), the artwork as a canvas on a stretcher hung on the wall with a soft
// contact shadow, a key and a fill light, the camera rig and its frosted-backdrop camera, the
// controls' camera with the quad buttons, the overlay panels with their sliders, and the
// controller showSceneScript.

#include "platform/math/vec.h"

namespace platform {
class Scene;
}

namespace gesso {

// The render layer of the set's meshes: the painting scene's cameras do not see it, and the
// set's cameras see nothing else.
inline constexpr int kSetLayer = 8;

// The room, in world units: the artwork's front at z 0, centred at (0, kArtworkY).
inline constexpr float kArtworkWidth = 1.6f;
inline constexpr float kArtworkHeight = 1.0f;
inline constexpr float kStretcherDepth = 0.055f;
inline constexpr float kArtworkY = 0.12f;
inline constexpr float kWallZ = 0.075f;
inline constexpr float kFloorY = -0.86f;
// The side wall stands at the left.
inline constexpr float kCornerX = -1.9f;
// The set cameras' vertical field of view on a landscape screen of 16:10 or wider, in degrees;
// narrower screens widen it (showSceneScript::fitView) up to kWidestFieldOfView.
inline constexpr float kFieldOfView = 38;
inline constexpr float kWidestFieldOfView = 75;
// Where the camera rig starts.
inline constexpr platform::Vec3 kRigStart{1.25f, 0.02f, -3.0f};

// Registers the builder of "scene0" with the scene, for the command "showScene".
void registerPresentationScene(platform::Scene& scene);

}  // namespace gesso
