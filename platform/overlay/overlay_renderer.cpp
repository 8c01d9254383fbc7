/*
 * Draws a list of overlay quads in order with as few draw calls as the order allows. draw() picks
 * a texture for each quad and gathers neighbours that share it through addQuad(), and flush()
 * uploads the gathered mesh and draws it. Glyph quads use GPU copies of the atlas pages, refreshed
 * when a page's version changes. A quad with its own material is drawn alone.
 */
#include "platform/overlay/overlay_renderer.h"

#include "platform/gpu/gpu.h"
#include "platform/gpu/shader_program.h"
#include "platform/math/mat4.h"
#include "platform/overlay/overlay_shaders.h"

namespace platform {

Result<std::unique_ptr<OverlayRenderer>> OverlayRenderer::create() {
    auto program = ShaderProgram::fromText("overlay_quad", kOverlayQuadProgramText);
    if (!program) return program.error();
    // Used as the texture of plain colour quads, so they go through the same program as pictures
    // and can share a batch with each other.
    Image whitePixel(1, 1);
    whitePixel.pixels = {255, 255, 255, 255};
    auto white = CpuImage::fromImage(whitePixel);
    if (!white) return white.error();

    std::unique_ptr<OverlayRenderer> r(new OverlayRenderer());
    r->m_program = *program;
    r->m_material = Material(r->m_program);
    r->m_material.setName("overlay_quad");
    RenderState& state = r->m_material.state();
    state.blend = BlendMode::Alpha;
    // All quads lie at z 0 and the list order decides what is on top, so depth plays no part.
    // Culling is off, so winding does not matter.
    state.depthTest = false;
    state.depthWrite = false;
    state.cull = CullMode::None;
    r->m_white = *white;
    r->m_gpuMesh = std::make_unique<GpuMesh>();
    return r;
}

// Copies are matched by version number alone, and a new atlas could reuse the numbers of the old
// one.
void OverlayRenderer::forgetAtlas() { m_atlasPages.clear(); }

const Texture* OverlayRenderer::atlasPage(const GlyphAtlas& atlas, int page) {
    if (page < 0 || page >= atlas.pageCount()) return nullptr;
    if (m_atlasPages.size() < static_cast<std::size_t>(atlas.pageCount())) m_atlasPages.resize(atlas.pageCount());
    AtlasCopy& copy = m_atlasPages[static_cast<std::size_t>(page)];
    if (!copy.texture || copy.version != atlas.pageVersion(page)) {
        // A page that changed (new glyphs, or grown) is sent again whole; pages change only
        // while new text appears, so this is rare after the first frames.
        if (!copy.texture) {
            auto made = CpuImage::fromImage(atlas.page(page));
            if (!made) return nullptr;
            copy.texture = *made;
        } else if (!copy.texture->setPixels(atlas.page(page))) {
            return nullptr;
        }
        // Reached only after a successful upload; after a failure the old version stays, and the
        // next request for the page tries again.
        copy.version = atlas.pageVersion(page);
    }
    return copy.texture.get();
}

void OverlayRenderer::addQuad(const Rect& s, const Rect& uv, Color color) {
    // Index of the quad's first corner. Corners run bottom left, bottom right, top right, top
    // left, so the second quad of a batch has base 4 and the triangles 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(m_positions.size());
    m_positions.insert(m_positions.end(), {Vec3{s.x, s.y, 0}, Vec3{s.x + s.width, s.y, 0},
                                           Vec3{s.x + s.width, s.y + s.height, 0}, Vec3{s.x, s.y + s.height, 0}});
    m_uvs.insert(m_uvs.end(), {Vec2{uv.x, uv.y}, Vec2{uv.x + uv.width, uv.y}, Vec2{uv.x + uv.width, uv.y + uv.height},
                               Vec2{uv.x, uv.y + uv.height}});
    m_colors.insert(m_colors.end(), {color, color, color, color});
    m_triangles.insert(m_triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void OverlayRenderer::flush(std::shared_ptr<const Texture> texture, const Material* custom, Vec2 screen) {
    // Lets draw() flush freely: with nothing gathered, no draw call is made.
    if (m_triangles.empty()) return;
    m_mesh.setPositions(std::move(m_positions));
    m_mesh.setUv0(std::move(m_uvs));
    m_mesh.setColors(std::move(m_colors));
    m_mesh.setTriangles(std::move(m_triangles));
    // A moved-from vector has unspecified contents. Clearing makes sure the next batch starts
    // empty, with its base at 0.
    m_positions.clear();
    m_uvs.clear();
    m_colors.clear();
    m_triangles.clear();
    m_gpuMesh->upload(m_mesh);

    // Maps 0 to screen.x and 0 to screen.y onto the view, so positions can stay in pixels.
    const gpu::DrawMatrices camera{Mat4::identity(), Mat4::orthographic(0, screen.x, 0, screen.y, -1, 1), Vec3{}};
    if (custom && custom->program()) {
        // Works on a copy, so the state and texture set below do not change the caller's material.
        Material material = *custom;
        // The material's own look decides; the overlay only makes sure it blends on top.
        RenderState& state = material.state();
        if (state.blend == BlendMode::Opaque) state.blend = BlendMode::Alpha;
        state.depthTest = false;
        state.depthWrite = false;
        // The white pixel is not passed on, so a quad without a texture leaves the material's own
        // "_MainTex" in place.
        if (texture != m_white && material.program()->gl().declares("_MainTex"))
            material.setTexture("_MainTex", std::move(texture));
        gpu::drawMesh(*m_gpuMesh, material, Mat4::identity(), camera);
    } else {
        m_material.setTexture("_MainTex", std::move(texture));
        gpu::drawMesh(*m_gpuMesh, m_material, Mat4::identity(), camera);
    }
    ++m_drawCalls;
}

void OverlayRenderer::draw(const OverlayDrawList& list, const GlyphAtlas* atlas, Vec2 screen) {
    m_drawCalls = 0;
    // An empty screen would make the projection divide by zero.
    if (screen.x <= 0 || screen.y <= 0) return;
    std::shared_ptr<const Texture> current;
    for (const OverlayQuad& q : list.quads) {
        std::shared_ptr<const Texture> texture;
        Rect uv = q.uv;
        if (q.atlasPage >= 0) {
            if (!atlas) continue;
            const Texture* page = atlasPage(*atlas, q.atlasPage);
            // A glyph whose page cannot be provided is left out, and the rest of the list is still
            // drawn.
            if (!page) continue;
            texture = m_atlasPages[static_cast<std::size_t>(q.atlasPage)].texture;
            const float w = static_cast<float>(page->width()), h = static_cast<float>(page->height());
            // Uses the size of the page as it is now: a glyph at x 64, 16 wide, on a page 512 wide
            // gets u 0.125 and width 0.03125.
            uv = Rect{static_cast<float>(q.atlas.x) / w, static_cast<float>(q.atlas.y) / h,
                      static_cast<float>(q.atlas.width) / w, static_cast<float>(q.atlas.height) / h};
        } else {
            texture = q.texture ? q.texture : m_white;
        }
        if (q.material) {
            // What was gathered so far must be drawn first, or it would end up over this quad.
            flush(current, nullptr, screen);
            addQuad(q.screen, uv, q.color);
            flush(texture, q.material.get(), screen);
            current = nullptr;
            continue;
        }
        // Only neighbours are merged, to keep the order: textures A, A, B, A take three draw
        // calls, not two.
        if (texture != current) flush(current, nullptr, screen);
        current = texture;
        addQuad(q.screen, uv, q.color);
    }
    // The last batch has no following quad to trigger its flush.
    flush(current, nullptr, screen);
    // Nothing of the last frame's textures is held past the draw.
    m_material.setTexture("_MainTex", m_white);
}

}  // namespace platform
