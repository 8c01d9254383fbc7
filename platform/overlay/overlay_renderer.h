#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/result.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/overlay/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/text/glyph_atlas.h"

namespace platform {

// Turns an overlay draw list into GPU draws into the current target: runs of quads that share
// a texture become one mesh and one draw; a quad with its own material is a draw of its own.
// Keeps the GPU copies of the glyph atlas pages, refreshed when a page's version changes.
class OverlayRenderer {
public:
    static Result<std::unique_ptr<OverlayRenderer>> create();

    // Screen pixels (bottom-left origin) of `screen` map onto the whole current target.
    void draw(const OverlayDrawList& list, const GlyphAtlas* atlas, Vec2 screen);
    // The atlas these pages came from is gone.
    void forgetAtlas();

    // Draw calls made by the last draw(), to see that batching works.
    int lastDrawCalls() const { return m_drawCalls; }

private:
    OverlayRenderer() = default;
    const Texture* atlasPage(const GlyphAtlas& atlas, int page);
    void addQuad(const Rect& screen, const Rect& uv, Color color);
    void flush(std::shared_ptr<const Texture> texture, const Material* custom, Vec2 screen);

    std::shared_ptr<const ShaderProgram> m_program;
    Material m_material;
    std::shared_ptr<CpuImage> m_white;
    struct AtlasCopy {
        std::shared_ptr<CpuImage> texture;
        std::uint64_t version = 0;
    };
    std::vector<AtlasCopy> m_atlasPages;
    Mesh m_mesh;
    std::unique_ptr<GpuMesh> m_gpuMesh;
    std::vector<Vec3> m_positions;
    std::vector<Vec2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<std::uint32_t> m_triangles;
    int m_drawCalls = 0;
};

}  // namespace platform
