/*
 * Runs one pass of a material by writing its mode integer, blitting and writing the old integer
 * back, with one overload for each mode enum. The setMode functions write the integer and leave it
 * there.
 */
#include "canvas/material_modes.h"

#include "platform/gpu/gpu.h"

namespace gesso {

namespace {

void blitWithIntSwitch(const platform::Texture* source, platform::RenderTarget& target, platform::Material& material,
                       const char* property, int mode, std::optional<platform::PixelRect> viewport) {
    // What goes back is the value found here, not the rest mode 0, so a mode set earlier with
    // setMode outlasts the blit.
    const int before = material.getInt(property);
    material.setInt(property, mode);
    platform::gpu::blit(source, target, &material, viewport);
    material.setInt(property, before);
}

}  // namespace

void setMode(platform::Material& material, LayerMode mode) { material.setInt(kLayerModeProperty, modeValue(mode)); }

void setMode(platform::Material& material, FillMode mode) { material.setInt(kFillModeProperty, modeValue(mode)); }

void blitInMode(const platform::Texture* source, platform::RenderTarget& target, platform::Material& material,
                LayerMode mode, std::optional<platform::PixelRect> viewport) {
    blitWithIntSwitch(source, target, material, kLayerModeProperty, modeValue(mode), viewport);
}

void blitInMode(const platform::Texture* source, platform::RenderTarget& target, platform::Material& material,
                FillMode mode, std::optional<platform::PixelRect> viewport) {
    blitWithIntSwitch(source, target, material, kFillModeProperty, modeValue(mode), viewport);
}

}  // namespace gesso
