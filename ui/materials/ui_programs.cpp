#include "ui/materials/ui_programs.h"

#include <map>

#include "platform/core/log.h"
#include "platform/files/bytes.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/resources/builtin_resources.h"

namespace gesso {

const std::vector<UiProgram>& uiPrograms() {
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
        {kSliderTrackProgram, {"_pos", "_direction", "_color", "_bgColor"}},
    };
    return programs;
}

const std::vector<std::string_view>& uiProgramProperties(std::string_view program) {
    static const std::vector<std::string_view> none;
    for (const UiProgram& p : uiPrograms())
        if (p.name == program) return p.properties;
    return none;
}

std::shared_ptr<platform::Material> makeUiMaterial(std::string_view program) {
    // Without a GPU (CPU-only runs and tests) panels go without materials.
    if (!platform::gpu::ready()) return nullptr;
    static std::map<std::string, std::shared_ptr<platform::ShaderProgram>, std::less<>> loaded;
    auto found = loaded.find(program);
    if (found == loaded.end()) {
        const std::string name(program);
        std::shared_ptr<platform::ShaderProgram> made;
        if (auto bytes = platform::loadResourceBytes("shaders/ui/" + name + ".glsl"); !bytes) {
            platform::logError("interface program ", name, ": ", bytes.message());
        } else if (auto built = platform::ShaderProgram::fromText(name, platform::textOf(*bytes)); !built) {
            platform::logError(built.message());
        } else {
            made = *built;
        }
        // A failure is not kept, so that a later call (with the GPU ready) tries again.
        if (!made) return nullptr;
        found = loaded.emplace(name, made).first;
    }
    auto m = std::make_shared<platform::Material>(found->second);
    m->setName(std::string(program));
    platform::RenderState& state = m->state();
    state.blend = platform::BlendMode::Alpha;
    state.transparent = true;
    state.depthWrite = false;
    state.renderQueue = 3000;
    return m;
}

}  // namespace gesso
