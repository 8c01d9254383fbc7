#pragma once

// The passes of the painting materials, by name. Each material runs one pass at a time, chosen
// by an int property that its program switches on; the values below are the ones the programs
// read (shaders/layerBlend.glsl, shaders/test.glsl, shaders/include/paint_model.glsl), and their
// comments there say what each pass computes. A material rests in its first mode (Blend, Fill)
// between passes: every other mode is set only around the blit that needs it (blitInMode).

#include <optional>
#include <string>

#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"

namespace gesso {

// The layer material ("layerBlend"), property "useHeightMap".
enum class LayerMode : int {
    Blend = 0,              // the source colour over _MainTexLayer, by the cover mode
    Copy = 50,              // a plain copy
    OverlapHeight = 53,     // height step of the overlap cover mode
    AccumulateHeight = 54,  // the source height added to _MainTexLayer above layer 0
    AccumulateInfo = 530,   // the source info laid over _MainTexLayer by the coverage
    PickUp = 550,           // the brush colour takes up layer colour inside uv_rect
    SpreadColour = 150,     // wet colour runs into the neighbouring pixels
    SpreadHeight = 151,     // wet height runs into the neighbouring pixels
    Composite = 60,         // up to kCompositeLayers layers in one pass
};
inline constexpr const char* kLayerModeProperty = "useHeightMap";

// The fill material ("test"), property "m_type".
enum class FillMode : int {
    Fill = 0,              // the target filled with _Color
    ThinHeight = 1,        // a dab's new height thinned toward the height under it
    DarkCornerMask = 5,    // a shape or paint-stroke texture with a dark corner, as a mask
    Blur = 6,              // one blur pass of the backdrop
    LightCornerMask = 15,  // a shape texture with a light corner, as an inverted mask
    BlankHeight = 53,      // a blank height scratch
    GrainMask = 150,       // a grain texture, as a mask of depth m_rate
    AddHeight = 5300,      // m_rate added to the height where there is paint
};
inline constexpr const char* kFillModeProperty = "m_type";

// The dab material ("blendTest_a") and the dab kernels, property "m_toolType": what a dab does.
// The smudge tool lays paint as the paint tool does; only its brush load differs.
enum class DabTool : int {
    Paint = 0,
    Eraser = 5,
};
inline constexpr const char* kDabToolProperty = "m_toolType";

// The cover mode of new paint over the paint under it, property "_paintType" of the layer and
// dab materials and of the kernels.
enum class CoverMode : int {
    Overlay = 0,  // by the source's coverage
    Thin = 1,     // opacity from the paint's thickness
    Overlap = 2,  // new paint replaces the height under it
};

constexpr int modeValue(LayerMode m) { return static_cast<int>(m); }
constexpr int modeValue(FillMode m) { return static_cast<int>(m); }
constexpr int modeValue(DabTool m) { return static_cast<int>(m); }
constexpr int modeValue(CoverMode m) { return static_cast<int>(m); }

void setMode(platform::Material& material, LayerMode mode);
void setMode(platform::Material& material, FillMode mode);

// One blit of source into target through the material in the given mode; the material's mode is
// put back to what it was before. A viewport limits the pass to that rectangle of the target.
void blitInMode(const platform::Texture* source, platform::RenderTarget& target, platform::Material& material,
                LayerMode mode, std::optional<platform::PixelRect> viewport = std::nullopt);
void blitInMode(const platform::Texture* source, platform::RenderTarget& target, platform::Material& material,
                FillMode mode, std::optional<platform::PixelRect> viewport = std::nullopt);

}  // namespace gesso
