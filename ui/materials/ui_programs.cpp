/*
 * Lists the interface's shader programs with their property names, and makes the materials and
 * icon textures that the panels draw with. Both factories first check that a GPU is ready, then
 * look in a cache held by a component in the given scene, and load only what is not there yet.
 * Programs and textures are shared between callers, while each call for a material makes a new
 * one. Only successes enter the cache, so a failed load is tried again at the next request.
 */
#include "ui/materials/ui_programs.h"

#include <map>

#include "platform/core/log.h"
#include "platform/files/bytes.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"
#include "ui/icons/icon_sizes.h"

namespace gesso {

const std::vector<UiProgram>& uiPrograms() {
    // Built on the first call and kept for the whole run, so references to the list and to its
    // property vectors stay valid.
    static const std::vector<UiProgram> programs = {
        {kPaneProgram,
         {"_img", "_direction", "_start_x", "_start_y", "_width", "_height", "_pos", "_screenWidth", "_screenHeight",
          "_a", "_scale"}},
        {kOverlayPaneProgram,
         {"_ui_texture", "_img", "_direction", "_start_x", "_start_y", "_width", "_height", "_pos", "_screenWidth",
          "_screenHeight", "_img_ui", "_a", "_scale", "_scale_image", "_color"}},
        {kIconProgram, {"_tex", "_Color", "_a"}},
        {kMarkerProgram, {"_Color", "_scale"}},
        {kMaskProgram, {"_bgColor", "_color", "_a"}},
        {kDialogProgram,
         {"_img", "_img_ST", "_direction", "_start_x", "_start_y", "_width", "_height", "_pos", "_screenWidth",
          "_screenHeight", "_bgColor", "_color", "_a"}},
        {kSliderTrackProgram,
         {"_pos", "_direction", "_color", "_bgColor", "_start_x", "_start_y", "_width", "_height", "_screenWidth",
          "_screenHeight"}},
        {kColourPlaneProgram, {"_h", "_s", "_v", "m_type"}},
        {kHueStripProgram, {"_h", "_s", "_v"}},
        {kRingProgram, {"_Color"}},
        {kSwatchProgram, {"_Color", "_tex"}},
    };
    return programs;
}

const std::vector<std::string_view>& uiProgramProperties(std::string_view program) {
    // Static because the function returns a reference: an unknown name gets this lasting empty
    // list instead of a dead temporary.
    static const std::vector<std::string_view> none;
    for (const UiProgram& p : uiPrograms())
        if (p.name == program) return p.properties;
    return none;
}

namespace {

// The interface's GPU resources of one scene, on a hidden object of it: its programs and icon
// rasters by name.
class InterfaceResources : public platform::Component {
public:
    // The transparent comparator std::less<> lets makeUiMaterial search by string_view without
    // building a string for each lookup.
    std::map<std::string, std::shared_ptr<platform::ShaderProgram>, std::less<>> programs;
    std::map<std::string, std::shared_ptr<const platform::Texture>, std::less<>> icons;
};

// Serves as the lookup key in resourcesOf, so another object of this name in the scene would be
// taken for the holder of the cache.
constexpr const char* kResourcesObject = "interface resources";

// Finds the scene's cache or makes it on first use. The object and the component are checked
// separately, so an object of that name without the component is given one rather than doubled.
InterfaceResources& resourcesOf(platform::Scene& scene) {
    platform::SceneObject* o = scene.findAny(kResourcesObject);
    if (!o) o = &scene.create(kResourcesObject);
    auto* resources = o->getComponent<InterfaceResources>();
    return resources ? *resources : o->addComponent<InterfaceResources>();
}

std::shared_ptr<platform::ShaderProgram> loadProgram(const std::string& name) {
    return platform::ShaderProgram::fromResource("shaders/ui", name, "interface program");
}

}  // namespace

std::shared_ptr<platform::Material> makeUiMaterial(platform::Scene& scene, std::string_view program) {
    // Without a GPU (CPU-only runs and tests) panels go without materials.
    if (!platform::gpu::ready()) return nullptr;
    InterfaceResources& resources = resourcesOf(scene);
    // The owned string is made only on a miss, where both the loader and the map's key need it.
    auto found = resources.programs.find(program);
    if (found == resources.programs.end()) {
        const std::string name(program);
        std::shared_ptr<platform::ShaderProgram> made = loadProgram(name);
        // A failure is not kept, so that a later call tries again.
        if (!made) return nullptr;
        found = resources.programs.emplace(name, std::move(made)).first;
    }
    // Materials of one program share the compiled shader but not their property values, so one
    // panel can set its colour or size without changing another.
    auto m = std::make_shared<platform::Material>(found->second);
    m->setName(std::string(program));
    platform::RenderState& state = m->state();
    state.blend = platform::BlendMode::Alpha;
    state.transparent = true;
    // Blended panels leave the depth buffer alone; writing to it could hide things drawn later
    // behind their translucent parts.
    state.depthWrite = false;
    state.renderQueue = 3000;
    return m;
}

std::shared_ptr<const platform::Texture> iconTexture(platform::Scene& scene, std::string_view icon, float dpi) {
    if (!platform::gpu::ready()) return nullptr;
    InterfaceResources& resources = resourcesOf(scene);
    // The cache key is the resource name for this density, not the icon's name alone. An icon
    // asked for at two densities is loaded twice only if they lead to different names.
    const std::string resource = iconResourceName(icon, dpi);
    if (auto found = resources.icons.find(resource); found != resources.icons.end()) return found->second;
    auto image = platform::loadResourceImage(resource);
    if (!image) {
        // Nothing is stored on failure, so a missing icon is looked up and logged again on every
        // request.
        platform::logError("icon ", icon, ": ", image.message());
        return nullptr;
    }
    auto texture = platform::CpuImage::fromImage(*image);
    if (!texture) {
        platform::logError("icon ", icon, ": ", texture.message());
        return nullptr;
    }
    // The cache keeps its own share of the texture, so it outlives the caller's pointer and serves
    // the next request.
    resources.icons.emplace(resource, *texture);
    return *texture;
}

}  // namespace gesso
