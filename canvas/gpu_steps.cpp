// Fills and resting values shared by the painting passes and the layer operations.

#include "canvas/buffer_temp.h"

#include <algorithm>

#include "canvas/material_modes.h"
#include "platform/core/log.h"
#include "platform/gpu/gpu.h"

namespace gesso {

// Fills GPU targets with flat colours, creates those targets, and loads materials with the values
// a sheet starts from. The fill is a blit through one shared material, so colour and mode are set
// again before each one, and firstSheetContents builds its starting state on it. Absent targets
// and materials are skipped, which lets these steps run on a partly built canvas. Paper settings
// go to whichever material m_paper_mat points at, and freshSheetMaterials changes that.
void bufferTemp::fillTarget(platform::RenderTarget* target, platform::Color color) {
    if (!target || !m_fillMat) return;
    m_fillMat->setColor("_Color", color);
    setMode(*m_fillMat, FillMode::Fill);
    platform::gpu::blit(mat_a.get(), *target, m_fillMat.get());
}

// Values set on a material stay until overwritten, so both vectors are put back together;
// otherwise the next pass through m_layerMat would inherit the last placement.
void bufferTemp::resetLayerUv() {
    if (!m_layerMat) return;
    m_layerMat->setVector("uv", {1, 1, 0, 0});
    m_layerMat->setVector("uv_rect", {0, 0, 1, 1});
}

// A size below 1 is raised to 1, so 0 x 300 becomes 1 x 300. Failure is logged and comes back as
// nullptr, which callers have to check.
std::shared_ptr<platform::RenderTarget> bufferTemp::makeTarget(int width, int height, bool randomWrite,
                                                               platform::TextureWrap wrap) {
    platform::RenderTargetOptions options;
    options.randomWrite = randomWrite;
    options.wrap = wrap;
    auto target = platform::RenderTarget::create(std::max(width, 1), std::max(height, 1), options);
    if (!target) {
        platform::logError("render target ", width, " x ", height, ": ", target.message());
        return nullptr;
    }
    return *target;
}

void bufferTemp::pushPaperSettings() {
    if (!m_paper_mat) return;
    m_paper_mat->setFloat("_ambient_occlusion", m_sysInfo._ambient_occlusion);
    m_paper_mat->setFloat("_paper_grain_scale", m_sysInfo._paper_grain_scale);
    m_paper_mat->setFloat("_map_scale", m_sysInfo._map_scale);
    m_paper_mat->setFloat("_paper_ambient", m_sysInfo._map_ambient);
    m_paper_mat->setFloat("_smoothess", m_sysInfo.m_smoothess);
    m_paper_mat->setFloat("_metallic", m_sysInfo._metallic);
    m_paper_mat->setColor("_paper_color", _paper_color);
}

void bufferTemp::pushPaperPlacement(platform::Material* material) {
    if (!material) return;
    // Scaling with the canvas size ties the paper to pixels: at m_paper_scale 1, a 2000 x 1000
    // canvas gets 2 and 1.
    material->setFloat("_paper_uv_x", m_paper_scale * static_cast<float>(m_width) / 1000);
    material->setFloat("_paper_uv_y", m_paper_scale * static_cast<float>(m_height) / 1000);
    material->setFloat("_paper_offset_x", 0);
    material->setFloat("_paper_offset_y", 0);
}

void bufferTemp::freshSheetMaterials() {
    // Each filled slot gets its own copy, so later changes don't reach holders of the old
    // material.
    for (auto* m : {&m_map_material_a, &m_map_material_b, &m_map_material_c})
        if (*m) *m = std::make_shared<platform::Material>(**m);
    // Has to follow the loop, or m_paper_mat would keep the material just replaced.
    m_paper_mat = m_map_material_a;
    if (mat) {
        mat->setTexture("_BackTex", texCopy);
        mat->setTexture("texture_color", colorBuffer);
        mat->setFloat("_X", 0);
        mat->setFloat("_Y", 0);
        mat->setFloat("_XT", 0.5f);
        mat->setFloat("_YT", 0.5f);
    }
}

void bufferTemp::firstSheetContents() {
    for (platform::RenderTarget* t : {tempBuffer.get(), tempBufferHeight.get(), texture.get(), layer.get()})
        fillTarget(t, kBlankColour);
    // The first paint colour: 65, 105, 102 in 8-bit terms; grey in a preview.
    m_color = draw_image == 0 ? platform::Color{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1}
                              : platform::Color{0.76f, 0.76f, 0.76f, 1};
    fillTarget(m_colorBuffer.get(), m_color);
    if (m_colorBuffer && colorBuffer) platform::copyTexture(*m_colorBuffer, *colorBuffer);
    fillTarget(colorBuffer.get(), m_color);
    fillTarget(texture_t.get(), kBlankColour);
    fillTarget(buffer_layer.get(), kBlankColour);
    m_posBak.assign(6, 0.0f);
}

void bufferTemp::findKernels() {
    if (m_shader) {
        m_shader_id = m_shader->findKernel("Draw_");
        draw_shader = m_shader->findKernel("Draw_a");
        layer_shader = m_shader->findKernel("draw_layer");
        put_layer = m_shader->findKernel("put_layer");
    }
}

DrawLayer* bufferTemp::currentLayer() {
    // With three layers, ids 0 to 2 pass; -1 and 3 give nullptr. The list keeps ownership of the
    // returned layer.
    if (layer_id < 0 || layer_id >= static_cast<int>(m_layerList.size())) return nullptr;
    return m_layerList[static_cast<std::size_t>(layer_id)].get();
}

}  // namespace gesso
