#pragma once

#include <memory>
#include <optional>
#include <span>

#include "platform/core/result.h"
#include "platform/gpu/material.h"
#include "platform/gpu/property_block.h"
#include "platform/gpu/texture.h"
#include "platform/image/image.h"
#include "platform/math/mat4.h"

namespace platform {

class GpuMesh;

// The drawing device: the screen, the current target, blits and mesh draws. Needs a current
// GL context (a window's or a headless one) before init().
namespace gpu {

// Prepares the device. Headless, the screen is an offscreen target of the given size; in a
// window it is the window's own framebuffer of that size.
Status init(int screenWidth, int screenHeight, bool headless);
void shutdown();
bool ready();
bool headless();

int screenWidth();
int screenHeight();
// A new screen size (the window was resized, or the headless screen is made anew).
void resizeScreen(int width, int height);
// What the screen shows now, bottom row first.
Image readScreen();
// The offscreen screen of a headless run (nullptr in a window).
std::shared_ptr<RenderTarget> headlessScreen();

// Where draws go: a target, or the screen when nullptr. The viewport is the whole of it
// unless given.
void setRenderTarget(RenderTarget* target, std::optional<PixelRect> viewport = std::nullopt);
void clearCurrent(std::optional<Color> color, bool depth);
// Limits later blits and draws to a rectangle of the current target; nullopt: no limit.
void setScissor(std::optional<PixelRect> rect);

// Values every program falls back to when neither the draw nor the material sets them.
PropertyBlock& globals();

// Draws the material over the whole destination with the source bound as "_MainTex"; without
// a material a plain copy of the source (scaled when the sizes differ).
void blit(const Texture* source, RenderTarget& dest, const Material* material = nullptr);
void blitToScreen(const Texture* source, const Material* material = nullptr);
// One pass writing up to four targets of the same size at once (fragment outputs 0 to 3).
void blitMulti(const Texture* source, std::span<RenderTarget* const> dests, const Material& material);

struct DrawMatrices {
    Mat4 view;
    Mat4 projection;
    Vec3 cameraPosition;
};
// Draws a mesh with a material into the current target.
void drawMesh(const GpuMesh& mesh, const Material& material, const Mat4& objectToWorld, const DrawMatrices& camera);

// Waits until the GPU has done everything asked of it (benchmarks and read-backs).
void finish();

// The program that copies "_MainTex" as it is; also the default for textured quads.
std::shared_ptr<const ShaderProgram> copyProgram();

}  // namespace gpu
}  // namespace platform
