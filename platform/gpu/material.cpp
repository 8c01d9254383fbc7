#include "platform/gpu/material.h"

namespace platform {

void Material::setStrictProperties(bool strict) { setStrictPropertyNames(strict); }
bool Material::strictProperties() { return strictPropertyNames(); }

bool Material::hasProperty(const std::string& name) const { return m_program && m_program->gl().declares(name); }

void Material::set(const std::string& name, PropertyValue value) {
    // The value is kept either way: a later program may declare it.
    if (m_program && !m_program->gl().declares(name)) reportUnknownProperty(m_program->name(), name);
    m_properties.set(name, std::move(value));
}

void Material::setTextureScaleOffset(const std::string& name, Vec2 scale, Vec2 offset) {
    // Stored under the uniform's name; only a program that samples with it needs to declare it,
    // so it is not checked like the other names.
    m_properties.set(name + "_ST", Vec4{scale.x, scale.y, offset.x, offset.y});
}

Vec4 Material::textureScaleOffset(const std::string& name) const {
    return m_properties.getVector(name + "_ST", Vec4{1, 1, 0, 0});
}

}  // namespace platform
