#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/result.h"
#include "platform/math/vec.h"

namespace platform {

// A material as a package stores it: the program it runs and the starting values of its named
// properties. As JSON:
//   { "program": "paper_program",
//     "floats":  { "_smoothess": 0.5 },   "ints":   { "m_type": 0 },
//     "colors":  { "_Color": [1, 1, 1, 0] }, "vectors": { "uv": [1, 1, 0, 0] },
//     "floatArrays": { "weights": [0.25, 0.5] }, "textures": { "_tex": "grain_image" } }
// Every group is optional; the kinds are explicit because a property's kind decides how the GPU
// layer sets it. A texture value names an image entry of the same package.
struct MaterialTexture {
    std::string imageName;
    bool operator==(const MaterialTexture&) const = default;
};

using MaterialValue = std::variant<float, int, Color, Vec4, std::vector<float>, MaterialTexture>;

struct MaterialProperty {
    std::string name;
    MaterialValue value;
};

struct MaterialDescription {
    std::string program;
    std::vector<MaterialProperty> properties;  // in the order of the text

    const MaterialProperty* find(std::string_view name) const;

    static Result<MaterialDescription> parse(std::string_view json);
    std::string toJson() const;
};

}  // namespace platform
