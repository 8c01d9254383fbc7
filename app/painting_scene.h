#pragma once

namespace platform {
class Scene;
}

namespace gesso {

// Fills the scene with the painting scene's objects: the main camera and the light, the canvas
// engine with its note toast; registers the interface's templates and makes the notes' overlay.
void buildPaintingScene(platform::Scene& scene);

}  // namespace gesso
