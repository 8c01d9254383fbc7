/*
 * Keeps the one GL device of the process and draws through it: blits with a quad, meshes with a
 * material, and copies from target to target. init makes the device, and shutdown drops it with
 * what it owns. bindFramebuffer records the framebuffer, viewport and target in use, and draws,
 * clears and copies rely on that record to tell the target which pixels they wrote. Blits save the
 * record and bind it again afterwards, so the caller's render target stays current. Uniform values
 * come from three blocks: per draw, material and globals.
 */
#include "platform/gpu/gpu.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/render/mesh.h"

namespace platform::gpu {
namespace {

// One text holds both stages, split by VERTEX and FRAGMENT. Blits set both matrices to identity,
// so the quad's corners at -1 and 1 land on the edges of the viewport.
constexpr const char* kCopyProgramText = R"(#version 450 core
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
#endif
)";

// Dropping this object deletes GL objects, so the context must still be current when it goes.
struct Device {
    bool headless = false;
    // The screen's size is kept here because a window's own framebuffer has no RenderTarget to
    // ask.
    int width = 0;
    int height = 0;
    // Set only when headless. In a window it stays null and framebuffer 0 is the screen.
    std::shared_ptr<RenderTarget> screen;
    std::unique_ptr<GpuMesh> quad;
    // Used for a blit without a material, or with a material that has no program.
    std::shared_ptr<const ShaderProgram> copy;
    PropertyBlock globals;
    // Empty means no scissor test. applyScissor carries the value over to GL.
    std::optional<PixelRect> scissor;
    // Mirrors the last bindFramebuffer, so that a blit can put the old binding back without asking
    // GL.
    GLuint currentFramebuffer = 0;
    PixelRect currentViewport;
    // The target the current framebuffer draws into (the headless screen's, or none for a
    // window's own framebuffer and the four-output blits, which note their targets themselves).
    RenderTarget* currentTarget = nullptr;
    // A copy of a blit's source when the source is also written by the pass.
    std::shared_ptr<RenderTarget> feedbackCopy;
    // The framebuffer of four-output blits, its attachments changed per pass.
    GLuint multiFramebuffer = 0;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        if (multiFramebuffer) glDeleteFramebuffers(1, &multiFramebuffer);
    }
};

std::unique_ptr<Device> g_device;

// Sampling a texture while drawing into it is undefined in GL. A pass that reads its own
// destination reads this copy of it instead, taken just before the pass.
const Texture* sourceApartFrom(const Texture* source, std::span<RenderTarget* const> dests) {
    if (!source) return nullptr;
    bool written = false;
    // GL names are compared because source and destination come as pointers of different types.
    for (RenderTarget* d : dests) written = written || (d && d->glName() == source->glName());
    if (!written) return source;
    auto& copy = g_device->feedbackCopy;
    // The copy is kept from pass to pass and made anew only when the size differs: a 256 x 256
    // source after a 512 x 512 one replaces it.
    if (!copy || copy->width() != source->width() || copy->height() != source->height()) {
        auto made = RenderTarget::create(source->width(), source->height());
        if (!made) {
            logError("blit: no copy of a source that is also the destination: ", made.message());
            return source;
        }
        copy = *made;
    }
    // The copy is sampled in place of the source, so it must wrap and filter alike. Both are set
    // each time, since the last user may have been another texture.
    copy->setWrap(source->wrap());
    copy->setFilter(source->filter());
    copyTextureRegion(*source, 0, 0, source->width(), source->height(), *copy, 0, 0);
    return copy.get();
}

GLuint screenFramebuffer() { return g_device->screen ? g_device->screen->framebuffer() : 0; }

// Each setting is written whether on or off, so a draw inherits no blending, depth or culling from
// the draw before it.
void applyState(const RenderState& s) {
    switch (s.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75. With the colour factors it would be 0.25 + 0.25 = 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            // The source colour already contains its alpha, so it goes in with weight one.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
    }
    if (s.depthTest) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a second pass over the same surface is not rejected.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // GL writes no depth while the depth test is off, so depthWrite has an effect only together
    // with depthTest.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

void applyScissor() {
    if (g_device->scissor) {
        glEnable(GL_SCISSOR_TEST);
        const PixelRect& r = *g_device->scissor;
        // GL rejects a negative size as an error. Raised to 0, such a box lets no pixel through.
        glScissor(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// The GL binding and the record change together here. The target is held as a bare pointer and
// must live as long as it is current.
void bindFramebuffer(GLuint framebuffer, PixelRect viewport, RenderTarget* target) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    g_device->currentFramebuffer = framebuffer;
    g_device->currentViewport = viewport;
    g_device->currentTarget = target;
}

// The pixels a draw or a clear reaches: the viewport, within the scissor box when there is one.
PixelRect reachedRect() {
    PixelRect r = g_device->currentViewport;
    if (const std::optional<PixelRect>& s = g_device->scissor) {
        // A viewport from x 0 to 100 and a box at x 80 of width 50 give x0 = 80 and x1 = 100, so a
        // width of 20. A box starting at 120 gives 100 - 120 = -20, which becomes 0.
        const int x0 = std::max(r.x, s->x), y0 = std::max(r.y, s->y);
        const int x1 = std::min(r.x + r.width, s->x + s->width), y1 = std::min(r.y + r.height, s->y + s->height);
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    return r;
}

void noteCurrentWritten() {
    if (g_device->currentTarget) g_device->currentTarget->noteWritten(reachedRect());
}

// Draws the full-target quad with a material's program; the caller has bound the target.
void drawQuad(const Texture* source, const Material* material) {
    const ShaderProgram* program = material && material->program() ? material->program().get() : g_device->copy.get();
    PropertyBlock perDraw;
    perDraw.set("_ObjectToWorld", Mat4::identity());
    perDraw.set("_WorldToObject", Mat4::identity());
    perDraw.set("_MatrixVP", Mat4::identity());
    perDraw.set("_MatrixV", Mat4::identity());
    perDraw.set("_MatrixP", Mat4::identity());
    // This shared_ptr has no owner: it points at the source without keeping it alive or deleting
    // it. That is enough because perDraw ends with this function.
    if (source) perDraw.set("_MainTex", std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), source));
    // The program is chosen from the same blocks that are applied to it below, so both calls must
    // get the same list.
    const GlProgram& gl = program->glFor({&perDraw, material ? &material->properties() : nullptr, &g_device->globals});
    glUseProgram(gl.glName());
    gl.applyProperties({&perDraw, material ? &material->properties() : nullptr, &g_device->globals});
    // Blits replace what is there: no blending unless the material asks for it, no depth.
    RenderState state = material ? material->state() : RenderState{};
    state.depthTest = false;
    state.depthWrite = false;
    state.cull = CullMode::None;
    applyState(state);
    applyScissor();
    noteCurrentWritten();
    glBindVertexArray(g_device->quad->vertexArray());
    ++passCounts().draws;
    // The indices come from the buffer bound to the vertex array, so the null pointer means offset
    // 0.
    glDrawElements(GL_TRIANGLES, g_device->quad->indexCount(), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace

// The counts live apart from the device, so they can be used before init and carry on after
// shutdown.
PassCounts& passCounts() {
    static PassCounts counts;
    return counts;
}

Status init(int screenWidth, int screenHeight, bool isHeadless) {
    // A second init succeeds, keeps the first device and ignores its arguments.
    if (g_device) return {};
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Without a current context the version string is null, so it is tested first. epoxy gives the
    // version as ten times major plus minor, which makes 4.5 into 45.
    if (!version || epoxy_gl_version() < 45)
        return fail("no OpenGL 4.5 context could be made (the driver offers " +
                    std::string(version ? version : "none") + ")");
    g_device = std::make_unique<Device>();
    g_device->headless = isHeadless;
    enableGlDebugOutput();
    Mesh quad;
    // The corners run bottom left, bottom right, top left, top right, and the uv follows them from
    // 0 to 1. Position (-1, -1) samples (0, 0), so a blit does not flip the image.
    quad.setPositions({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    quad.setUv0({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Both triangles run counterclockwise and share the edge from corner 1 to corner 2.
    quad.setTriangles({0, 1, 2, 2, 1, 3});
    g_device->quad = std::make_unique<GpuMesh>();
    g_device->quad->upload(quad);
    auto copy = ShaderProgram::fromText("copy", kCopyProgramText);
    if (!copy) {
        // With the device dropped, ready() stays false and a later init starts afresh.
        g_device.reset();
        return fail(copy.message());
    }
    g_device->copy = *copy;
    resizeScreen(screenWidth, screenHeight);
    // resizeScreen returns no status, so a missing screen is the sign of failure. A size of zero
    // or less ends here too, while a window has no screen object to miss.
    if (isHeadless && !g_device->screen) {
        g_device.reset();
        return fail("the headless screen cannot be made at " + std::to_string(screenWidth) + " x " +
                    std::to_string(screenHeight));
    }
    return {};
}

// Call this before the GL context goes away.
void shutdown() { g_device.reset(); }
bool ready() { return g_device != nullptr; }
bool headless() { return g_device && g_device->headless; }
int screenWidth() { return g_device ? g_device->width : 0; }
int screenHeight() { return g_device ? g_device->height : 0; }

ScreenSize screenSize() { return {screenWidth(), screenHeight()}; }

void resizeScreen(int width, int height) {
    if (!g_device || width <= 0 || height <= 0) return;
    // An unchanged size needs no work, unless a headless device still lacks its screen.
    if (width == g_device->width && height == g_device->height && (g_device->screen || !g_device->headless)) return;
    if (g_device->headless) {
        auto target = RenderTarget::create(width, height, {false, true, TextureWrap::Clamp, TextureFilter::Point});
        if (!target) {
            // The old screen stays, with its size, so that sizes and pixels still agree.
            logError("headless screen: ", target.message());
            return;
        }
        // The old screen may be destroyed by the assignment below, so a current target that points
        // to it is moved over first.
        if (g_device->currentTarget == g_device->screen.get()) g_device->currentTarget = target->get();
        g_device->screen = *target;
    }
    g_device->width = width;
    g_device->height = height;
}

void present() {
    // Passes the queued commands on without waiting for them; no buffers are swapped here.
    if (g_device) glFlush();
}

Image readScreen() {
    if (!g_device) return {};
    Image image(g_device->width, g_device->height);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL delivers the bottom row first, so row 0 of the image is the bottom of the screen.
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

// A null target means the screen. Without a viewport the whole target is used.
void setRenderTarget(RenderTarget* target, std::optional<PixelRect> viewport) {
    if (target)
        bindFramebuffer(target->framebuffer(), viewport.value_or(PixelRect{0, 0, target->width(), target->height()}),
                        target);
    else
        bindFramebuffer(screenFramebuffer(), viewport.value_or(PixelRect{0, 0, g_device->width, g_device->height}),
                        g_device->screen.get());
}

void clearCurrent(std::optional<Color> color, bool depth) {
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        // glClear obeys the colour mask, so a channel masked off would keep its old values.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask as well. After a draw with depthWrite off, the depth would
        // otherwise stay as it was. The next draw sets the mask again in applyState.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    // The clear covers the viewport only, as a camera with a part of the target expects, and
    // within it the scissor box when one is set.
    const PixelRect v = reachedRect();
    // glClear ignores the viewport but respects the scissor box, so the area is passed as a
    // scissor box.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    if (bits) glClear(bits);
    if (color) noteCurrentWritten();
    // Puts the caller's scissor setting back in place of the clear's own box.
    applyScissor();
}

// Without a device or with an empty rect there is nothing to copy, which counts as success. False
// means that GL reported an error.
bool copyTargetToCurrent(const RenderTarget& source, PixelRect rect) {
    if (!g_device || rect.width <= 0 || rect.height <= 0) return true;
    // A framebuffer blit is cut off by the scissor test, so the test is off until the copy is
    // done.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (source.hasDepth()) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        // GL refuses to copy depth and stencil between different formats, and the function then
        // returns false. These bits also require GL_NEAREST.
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    // Errors of earlier calls are not this copy's.
    while (glGetError() != GL_NO_ERROR) {}
    // The blit takes corners, not sizes: a rect at 10, 20 of 30 x 40 runs to 40, 60. Both sides
    // get the same corners, so nothing is scaled or moved.
    const int x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    glBlitNamedFramebuffer(source.framebuffer(), g_device->currentFramebuffer, rect.x, rect.y, x1, y1, rect.x, rect.y,
                           x1, y1, bits, GL_NEAREST);
    const bool copied = glGetError() == GL_NO_ERROR;
    ++passCounts().copies;
    if (copied && g_device->currentTarget) g_device->currentTarget->noteWritten(rect);
    applyScissor();
    return copied;
}

// The smaller of the driver's limit and kMaxImageSide, or kMaxImageSide alone when there is no
// device or no usable answer.
int maxTextureSide() {
    if (!ready()) return kMaxImageSide;
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? std::min<int>(side, kMaxImageSide) : kMaxImageSide;
}

// No GL call is made here; the next draw or clear applies the box. It holds across changes of
// target and for blits too, until it is set again.
void setScissor(std::optional<PixelRect> rect) { g_device->scissor = rect; }

// The reference points into the device and ends with shutdown. This and the setters below need
// init to have succeeded.
PropertyBlock& globals() { return g_device->globals; }
void setGlobalFloat(const std::string& name, float value) { g_device->globals.set(name, value); }
void setGlobalInt(const std::string& name, int value) { g_device->globals.set(name, value); }
void setGlobalColor(const std::string& name, Color value) { g_device->globals.set(name, value); }
void setGlobalVector(const std::string& name, Vec4 value) { g_device->globals.set(name, value); }
void setGlobalFloatArray(const std::string& name, std::vector<float> value) {
    g_device->globals.set(name, std::move(value));
}
void setGlobalMatrix(const std::string& name, const Mat4& value) { g_device->globals.set(name, value); }
void setGlobalTexture(const std::string& name, std::shared_ptr<const Texture> value) {
    g_device->globals.set(name, std::move(value));
}

void blit(const Texture* source, RenderTarget& dest, const Material* material, std::optional<PixelRect> viewport) {
    if (!g_device) return;
    GLuint oldFramebuffer = g_device->currentFramebuffer;
    PixelRect oldViewport = g_device->currentViewport;
    RenderTarget* oldTarget = g_device->currentTarget;
    RenderTarget* const dests[1] = {&dest};
    // When the source is also the destination, this takes the copy while its old pixels are still
    // whole.
    source = sourceApartFrom(source, dests);
    bindFramebuffer(dest.framebuffer(), viewport.value_or(PixelRect{0, 0, dest.width(), dest.height()}), &dest);
    drawQuad(source, material);
    bindFramebuffer(oldFramebuffer, oldViewport, oldTarget);
}

void blitToScreen(const Texture* source, const Material* material) {
    if (!g_device) return;
    GLuint oldFramebuffer = g_device->currentFramebuffer;
    PixelRect oldViewport = g_device->currentViewport;
    RenderTarget* oldTarget = g_device->currentTarget;
    // In a window the target is null here, so the draw notes no written pixels.
    bindFramebuffer(screenFramebuffer(), {0, 0, g_device->width, g_device->height}, g_device->screen.get());
    drawQuad(source, material);
    bindFramebuffer(oldFramebuffer, oldViewport, oldTarget);
}

void blitMulti(const Texture* source, std::span<RenderTarget* const> dests, const Material& material,
               std::optional<PixelRect> viewport) {
    if (!g_device || dests.empty()) return;
    std::size_t count = std::min<std::size_t>(dests.size(), 4);
    for (std::size_t i = 0; i < count; ++i)
        if (!dests[i] || dests[i]->width() != dests[0]->width() || dests[i]->height() != dests[0]->height()) {
            logWarning("blitMulti: the targets must all be there and of one size");
            return;
        }
    if (dests.size() > 4) logWarning("blitMulti: only the first four of ", dests.size(), " targets are written");
    // A reference, so the name made on first use is stored in the device and serves later passes.
    GLuint& framebuffer = g_device->multiFramebuffer;
    if (!framebuffer) glCreateFramebuffers(1, &framebuffer);
    GLenum buffers[4];
    // Fragment output i goes to attachment i. The list is filled for all four, but only count
    // entries are passed on: two targets use attachments 0 and 1.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < count)
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), dests[i]->glName(),
                                      0);
        buffers[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    }
    glNamedFramebufferDrawBuffers(framebuffer, static_cast<GLsizei>(count), buffers);
    // Only the targets really written matter: a source that is the fifth target needs no copy.
    source = sourceApartFrom(source, dests.first(count));
    GLuint oldFramebuffer = g_device->currentFramebuffer;
    PixelRect oldViewport = g_device->currentViewport;
    RenderTarget* oldTarget = g_device->currentTarget;
    bindFramebuffer(framebuffer, viewport.value_or(PixelRect{0, 0, dests[0]->width(), dests[0]->height()}), nullptr);
    drawQuad(source, &material);
    // Must come before the old binding returns, since reachedRect reads the viewport of this pass.
    for (std::size_t i = 0; i < count; ++i) dests[i]->noteWritten(reachedRect());
    bindFramebuffer(oldFramebuffer, oldViewport, oldTarget);
    // Attached, a target deleted later would keep its memory until the next pass.
    for (std::size_t i = 0; i < count; ++i)
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), 0, 0);
}

namespace {

// Both drawMesh forms end here. Without a device, a program or indices nothing is drawn.
void drawMeshWith(const GpuMesh& mesh, const Material& material, const PropertyBlock& perDraw) {
    if (!g_device || !material.program() || mesh.indexCount() == 0) return;
    const ShaderProgram& program = *material.program();
    const GlProgram& gl = program.glFor({&perDraw, &material.properties(), &g_device->globals});
    glUseProgram(gl.glName());
    gl.applyProperties({&perDraw, &material.properties(), &g_device->globals});
    // Unlike a blit, a mesh takes the material's state whole, with its depth and culling settings.
    applyState(material.state());
    applyScissor();
    // Which pixels the mesh covers is not known here, so the whole reachable area is noted.
    noteCurrentWritten();
    glBindVertexArray(mesh.vertexArray());
    glDrawElements(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace

void drawMesh(const GpuMesh& mesh, const Material& material, const Mat4& objectToWorld, const DrawMatrices& camera) {
    PropertyBlock perDraw;
    perDraw.set("_ObjectToWorld", objectToWorld);
    perDraw.set("_WorldToObject", objectToWorld.inverse());
    // The view is applied first and the projection second, because the shader multiplies the
    // matrix by a column vector on its right.
    perDraw.set("_MatrixVP", camera.projection * camera.view);
    perDraw.set("_MatrixV", camera.view);
    perDraw.set("_MatrixP", camera.projection);
    perDraw.set("_WorldSpaceCameraPos", Vec4{camera.cameraPosition, 1});
    drawMeshWith(mesh, material, perDraw);
}

// Sets no camera values, so the program finds them only in the material or the globals. Setting
// _MatrixVP once with setGlobalMatrix can serve many meshes.
void drawMesh(const GpuMesh& mesh, const Material& material, const Mat4& objectToWorld) {
    PropertyBlock perDraw;
    perDraw.set("_ObjectToWorld", objectToWorld);
    perDraw.set("_WorldToObject", objectToWorld.inverse());
    drawMeshWith(mesh, material, perDraw);
}

// Waits until the GPU has finished the work given so far, while present only sends it off.
void finish() { glFinish(); }

// Null without a device. A holder shares ownership, so the program object can outlive the device.
std::shared_ptr<const ShaderProgram> copyProgram() { return g_device ? g_device->copy : nullptr; }

}  // namespace platform::gpu
