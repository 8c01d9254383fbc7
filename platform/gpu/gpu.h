#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/gpu/material.h"
#include "platform/gpu/property_block.h"
#include "platform/gpu/texture.h"
#include "platform/image/image.h"
#include "platform/math/mat4.h"

namespace platform {

class GpuMesh;

// The drawing device: the screen, the current target, blits and mesh draws. Needs a current
// GL context (a window's or a headless one) before init(); everything here runs on the thread
// that owns that context.
//
// Uniforms the device sets for a material's program, when the program declares them:
//   mat4 _ObjectToWorld, _WorldToObject   the object's placement (identity in blits)
//   mat4 _MatrixVP, _MatrixV, _MatrixP    the camera (identity in blits)
//   vec4 _WorldSpaceCameraPos
//   sampler2D _MainTex                    the source of a blit
//   vec4 <sampler>_TexelSize              (1/width, 1/height, width, height) of what is bound
//   vec4 <texture>_ST                     scale (xy) and offset (zw) set with setTextureScaleOffset
// Globals the renderer sets for lit materials: vec4 _LightDirection (the way the light travels,
// world space, w = 0), vec4 _LightColor (colour times intensity), vec4 _AmbientColor, and every
// light (up to four) in vec4 _DirectionalLightDirections[4], vec4 _DirectionalLightColors[4] with
// int _DirectionalLightCount.
// A value is looked up in the draw's own values first, then the material, then the globals.
namespace gpu {

// Prepares the device. Headless, the screen is an offscreen target of the given size; in a
// window it is the window's own framebuffer of that size. Fails, saying so, on a context older
// than OpenGL 4.5.
Status init(int screenWidth, int screenHeight, bool headless);
// Frees the device's GL objects; call it while the context still lives, before the window or
// the headless context goes.
void shutdown();
bool ready();
bool headless();

int screenWidth();
int screenHeight();
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize screenSize();
// A new screen size (the window was resized, or the headless screen is made anew).
void resizeScreen(int width, int height);
// What the screen shows now, bottom row first.
Image readScreen();
// Ends the frame's GPU work: flushes it (a window swaps its own buffers, Window::swap).
void present();

// Where draws go: a target, or the screen when nullptr. The viewport is the whole of it
// unless given.
void setRenderTarget(RenderTarget* target, std::optional<PixelRect> viewport = std::nullopt);
// Clears the viewport of the current target, within the scissor box when one is set.
void clearCurrent(std::optional<Color> color, bool depth);
// Limits later blits and draws to a rectangle, in pixels of the target each one writes;
// nullopt: no limit. Clears of a whole RenderTarget ignore it.
void setScissor(std::optional<PixelRect> rect);
// Copies the rect of the source's pixels (and its depth and stencil, when it has them) to the
// same place of the current target, which has the source's kind of depth buffer. False when the
// GPU refused the copy (a window's framebuffer of another kind), which leaves the target as it was.
bool copyTargetToCurrent(const RenderTarget& source, PixelRect rect);

// How many full-target draws and texture copies the device has made since the start; the
// benchmarks read it to count the passes of a stroke segment.
struct PassCounts {
    long long draws = 0;
    long long copies = 0;
};
PassCounts& passCounts();

// Values every program falls back to when neither the draw nor the material sets them.
PropertyBlock& globals();
void setGlobalFloat(const std::string& name, float value);
void setGlobalInt(const std::string& name, int value);
void setGlobalColor(const std::string& name, Color value);
void setGlobalVector(const std::string& name, Vec4 value);
void setGlobalFloatArray(const std::string& name, std::vector<float> value);
void setGlobalMatrix(const std::string& name, const Mat4& value);
void setGlobalTexture(const std::string& name, std::shared_ptr<const Texture> value);

// Draws the material over the whole destination with the source bound as "_MainTex"; without
// a material a plain copy of the source (scaled when the sizes differ). Depth is ignored; the
// material's blending applies; the scissor rectangle, when set, limits the pixels written. A
// source that is also a destination is read from a copy taken first, so the pass sees the
// pixels as they were (a material texture that is also the destination gets no such copy:
// GL leaves that read undefined, so pass such a texture as the source). A viewport draws the
// quad over that rectangle of the destination alone (the material's uv spans the rectangle).
void blit(const Texture* source, RenderTarget& dest, const Material* material = nullptr,
          std::optional<PixelRect> viewport = std::nullopt);
void blitToScreen(const Texture* source, const Material* material = nullptr);
// One pass writing up to four targets of the same size at once (fragment outputs 0 to 3).
void blitMulti(const Texture* source, std::span<RenderTarget* const> dests, const Material& material,
               std::optional<PixelRect> viewport = std::nullopt);

struct DrawMatrices {
    Mat4 view;
    Mat4 projection;
    Vec3 cameraPosition;
};
// Draws a mesh with a material into the current target, with the material's render state.
void drawMesh(const GpuMesh& mesh, const Material& material, const Mat4& objectToWorld, const DrawMatrices& camera);
// The same with the camera matrices taken from the globals (_MatrixVP, _MatrixV, _MatrixP).
void drawMesh(const GpuMesh& mesh, const Material& material, const Mat4& objectToWorld);

// The largest side of a texture the device makes (GL_MAX_TEXTURE_SIZE, within kMaxImageSide);
// kMaxImageSide before the device is ready.
int maxTextureSide();

// Waits until the GPU has done everything asked of it (benchmarks and read-backs).
void finish();

// The program that copies "_MainTex" as it is; also the default for textured quads.
std::shared_ptr<const ShaderProgram> copyProgram();

}  // namespace gpu
}  // namespace platform
