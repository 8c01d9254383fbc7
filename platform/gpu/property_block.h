#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/math/vec.h"

namespace platform {

class Texture;

// A value a program can be given by name. Ints and floats convert to whatever the uniform is.
using PropertyValue = std::variant<float, int, Color, Vec4, std::vector<float>, Mat4, std::shared_ptr<const Texture>>;

// Named values for a program: a material's properties, a kernel's or the global ones.
class PropertyBlock {
public:
    void set(const std::string& name, PropertyValue value) { m_values[name] = std::move(value); }
    const PropertyValue* find(const std::string& name) const {
        auto it = m_values.find(name);
        return it == m_values.end() ? nullptr : &it->second;
    }
    bool has(const std::string& name) const { return m_values.count(name) > 0; }
    void remove(const std::string& name) { m_values.erase(name); }
    const std::map<std::string, PropertyValue>& values() const { return m_values; }

    float getFloat(const std::string& name, float fallback = 0) const;
    int getInt(const std::string& name, int fallback = 0) const;
    Vec4 getVector(const std::string& name, Vec4 fallback = {}) const;
    Color getColor(const std::string& name, Color fallback = {}) const;
    std::shared_ptr<const Texture> getTexture(const std::string& name) const;

private:
    std::map<std::string, PropertyValue> m_values;
};

// A name given to a program that does not declare it: a warning once per program and name, or
// std::logic_error in strict mode, so that a misspelt name is caught where it is set.
void reportUnknownProperty(const std::string& program, const std::string& name);
void setStrictPropertyNames(bool strict);
bool strictPropertyNames();

}  // namespace platform
