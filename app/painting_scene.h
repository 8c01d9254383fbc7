#pragma once

namespace platform {
class Scene;
}

namespace gesso {

// What the painting scene holds besides the canvas engine: the fixed panels of the screen
// (toolbars, sliders, swatch, colour picker, corner buttons) and their layout, or none (the
// engine's own tests put stand-ins of the panels in their place).
enum class ScreenPanels { Made, None };

// Fills the scene with the painting scene's objects: the main camera and the light, the canvas
// engine with its note toast, and the fixed panels of the screen with their layout; registers
// the interface's templates and makes the notes' overlay.
void buildPaintingScene(platform::Scene& scene, ScreenPanels panels = ScreenPanels::Made);

}  // namespace gesso
