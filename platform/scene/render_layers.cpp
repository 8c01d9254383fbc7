/*
 * Translates between layer names and numbers by searching one small table, and combines names into
 * a camera mask.
 */
#include "platform/scene/render_layers.h"

#include <array>
#include <initializer_list>

namespace platform {
namespace {

struct NamedLayer {
    std::string_view name;
    int layer;
};

constexpr std::array<NamedLayer, 5> kNamedLayers{{
    {"Default", render_layer::kDefault},
    {"TransparentFX", render_layer::kTransparentFX},
    {"Ignore Raycast", render_layer::kIgnoreRaycast},
    {"Water", render_layer::kWater},
    {"UI", render_layer::kUI},
}};

}  // namespace

int layerFromName(std::string_view name) {
    for (const NamedLayer& l : kNamedLayers)
        if (l.name == name) return l.layer;
    return -1;
}

// A number without a table entry, such as 3, gives an empty view.
std::string_view layerName(int layer) {
    for (const NamedLayer& l : kNamedLayers)
        if (l.layer == layer) return l.name;
    return {};
}

LayerMask layerMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    // An unknown name becomes -1, for which layerBit() gives 0; "Default" and "UI" give 1 | 32 =
    // 33.
    for (std::string_view n : names) mask |= layerBit(layerFromName(n));
    return mask;
}

}  // namespace platform
