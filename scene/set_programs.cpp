/*
 * Makes materials for the set and keeps the GPU programs they run. makeSetMaterial looks a program
 * up in the cache held by a scene object, loads it on the first request and wraps it in a new
 * material each time, so materials of the same name are separate objects on one program.
 */
#include "scene/set_programs.h"

#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/files/bytes.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"

namespace gesso {

namespace {

// The programs built for one scene, kept on an object of their own so they go with the scene.
constexpr const char* kResourcesObject = "scene_programs";

class SetResources : public platform::Component {
public:
    // std::less<> lets a string_view be looked up without making a string first.
    std::map<std::string, std::shared_ptr<platform::ShaderProgram>, std::less<>> programs;
};

SetResources& resourcesOf(platform::Scene& scene) {
    platform::SceneObject* o = scene.findAny(kResourcesObject);
    if (!o) o = &scene.create(kResourcesObject);
    // An object of that name without the component gets one, so the caller has a cache in both
    // cases.
    auto* resources = o->getComponent<SetResources>();
    return resources ? *resources : o->addComponent<SetResources>();
}

std::shared_ptr<platform::ShaderProgram> loadProgram(const std::string& name) {
    return platform::ShaderProgram::fromResource("shaders/scene", name, "scene program");
}

}  // namespace

const std::vector<SetProgram>& setPrograms() {
    static const std::vector<SetProgram> programs = {
        {kSetLitProgram, {"_Color", "_pattern", "_roughness", "_specular", "_floor_y", "_wall_z", "_corner_x"}},
        {kSetCanvasProgram,
         {"_Texture2D", "_tex", "_paper", "_map_scale", "_smoothess", "_paper_grain_scale", "_paper_ambient",
          "_ambient", "_paper_color"}},
        {kSetShadowProgram, {"_quad_size", "_shape_size", "_softness", "_strength"}},
    };
    return programs;
}

std::shared_ptr<platform::Material> makeSetMaterial(platform::Scene& scene, std::string_view program) {
    // Asked first, so without a GPU no cache object is added to the scene.
    if (!platform::gpu::ready()) return nullptr;
    SetResources& resources = resourcesOf(scene);
    auto found = resources.programs.find(program);
    if (found == resources.programs.end()) {
        const std::string name(program);
        std::shared_ptr<platform::ShaderProgram> made = loadProgram(name);
        // A failed load is not remembered; the next request for the name tries again.
        if (!made) return nullptr;
        found = resources.programs.emplace(name, std::move(made)).first;
    }
    auto m = std::make_shared<platform::Material>(found->second);
    m->setName(std::string(program));
    return m;
}

}  // namespace gesso
