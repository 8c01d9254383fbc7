#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/property_block.h"
#include "platform/gpu/shader_program.h"

namespace platform {

enum class BlendMode { Opaque, Alpha, Premultiplied, Additive };
enum class CullMode { None, Back, Front };

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true;
    bool depthWrite = true;
    CullMode cull = CullMode::None;
    // Transparent materials are drawn after the opaque ones, farthest first.
    bool transparent = false;
    // Lower queues draw first among materials of the same kind.
    int renderQueue = 2000;
};

// A program and the values of its properties. Copying a material gives an independent one.
// Properties stay in the material when its program is replaced, and reach the new program.
// Setting a name the program does not declare is logged once per program and name; in strict
// mode (test runs, see strictChecksRequested()) it throws, so misspelt names cannot slip by.
class Material {
public:
    explicit Material(std::shared_ptr<const ShaderProgram> program = nullptr) : m_program(std::move(program)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::shared_ptr<const ShaderProgram>& program() const { return m_program; }
    void setProgram(std::shared_ptr<const ShaderProgram> program) { m_program = std::move(program); }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    void setFloat(const std::string& name, float v) { set(name, v); }
    void setInt(const std::string& name, int v) { set(name, v); }
    void setColor(const std::string& name, Color v) { set(name, v); }
    void setVector(const std::string& name, Vec4 v) { set(name, v); }
    void setFloatArray(const std::string& name, std::vector<float> v) { set(name, std::move(v)); }
    void setMatrix(const std::string& name, const Mat4& v) { set(name, v); }
    void setTexture(const std::string& name, std::shared_ptr<const Texture> v) { set(name, std::move(v)); }
    // Scale and offset of a texture's uv, given to the program as vec4 "<name>_ST"
    // (scale in xy, offset in zw); a program that wants it declares it.
    void setTextureScaleOffset(const std::string& name, Vec2 scale, Vec2 offset);
    Vec4 textureScaleOffset(const std::string& name) const;

    float getFloat(const std::string& name) const { return m_properties.getFloat(name); }
    int getInt(const std::string& name) const { return m_properties.getInt(name); }
    Color getColor(const std::string& name) const { return m_properties.getColor(name); }
    Vec4 getVector(const std::string& name) const { return m_properties.getVector(name); }
    std::shared_ptr<const Texture> getTexture(const std::string& name) const { return m_properties.getTexture(name); }
    // True when the program declares the name (whether or not the material sets it).
    bool hasProperty(const std::string& name) const;
    // True when the material holds a value for the name.
    bool isSet(const std::string& name) const { return m_properties.has(name); }
    void clearProperty(const std::string& name) { m_properties.remove(name); }

    const PropertyBlock& properties() const { return m_properties; }
    RenderState& state() { return m_state; }
    const RenderState& state() const { return m_state; }

    // Throw std::logic_error on names the program does not declare (tests turn this on).
    static void setStrictProperties(bool strict);
    static bool strictProperties();

private:
    void set(const std::string& name, PropertyValue value);

    std::shared_ptr<const ShaderProgram> m_program;
    std::string m_name;
    PropertyBlock m_properties;
    RenderState m_state;
};

}  // namespace platform
