#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Render layers by number, as cameras select them with a mask. The named ones are those the
// application uses; the rest are free.
namespace render_layer {
constexpr int kDefault = 0;
constexpr int kTransparentFX = 1;
constexpr int kIgnoreRaycast = 2;
constexpr int kWater = 4;
constexpr int kUI = 5;
constexpr int kCount = 32;
}  // namespace render_layer

using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;

constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

// -1 for a name that is not a layer.
int layerFromName(std::string_view name);
std::string_view layerName(int layer);
// The mask of the named layers; unknown names add nothing.
LayerMask layerMask(std::initializer_list<std::string_view> names);

}  // namespace platform
