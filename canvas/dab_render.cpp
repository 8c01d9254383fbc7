// The canvas engine's side of the GPU painting: the brush textures, the values of the brush and
// the paint preset that the passes take, and the dab renderer's hand-over (canvas/dab_renderer.h
// runs the passes themselves).
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Brush textures
//   [SECTION] Values of the brush and the paint preset
//   [SECTION] The renderer
//   [SECTION] Stroke end

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <vector>

#include "canvas/material_modes.h"
#include "platform/core/log.h"
#include "platform/gpu/gpu.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::CpuImage;
using platform::RenderTarget;

// [SECTION] Helpers --------------------------------------------------------------------------

namespace {

// Sizes below 1 are raised to 1, so newImage(0, 50) gives a 1 x 50 image. A failed creation is
// logged and returns null, which the callers test before use.
std::shared_ptr<CpuImage> newImage(int w, int h) {
    auto image = CpuImage::create(std::max(w, 1), std::max(h, 1));
    if (!image) {
        platform::logError("texture ", w, " x ", h, ": ", image.message());
        return nullptr;
    }
    return *image;
}

// A null on either side makes this a no-op, so targets that may not exist yet can be passed
// without a check.
void copyWhole(const platform::Texture* src, platform::Texture* dst) {
    if (src && dst) platform::copyTexture(*src, *dst);
}

}  // namespace

// The result points into m_paintList: it must not be kept across a change to that list. It is null
// when paint_id is negative or past the end, which the callers take as no preset chosen.
const PaintInfo* bufferTemp::selectedPaint() const {
    if (paint_id < 0 || paint_id >= static_cast<int>(m_paintList.size())) return nullptr;
    return &m_paintList[static_cast<std::size_t>(paint_id)];
}

// [SECTION] Brush textures -------------------------------------------------------------------

void bufferTemp::loadBrushTextures() {
    if (!m_fillMat) return;
    // Prepared into a 1024 x 1024 mask through the fill material, kept as a 2D texture.
    auto prepare = [&](const std::string& folder, const std::string& name, std::shared_ptr<CpuImage>& field,
                       std::string& loadedName, FillMode mode, float rate, bool readCorner) {
        const std::string resource = folder + name;
        auto image = platform::loadResourceImage(resource);
        // An image that fails to load leaves the field and its loaded name as they were, so the
        // previous mask stays in use.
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
        // Only the shape asks for this: its corner decides which of the two corner modes applies,
        // overriding the mode passed in. If the small image cannot be made, the passed mode
        // stands.
        if (readCorner) {
            std::shared_ptr<CpuImage> corner = newImage(2, 2);
            if (corner) {
                corner->readPixels(*copy, {0, 0, 2, 2}, 0, 0);
                const platform::Image& px = corner->pixels();
                // One bright value is enough, in the first channel of one pixel or the second
                // channel of its diagonal neighbour: 12 in both counts as dark, 13 in either as
                // light.
                const bool lightCorner = px.at(0, 0)[0] >= 13 || px.at(1, 1)[1] >= 13;  // 0.05 of 255
                mode = lightCorner ? FillMode::LightCornerMask : FillMode::DarkCornerMask;
            }
        }
        // The rate stays on the shared fill material after the pass, so it is set afresh for each
        // mask; other users of the material, such as backdropRefresh, set their own.
        m_fillMat->setFloat("m_rate", rate);
        blitInMode(copy.get(), *prepared, *m_fillMat, mode);
        copyWhole(prepared.get(), result.get());
        // The mask and its name change together, and only once every step has succeeded, so the
        // name tells which mask is really held.
        field = result;
        loadedName = name;
    };
    prepare("shape/", m_info.m_shapeName, m_shape, m_shapeNameLoaded, FillMode::DarkCornerMask, 1.0f, true);
    // The grain light goes in as the rate while the mask is prepared, so a later change of it
    // reaches this mask only through another load.
    prepare("grain/", m_info.m_grainName, m_grain, m_grainNameLoaded, FillMode::GrainMask, m_info.m_grainLight, false);
    prepare("grain/", m_info.m_paintName, m_paint, m_paintNameLoaded, FillMode::DarkCornerMask, 1.0f, false);
}

// For shape pressure type 3 on canvas types above 0, the camera of the object "drawItem" renders
// into m_shape_buffer. In other cases, or without that object or camera, the camera's target is
// left as it is.
void bufferTemp::useDynamicTip() {
    if (m_canvasType <= 0 || m_info.m_shapePressureType != 3) return;
    if (platform::SceneObject* drawItem = scene().find("drawItem"))
        if (auto* camera = drawItem->getComponent<platform::Camera>()) camera->setTargetTexture(m_shape_buffer);
}

// [SECTION] Values of the brush and the paint preset -----------------------------------------

void bufferTemp::pushKernelTextures() {
    if (!m_shader || draw_shader < 0) return;
    // Textures are bound to this one kernel, whereas the integers below are set on the program
    // without a kernel index. Another kernel that reads these textures needs its own bindings.
    const int k = draw_shader;
    m_shader->setTexture(k, "_Shape", m_shape);
    m_shader->setTexture(k, "_Grain", m_grain);
    m_shader->setTexture(k, "texture_color", colorBuffer);
    m_shader->setTexture(k, "color_grain", m_paint);
    m_shader->setTexture(k, "paint_grain", m_paint);
    // A missing texture gives size 0 rather than a null access.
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
    // Only the paper's size is set here; its texture is bound for each dab in drawComputeDab.
    m_shader->setInt("paper_width", size(m_paper, false));
    m_shader->setInt("paper_height", size(m_paper, true));
}

// How much of the wet paint under the tip a dab takes in: the chosen preset's pick-up ratio
// for the paint brush (thick oil takes none), the brush's when no preset is chosen.
float bufferTemp::brushBlendRate() const {
    // Tools other than the paint brush take in less the harder they press: pressure 0 gives 0.2,
    // 0.25 gives 0.15 and 1 gives 0.
    if (toolsType != kPaintTool) return (1 - pressure) * 0.2f;
    const PaintInfo* preset = selectedPaint();
    return preset ? preset->m_blendRate : m_info.y;
}

// On canvas type 2 the paint preset gives the cover mode; elsewhere the brush does, which covers
// by coverage, so that colour holds on every sheet. The chosen preset gives the metal and gloss
// (kept in the layer's info on every sheet), its body, the blend type and the pick-up ratio on
// every sheet, so that each preset paints as itself (the brush gives them only when no preset is
// chosen).
BrushValues bufferTemp::brushValues() const {
    const PaintInfo* preset = selectedPaint();
    // A default preset stands in when none is chosen, so P can be read without a null check.
    // Fields that need another fallback than the preset's default test preset or fromPreset
    // instead.
    const PaintInfo none;
    const PaintInfo& P = preset ? *preset : none;
    const data_info& B = m_info;
    const bool canvas2 = m_canvasType == 2;
    const bool fromPreset = preset != nullptr;
    BrushValues v;
    v.canvasType = m_canvasType;
    v.preview = draw_image != 0;
    v.eraser = toolsType == kEraserTool;
    v.smudge = toolsType == kSmudgeTool;
    v.anyTool = toolsType != kPaintTool;
    v.colour = m_color;
    // A washed brush has its load flooded with the plain colour in beginStroke, so
    // pushSharedBrushValues then sends a transparent brush colour. Brushes that paint from an
    // image are excluded.
    v.washBrush = B.reset_color == 1 && m_useImage == 0;

    // Only this value raises the brush's mode to at least 0: a brush mode of -1 becomes 0 here but
    // stays -1 in brushCoverMode.
    v.coverMode = canvas2 ? P._paintType : (B._paintType < 1 ? 0 : B._paintType);
    v.brushCoverMode = B._paintType;
    v.layerCoverMode = canvas2 ? P._paintType : B._paintType;
    v.coverRate = canvas2 ? P._paintTypeRate : B._paintTypeRate;
    // On canvas type 2 without a preset, the merge at the stroke end falls back to the brush's
    // mode, while layerCoverMode above takes the default preset's.
    v.mergeCoverMode = canvas2 && preset ? preset->_paintType : B._paintType;
    v.mergeCoverRate = canvas2 && preset ? preset->_paintTypeRate : B._paintTypeRate;
    v.thicknessType = thicknessType;
    v.metallic = fromPreset ? P._metallic : 0.0f;
    v.ambientOcclusion = P._ambient_occlusion;
    v.smoothness = P.m_smoothess;
    // A negative thickness rate counts as 0, so the body never falls below 1: a rate of 0.5 gives
    // 1.5 and -0.3 gives 1.
    v.paintBody = fromPreset ? 1.0f + std::max(P.thicknessRate, 0.0f) : 1.0f;
    v.renderType = P.m_renderType;
    v.paintModel = B.m_renderType == 2 ? P._paintType : B.m_paintType;
    v.kernelPaintModel = B.m_paintType;
    // The order matters: image painting and the smudge tool force type 0 before a preset or the
    // brush is asked.
    v.blendType = (m_useImage == 1 || toolsType == kSmudgeTool) ? 0 : (fromPreset ? P.m_blendType : B.m_blendType);
    // The smudge tool lays paint as the paint brush does.
    v.dabTool = toolsType == kSmudgeTool ? modeValue(DabTool::Paint) : toolsType;
    v.shapeType = B.m_shapeType;
    // With a pressure type set, canvas type 2 takes the preset's value and other sheets take 0;
    // without one the brush's own value holds on every sheet. The kernels get the fixed value
    // below instead.
    v.useHeightMapDraw = pressure_type != 0 ? (canvas2 ? P.m_useHeightMapDraw : 0.0f) : B.m_useHeightMapDraw;
    v.kernelUseHeightMapDraw = 0.15f;
    v.paintPressure = P.pressure;
    v.kernelPaintPressure = preset ? preset->pressure : 0.0f;
    v.diluteRate = B.diluteRate;
    v.presetDiluteRate = preset ? preset->diluteRate : 0.0f;
    v.pressuredShape = B.m_shapePressureType;
    v.pressuredGrain = B.m_grainPressureType;
    v.pressuredPaint = B.m_paintPressureType;
    v.layerRenderType = B.m_layerRenderType;
    v.thicknessRate = B.thicknessRate;
    v.spend = B.x * 0.1f;
    v.grainLight = B.m_grainLight;

    v.heightMapRate = m_heightMapRate;
    v.thickness = B.p;
    v.blendRate = brushBlendRate();
    v.colourRate = B.m_colorRate;
    v.rateA = B.m_rate_a;
    v.rateB = B.m_rate_b;
    v.rateWidth = B.m_rate_width;

    // Without a preset this falls back to the brush, but the kernel's ratio on the next line
    // becomes 0.
    v.pickUpRatio = fromPreset ? preset->m_blendRate : B.y;
    v.kernelPickUpRatio = preset ? preset->m_blendRate : 0.0f;
    v.kernelLayerCoverRate = preset ? preset->_paintTypeRate : 0.0f;
    v.kernelLayerCoverMode = preset ? preset->_paintType : 0;
    // The size comes from the midpoint of the two widths, times the brush size and 0.9, truncated,
    // with a floor of 10. Widths 0 and 1 at size 110 give 49.5, hence 49; at size 10 they give
    // 4.5, hence 10.
    v.pickUpSize = pickUpSize(B.m_drawWidthStart, B.m_drawWidth, B.size);
    return v;
}

// Besides sending the values to the kernels, each call overwrites the brush's sideRate with 0.7.
void bufferTemp::pushKernelBrushValues() {
    dabRenderer().pushKernelValues(brushValues());
    m_info.sideRate = 0.7f;
}

// [SECTION] The renderer ---------------------------------------------------------------------

DabRenderer& bufferTemp::dabRenderer() {
    if (!m_dabRenderer) {
        // The members are matched to DabCanvas by position. Several neighbours have the same type,
        // such as texture_t and tex_t, so swapping two of them would still compile but send passes
        // to the wrong target.
        m_dabRenderer = std::make_unique<DabRenderer>(DabCanvas{m_width,
                                                                m_height,
                                                                m_layerList,
                                                                layer_id,
                                                                _paper_color,
                                                                mat,
                                                                m_layerMat,
                                                                m_fillMat,
                                                                mat_a,
                                                                m_shader,
                                                                draw_shader,
                                                                layer_shader,
                                                                put_layer,
                                                                m_paper_mat,
                                                                m_paper,
                                                                m_shape,
                                                                m_grain,
                                                                m_paint,
                                                                m_colorBlend,
                                                                texture,
                                                                texture_t,
                                                                tex_t,
                                                                layer,
                                                                buffer_layer,
                                                                tempBuffer,
                                                                tempBufferHeight,
                                                                m_paperInfo,
                                                                m_paperInfo_t,
                                                                m_paperInfo_bak,
                                                                colorBuffer,
                                                                m_colorBuffer,
                                                                texCopy,
                                                                texCopyHeight,
                                                                colorPaper,
                                                                m_paperInfo_copy,
                                                                _rt,
                                                                _mrt});
        // The history keeps only the tiles that strokes change.
        m_dabRenderer->setLayerChangeListener([this](const WorkRegion& region) {
            // The current layer is looked up at each call, so the listener follows a change of
            // layer. It runs after each segment's write-back and after each compute dab, with just
            // the region touched.
            if (DrawLayer* current = currentLayer()) layerChanged(*current, region);
        });
    }
    return *m_dabRenderer;
}

// [SECTION] Stroke end -----------------------------------------------------------------------

void bufferTemp::strokeEndMerge() {
    // A brush preview never takes the compute path, even when gpu_draw is 1. The flag also tells
    // mergeStroke whether m_paperInfo_bak already holds the merged colour or must first be blended
    // from tempBuffer.
    const bool compute = gpu_draw == 1 && draw_image == 0;
    dabRenderer().mergeStroke(brushValues(), compute);
    // mergeStroke has just recomposited into tex_t, so the canvas object's material is pointed at
    // it, provided that material has the property.
    if (!compute && m_target && currentLayer() && m_layerMat)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>(); r && r->material())
            if (r->material()->hasProperty("_tex")) r->material()->setTexture("_tex", tex_t);
}

// Call this after a recomposite, not before: a recomposite in several passes uses the layer mirror
// as scratch, and a compute merge blanks it. Without a current layer nothing is copied.
void bufferTemp::reloadWorkingCopies() {
    DrawLayer* current = currentLayer();
    if (!current) return;
    // This becomes the height at the stroke start, which dabs and the pick-up read while the
    // layer's own height changes.
    copyWhole(current->data.get(), tempBufferHeight.get());
    copyWhole(current->layer.get(), layer.get());
    // Both colour copies are needed: compute dabs of the paint brush write into layer, those of
    // other tools into m_paperInfo_bak.
    copyWhole(current->layer.get(), m_paperInfo_bak.get());
}

}  // namespace gesso
