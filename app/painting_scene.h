#pragma once

namespace platform {
class Scene;
}

namespace gesso {

// Fills the scene with the painting scene's objects: the main camera and the light.
void buildPaintingScene(platform::Scene& scene);

}  // namespace gesso
