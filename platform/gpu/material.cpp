#include "platform/gpu/material.h"

#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/core/log.h"

namespace platform {
namespace {

bool g_strict = false;

void reportUnknown(const ShaderProgram& program, const std::string& name) {
    std::string message = "program \"" + program.name() + "\" has no property \"" + name + "\"";
    if (g_strict) throw std::logic_error(message);
    static std::set<std::pair<std::string, std::string>> reported;
    if (reported.insert({program.name(), name}).second) logWarning(message);
}

}  // namespace

void Material::setStrictProperties(bool strict) { g_strict = strict; }

bool Material::hasProperty(const std::string& name) const {
    return m_program && m_program->gl().declares(name);
}

void Material::set(const std::string& name, PropertyValue value) {
    if (m_program && !m_program->gl().declares(name)) reportUnknown(*m_program, name);
    m_properties.set(name, std::move(value));
}

}  // namespace platform
