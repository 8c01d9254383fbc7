// The GPU side of painting as the program drives it: brush textures, the stroke start, the
// segments of both rendering modes (dab material, compute kernels), the brush pick-up and the
// stroke-end merge. What each pass computes per pixel is the programs' (shaders/); here is
// which pass runs, in which order, with which inputs.
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Brush textures
//   [SECTION] Values of the brush and the paint preset
//   [SECTION] Stroke start
//   [SECTION] Dab-material mode: segment preparation, dabs, segment finish
//   [SECTION] Brush pick-up
//   [SECTION] Compute mode
//   [SECTION] Stroke end

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <span>
#include <vector>

#include "canvas/layer_composite.h"
#include "platform/core/log.h"
#include "platform/gpu/gpu.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::Color;
using platform::CpuImage;
using platform::RenderTarget;
using platform::Vec4;
namespace gpu = platform::gpu;

// [SECTION] Helpers --------------------------------------------------------------------------

namespace {

std::shared_ptr<CpuImage> newImage(int w, int h) {
    auto image = CpuImage::create(std::max(w, 1), std::max(h, 1));
    if (!image) {
        platform::logError("texture ", w, " x ", h, ": ", image.message());
        return nullptr;
    }
    return *image;
}

void copyRegion(const platform::Texture* src, int sx, int sy, int w, int h, platform::Texture* dst, int dx, int dy) {
    if (src && dst && w > 0 && h > 0) platform::copyTextureRegion(*src, sx, sy, w, h, *dst, dx, dy);
}

void copyWhole(const platform::Texture* src, platform::Texture* dst) {
    if (src && dst) platform::copyTexture(*src, *dst);
}

void blitThrough(const platform::Texture* src, RenderTarget* dst, const platform::Material* material) {
    if (dst && material) gpu::blit(src, *dst, material);
}

}  // namespace

const PaintInfo* bufferTemp::selectedPaint() const {
    if (paint_id < 0 || paint_id >= static_cast<int>(m_paintList.size())) return nullptr;
    return &m_paintList[static_cast<std::size_t>(paint_id)];
}

// [SECTION] Brush textures -------------------------------------------------------------------

void bufferTemp::loadBrushTextures() {
    if (!m_fillMat) return;
    // Prepared into a 1024 x 1024 mask through the fill material, kept as a 2D texture.
    auto prepare = [&](const std::string& folder, const std::string& name, std::shared_ptr<CpuImage>& field,
                       std::string& loadedName, int mode, float rate, bool readCorner) {
        const std::string resource = folder + name;
        auto image = platform::loadResourceImage(resource);
        if (!image) {
            platform::logDebug("brush texture ", resource, ": ", image.message());
            return;
        }
        auto source = CpuImage::fromImage(*image);
        if (!source) return;
        std::shared_ptr<RenderTarget> copy = bufferTemp::makeTarget(1024, 1024);
        std::shared_ptr<RenderTarget> prepared = bufferTemp::makeTarget(1024, 1024);
        std::shared_ptr<CpuImage> result = newImage(1024, 1024);
        if (!copy || !prepared || !result) return;
        copyWhole(source->get(), copy.get());
        if (readCorner) {
            std::shared_ptr<CpuImage> corner = newImage(2, 2);
            if (corner) {
                corner->readPixels(*copy, {0, 0, 2, 2}, 0, 0);
                const platform::Image& px = corner->pixels();
                const bool lightCorner = px.at(0, 0)[0] >= 13 || px.at(1, 1)[1] >= 13;  // 0.05 of 255
                mode = lightCorner ? 15 : 5;
            }
        }
        m_fillMat->setInt("m_type", mode);
        m_fillMat->setFloat("m_rate", rate);
        gpu::blit(copy.get(), *prepared, m_fillMat.get());
        m_fillMat->setInt("m_type", 0);
        copyWhole(prepared.get(), result.get());
        field = result;
        loadedName = name;
    };
    prepare("shape/", m_info.m_shapeName, m_shape, m_shapeNameLoaded, 5, 1.0f, true);
    prepare("grain/", m_info.m_grainName, m_grain, m_grainNameLoaded, 150, m_info.m_grainLight, false);
    prepare("grain/", m_info.m_paintName, m_paint, m_paintNameLoaded, 5, 1.0f, false);
}

void bufferTemp::useDynamicTip() {
    if (m_canvasType <= 0 || m_info.m_shapePressureType != 3) return;
    if (platform::SceneObject* drawItem = scene().find("drawItem"))
        if (auto* camera = drawItem->getComponent<platform::Camera>()) camera->setTargetTexture(m_shape_buffer);
}

// [SECTION] Values of the brush and the paint preset -----------------------------------------

namespace {

// The values both the dab material and the kernels take, with their differences.
struct BrushValues {
    int paintType = 0;
    float paintTypeRate = 0;
    float metallic = 0;
    float ambientOcclusion = 0;
    float smoothness = 0;
    int renderType = 0;
    int useHeightMap = 0;
    int blendType = 0;
    int toolType = 0;
    float useHeightMapDraw = 0;
    float paintPressure = 0;
};

}  // namespace

void bufferTemp::pushKernelTextures() {
    if (!m_shader || draw_shader < 0) return;
    const int k = draw_shader;
    m_shader->setTexture(k, "_Shape", m_shape);
    m_shader->setTexture(k, "_Grain", m_grain);
    m_shader->setTexture(k, "texture_color", colorBuffer);
    m_shader->setTexture(k, "color_grain", m_paint);
    m_shader->setTexture(k, "paint_grain", m_paint);
    auto size = [](const auto& t, bool height) { return t ? (height ? t->height() : t->width()) : 0; };
    m_shader->setInt("thicknessType", thicknessType);
    m_shader->setInt("m_width", m_width);
    m_shader->setInt("m_height", m_height);
    m_shader->setInt("shape_width", size(m_shape, false));
    m_shader->setInt("shape_height", size(m_shape, true));
    m_shader->setInt("grain_width", size(m_grain, false));
    m_shader->setInt("grain_height", size(m_grain, true));
    m_shader->setInt("paint_width", size(m_paint, false));
    m_shader->setInt("paint_height", size(m_paint, true));
    m_shader->setInt("color_width", size(colorBuffer, false));
    m_shader->setInt("color_height", size(colorBuffer, true));
    m_shader->setInt("paper_width", size(m_paper, false));
    m_shader->setInt("paper_height", size(m_paper, true));
}

void bufferTemp::pushKernelBrushValues() {
    if (!m_shader) return;
    const PaintInfo* preset = selectedPaint();
    const PaintInfo none;
    const PaintInfo& P = preset ? *preset : none;
    const data_info& B = m_info;
    const bool canvas2 = m_canvasType == 2;
    platform::ComputeProgram& s = *m_shader;
    s.setInt("_paintType", canvas2 ? P._paintType : (B._paintType < 1 ? 0 : B._paintType));
    s.setInt("thicknessType", thicknessType);
    s.setFloat("_paintTypeRate", canvas2 ? P._paintTypeRate : B._paintTypeRate);
    s.setFloat("_metallic", canvas2 ? P._metallic : 0.0f);
    s.setFloat("_ambient_occlusion", P._ambient_occlusion);
    s.setFloat("_smoothess", P.m_smoothess);
    s.setInt("m_renderType", P.m_renderType);
    s.setInt("m_useHeightMap", B.m_paintType);
    s.setInt("m_toolType", toolsType == 3 ? 0 : toolsType);
    s.setInt("m_shapeType", B.m_shapeType);
    s.setFloat("m_useHeightMapDraw", 0.15f);
    s.setFloat("_paint_pressure", P.pressure);
    s.setInt("_canvas_type", m_canvasType);
    s.setFloat("_diluteRate", B.diluteRate);
    s.setInt("m_pressuredShape", B.m_shapePressureType);
    s.setInt("m_pressuredGrain", B.m_grainPressureType);
    s.setInt("m_pressuredPaint", B.m_paintPressureType);
    s.setInt("m_pressuredColor", 0);
    s.setInt("m_paperType", 0);
    s.setInt("m_layerRenderType", B.m_layerRenderType);
    s.setFloat("m_rate", 0.7f);
    s.setFloat("_thicknessRate", B.thicknessRate);
    s.setFloat("m_spend", B.x * 0.1f);
    s.setFloat("grainLight", B.m_grainLight);
    m_info.sideRate = 0.7f;
}

// [SECTION] Stroke start ---------------------------------------------------------------------

void bufferTemp::strokeStartGpu(float x, float y) {
    if (m_fillMat) {
        m_fillMat->setColor("_Color", m_color);
        m_fillMat->setInt("m_type", 0);
    }
    if (toolsType == 3) {
        DrawLayer* current = currentLayer();
        if (m_shader && layer_shader >= 0 && current) {
            const int k = layer_shader;
            const int base = integerPart((m_info.m_drawWidthStart + (m_info.m_drawWidth - m_info.m_drawWidthStart) * 0.5f) *
                                         m_info.size * 0.9f);
            const int P = (std::max(base, 10) / 32) * 32 + 32;
            m_shader->setInt("_paintType", 0);
            m_shader->setInt("thicknessType", 3);
            m_shader->setInt("m_toolType", -1);
            m_shader->setTexture(k, "out_1", colorBuffer);
            m_shader->setTexture(k, "paperColor", current->layer);
            m_shader->setTexture(k, "data", current->data);
            m_shader->setTexture(k, "heightMap_background", current->data);
            m_shader->setTexture(k, "heightMap_background_old", current->info);
            m_shader->setTexture(k, "out_data", texture_t);
            m_shader->setTexture(k, "out_info", m_paperInfo);
            m_shader->setInt("_X", integerPart(x) - P / 2);
            m_shader->setInt("_Y", integerPart(y) - P / 2);
            m_shader->setInt("_XT", P);
            m_shader->setInt("_YT", P);
            m_shader->dispatch(k, 7, 7, 1);
        }
    } else if (m_info.reset_color == 1 && m_useImage == 0 && colorBuffer && m_fillMat) {
        gpu::blit(mat_a.get(), *colorBuffer, m_fillMat.get());
    }
    if (m_layerMat && m_colorBuffer) {
        m_layerMat->setInt("useHeightMap", 50);
        gpu::blit(colorBuffer.get(), *m_colorBuffer, m_layerMat.get());
        m_layerMat->setInt("useHeightMap", 0);
    }
}

// [SECTION] Dab-material mode: segment preparation, dabs, segment finish ----------------------

void bufferTemp::prepareSegment(const WorkRegion& r, float a, int M) {
    DrawLayer* current = currentLayer();
    if (!mat || !current) return;
    const PaintInfo* preset = selectedPaint();
    const PaintInfo none;
    const PaintInfo& P = preset ? *preset : none;
    const data_info& B = m_info;
    const bool canvas2 = m_canvasType == 2;
    const bool infoOfLayer = canvas2 && draw_image == 0;

    // Scratch textures follow the work region's size.
    const bool remake = !_rt[0] || !texCopy || texCopy->width() != r.w || texCopy->height() != r.h;
    if (remake) {
        texCopy = newImage(r.w, r.h);
        texCopyHeight = bufferTemp::makeTarget(r.w, r.h);
        colorPaper = bufferTemp::makeTarget(r.w, r.h, false, platform::TextureWrap::Repeat);
        for (int i = 0; i < 4; ++i) {
            _rt[static_cast<std::size_t>(i)] = bufferTemp::makeTarget(r.w, r.h);
            _mrt[static_cast<std::size_t>(i)] = _rt[static_cast<std::size_t>(i)];
        }
        if (infoOfLayer) m_paperInfo_copy = bufferTemp::makeTarget(r.w, r.h);

        if (m_layerMat) {
            m_layerMat->setInt("useHeightMap", 50);
            m_layerMat->setFloat("m_a", a);
            blitThrough(m_colorBuffer.get(), _rt[1].get(), m_layerMat.get());
            m_layerMat->setInt("useHeightMap", 0);
        }
        fillTarget(_rt[0].get(), kBlankColour);
        mat->setTexture("heightMapPaper", m_paper);
        mat->setTexture("_Shape", m_shape);
        mat->setTexture("_Grain", m_grain);
        mat->setTexture("paint_grain", m_paint);
        mat->setFloat("m_heightMapRate", a * m_heightMapRate * B.p);
        mat->setTexture("m_colorBlend", m_colorBlend);
        mat->setFloat("m_blendRate", toolsType != 0 ? (1 - pressure) * 0.2f : B.y);
        mat->setFloat("m_colorRate", B.m_colorRate);
        mat->setFloat("m_rate_a", B.m_rate_a);
        mat->setFloat("m_rate_b", B.m_rate_b);
        mat->setFloat("m_rate_width", B.m_rate_width);
        mat->setFloat("grainLight", B.m_grainLight);
        mat->setFloat("m_spend", B.x * 0.1f);
        mat->setFloat("m_pixcelSize", 1.0f / static_cast<float>(M));
    }

    mat->setTexture("_BackTex", texCopy);
    mat->setTexture("heightMap_background", texCopyHeight);
    mat->setTexture("paperColor", m_canvasType <= 1 ? colorPaper : m_paperInfo_copy);
    mat->setTexture("texture_color", colorBuffer);
    mat->setTexture("m_paperInfo_t", m_paperInfo_t);
    mat->setInt("_paintType", canvas2 ? P._paintType : (B._paintType < 1 ? 0 : B._paintType));
    mat->setInt("thicknessType", thicknessType);
    mat->setFloat("_paintTypeRate", canvas2 ? P._paintTypeRate : B._paintTypeRate);
    mat->setFloat("_metallic", canvas2 ? P._metallic : 0.0f);
    if (m_layerMat) m_layerMat->setInt("_paintType", canvas2 ? P._paintType : B._paintType);
    mat->setFloat("_ambient_occlusion", P._ambient_occlusion);
    mat->setFloat("_smoothess", P.m_smoothess);

    copyRegion(current->layer.get(), r.x, r.y, r.w, r.h, colorPaper.get(), 0, 0);
    copyRegion(toolsType == 5 ? current->layer.get() : tempBuffer.get(), r.x, r.y, r.w, r.h, texCopy.get(), 0, 0);
    if (infoOfLayer) copyRegion(current->info.get(), r.x, r.y, r.w, r.h, m_paperInfo_copy.get(), 0, 0);
    copyRegion(current->data.get(), r.x, r.y, r.w, r.h, texCopyHeight.get(), 0, 0);

    mat->setTexture("heightMap_background_old", tempBufferHeight);

    mat->setInt("m_renderType", P.m_renderType);
    mat->setInt("m_useHeightMap", B.m_renderType == 2 ? P._paintType : B.m_paintType);
    mat->setInt("m_blendType", (m_useImage == 1 || toolsType == 3) ? 0 : (canvas2 ? P.m_blendType : B.m_blendType));
    mat->setInt("m_toolType", toolsType == 3 ? 0 : toolsType);
    mat->setInt("m_shapeType", B.m_shapeType);
    mat->setFloat("m_useHeightMapDraw", pressure_type != 0 ? (canvas2 ? P.m_useHeightMapDraw : 0.0f) : B.m_useHeightMapDraw);
    mat->setFloat("_paint_pressure", P.pressure);
    mat->setInt("_canvas_type", m_canvasType);
    mat->setFloat("_diluteRate", B.diluteRate);
    mat->setInt("m_pressuredShape", B.m_shapePressureType);
    mat->setInt("m_pressuredGrain", B.m_grainPressureType);
    mat->setInt("m_pressuredPaint", B.m_paintPressureType);
    mat->setInt("m_pressuredColor", 0);
    mat->setInt("m_paperType", 0);
    mat->setInt("m_layerRenderType", B.m_layerRenderType);
    mat->setFloat("m_rate", 0.7f);
    m_info.sideRate = 0.7f;
    mat->setFloat("_thicknessRate", B.thicknessRate);

    m_pendingDabs.clear();
    m_segmentDabs = 0;
}

void bufferTemp::queueDab(const DabValues& dab) {
    m_pendingDabs.push_back(dab);
    if (static_cast<int>(m_pendingDabs.size()) >= kDabBatch) flushDabs();
}

// The dabs gathered so far, laid in one pass: each pixel runs them in order, as one pass per
// dab with the copies between them would (a dab reads only its own pixel of what dabs change).
// The single-dab values hold the last dab, as they would after a pass per dab.
void bufferTemp::flushDabs() {
    if (m_pendingDabs.empty() || !mat || !_rt[0]) {
        m_pendingDabs.clear();
        return;
    }
    const int count = static_cast<int>(m_pendingDabs.size());
    std::vector<float> rects(static_cast<std::size_t>(kDabBatch) * 4, 0.0f);
    std::vector<float> addrs(static_cast<std::size_t>(kDabBatch) * 20, 0.0f);
    std::vector<float> amounts(static_cast<std::size_t>(kDabBatch) * 2, 0.0f);
    for (int i = 0; i < count; ++i) {
        const DabValues& d = m_pendingDabs[static_cast<std::size_t>(i)];
        std::copy(d.rect, d.rect + 4, rects.begin() + i * 4);
        std::copy(d.addr, d.addr + 20, addrs.begin() + i * 20);
        amounts[static_cast<std::size_t>(i) * 2] = d.a;
        amounts[static_cast<std::size_t>(i) * 2 + 1] = d.h;
    }
    const DabValues& last = m_pendingDabs.back();
    mat->setFloat("_X", last.rect[0]);
    mat->setFloat("_Y", last.rect[1]);
    mat->setFloat("_XT", last.rect[2]);
    mat->setFloat("_YT", last.rect[3]);
    mat->setFloatArray("m_addr", std::vector<float>(last.addr, last.addr + 20));
    mat->setFloat("m_a", last.a);
    mat->setFloat("m_heightMapRate", last.h);
    mat->setInt("m_dabCount", count);
    mat->setFloatArray("m_dabRect", std::move(rects));
    mat->setFloatArray("m_dabAddr", std::move(addrs));
    mat->setFloatArray("m_dabAmount", std::move(amounts));
    // The first five dabs of a segment have their height thinned when the paint is diluted.
    const int thin = m_info.diluteRate > 0 ? std::clamp(5 - m_segmentDabs, 0, count) : 0;
    mat->setFloat("m_dabThin", (1 - m_info.diluteRate) * 0.5f);
    mat->setInt("m_dabThinCount", thin);

    RenderTarget* outputs[4] = {_mrt[0].get(), _mrt[1].get(), _mrt[2].get(), _mrt[3].get()};
    gpu::blitMulti(mat_a.get(), outputs, *mat);
    ++m_dabPasses;
    m_segmentDabs += count;
    m_pendingDabs.clear();

    // The next pass builds on this one.
    copyWhole(_rt[0].get(), texCopy.get());
    copyWhole(_rt[2].get(), texCopyHeight.get());
    if (m_canvasType == 2 && draw_image == 0) copyWhole(_rt[1].get(), m_paperInfo_copy.get());
}

void bufferTemp::finishSegment(const WorkRegion& r, float xbak, float ybak, float tx, float ty) {
    DrawLayer* current = currentLayer();
    if (!current || !m_layerMat || !_rt[0]) {
        m_xBakDraw = xbak;
        m_yBakDraw = ybak;
        return;
    }
    const PaintInfo* preset = selectedPaint();
    const PaintInfo none;
    const PaintInfo& P = preset ? *preset : none;
    const data_info& B = m_info;
    const bool canvas2 = m_canvasType == 2;
    const float fw = static_cast<float>(m_width), fh = static_cast<float>(m_height);
    const Vec4 regionUv{static_cast<float>(r.x) / fw, static_cast<float>(r.y) / fh, static_cast<float>(r.w) / fw,
                        static_cast<float>(r.h) / fh};
    platform::Material& L = *m_layerMat;

    // 1. Write-back, leaving the two-pixel band at the low edges.
    const int bw = r.w - 2, bh = r.h - 2;
    copyRegion(texCopy.get(), 2, 2, bw, bh, toolsType == 5 ? current->layer.get() : tempBuffer.get(), r.x + 2, r.y + 2);
    if (canvas2 && draw_image == 0)
        copyRegion(m_paperInfo_copy.get(), 2, 2, bw, bh, current->info.get(), r.x + 2, r.y + 2);
    copyRegion(_rt[3].get(), 2, 2, bw, bh, m_paperInfo_t.get(), r.x + 2, r.y + 2);
    copyRegion(texCopyHeight.get(), 2, 2, bw, bh, current->data.get(), r.x + 2, r.y + 2);

    // 2. Height step. Outside the work region the two composite heights are equal, so the
    // pass is limited to the region: a segment costs the same on any canvas size.
    gpu::setScissor(platform::PixelRect{r.x, r.y, r.w, r.h});
    if (B._paintType == 2) {
        L.setInt("useHeightMap", 53);
        L.setTexture("_MainTexLayer", texture_t);
        L.setTexture("heightMap", layer);
        L.setVector("uv", {1, 1, 0, 0});
        blitThrough(buffer_layer.get(), tex_t.get(), &L);
        gpu::setScissor(std::nullopt);
        copyRegion(tex_t.get(), r.x, r.y, r.w, r.h, texCopyHeight.get(), 0, 0);
    } else {
        L.setInt("useHeightMap", 50);
        blitThrough(texture_t.get(), tex_t.get(), &L);
        L.setInt("useHeightMap", 0);
    }
    gpu::setScissor(std::nullopt);

    // 3.
    L.setInt("_paintType", 0);

    // 4-6. Region composite of height, info and colour, the stroke shown merged into the current
    // layer: the merge first (into colorPaper, free once the segment's dabs are laid), then the
    // layers in passes of kCompositeLayers, each pass's results copied into the regions of
    // texture, tex_t and m_paperInfo, where the next pass goes on from them.
    const bool merged = current->layer && colorPaper;
    if (merged) {
        copyRegion(current->layer.get(), r.x, r.y, r.w, r.h, _rt[2].get(), 0, 0);
        L.setFloat("m_a", canvas2 ? P._paintTypeRate : B._paintTypeRate);
        L.setInt("_paintType", canvas2 ? P._paintType : B._paintType);
        L.setTexture("_MainTexLayer", _rt[2]);
        L.setTexture("heightMap", texCopyHeight);
        L.setVector("uv", {1, 1, 0, 0});
        L.setInt("useHeightMap", 0);
        blitThrough(texCopy.get(), colorPaper.get(), &L);
        L.setFloat("m_a", 1);
        L.setInt("_paintType", 0);
        L.setTexture("heightMap", nullptr);
    }
    std::vector<const DrawLayer*> stack;
    int currentInStack = -1;
    for (std::size_t i = 0; i < m_layerList.size(); ++i) {
        const DrawLayer* l = m_layerList[i].get();
        if (!l || !l->layer || !l->data || !l->info) continue;
        if (static_cast<int>(i) == layer_id) currentInStack = static_cast<int>(stack.size());
        stack.push_back(l);
    }
    if (stack.empty()) {
        fillTarget(_rt[0].get(), _paper_color);
        copyRegion(_rt[0].get(), 0, 0, r.w, r.h, texture.get(), r.x, r.y);
    }
    const CompositeAccumulators sofar{texture, tex_t, m_paperInfo};
    RenderTarget* outputs[3] = {_rt[0].get(), _rt[2].get(), _rt[1].get()};
    L.setVector("uv_rect", regionUv);
    L.setVector("uv", {1, 1, 0, 0});
    for (std::size_t first = 0; first < stack.size(); first += kCompositeLayers) {
        const std::size_t count = std::min<std::size_t>(kCompositeLayers, stack.size() - first);
        const int mergedHere = merged && currentInStack >= static_cast<int>(first) &&
                                       currentInStack < static_cast<int>(first + count)
                                   ? currentInStack - static_cast<int>(first)
                                   : -1;
        compositeLayersPass(L, std::span(stack).subspan(first, count), first > 0 ? &sofar : nullptr, _paper_color,
                            mergedHere, mergedHere >= 0 ? colorPaper.get() : nullptr, outputs);
        copyRegion(_rt[0].get(), 0, 0, r.w, r.h, texture.get(), r.x, r.y);
        copyRegion(_rt[2].get(), 0, 0, r.w, r.h, tex_t.get(), r.x, r.y);
        copyRegion(_rt[1].get(), 0, 0, r.w, r.h, m_paperInfo.get(), r.x, r.y);
    }

    // 7.
    resetLayerUv();
    copyRegion(tex_t.get(), r.x, r.y, r.w, r.h, texture_t.get(), r.x, r.y);

    // 8. The pen position of the stroke engine.
    m_xBakDraw = xbak;
    m_yBakDraw = ybak;

    // 9. The brush takes up paint around the segment's end.
    const int Q = std::max(
        integerPart((B.m_drawWidthStart + (B.m_drawWidth - B.m_drawWidthStart) * 0.5f) * B.size * 0.9f), 10);
    brushPickUp(Q, tx, ty);

    // 10.
    if (m_paper_mat) {
        m_paper_mat->setTexture("_tex", tex_t);
        m_paper_mat->setTexture("_paint", m_paperInfo);
    }
}

// [SECTION] Brush pick-up --------------------------------------------------------------------

void bufferTemp::brushPickUp(int Q, float tx, float ty) {
    DrawLayer* current = currentLayer();
    if (!m_layerMat || !current || !colorBuffer || !m_colorBuffer) return;
    platform::Material& L = *m_layerMat;
    const PaintInfo* preset = selectedPaint();
    const float ux = static_cast<float>(std::max(integerPart(tx - static_cast<float>(Q / 2)), 0));
    const float uy = static_cast<float>(std::max(integerPart(ty - static_cast<float>(Q / 2)), 0));
    float w = static_cast<float>(Q), h = static_cast<float>(Q);
    if (ux + w > static_cast<float>(m_width)) w = static_cast<float>(m_width) - ux - 1;
    if (uy + h > static_cast<float>(m_height)) h = static_cast<float>(m_height) - uy - 1;
    if (w > 0 && h > 0) L.setTexture("_MainTexLayer", colorBuffer);
    L.setFloat("m_a", m_canvasType == 2 && preset ? preset->m_blendRate : m_info.y);
    L.setInt("useHeightMap", 550);
    L.setTexture("heightMap", tempBufferHeight);
    const float fw = static_cast<float>(m_width), fh = static_cast<float>(m_height);
    L.setVector("uv_rect", {ux / fw, uy / fh, w / fw, h / fh});
    gpu::blit(current->layer.get(), *m_colorBuffer, &L);
    L.setInt("useHeightMap", 50);
    gpu::blit(m_colorBuffer.get(), *colorBuffer, &L);
    L.setInt("useHeightMap", 50);
    gpu::blit(colorBuffer.get(), *m_colorBuffer, &L);
    L.setInt("useHeightMap", 0);
    L.setFloat("m_a", 1);
    resetLayerUv();
}

// [SECTION] Compute mode ---------------------------------------------------------------------

void bufferTemp::computeSegmentStart() {
    if (!m_shader) return;
    const PaintInfo* preset = selectedPaint();
    m_shader->setInt("m_toolType", toolsType == 3 ? 0 : toolsType);
    m_shader->setFloat("m_rate", 0.7f);
    m_shader->setFloat("_diluteRate", preset ? preset->diluteRate : 0.0f);
    m_shader->setFloat("_paint_pressure", preset ? preset->pressure : 0.0f);
}

void bufferTemp::computeDab(const ComputeDab& d) {
    DrawLayer* current = currentLayer();
    if (!m_shader || draw_shader < 0 || !current) return;
    const PaintInfo* preset = selectedPaint();
    const int k = draw_shader;
    platform::ComputeProgram& s = *m_shader;
    const int half = d.box / 2;
    s.setFloat("grain_r", d.addr[0]);
    s.setFloat("grain_s", d.addr[1]);
    s.setFloat("grain_x", d.addr[2]);
    s.setFloat("grain_y", d.addr[3]);
    s.setFloat("shape_r", d.addr[4]);
    s.setFloat("shape_s", d.addr[5]);
    s.setFloat("shape_x", 0);
    s.setFloat("shape_y", 0);
    s.setFloat("paint_r", d.addr[8]);
    s.setFloat("paint_s", d.addr[9]);
    s.setFloat("paint_x", 0);
    s.setFloat("paint_y", 0);
    s.setFloat("paper_r", 0);
    s.setFloat("paper_s", d.addr[13]);
    s.setFloat("paper_x", static_cast<float>(d.x - half));
    s.setFloat("paper_y", static_cast<float>(d.y - half));
    s.setFloat("m_a", 0.6f);
    s.setFloat("m_heightMapRate", d.h);
    if (mat) {
        mat->setFloatArray("m_addr", std::vector<float>(d.addr, d.addr + 20));
        mat->setFloat("m_blendRate", toolsType != 0 ? (1 - pressure) * 0.2f : m_info.y);
    }
    s.setTexture(k, "heightMap_background_old", tempBufferHeight);
    s.setTexture(k, "heightMapPaper", m_paper);
    const std::shared_ptr<RenderTarget>& back = toolsType != 0 ? m_paperInfo_bak : layer;
    s.setTexture(k, "_BackTex", back);
    s.setTexture(k, "out_1", back);
    s.setTexture(k, "heightMap_background", current->data);
    s.setTexture(k, "out_data", current->data);
    s.setTexture(k, "paperColor", current->info);
    s.setTexture(k, "out_info", current->info);
    s.setTexture(k, "m_paperInfo_t", m_paperInfo_t);
    s.setTexture(k, "out_2", m_paperInfo_t);
    s.setTexture(k, "data", current->layer);
    s.setTexture(k, "out_color", colorBuffer);
    s.setTexture(k, "m_colorBlend", m_colorBlend);
    s.setFloat("m_rate_width", preset ? preset->m_blendRate : 0.0f);
    s.setInt("_X", d.x - half);
    s.setInt("_Y", d.y - half);
    s.setInt("_XT", d.box);
    s.setInt("_YT", d.box);
    s.dispatch(k, d.box / 32, d.box / 32, 1);
}

void bufferTemp::computeSegmentFinish(int g, int pickUpSize, float tx, float ty) {
    DrawLayer* current = currentLayer();
    if (m_shader && current && layer_shader >= 0) {
        const PaintInfo* preset = selectedPaint();
        platform::ComputeProgram& s = *m_shader;
        const int k = layer_shader;
        if (toolsType == 0) {
            s.setTexture(k, "paperColor", layer);
            s.setTexture(k, "m_colorBlend", m_colorBlend);
            s.setTexture(k, "_BackTex", current->layer);
            s.setTexture(k, "out_1", m_paperInfo_bak);
            s.setTexture(k, "data", current->data);
            s.setTexture(k, "heightMap_background", current->data);
            s.setTexture(k, "heightMap_background_old", current->info);
            s.setTexture(k, "out_data", texture_t);
            s.setTexture(k, "out_info", m_paperInfo);
            s.setFloat("m_a", preset ? preset->_paintTypeRate : 0.0f);
            s.setInt("_paintType", preset ? preset->_paintType : 0);
            s.setInt("thicknessType", 0);
            s.setInt("m_toolType", -1);
            s.dispatch(k, g, g, 1);
        }
        s.setFloat("m_a", 1);
        s.setInt("_paintType", 0);
        s.setInt("thicknessType", 1);
        s.setVector("_Color", {_paper_color.r, _paper_color.g, _paper_color.b, _paper_color.a});
        s.setTexture(k, "heightMap_background", texture_t);
        s.setTexture(k, "out_data", texture_t);
        s.setTexture(k, "out_info", m_paperInfo);
        s.setTexture(k, "_BackTex", texture);
        s.setTexture(k, "out_1", texture);
        if (put_layer >= 0) {
            s.setTexture(put_layer, "data", current->data);
            s.setTexture(put_layer, "out_data", current->data);
            s.setFloat("m_rate", (1 - m_info.diluteRate) * 0.2f);
            s.dispatch(put_layer, g, g, 1);
        }
        for (std::size_t i = 0; i < m_layerList.size(); ++i) {
            const DrawLayer& l = *m_layerList[i];
            s.setTexture(k, "paperColor", static_cast<int>(i) == layer_id ? m_paperInfo_bak : l.layer);
            s.setTexture(k, "data", l.data);
            s.setTexture(k, "heightMap_background_old", l.info);
            s.setInt("m_toolType", static_cast<int>(i));
            s.dispatch(k, g, g, 1);
        }
    }
    brushPickUp(pickUpSize, tx, ty);
    if (m_paper_mat) {
        m_paper_mat->setTexture("_tex", texture_t);
        m_paper_mat->setTexture("_paint", m_paperInfo);
        m_paper_mat->setTexture("_Texture2D", texture);
    }
}

// [SECTION] Stroke end -----------------------------------------------------------------------

void bufferTemp::strokeEndMerge() {
    DrawLayer* current = currentLayer();
    if (!current || !m_layerMat) return;
    platform::Material& L = *m_layerMat;
    const PaintInfo* preset = selectedPaint();
    const bool canvas2 = m_canvasType == 2 && preset;
    const bool compute = gpu_draw == 1 && draw_image == 0;

    if (m_info._paintType == 2) {
        L.setInt("useHeightMap", 53);
        L.setTexture("_MainTexLayer", texture_t);
        L.setTexture("heightMap", texCopyHeight);
        blitThrough(buffer_layer.get(), tex_t.get(), &L);
        copyWhole(tex_t.get(), texture_t.get());
        L.setInt("useHeightMap", 0);
    }
    if (compute) copyWhole(texture_t.get(), tex_t.get());

    L.setInt("_paintType", canvas2 ? preset->_paintType : m_info._paintType);
    L.setFloat("m_a", canvas2 ? preset->_paintTypeRate : m_info._paintTypeRate);
    L.setTexture("_MainTexLayer", current->layer);
    L.setInt("useHeightMap", 0);
    L.setTexture("heightMap", current->data);
    resetLayerUv();
    if (!compute) blitThrough(tempBuffer.get(), m_paperInfo_bak.get(), &L);
    copyWhole(m_paperInfo_bak.get(), current->layer.get());

    fullRecomposite();

    if (m_fillMat) m_fillMat->setInt("m_type", 0);
    if (!compute && m_target)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>(); r && r->material())
            if (r->material()->hasProperty("_tex")) r->material()->setTexture("_tex", tex_t);

    fillTarget(tempBuffer.get(), kBlankColour);
    if (compute) fillTarget(layer.get(), kBlankColour);
    if (m_fillMat && buffer_layer) {
        m_fillMat->setInt("m_type", 53);
        gpu::blit(mat_a.get(), *buffer_layer, m_fillMat.get());
        m_fillMat->setInt("m_type", 0);
    }
}

void bufferTemp::reloadWorkingCopies() {
    DrawLayer* current = currentLayer();
    if (!current) return;
    copyWhole(current->data.get(), tempBufferHeight.get());
    copyWhole(current->layer.get(), layer.get());
    copyWhole(current->layer.get(), m_paperInfo_bak.get());
}

}  // namespace gesso
