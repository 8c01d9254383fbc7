#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace platform {

class PropertyBlock;

enum class UniformKind { Float, Int, UInt, Vec2, Vec3, Vec4, Mat4, Sampler, Image, Other };

struct UniformInfo {
    std::string name;  // without "[0]" for arrays
    int location = -1;
    int arraySize = 1;
    UniformKind kind = UniformKind::Other;
};

// Expands `#include "name"` lines from texts registered under those names.
void registerShaderInclude(const std::string& name, std::string text);

// One GL program with its uniforms. The text of a program holds every stage; each is compiled
// with a line "#define VERTEX", "#define FRAGMENT" or "#define COMPUTE_KERNEL_<name>" after the
// #version line (a text without one gets "#version 450 core"), so a stage keeps its code in
// "#ifdef VERTEX ... #endif" and so on.
class GlProgram {
public:
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    std::uint32_t glName() const { return m_name; }
    const std::string& name() const { return m_label; }
    const UniformInfo* uniform(const std::string& name) const;
    const std::vector<UniformInfo>& uniforms() const { return m_uniforms; }
    // True for a uniform the text declares, even when the compiler dropped it as unused.
    bool declares(const std::string& name) const;
    // Every uniform name the text declares.
    const std::set<std::string>& declaredNames() const { return m_declared; }

    // Sets each uniform from the first block that has it. Texture units and image units are
    // given out from 0 in uniform order. Numbers convert to the uniform's type (an int to a
    // float, a colour to a vector); a float array fills a float or vector array, packed.
    void applyProperties(std::initializer_list<const PropertyBlock*> blocks) const;

    // extraDefines, when given, is one more "NAME VALUE" define line for every stage.
    static Result<std::unique_ptr<GlProgram>> link(const std::string& label, const std::string& text,
                                                   const std::vector<std::string>& stageDefines,
                                                   const std::string& extraDefines = "");

private:
    GlProgram() = default;
    std::uint32_t m_name = 0;
    std::string m_label;
    std::vector<UniformInfo> m_uniforms;
    std::set<std::string> m_declared;
};

// A vertex + fragment program for drawing and blits. Vertex inputs: location 0 position
// (vec3), 1 first uv (vec2), 2 second uv (vec2), 3 normal (vec3), 4 colour (vec4). Per draw the
// engine sets, when declared: mat4 _ObjectToWorld, _WorldToObject, _MatrixVP, _MatrixV, _MatrixP,
// vec4 _WorldSpaceCameraPos; globals for lights: vec4 _LightDirection (the way the light travels,
// world space), _LightColor (colour times intensity), _AmbientColor. For every sampler "x" a
// declared vec4 "x_TexelSize" gets (1/width, 1/height, width, height), or zeros when nothing is
// bound to "x". Blits draw a quad of -1..1 with identity matrices and uv 0..1.
//
// Variants. A program whose passes choose a mode by an int uniform can name it on a line
// "#pragma variant NAME v1 v2 ..." (several such lines for several switches). A draw whose
// values give a switch one of its listed values runs a program built for those values, with
// "#define VARIANT_NAME v" after the stage's define, so the compiler drops the other modes (a
// software rasteriser otherwise pays for every branch of a uniform switch). The text declares
// each switch as
//     #ifdef VARIANT_NAME
//     const int NAME = VARIANT_NAME;
//     #else
//     uniform int NAME;
//     #endif
// Variants are built at their first use; one that does not build is logged and the whole
// program is used in its place.
struct VariantSwitch {
    std::string name;
    std::set<int> values;
};

class ShaderProgram {
public:
    static Result<std::shared_ptr<ShaderProgram>> fromText(const std::string& name, const std::string& text);
    // The program of the resource "<folder>/<name>.glsl", or null with the reason logged (as
    // "<what> <name>: ...").
    static std::shared_ptr<ShaderProgram> fromResource(const std::string& folder, const std::string& name,
                                                       const std::string& what);
    const std::string& name() const { return m_program->name(); }
    // The whole program: its declarations are those of every variant.
    const GlProgram& gl() const { return *m_program; }
    // The program to run with these values (the first block that holds the switch decides).
    const GlProgram& glFor(std::initializer_list<const PropertyBlock*> blocks) const;
    const std::vector<VariantSwitch>& variantSwitches() const { return m_switches; }
    // Variants built so far (tests read it).
    std::size_t variantCount() const { return m_variants.size(); }

private:
    explicit ShaderProgram(std::unique_ptr<GlProgram> p) : m_program(std::move(p)) {}
    std::unique_ptr<GlProgram> m_program;
    std::string m_text;
    std::vector<VariantSwitch> m_switches;
    mutable std::map<std::vector<int>, std::unique_ptr<GlProgram>> m_variants;
};

}  // namespace platform
