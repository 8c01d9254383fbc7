// The dab renderer's passes: which pass runs, in which order, with which inputs. What each pass
// computes per pixel is the programs' (shaders/).
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Brush values on the dab material and the kernels
//   [SECTION] Stroke start
//   [SECTION] Dab-material segment: preparation, dabs
//   [SECTION] Dab-material segment: write-back, height step, region composite
//   [SECTION] Brush pick-up
//   [SECTION] Compute segment
//   [SECTION] Stroke end, the layer composite and the full recomposite

#include "canvas/dab_renderer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "canvas/buffer_temp.h"
#include "canvas/layer_composite.h"
#include "canvas/material_modes.h"
#include "platform/core/log.h"
#include "platform/gpu/gpu.h"

namespace gesso {

using platform::Color;
using platform::CpuImage;
using platform::RenderTarget;
using platform::Vec4;
namespace gpu = platform::gpu;

// [SECTION] Helpers --------------------------------------------------------------------------

namespace {

constexpr Color kBlankColour{1, 1, 1, 0};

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

// A float's integer part, truncated toward zero; infinities and values beyond int give INT_MIN.
int integerPart(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int pickUpSize(float drawWidthStart, float drawWidth, float size) {
    return std::max(integerPart((drawWidthStart + (drawWidth - drawWidthStart) * 0.5f) * size * 0.9f), 10);
}

DrawLayer* DabRenderer::current() const {
    const int id = m_canvas.currentLayer;
    if (id < 0 || id >= static_cast<int>(m_canvas.layers.size())) return nullptr;
    DrawLayer* l = m_canvas.layers[static_cast<std::size_t>(id)].get();
    return l && l->hasStorage() ? l : nullptr;
}

const DrawLayer* DabRenderer::blankLayer() {
    if (!m_blankLayer) {
        auto blank = std::make_shared<DrawLayer>();
        blank->layer = bufferTemp::makeTarget(1, 1);
        blank->data = bufferTemp::makeTarget(1, 1);
        blank->info = bufferTemp::makeTarget(1, 1);
        if (!blank->hasStorage()) return nullptr;
        // Copied in rather than drawn: it may be made between the passes of a segment, whose
        // scissor and materials stay as they are.
        for (const auto& [target, value] : {std::pair{blank->layer.get(), bufferTemp::kBlankColour},
                                            std::pair{blank->data.get(), bufferTemp::kBlankHeight},
                                            std::pair{blank->info.get(), bufferTemp::kBlankInfo}}) {
            platform::Image texel(1, 1);
            texel.pixels = bufferTemp::filledPixels(1, 1, value);
            auto image = CpuImage::fromImage(texel);
            if (!image) return nullptr;
            platform::copyTexture(**image, *target);
        }
        m_blankLayer = std::move(blank);
    }
    return m_blankLayer.get();
}

std::vector<const DrawLayer*> DabRenderer::compositeStack() {
    std::vector<const DrawLayer*> stack;
    for (const auto& l : m_canvas.layers) {
        if (!l) continue;
        const DrawLayer* shown = l->hasStorage() ? l.get() : blankLayer();
        if (shown) stack.push_back(shown);
    }
    return stack;
}

void DabRenderer::fillTarget(RenderTarget* target, Color colour, std::optional<platform::PixelRect> viewport) {
    if (!target || !m_canvas.fill) return;
    m_canvas.fill->setColor("_Color", colour);
    setMode(*m_canvas.fill, FillMode::Fill);
    gpu::blit(m_canvas.unit.get(), *target, m_canvas.fill.get(), viewport);
}

void DabRenderer::copyCorner(const platform::Texture* src, platform::Texture* dst) const {
    if (m_corner)
        copyRegion(src, 0, 0, m_corner->width, m_corner->height, dst, 0, 0);
    else
        copyWhole(src, dst);
}

namespace {

int bucketSide(int v) {
    const int b = DabRenderer::kScratchBucket;
    return std::max((v + b - 1) / b, 1) * b;
}

}  // namespace

bool DabRenderer::takeScratch(int w, int h) {
    DabCanvas& c = m_canvas;
    const bool sameSize = w == m_lastW && h == m_lastH;
    m_lastW = w;
    m_lastH = h;
    if (!m_pooled) {
        m_corner.reset();
        const bool remake =
            c.rt.size() < 4 || !c.rt[0] || !c.texCopy || c.texCopy->width() != w || c.texCopy->height() != h;
        // The pong colour and info are made at the region's size when a segment needs them.
        if (remake || m_scratchW != w || m_scratchH != h) {
            m_pongColour.reset();
            m_pongInfo.reset();
        }
        m_scratchW = w;
        m_scratchH = h;
        if (!remake) return false;
        c.texCopy = newImage(w, h);
        c.texCopyHeight = bufferTemp::makeTarget(w, h);
        c.colorPaper = bufferTemp::makeTarget(w, h, false, platform::TextureWrap::Repeat);
        c.rt.resize(4);
        c.mrt.resize(4);
        for (std::size_t i = 0; i < 4; ++i) {
            c.rt[i] = bufferTemp::makeTarget(w, h);
            c.mrt[i] = c.rt[i];
        }
        c.m_paperInfo_copy = m_infoOfLayer ? bufferTemp::makeTarget(w, h) : nullptr;
        ++m_setsMade;
        return true;
    }
    m_corner = platform::PixelRect{0, 0, w, h};
    const auto fits = [&](const ScratchSet& set) { return set.width >= w && set.height >= h; };
    const auto bound = [&](const ScratchSet& set) {
        return c.rt.size() >= 4 && c.rt[0] == set.rt[0] && c.texCopy == set.colour;
    };
    bool fresh = false;
    if (m_pool.empty() || !bound(*m_pool.front()) || !fits(*m_pool.front())) {
        // The smallest pooled set that holds the region, unless it is much larger than the
        // region's own bucket; otherwise a new set of the bucket's size.
        const int bw = bucketSide(w), bh = bucketSide(h);
        const long long limit = 2LL * bw * bh;
        auto best = m_pool.end();
        for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
            const long long area = static_cast<long long>((*it)->width) * (*it)->height;
            if (fits(**it) && area <= limit &&
                (best == m_pool.end() || area < static_cast<long long>((*best)->width) * (*best)->height))
                best = it;
        }
        std::shared_ptr<ScratchSet> set;
        if (best != m_pool.end()) {
            set = *best;
            m_pool.erase(best);
        } else {
            set = std::make_shared<ScratchSet>();
            set->width = bw;
            set->height = bh;
            set->colour = newImage(bw, bh);
            set->height_ = bufferTemp::makeTarget(bw, bh);
            set->layerColour = bufferTemp::makeTarget(bw, bh, false, platform::TextureWrap::Repeat);
            for (auto& t : set->rt) t = bufferTemp::makeTarget(bw, bh);
            ++m_setsMade;
        }
        m_pool.insert(m_pool.begin(), set);
        // At most kScratchPool sets, and the spare ones within kScratchPoolPixels together.
        long long pixels = 0;
        std::size_t keep = 0;
        for (; keep < m_pool.size() && keep < kScratchPool; ++keep) {
            pixels += static_cast<long long>(m_pool[keep]->width) * m_pool[keep]->height;
            if (keep > 0 && pixels > kScratchPoolPixels) break;
        }
        m_pool.resize(keep);
        fresh = true;
    }
    ScratchSet& set = *m_pool.front();
    if (m_infoOfLayer && !set.info) set.info = bufferTemp::makeTarget(set.width, set.height);
    // The layer's region goes into the other of two targets each segment: the copy need not
    // wait for the last segment's passes that still read the one before.
    if (!set.layerColourSpare)
        set.layerColourSpare = bufferTemp::makeTarget(set.width, set.height, false, platform::TextureWrap::Repeat);
    if (set.layerColourSpare) std::swap(set.layerColour, set.layerColourSpare);
    c.texCopy = set.colour;
    c.texCopyHeight = set.height_;
    c.colorPaper = set.layerColour;
    c.rt.resize(4);
    c.mrt.resize(4);
    for (std::size_t i = 0; i < 4; ++i) c.rt[i] = c.mrt[i] = set.rt[i];
    c.m_paperInfo_copy = m_infoOfLayer ? set.info : nullptr;
    m_pongColour = set.pongColour;
    m_pongInfo = set.pongInfo;
    m_scratchW = set.width;
    m_scratchH = set.height;
    if (!set.colour || !set.height_ || !set.layerColour || !set.rt[0] || !set.rt[1] || !set.rt[2] || !set.rt[3]) {
        // A target the GPU could not make: the segment has nothing to draw into.
        c.rt.clear();
        m_pool.erase(m_pool.begin());
        return false;
    }
    return fresh || !sameSize;
}

bool DabRenderer::takePong() {
    ScratchSet* set = m_corner && !m_pool.empty() ? m_pool.front().get() : nullptr;
    if (!m_pongColour) {
        m_pongColour = bufferTemp::makeTarget(m_scratchW, m_scratchH);
        if (set) set->pongColour = m_pongColour;
    }
    if (m_infoOfLayer && !m_pongInfo) {
        m_pongInfo = bufferTemp::makeTarget(m_scratchW, m_scratchH);
        if (set) set->pongInfo = m_pongInfo;
    }
    return m_pongColour && (!m_infoOfLayer || m_pongInfo);
}

const platform::Texture* DabRenderer::resultColour() const {
    return m_resultColour ? m_resultColour : m_canvas.texCopy.get();
}

const platform::Texture* DabRenderer::resultInfo() const {
    return m_resultInfo ? m_resultInfo : m_canvas.m_paperInfo_copy.get();
}

void DabRenderer::resetLayerUv() {
    if (!m_canvas.layerMaterial) return;
    m_canvas.layerMaterial->setVector("uv", {1, 1, 0, 0});
    m_canvas.layerMaterial->setVector("uv_rect", {0, 0, 1, 1});
}

// [SECTION] Brush values on the dab material and the kernels ---------------------------------

namespace {

// The values the dab material and the kernels take alike (Material and ComputeProgram share
// these setters).
template <class Target>
void pushSharedBrushValues(Target& t, const BrushValues& b) {
    t.setInt("_paintType", b.coverMode);
    t.setInt("thicknessType", b.thicknessType);
    t.setFloat("_paintTypeRate", b.coverRate);
    t.setFloat("_metallic", b.metallic);
    t.setFloat("_ambient_occlusion", b.ambientOcclusion);
    t.setFloat("_smoothess", b.smoothness);
    t.setFloat("_paintBody", b.paintBody);
    t.setInt("m_renderType", b.renderType);
    t.setInt(kDabToolProperty, b.dabTool);
    t.setInt("m_shapeType", b.shapeType);
    t.setFloat("_paint_pressure", b.paintPressure);
    t.setInt("_canvas_type", b.canvasType);
    t.setFloat("_diluteRate", b.diluteRate);
    t.setInt("m_pressuredShape", b.pressuredShape);
    t.setInt("m_pressuredGrain", b.pressuredGrain);
    t.setInt("m_pressuredPaint", b.pressuredPaint);
    t.setInt("m_pressuredColor", 0);
    t.setInt("m_paperType", 0);
    t.setInt("m_layerRenderType", b.layerRenderType);
    t.setFloat("m_rate", 0.7f);
    t.setFloat("_thicknessRate", b.thicknessRate);
    t.setFloat("m_blendRate", b.blendRate);
    t.setInt("m_blendType", b.blendType);
    // The smudge tool scrapes the paint along; a brush that is not washed lays what it carries
    // and then its own colour.
    t.setInt("m_smudge", b.smudge ? 1 : 0);
    const Color brushColour =
        b.washBrush || b.smudge ? Color{0, 0, 0, 0} : Color{b.colour.r, b.colour.g, b.colour.b, 1};
    t.setVector("m_brushColour", {brushColour.r, brushColour.g, brushColour.b, brushColour.a});
}

}  // namespace

void DabRenderer::pushKernelValues(const BrushValues& b) {
    if (!m_canvas.kernels) return;
    platform::ComputeProgram& s = *m_canvas.kernels;
    pushSharedBrushValues(s, b);
    s.setInt("m_useHeightMap", b.kernelPaintModel);
    s.setFloat("m_useHeightMapDraw", b.kernelUseHeightMapDraw);
    s.setFloat("m_spend", b.spend);
    s.setFloat("grainLight", b.grainLight);
    s.setFloat("m_blendRate", b.blendRate);
}

// [SECTION] Stroke start ---------------------------------------------------------------------

void DabRenderer::beginStroke(const BrushValues& b, float x, float y) {
    DabCanvas& c = m_canvas;
    m_strokeOpen = true;
    if (c.fill) {
        c.fill->setColor("_Color", b.colour);
        setMode(*c.fill, FillMode::Fill);
    }
    if (b.smudge) {
        // The smudge tool loads the brush with the paint under its start.
        DrawLayer* layerNow = current();
        if (c.kernels && c.layerKernel >= 0 && layerNow) {
            const int k = c.layerKernel;
            const int box = (b.pickUpSize / 32) * 32 + 32;
            platform::ComputeProgram& s = *c.kernels;
            s.setInt("_paintType", modeValue(CoverMode::Overlay));
            s.setInt("thicknessType", 3);
            s.setInt(kDabToolProperty, -1);
            s.setTexture(k, "out_1", c.colorBuffer);
            s.setTexture(k, "paperColor", layerNow->layer);
            s.setTexture(k, "data", layerNow->data);
            s.setTexture(k, "heightMap_background", layerNow->data);
            s.setTexture(k, "heightMap_background_old", layerNow->info);
            s.setTexture(k, "out_data", c.texture_t);
            s.setTexture(k, "out_info", c.m_paperInfo);
            s.setInt("_X", integerPart(x) - box / 2);
            s.setInt("_Y", integerPart(y) - box / 2);
            s.setInt("_XT", box);
            s.setInt("_YT", box);
            s.dispatch(k, 7, 7, 1);
        }
    } else if (b.washBrush && c.colorBuffer && c.fill) {
        gpu::blit(c.unit.get(), *c.colorBuffer, c.fill.get());
    }
    if (c.layerMaterial && c.m_colorBuffer)
        blitInMode(c.colorBuffer.get(), *c.m_colorBuffer, *c.layerMaterial, LayerMode::Copy);
}

// [SECTION] Dab-material segment: preparation, dabs ------------------------------------------

void DabRenderer::beginSegment(const WorkRegion& r, const BrushValues& b, float a, int margin) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    m_pending.clear();
    m_segmentDabs = 0;
    m_resultColour = nullptr;
    m_resultInfo = nullptr;
    if (!c.dab || !layerNow) return;
    platform::Material& mat = *c.dab;
    // Every painter's sheet keeps the paint's gloss and metal in the layer's info, so that each
    // preset shows as itself; a brush preview's canvas has no info of its layer.
    m_infoOfLayer = !b.preview;
    m_diluteRate = b.diluteRate;
    m_eraser = b.eraser;

    // The work-region targets: a region of another size starts them as new targets would be.
    if (takeScratch(r.w, r.h)) {
        if (m_corner) {
            // A pooled set's corner holds another segment's passes; a new target's is blank.
            for (RenderTarget* t : {c.rt[2].get(), c.rt[3].get()}) fillTarget(t, Color{0, 0, 0, 0}, m_corner);
        }
        if (c.layerMaterial && c.rt[1]) {
            c.layerMaterial->setFloat("m_a", a);
            blitInMode(c.m_colorBuffer.get(), *c.rt[1], *c.layerMaterial, LayerMode::Copy, m_corner);
        }
        fillTarget(c.rt[0].get(), kBlankColour, m_corner);
    }
    if (c.rt.size() < 4) return;
    // The brush's textures and rates, every segment: a brush changed since the last one takes
    // effect at once, whatever the size of the region.
    mat.setTexture("heightMapPaper", c.paper);
    mat.setTexture("_Shape", c.shape);
    mat.setTexture("_Grain", c.grain);
    mat.setTexture("paint_grain", c.paintStroke);
    mat.setFloat("m_heightMapRate", a * b.heightMapRate * b.thickness);
    mat.setTexture("m_colorBlend", c.colourLookup);
    mat.setFloat("m_colorRate", b.colourRate);
    mat.setFloat("m_rate_a", b.rateA);
    mat.setFloat("m_rate_b", b.rateB);
    mat.setFloat("m_rate_width", b.rateWidth);
    mat.setFloat("grainLight", b.grainLight);
    mat.setFloat("m_spend", b.spend);
    mat.setFloat("m_pixcelSize", 1.0f / static_cast<float>(margin));
    mat.setVector("m_regionSize", {static_cast<float>(r.w), static_cast<float>(r.h), 0, 0});

    if (m_infoOfLayer && !c.m_paperInfo_copy) c.m_paperInfo_copy = bufferTemp::makeTarget(r.w, r.h);
    mat.setTexture("paperColor", b.canvasType <= 1 ? c.colorPaper : c.m_paperInfo_copy);
    mat.setTexture("texture_color", c.colorBuffer);
    mat.setTexture("m_paperInfo_t", c.m_paperInfo_t);
    if (c.layerMaterial) c.layerMaterial->setInt("_paintType", b.layerCoverMode);

    // The segment's first pass reads the colour, info and height so far straight from the
    // canvas's targets at the region's place; later passes read the work-region targets the pass
    // before wrote (see flushDabs).
    m_region = r;
    copyRegion(layerNow->layer.get(), r.x, r.y, r.w, r.h, c.colorPaper.get(), 0, 0);
    mat.setTexture("_BackTex", b.eraser ? layerNow->layer : c.tempBuffer);
    mat.setTexture("heightMap_background", layerNow->data);
    mat.setTexture("layerInfo", m_infoOfLayer ? layerNow->info : layerNow->layer);
    mat.setVector("m_soFarAt", {static_cast<float>(r.x), static_cast<float>(r.y), 0, 0});
    m_readsCopies = false;
    m_soFar = SoFar::Canvas;
    if (m_copiedSegments) copyRegionInputs();

    mat.setTexture("heightMap_background_old", c.tempBufferHeight);
    // Where the region lies on the canvas: the dabs read the canvas-size targets (the height at
    // the stroke start, the wetness) at their own pixel through it.
    if (c.width > 0 && c.height > 0) {
        const float fw = static_cast<float>(c.width), fh = static_cast<float>(c.height);
        mat.setVector("ui_rect", {static_cast<float>(r.x) / fw, static_cast<float>(r.y) / fh,
                                  static_cast<float>(r.w) / fw, static_cast<float>(r.h) / fh});
    }
    pushSharedBrushValues(mat, b);
    mat.setInt("m_useHeightMap", b.paintModel);
    mat.setFloat("m_useHeightMapDraw", b.useHeightMapDraw);
    // The layer's mirror holds its colour at the stroke start (the eraser writes the layer itself).
    mat.setTexture("m_strokeStartColour", c.layer);
}

void DabRenderer::readFromCopies() {
    DabCanvas& c = m_canvas;
    if (!c.dab) return;
    platform::Material& mat = *c.dab;
    mat.setTexture("_BackTex", c.texCopy);
    mat.setTexture("heightMap_background", c.texCopyHeight);
    mat.setTexture("layerInfo", m_infoOfLayer ? c.m_paperInfo_copy : c.colorPaper);
    mat.setVector("m_soFarAt", {0, 0, 0, 0});
    m_readsCopies = true;
    m_soFar = SoFar::Copies;
}

void DabRenderer::readFrom(const std::shared_ptr<RenderTarget>& colour, const std::shared_ptr<RenderTarget>& info,
                           const std::shared_ptr<RenderTarget>& height) {
    DabCanvas& c = m_canvas;
    if (!c.dab) return;
    platform::Material& mat = *c.dab;
    mat.setTexture("_BackTex", colour);
    mat.setTexture("heightMap_background", height);
    // Without the layer's info the passes read the layer's colour there, as from the copies.
    mat.setTexture("layerInfo", m_infoOfLayer ? info : c.colorPaper);
    mat.setVector("m_soFarAt", {0, 0, 0, 0});
    m_readsCopies = true;
}

// The region's colour, info and height copied into the work region, where the passes read them
// from then on: for a segment without a dab, whose write-back then writes what the region held.
void DabRenderer::copyRegionInputs() {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    if (!layerNow) return;
    const WorkRegion& r = m_region;
    copyRegion(m_eraser ? layerNow->layer.get() : c.tempBuffer.get(), r.x, r.y, r.w, r.h, c.texCopy.get(), 0, 0);
    if (m_infoOfLayer) copyRegion(layerNow->info.get(), r.x, r.y, r.w, r.h, c.m_paperInfo_copy.get(), 0, 0);
    copyRegion(layerNow->data.get(), r.x, r.y, r.w, r.h, c.texCopyHeight.get(), 0, 0);
    readFromCopies();
}

void DabRenderer::drawDab(const Dab& dab) {
    m_pending.push_back(dab);
    if (static_cast<int>(m_pending.size()) >= kDabBatch) flushDabs();
}

void DabRenderer::drawDabs(std::span<const Dab> dabs) {
    for (const Dab& d : dabs) drawDab(d);
}

// The dabs gathered so far, laid in one pass: each pixel runs them in order, as one pass per
// dab with the copies between them would (a dab reads only its own pixel of what dabs change).
// The single-dab values hold the last dab, as they would after a pass per dab.
void DabRenderer::flushDabs(bool last) {
    DabCanvas& c = m_canvas;
    if (m_pending.empty() || !c.dab || c.rt.size() < 4 || !c.rt[0]) {
        m_pending.clear();
        return;
    }
    platform::Material& mat = *c.dab;
    const int count = static_cast<int>(m_pending.size());
    // The first five dabs of a segment have their height thinned when the paint is diluted.
    const float thin = (1 - m_diluteRate) * 0.5f;
    const int thinCount = m_diluteRate > 0 ? std::clamp(5 - m_segmentDabs, 0, count) : 0;
    RenderTarget* outputs[4] = {c.mrt[0].get(), c.mrt[1].get(), c.mrt[2].get(), c.mrt[3].get()};
    auto setSingle = [&](const Dab& d) {
        mat.setFloat("_X", d.rect[0]);
        mat.setFloat("_Y", d.rect[1]);
        mat.setFloat("_XT", d.rect[2]);
        mat.setFloat("_YT", d.rect[3]);
        mat.setFloatArray("m_addr", std::vector<float>(d.addr, d.addr + 20));
        mat.setFloat("m_a", d.amount);
        mat.setFloat("m_heightMapRate", d.heightRate);
        mat.setFloat("m_travel", d.travel);
    };

    if (m_onePassPerDab) {
        mat.setInt("m_dabCount", 0);
        mat.setInt("m_dabThinCount", 0);
        for (int i = 0; i < count; ++i) {
            setSingle(m_pending[static_cast<std::size_t>(i)]);
            gpu::blitMulti(c.unit.get(), outputs, mat, m_corner);
            readFromCopies();
            copyCorner(c.rt[0].get(), c.texCopy.get());
            if (i < thinCount && c.fill && c.texCopyHeight) {
                c.fill->setFloat("m_rate", thin);
                blitInMode(c.rt[2].get(), *c.texCopyHeight, *c.fill, FillMode::ThinHeight, m_corner);
            } else {
                copyCorner(c.rt[2].get(), c.texCopyHeight.get());
            }
            if (m_infoOfLayer) copyCorner(c.rt[1].get(), c.m_paperInfo_copy.get());
        }
        m_segmentDabs += count;
        m_pending.clear();
        return;
    }

    std::vector<float> rects(static_cast<std::size_t>(kDabBatch) * 4, 0.0f);
    std::vector<float> addrs(static_cast<std::size_t>(kDabBatch) * 20, 0.0f);
    std::vector<float> amounts(static_cast<std::size_t>(kDabBatch) * 2, 0.0f);
    std::vector<float> travels(static_cast<std::size_t>(kDabBatch), 0.0f);
    // The cosine and sine of each dab's shape, bristle and grain angles (degrees in its block),
    // which the material would otherwise work out again at every pixel.
    std::vector<float> turns(static_cast<std::size_t>(kDabBatch) * 6, 0.0f);
    for (int i = 0; i < count; ++i) {
        const Dab& d = m_pending[static_cast<std::size_t>(i)];
        std::copy(d.rect, d.rect + 4, rects.begin() + i * 4);
        std::copy(d.addr, d.addr + 20, addrs.begin() + i * 20);
        amounts[static_cast<std::size_t>(i) * 2] = d.amount;
        amounts[static_cast<std::size_t>(i) * 2 + 1] = d.heightRate;
        travels[static_cast<std::size_t>(i)] = d.travel;
        const float angles[3] = {d.addr[4], d.addr[8], d.addr[0]};
        for (int k = 0; k < 3; ++k) {
            const float a = angles[k] * (std::numbers::pi_v<float> / 180.0f);
            turns[static_cast<std::size_t>(i * 6 + k * 2)] = std::cos(a);
            turns[static_cast<std::size_t>(i * 6 + k * 2 + 1)] = std::sin(a);
        }
    }
    setSingle(m_pending.back());
    mat.setInt("m_dabCount", count);
    mat.setFloatArray("m_dabRect", std::move(rects));
    mat.setFloatArray("m_dabAddr", std::move(addrs));
    mat.setFloatArray("m_dabAmount", std::move(amounts));
    mat.setFloatArray("m_dabTravel", std::move(travels));
    mat.setFloatArray("m_dabTurn", std::move(turns));
    mat.setFloat("m_dabThin", thin);
    mat.setInt("m_dabThinCount", thinCount);

    // A pass after one that wrote rt[0..2] reads them and writes the pong colour and info and
    // texCopyHeight; any other writes rt[0..2]. A segment's only pass reads the height so far
    // from the layer, so it too writes the height straight into texCopyHeight, where the
    // write-back and the stroke end read it.
    const bool toPong = m_soFar == SoFar::Targets;
    if (toPong) {
        outputs[0] = m_pongColour.get();
        if (m_infoOfLayer) outputs[1] = m_pongInfo.get();
    }
    const bool heightInPlace = c.texCopyHeight && (toPong || (last && m_soFar == SoFar::Canvas));
    if (heightInPlace) outputs[2] = c.texCopyHeight.get();
    gpu::blitMulti(c.unit.get(), outputs, mat, m_corner);
    m_segmentDabs += count;
    m_pending.clear();

    if (last) {
        // The write-back and the region composite read the colour and info where the pass left
        // them; the height goes where the stroke end reads it.
        m_resultColour = outputs[0];
        m_resultInfo = outputs[1];
        readFromCopies();
        if (heightInPlace) return;
        if (m_copiedSegments) {
            copyCorner(c.rt[2].get(), c.texCopyHeight.get());
            return;
        }
        // rt[2] holds the height: it becomes texCopyHeight, and the other target rt[2].
        std::swap(c.texCopyHeight, c.rt[2]);
        c.mrt[2] = c.rt[2];
        if (m_corner && !m_pool.empty()) {
            ScratchSet& set = *m_pool.front();
            set.height_ = c.texCopyHeight;
            set.rt[2] = c.rt[2];
        }
        return;
    }
    // The next pass builds on this one: from the targets it wrote, or, for segments made with
    // copies between their passes, from the work-region copies.
    if (m_copiedSegments || (!toPong && !takePong())) {
        if (!heightInPlace) copyCorner(c.rt[2].get(), c.texCopyHeight.get());
        copyCorner(outputs[0], c.texCopy.get());
        if (m_infoOfLayer) copyCorner(outputs[1], c.m_paperInfo_copy.get());
        readFromCopies();
    } else if (toPong) {
        readFrom(m_pongColour, m_pongInfo, c.texCopyHeight);
        m_soFar = SoFar::Pong;
    } else {
        readFrom(c.rt[0], c.rt[1], c.rt[2]);
        m_soFar = SoFar::Targets;
    }
}

// [SECTION] Dab-material segment: write-back, height step, region composite ------------------

void DabRenderer::endSegment(const WorkRegion& r, const BrushValues& b, float tx, float ty) {
    DabCanvas& c = m_canvas;
    const bool ready = current() && c.layerMaterial && c.rt.size() >= 4 && c.rt[0];
    // The pick-up reads the layer, the brush's load and the height at the stroke start, none of
    // which the segment's passes write unless the eraser writes the layer: it goes to the device
    // before the last dab pass, so that the write-back's wait for the dabs covers it too and its
    // copy at the end waits for nothing. The layer material is left as the pick-up after the
    // region composite leaves it.
    const bool pickFirst = ready && !m_eraser && !m_copiedSegments && pickUpBox(b.pickUpSize, tx, ty).onCanvas();
    bool picked = pickFirst && pickUpPass(b.pickUpSize, tx, ty, b.pickUpRatio);
    flushDabs(true);
    if (!ready) return;
    if (!m_readsCopies) copyRegionInputs();
    writeBack(r);
    if (m_layerChanged) m_layerChanged(r);
    heightStep(r, b.brushCoverMode);
    c.layerMaterial->setInt("_paintType", modeValue(CoverMode::Overlay));
    m_heightShown = false;
    regionComposite(r, b, [&] {
        if (!pickFirst) picked = pickUpPass(b.pickUpSize, tx, ty, b.pickUpRatio);
    });
    if (picked && pickFirst) {
        c.layerMaterial->setTexture("_MainTexLayer", c.colorBuffer);
        c.layerMaterial->setTexture("heightMap", c.tempBufferHeight);
    }
    resetLayerUv();
    if (!m_heightShown) copyRegion(c.tex_t.get(), r.x, r.y, r.w, r.h, c.texture_t.get(), r.x, r.y);
    if (picked) pickUpCopy();
    if (c.paperMaterial) {
        c.paperMaterial->setTexture("_tex", c.tex_t);
        c.paperMaterial->setTexture("_paint", c.m_paperInfo);
    }
}

// The region's colour, info, wetness and height go back to the canvas, leaving the two-pixel
// band at the low edges.
void DabRenderer::writeBack(const WorkRegion& r) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    const int bw = r.w - 2, bh = r.h - 2;
    const platform::Texture* colour = resultColour();
    const platform::Texture* info = resultInfo();
    copyRegion(colour, 2, 2, bw, bh, m_eraser ? layerNow->layer.get() : c.tempBuffer.get(), r.x + 2, r.y + 2);
    if (m_infoOfLayer) copyRegion(info, 2, 2, bw, bh, layerNow->info.get(), r.x + 2, r.y + 2);
    copyRegion(c.rt[3].get(), 2, 2, bw, bh, c.m_paperInfo_t.get(), r.x + 2, r.y + 2);
    copyRegion(c.texCopyHeight.get(), 2, 2, bw, bh, layerNow->data.get(), r.x + 2, r.y + 2);
}

// The stroke's composite height. Outside the work region the two composite heights are equal,
// so the pass is limited to the region: a segment costs the same on any canvas size.
void DabRenderer::heightStep(const WorkRegion& r, int brushCoverMode) {
    DabCanvas& c = m_canvas;
    platform::Material& L = *c.layerMaterial;
    gpu::setScissor(platform::PixelRect{r.x, r.y, r.w, r.h});
    if (brushCoverMode == modeValue(CoverMode::Overlap)) {
        L.setTexture("_MainTexLayer", c.texture_t);
        L.setTexture("heightMap", c.layer);
        L.setVector("uv", {1, 1, 0, 0});
        if (c.tex_t) blitInMode(c.buffer_layer.get(), *c.tex_t, L, LayerMode::OverlapHeight);
        gpu::setScissor(std::nullopt);
        copyRegion(c.tex_t.get(), r.x, r.y, r.w, r.h, c.texCopyHeight.get(), 0, 0);
    } else if (c.tex_t && compositeStack().empty()) {
        // With layers to composite, the region composite writes the whole region of tex_t.
        blitInMode(c.texture_t.get(), *c.tex_t, L, LayerMode::Copy);
    }
    gpu::setScissor(std::nullopt);
}

// Region composite of height, info and colour, the stroke shown merged into the current layer:
// the merge first (into rt[3], or colorPaper for the eraser), then the layers in
// passes of kCompositeLayers, each pass's results copied into the regions of texture, tex_t and
// m_paperInfo, where the next pass goes on from them.
void DabRenderer::regionComposite(const WorkRegion& r, const BrushValues& b,
                                  const std::function<void()>& beforeCopies) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    platform::Material& L = *c.layerMaterial;
    const float fw = static_cast<float>(c.width), fh = static_cast<float>(c.height);
    const Vec4 regionUv{static_cast<float>(r.x) / fw, static_cast<float>(r.y) / fh, static_cast<float>(r.w) / fw,
                        static_cast<float>(r.h) / fh};
    const bool merged = layerNow->layer && c.colorPaper;
    RenderTarget* mergedColour = c.colorPaper.get();
    if (merged) {
        // colorPaper still holds the layer's region of the segment start, unless the eraser
        // wrote the layer since: then the region is copied again. The merge goes into rt[3],
        // free once the write-back has taken the wetness, so no copy stands between the dabs'
        // write-back and the composite's passes.
        std::shared_ptr<RenderTarget> layerRegion = c.colorPaper;
        if (m_eraser || !c.rt[3]) {
            copyRegion(layerNow->layer.get(), r.x, r.y, r.w, r.h, c.rt[2].get(), 0, 0);
            layerRegion = c.rt[2];
        } else {
            mergedColour = c.rt[3].get();
        }
        L.setFloat("m_a", b.coverRate);
        L.setInt("_paintType", b.layerCoverMode);
        L.setTexture("_MainTexLayer", layerRegion);
        L.setTexture("heightMap", c.texCopyHeight);
        L.setVector("uv", {1, 1, 0, 0});
        setMode(L, LayerMode::Blend);
        const platform::Texture* colour = resultColour();
        if (mergedColour) gpu::blit(colour, *mergedColour, &L, m_corner);
        L.setFloat("m_a", 1);
        L.setInt("_paintType", modeValue(CoverMode::Overlay));
        L.setTexture("heightMap", nullptr);
    }
    std::vector<const DrawLayer*> stack;
    int currentInStack = -1;
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
        const DrawLayer* l = c.layers[i].get();
        if (l && !l->hasStorage()) l = blankLayer();
        if (!l) continue;
        if (static_cast<int>(i) == c.currentLayer) currentInStack = static_cast<int>(stack.size());
        stack.push_back(l);
    }
    if (stack.empty()) {
        fillTarget(c.rt[0].get(), c.paperColour, m_corner);
        beforeCopies();
        copyRegion(c.rt[0].get(), 0, 0, r.w, r.h, c.texture.get(), r.x, r.y);
    }
    const CompositeAccumulators sofar{c.texture, c.tex_t, c.m_paperInfo};
    RenderTarget* outputs[3] = {c.rt[0].get(), c.rt[2].get(), c.rt[1].get()};
    L.setVector("uv_rect", regionUv);
    L.setVector("uv", {1, 1, 0, 0});
    if (!m_copiedSegments && !stack.empty() && stack.size() <= static_cast<std::size_t>(kCompositeLayers) &&
        c.texture && c.tex_t && c.m_paperInfo && c.texture_t) {
        // One pass does it all: it writes the region of the canvas's targets itself, the second
        // height into texture_t as well, with no copies after it.
        RenderTarget* shown[4] = {c.texture.get(), c.tex_t.get(), c.m_paperInfo.get(), c.texture_t.get()};
        const int mergedHere = merged ? currentInStack : -1;
        compositeLayersPass(L, stack, nullptr, c.paperColour, mergedHere, mergedHere >= 0 ? mergedColour : nullptr,
                            shown, platform::PixelRect{r.x, r.y, r.w, r.h}, r.x, r.y);
        beforeCopies();
        m_heightShown = true;
        return;
    }
    for (std::size_t first = 0; first < stack.size(); first += kCompositeLayers) {
        const std::size_t count = std::min<std::size_t>(kCompositeLayers, stack.size() - first);
        const int mergedHere =
            merged && currentInStack >= static_cast<int>(first) && currentInStack < static_cast<int>(first + count)
                ? currentInStack - static_cast<int>(first)
                : -1;
        compositeLayersPass(L, std::span(stack).subspan(first, count), first > 0 ? &sofar : nullptr, c.paperColour,
                            mergedHere, mergedHere >= 0 ? mergedColour : nullptr, outputs, m_corner);
        if (first + count >= stack.size()) beforeCopies();
        copyRegion(c.rt[0].get(), 0, 0, r.w, r.h, c.texture.get(), r.x, r.y);
        copyRegion(c.rt[2].get(), 0, 0, r.w, r.h, c.tex_t.get(), r.x, r.y);
        copyRegion(c.rt[1].get(), 0, 0, r.w, r.h, c.m_paperInfo.get(), r.x, r.y);
    }
}

// [SECTION] Brush pick-up --------------------------------------------------------------------

// The brush takes up paint in a square of the given size around (tx, ty).
void DabRenderer::pickUp(int size, float tx, float ty, float ratio) {
    if (pickUpPass(size, tx, ty, ratio)) pickUpCopy();
}

DabRenderer::PickUpBox DabRenderer::pickUpBox(int size, float tx, float ty) const {
    const float fw = static_cast<float>(m_canvas.width), fh = static_cast<float>(m_canvas.height);
    PickUpBox box;
    box.x = static_cast<float>(std::max(integerPart(tx - static_cast<float>(size / 2)), 0));
    box.y = static_cast<float>(std::max(integerPart(ty - static_cast<float>(size / 2)), 0));
    box.w = box.x + static_cast<float>(size) > fw ? fw - box.x - 1 : static_cast<float>(size);
    box.h = box.y + static_cast<float>(size) > fh ? fh - box.y - 1 : static_cast<float>(size);
    return box;
}

bool DabRenderer::pickUpPass(int size, float tx, float ty, float ratio) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    if (!c.layerMaterial || !layerNow || !c.colorBuffer || !c.m_colorBuffer) return false;
    platform::Material& L = *c.layerMaterial;
    const float fw = static_cast<float>(c.width), fh = static_cast<float>(c.height);
    const PickUpBox box = pickUpBox(size, tx, ty);
    if (box.onCanvas()) L.setTexture("_MainTexLayer", c.colorBuffer);
    L.setFloat("m_a", ratio);
    L.setTexture("heightMap", c.tempBufferHeight);
    L.setVector("uv_rect", {box.x / fw, box.y / fh, box.w / fw, box.h / fh});
    blitInMode(layerNow->layer.get(), *c.m_colorBuffer, L, LayerMode::PickUp);
    L.setFloat("m_a", 1);
    resetLayerUv();
    return true;
}

// Both brush buffers end with the new load: a copy, not two copy passes.
void DabRenderer::pickUpCopy() { copyWhole(m_canvas.m_colorBuffer.get(), m_canvas.colorBuffer.get()); }

// [SECTION] Compute segment ------------------------------------------------------------------

void DabRenderer::beginComputeSegment(const BrushValues& b) {
    if (!m_canvas.kernels) return;
    platform::ComputeProgram& s = *m_canvas.kernels;
    // The values the dab material takes alike, from the same place.
    pushSharedBrushValues(s, b);
    s.setInt(kDabToolProperty, b.dabTool);
    s.setFloat("m_rate", 0.7f);
    s.setFloat("_diluteRate", b.presetDiluteRate);
    s.setFloat("_paint_pressure", b.kernelPaintPressure);
    // What the dab material takes in of the wet paint under the tip, the kernels take too.
    s.setFloat("m_blendRate", b.blendRate);
    s.setFloat("m_spend", b.spend);
    s.setFloat("grainLight", b.grainLight);
}

void DabRenderer::drawComputeDab(const ComputeDab& d, const BrushValues& b) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    if (!c.kernels || c.drawKernel < 0 || !layerNow) return;
    const int k = c.drawKernel;
    platform::ComputeProgram& s = *c.kernels;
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
    s.setFloat("m_a", d.amount);
    s.setFloat("m_heightMapRate", d.heightRate);
    s.setFloat("m_blendRate", d.blendRate);
    s.setFloat("m_travel", d.travel);
    if (c.dab) {
        c.dab->setFloatArray("m_addr", std::vector<float>(d.addr, d.addr + 20));
        c.dab->setFloat("m_blendRate", d.blendRate);
    }
    s.setTexture(k, "heightMap_background_old", c.tempBufferHeight);
    s.setTexture(k, "heightMapPaper", c.paper);
    const std::shared_ptr<RenderTarget>& back = b.anyTool ? c.m_paperInfo_bak : c.layer;
    s.setTexture(k, "_BackTex", back);
    s.setTexture(k, "out_1", back);
    s.setTexture(k, "heightMap_background", layerNow->data);
    s.setTexture(k, "out_data", layerNow->data);
    s.setTexture(k, "paperColor", layerNow->info);
    s.setTexture(k, "out_info", layerNow->info);
    s.setTexture(k, "m_paperInfo_t", c.m_paperInfo_t);
    s.setTexture(k, "out_2", c.m_paperInfo_t);
    s.setTexture(k, "data", layerNow->layer);
    s.setTexture(k, "out_color", c.colorBuffer);
    s.setTexture(k, "m_colorBlend", c.colourLookup);
    s.setFloat("m_rate_width", b.kernelPickUpRatio);
    s.setInt("_X", d.x - half);
    s.setInt("_Y", d.y - half);
    s.setInt("_XT", d.box);
    s.setInt("_YT", d.box);
    s.dispatch(k, d.box / 32, d.box / 32, 1);
    if (m_layerChanged) m_layerChanged({d.x - half, d.y - half, d.box, d.box});
}

void DabRenderer::endComputeSegment(int g, int pickUpBox, const BrushValues& b, float tx, float ty) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    if (c.kernels && layerNow && c.layerKernel >= 0) {
        platform::ComputeProgram& s = *c.kernels;
        const int k = c.layerKernel;
        if (!b.anyTool) {
            s.setTexture(k, "paperColor", c.layer);
            s.setTexture(k, "m_colorBlend", c.colourLookup);
            s.setTexture(k, "_BackTex", layerNow->layer);
            s.setTexture(k, "out_1", c.m_paperInfo_bak);
            s.setTexture(k, "data", layerNow->data);
            s.setTexture(k, "heightMap_background", layerNow->data);
            s.setTexture(k, "heightMap_background_old", layerNow->info);
            s.setTexture(k, "out_data", c.texture_t);
            s.setTexture(k, "out_info", c.m_paperInfo);
            s.setFloat("m_a", b.kernelLayerCoverRate);
            s.setInt("_paintType", b.kernelLayerCoverMode);
            s.setInt("thicknessType", 0);
            s.setInt(kDabToolProperty, -1);
            s.dispatch(k, g, g, 1);
        }
        s.setFloat("m_a", 1);
        s.setInt("_paintType", modeValue(CoverMode::Overlay));
        s.setInt("thicknessType", 1);
        const Color paper = c.paperColour;
        s.setVector("_Color", {paper.r, paper.g, paper.b, paper.a});
        s.setTexture(k, "heightMap_background", c.texture_t);
        s.setTexture(k, "out_data", c.texture_t);
        s.setTexture(k, "out_info", c.m_paperInfo);
        s.setTexture(k, "_BackTex", c.texture);
        s.setTexture(k, "out_1", c.texture);
        if (c.putLayerKernel >= 0) {
            s.setTexture(c.putLayerKernel, "data", layerNow->data);
            s.setTexture(c.putLayerKernel, "out_data", layerNow->data);
            s.setFloat("m_rate", (1 - b.diluteRate) * 0.2f);
            s.dispatch(c.putLayerKernel, g, g, 1);
        }
        // The kernel's tool slot names the layer it composites here.
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            const DrawLayer& l = *c.layers[i];
            s.setTexture(k, "paperColor", static_cast<int>(i) == c.currentLayer ? c.m_paperInfo_bak : l.layer);
            s.setTexture(k, "data", l.data);
            s.setTexture(k, "heightMap_background_old", l.info);
            s.setInt(kDabToolProperty, static_cast<int>(i));
            s.dispatch(k, g, g, 1);
        }
    }
    pickUp(pickUpBox, tx, ty, b.pickUpRatio);
    if (c.paperMaterial) {
        c.paperMaterial->setTexture("_tex", c.texture_t);
        c.paperMaterial->setTexture("_paint", c.m_paperInfo);
        c.paperMaterial->setTexture("_Texture2D", c.texture);
    }
}

// [SECTION] Stroke end, the layer composite and the full recomposite ------------------------------

void DabRenderer::mergeStroke(const BrushValues& b, bool compute) {
    DabCanvas& c = m_canvas;
    DrawLayer* layerNow = current();
    if (!layerNow || !c.layerMaterial) return;
    platform::Material& L = *c.layerMaterial;

    if (b.brushCoverMode == modeValue(CoverMode::Overlap)) {
        L.setTexture("_MainTexLayer", c.texture_t);
        L.setTexture("heightMap", c.texCopyHeight);
        if (c.tex_t) blitInMode(c.buffer_layer.get(), *c.tex_t, L, LayerMode::OverlapHeight);
        copyWhole(c.tex_t.get(), c.texture_t.get());
    }
    if (compute) copyWhole(c.texture_t.get(), c.tex_t.get());

    L.setInt("_paintType", b.mergeCoverMode);
    L.setFloat("m_a", b.mergeCoverRate);
    L.setTexture("_MainTexLayer", layerNow->layer);
    setMode(L, LayerMode::Blend);
    L.setTexture("heightMap", layerNow->data);
    resetLayerUv();
    if (!compute) blitThrough(c.tempBuffer.get(), c.m_paperInfo_bak.get(), &L);
    m_strokeOpen = false;
    copyWhole(c.m_paperInfo_bak.get(), layerNow->layer.get());

    fullRecomposite();

    if (c.fill) setMode(*c.fill, FillMode::Fill);
    fillTarget(c.tempBuffer.get(), kBlankColour);
    if (compute) fillTarget(c.layer.get(), kBlankColour);
    // When the stroke colour is buffer_layer's target as well, it stays blank for the next
    // stroke: nothing reads what the blank height fill would leave there.
    if (c.fill && c.buffer_layer && c.buffer_layer != c.tempBuffer)
        blitInMode(c.unit.get(), *c.buffer_layer, *c.fill, FillMode::BlankHeight);
}

namespace {

struct LayerSlot {
    std::string colour, data, info;
};

const std::array<LayerSlot, kCompositeLayers>& layerSlots() {
    static const auto slots = [] {
        std::array<LayerSlot, kCompositeLayers> named;
        for (int k = 0; k < kCompositeLayers; ++k) {
            const std::string prefix = "_Layer" + std::to_string(k);
            named[static_cast<std::size_t>(k)] = {prefix + "Color", prefix + "Data", prefix + "Info"};
        }
        return named;
    }();
    return slots;
}

}  // namespace

void compositeLayersPass(platform::Material& m, std::span<const DrawLayer* const> layers,
                         const CompositeAccumulators* from, platform::Color paper, int mergedLayer,
                         const platform::Texture* mergedColour, std::span<RenderTarget* const> outputs,
                         std::optional<platform::PixelRect> viewport, int mergedX, int mergedY) {
    const auto& slots = layerSlots();
    const std::size_t count = std::min(layers.size(), slots.size());
    setMode(m, LayerMode::Composite);
    m.setInt("m_layerCount", static_cast<int>(count));
    m.setInt("m_layerStart", from ? 0 : 1);
    m.setInt("m_mergedLayer", mergedColour ? mergedLayer : -1);
    m.setVector("m_mergedAt", {static_cast<float>(mergedX), static_cast<float>(mergedY), 0, 0});
    m.setColor("_PaperColor", paper);
    m.setTexture("_MainTexLayer", from ? from->colour : nullptr);
    m.setTexture("_AccumHeight", from ? from->height : nullptr);
    m.setTexture("_AccumInfo", from ? from->info : nullptr);
    m.setTexture("heightMap", nullptr);
    for (std::size_t k = 0; k < count; ++k) {
        m.setTexture(slots[k].colour, layers[k]->layer);
        m.setTexture(slots[k].data, layers[k]->data);
        m.setTexture(slots[k].info, layers[k]->info);
    }
    gpu::blitMulti(mergedColour, outputs, m, viewport);
    // The material must not keep a layer's target alive after the layer is released.
    for (const LayerSlot& slot : slots) {
        m.clearProperty(slot.colour);
        m.clearProperty(slot.data);
        m.clearProperty(slot.info);
    }
    m.setTexture("_MainTexLayer", nullptr);
    m.setTexture("_AccumHeight", nullptr);
    m.setTexture("_AccumInfo", nullptr);
    m.setInt("m_mergedLayer", -1);
    m.setVector("m_mergedAt", {0, 0, 0, 0});
    setMode(m, LayerMode::Blend);
}

void DabRenderer::fullRecomposite() {
    // The composite pass starts from the paper colour itself: only an empty stack needs the fill.
    if (!m_canvas.layerMaterial || compositeStack().empty()) fillTarget(m_canvas.texture.get(), m_canvas.paperColour);
    recompositeLayers();
}

// All layers in passes of kCompositeLayers. The last pass writes what is shown (texture, tex_t
// and texture_t, m_paperInfo); earlier passes alternate between that set and the scratch set
// (layer, texture_t, buffer_layer), so that no pass reads a target it writes. Each pass gives
// the bytes the loop of one colour, height and info pass per layer gives. `layer` keeps the
// current layer's mirror when one pass does it all: every caller refills it afterwards.
void DabRenderer::recompositeLayers() {
    DabCanvas& c = m_canvas;
    if (!c.layerMaterial || !c.texture || !c.texture_t || !c.tex_t || !c.layer || !c.m_paperInfo) return;
    const std::vector<const DrawLayer*> stack = compositeStack();
    if (stack.empty()) return;
    const std::size_t passes = (stack.size() + kCompositeLayers - 1) / kCompositeLayers;
    if (passes > 1 && !c.buffer_layer) {
        platform::logError("recomposite: no scratch target for ", stack.size(), " layers");
        return;
    }
    platform::Material& m = *c.layerMaterial;
    m.setVector("uv", {1, 1, 0, 0});
    m.setVector("uv_rect", {0, 0, 1, 1});
    const std::array<std::shared_ptr<RenderTarget>, 3> shown{c.texture, c.tex_t, c.m_paperInfo};
    // buffer_layer may be the stroke colour's target too: between strokes the chain uses it and
    // leaves it blank again; while a stroke holds paint there, a target made for the chain.
    const bool sharedScratch = passes > 1 && c.tempBuffer == c.buffer_layer;
    std::shared_ptr<RenderTarget> infoScratch = c.buffer_layer;
    if (sharedScratch && m_strokeOpen) {
        infoScratch = bufferTemp::makeTarget(c.buffer_layer->width(), c.buffer_layer->height());
        if (!infoScratch) {
            platform::logError("recomposite: no scratch target for ", stack.size(), " layers");
            return;
        }
    }
    const std::array<std::shared_ptr<RenderTarget>, 3> scratch{c.layer, c.texture_t, infoScratch};
    const std::array<std::shared_ptr<RenderTarget>, 3>* previous = nullptr;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        const bool toShown = (passes - 1 - pass) % 2 == 0;
        const auto& into = toShown ? shown : scratch;
        std::vector<RenderTarget*> outputs{into[0].get(), into[1].get(), into[2].get()};
        // A single pass writes the second height as well; after a chain tex_t is copied over.
        if (passes == 1) outputs.push_back(c.texture_t.get());
        CompositeAccumulators from;
        if (previous) from = {(*previous)[0], (*previous)[1], (*previous)[2]};
        const std::size_t first = pass * kCompositeLayers;
        const std::size_t count = std::min<std::size_t>(kCompositeLayers, stack.size() - first);
        compositeLayersPass(m, std::span(stack).subspan(first, count), previous ? &from : nullptr, c.paperColour, -1,
                            nullptr, outputs);
        previous = &into;
    }
    if (passes > 1) platform::copyTexture(*c.tex_t, *c.texture_t);
    if (sharedScratch && !m_strokeOpen) fillTarget(c.tempBuffer.get(), kBlankColour);
}

}  // namespace gesso
