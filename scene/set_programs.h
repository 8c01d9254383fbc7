#pragma once

// The presentation set's GPU programs (shaders/scene/) and the properties each declares and the
// set feeds, listed once; a test checks that every program declares every name of its list.

#include <memory>
#include <string_view>
#include <vector>

namespace platform {
class Material;
class Scene;
}  // namespace platform

namespace gesso {

struct SetProgram {
    std::string_view name;
    std::vector<std::string_view> properties;
};

// The room's lit surfaces: wall, floor, stretcher, skirting.
inline constexpr std::string_view kSetLitProgram = "scene_lit";
// The artwork's front: colour and relief under the set's lights.
inline constexpr std::string_view kSetCanvasProgram = "scene_canvas";
// A soft contact shadow, blended over the surface it lies on.
inline constexpr std::string_view kSetShadowProgram = "scene_shadow";

const std::vector<SetProgram>& setPrograms();

// The surface patterns of kSetLitProgram's "_pattern".
enum class SetPattern { Plain = 0, Plaster = 1, Boards = 2, Wood = 3, Linen = 4 };

// A material running the set program of that name, from the resource
// "shaders/scene/<name>.glsl"; nullptr (logged) when it cannot be loaded, and without a GPU. Each
// program is built once for the scene and shared by its materials.
std::shared_ptr<platform::Material> makeSetMaterial(platform::Scene& scene, std::string_view program);

}  // namespace gesso
