#pragma once

#include <optional>
#include <span>

#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"

namespace gesso {

struct DrawLayer;

// How many layers one pass of the layer material's composite mode (LayerMode::Composite) takes: three samplers a
// layer, within the 32 a fragment stage may have, beside the material's own.
inline constexpr int kCompositeLayers = 8;

// One pass of the composite mode over up to kCompositeLayers layers, bottom first. The first
// layer of the stack starts it (colour over the paper colour) when there is no accumulated
// colour, height and info to go on from. The material's "uv_rect" says where the target lies on
// the canvas; every canvas-sized input is read there. When mergedLayer (an index into layers)
// is not -1, that layer shows mergedColour in place of its own colour, read at each output pixel
// less (mergedX, mergedY): a target of the outputs' size, or a work region's target whose corner
// holds the viewport's pixels. Outputs: colour, composite height, info, and optionally a second
// copy of the height.
// The material is left in its resting mode (LayerMode::Blend) and holds no layer's targets
// afterwards.
struct CompositeAccumulators {
    std::shared_ptr<const platform::Texture> colour, height, info;
};
void compositeLayersPass(platform::Material& material, std::span<const DrawLayer* const> layers,
                         const CompositeAccumulators* from, platform::Color paper, int mergedLayer,
                         const platform::Texture* mergedColour, std::span<platform::RenderTarget* const> outputs,
                         std::optional<platform::PixelRect> viewport = std::nullopt, int mergedX = 0, int mergedY = 0);

}  // namespace gesso
