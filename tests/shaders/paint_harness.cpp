/*
 * Paints strokes on a small canvas through the real dab renderer and reads the results back as
 * images for the tests to compare. init() has to succeed first: it loads the shaders and kernels,
 * builds the textures, clears the sheet and creates the renderer over them. A stroke is cut into
 * dabs, handed over segment by segment and merged into the layer, after which the working copies
 * are reloaded from the layer. Filling the layer and drying it also end in a recomposite, so the
 * next call starts from matching targets. The remaining functions light the sheet, unpack heights
 * and average or save pixels.
 */
#include "tests/shaders/paint_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "brushes/data_info.h"
#include "canvas/buffer_temp.h"
#include "canvas/material_modes.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/math/quat.h"
#include "platform/render/mesh.h"

namespace paint_test {

using namespace platform;

Brush oilThick() {
    Brush b;
    b.renderType = 1;
    b.coverMode = 0;
    b.coverRate = 10;
    b.pickUpRatio = 0;
    return b;
}

Brush oil() {
    Brush b;
    b.renderType = 1;
    b.coverMode = 1;
    b.coverRate = 15;
    return b;
}

Brush metal() {
    Brush b;
    b.renderType = 1;
    b.coverMode = 1;
    b.coverRate = 10;
    // valuesOf() passes metallic on only for canvas type 2 and puts 0 otherwise, so this value
    // depends on the canvas type set below.
    b.metallic = 0.7f;
    b.canvasType = 2;
    return b;
}

Brush dilute() {
    Brush b;
    b.renderType = 0;
    b.coverMode = 1;
    b.coverRate = 10;
    // Off canvas type 2 this reaches the renderer only as kernelPickUpRatio, because valuesOf()
    // fills pickUpRatio from blendRatio there.
    b.pickUpRatio = 0.5f;
    b.diluteRate = 1.0f;
    return b;
}

namespace {

// Gives the same number for the same cell and seed on each run, so the textures are repeatable.
// The products wrap as unsigned arithmetic, and the last shift mixes high bits into the low 16
// that unit() keeps.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// The low 16 bits divided by 65535 give a value from 0 to 1, both ends included.
double unit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return (hash(x, y, seed) & 0xffffu) / 65535.0; }

// Smooth value noise of the given cell size that tiles over the image.
double noise(int x, int y, int size, int cellsX, int cellsY, std::uint32_t seed) {
    // cellsX and cellsY count cells across the whole image. With size 128 and 16 cells a cell is 8
    // texels wide, so x = 12 gives fx = 1.5: cell 1, halfway across.
    double fx = static_cast<double>(x) / size * cellsX, fy = static_cast<double>(y) / size * cellsY;
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = fx - ix, ty = fy - iy;
    // Eases the fraction so that the slope is zero at the cell borders and no creases show there:
    // 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto v = [&](int cx, int cy) {
        // The modulo makes the far corner of the last cell the same as the corner at 0, which is
        // what lets the image tile. Coordinates must not be negative.
        return unit(static_cast<std::uint32_t>(cx % cellsX), static_cast<std::uint32_t>(cy % cellsY), seed);
    };
    // Mixes along x on the cell's two edges, then along y. The weights add up to 1, so the result
    // stays between 0 and 1 like the corners.
    return (v(ix, iy) * (1 - tx) + v(ix + 1, iy) * tx) * (1 - ty) +
           (v(ix, iy + 1) * (1 - tx) + v(ix + 1, iy + 1) * tx) * ty;
}

// Calls value(x, y) for each texel and stores it as an opaque grey. Returns null if the image
// can't be turned into a texture.
template <class F>
std::shared_ptr<CpuImage> greyImage(int size, F value, TextureWrap wrap) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The clamp has to come before the narrowing: 1.2 would give 306, which wraps to 50 in
            // a byte. A value of 0.5 gives 127.5 and rounds to 128.
            auto v = static_cast<std::uint8_t>(std::lround(std::clamp(value(x, y), 0.0, 1.0) * 255));
            std::uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    auto made = CpuImage::fromImage(image);
    if (!made) return nullptr;
    (*made)->setWrap(wrap);
    return *made;
}

// Returns null on failure with the reason in error, which init() passes its m_error for; on
// success error is left alone.
std::shared_ptr<const ShaderProgram> program(const std::string& name, std::string& error) {
    Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/" + name);
    if (!text) {
        error = text.message();
        return nullptr;
    }
    auto made = ShaderProgram::fromText(name, *text);
    if (!made) {
        error = made.message();
        return nullptr;
    }
    return *made;
}

}  // namespace

// Random write is switched on because compute kernels write to some of these targets, as
// dryingStep() does with layer. A failed creation gives null.
std::shared_ptr<RenderTarget> PaintHarness::target(int w, int h) {
    RenderTargetOptions options;
    options.randomWrite = true;
    auto made = RenderTarget::create(w, h, options);
    return made ? *made : nullptr;
}

// Draws the white texture through the shared fill material, so m_fill and m_white must exist
// before the first call. The colour stays set on the material afterwards.
void PaintHarness::fill(RenderTarget& t, Color color) {
    m_fill->setColor("_Color", color);
    gesso::blitInMode(m_white.get(), t, *m_fill, gesso::FillMode::Fill);
}

bool PaintHarness::init() {
    // Only the first entry spells out std::pair; the braced entries after it take their type from
    // that one, so whichever entry comes first must keep it.
    for (auto [slot, name] : {std::pair{&m_dab, "blendTest_a.glsl"},
                              {&m_layer, "layerBlend.glsl"},
                              {&m_fill, "test.glsl"},
                              {&m_map, "map.glsl"},
                              {&m_mapRich, "map_test.glsl"}}) {
        auto p = program(name, m_error);
        if (!p) return false;
        *slot = std::make_shared<Material>(p);
    }
    Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/NewComputeShader.comp");
    // The comma expression stores the message and then yields false, so the failure returns with
    // m_error filled in.
    if (!text) return (m_error = text.message()), false;
    auto kernels = ComputeProgram::fromText("NewComputeShader", *text);
    if (!kernels) return (m_error = kernels.message()), false;
    m_kernels = *kernels;
    m_drawKernel = m_kernels->findKernel("Draw_a");
    m_layerKernel = m_kernels->findKernel("draw_layer");
    m_putLayerKernel = m_kernels->findKernel("put_layer");
    Result<Bytes> png = readFile(std::string(GESSO_RESOURCE_DIR) + "/color.png");
    if (!png) return (m_error = png.message()), false;
    Result<Image> lookupImage = decodePng(*png);
    if (!lookupImage) return (m_error = lookupImage.message()), false;
    m_lookup = *CpuImage::fromImage(*lookupImage);

    // Serves as the source of plain fills, and stroke() also uses it as an even paper or grain
    // when the real one is switched off.
    m_white = greyImage(
        4, [](int, int) { return 1.0; }, TextureWrap::Clamp);
    // Two layers of noise, with cells of 4 and 2 texels, keep the tooth between 0.5 and 0.8.
    m_paper = greyImage(
        256, [](int x, int y) { return 0.5 + 0.2 * noise(x, y, 256, 64, 64, 7) + 0.1 * noise(x, y, 256, 128, 128, 8); },
        TextureWrap::Repeat);
    // Brush textures, prepared as a brush load prepares them: a soft round tip with a dark
    // corner, a grain (with the grain depth 1) and bristle marks.
    auto shape = greyImage(
        128,
        [](int x, int y) {
            // The distance is 0 at the centre and 1 at the middle of each edge. The tip is full up
            // to 0.88 and then fades: 0.94 gives 0.5, and the corners go below zero and are
            // clamped to 0.
            double d = std::hypot(x - 63.5, y - 63.5) / 63.5;
            return std::clamp((1.0 - d) / 0.12, 0.0, 1.0);
        },
        TextureWrap::Clamp);
    auto grain = greyImage(
        128, [](int x, int y) { return 0.55 + 0.45 * noise(x, y, 128, 16, 16, 3); }, TextureWrap::Repeat);
    // Four cells along x and forty along y make each mark 32 texels long and about 3 across. The
    // power darkens the middle values: noise of 0.5 comes out near 0.45 instead of 0.575.
    auto bristles = greyImage(
        128,
        [](int x, int y) {
            // Marks along x, a few texels apart across.
            return 0.15 + 0.85 * std::pow(noise(x, y, 128, 4, 40, 5), 1.5);
        },
        TextureWrap::Repeat);
    // Runs the source through one mode of the fill shader into a temporary target and copies the
    // result into an image that outlives it. Both are 128 texels square, matching the sources
    // above.
    auto prepared = [&](const std::shared_ptr<CpuImage>& source, gesso::FillMode mode, float rate) {
        auto t = target(128, 128);
        m_fill->setFloat("m_rate", rate);
        gesso::blitInMode(source.get(), *t, *m_fill, mode);
        auto kept = CpuImage::create(128, 128);
        copyTexture(*t, **kept);
        return *kept;
    };
    m_shape = prepared(shape, gesso::FillMode::DarkCornerMask, 1);
    m_grain = prepared(grain, gesso::FillMode::GrainMask, 1);
    m_bristles = prepared(bristles, gesso::FillMode::DarkCornerMask, 1);
    // The prepared textures are new images, so the repeat chosen for their sources is set again.
    // The tip is left out because it must not tile.
    m_grain->setWrap(TextureWrap::Repeat);
    m_bristles->setWrap(TextureWrap::Repeat);

    for (auto* t :
         {&m_layerColour, &m_layerData, &m_layerInfo, &layer, &tempBuffer, &tempBufferHeight, &texture, &texture_t,
          &tex_t, &m_paperInfo, &m_paperInfo_t, &m_paperInfo_bak, &m_paperInfo_copy, &buffer_layer})
        *t = target();
    colorBuffer = target(240, 240);
    m_colorBuffer = target(240, 240);
    auto layerOfCanvas = std::make_shared<gesso::DrawLayer>();
    layerOfCanvas->layer = m_layerColour;
    layerOfCanvas->data = m_layerData;
    layerOfCanvas->info = m_layerInfo;
    // The canvas has this one layer, which shares the harness's own targets, so the renderer's
    // changes to it are what layerColour() and layerData() read. The targets therefore have to be
    // made before this.
    m_layers = {layerOfCanvas};

    // A cleared sheet.
    for (auto* t : {&tempBuffer, &tempBufferHeight, &layer, &texture, &texture_t, &tex_t, &buffer_layer, &m_layerColour,
                    &m_paperInfo_bak})
        fill(**t, {1, 1, 1, 0});
    // Both colour buffers start with the same opaque colour, 65, 105, 102 in bytes.
    fill(*colorBuffer, {0.25490198f, 0.4117647f, 0.4f, 1});
    fill(*m_colorBuffer, {0.25490198f, 0.4117647f, 0.4f, 1});
    // The sheet's info, its copy and the layer's info start equal, so the first stroke sees no
    // difference between them.
    fill(*m_paperInfo, {1, 1, 0, 1});
    fill(*m_paperInfo_copy, {1, 1, 0, 1});
    fill(*m_layerInfo, {1, 1, 0, 1});
    fill(*m_paperInfo_t, {0, 0, 0, 0});
    // Zero in the data target means height 0, as heightAt() unpacks it.
    fill(*m_layerData, {0, 0, 0, 0});
    // The resting values of the materials, as their material files give them.
    gesso::setMode(*m_layer, gesso::LayerMode::Blend);
    // dryingStep() changes these two for its own passes and puts the same 30 back, so the values
    // in both places must agree.
    m_layer->setFloat("light_x", 30);
    m_layer->setFloat("light_y", 30);
    m_layer->setTexture("m_colorBlend", m_lookup);
    m_layer->setVector("uv", {1, 1, 0, 0});
    m_layer->setVector("uv_rect", {0, 0, 1, 1});
    m_dab->setVector("ui_rect", {0, 0, 1, 1});

    // The members are matched by position, and many neighbours are targets of the same type, so
    // two swapped entries would still compile. Keep the order of DabCanvas.
    m_renderer = std::make_unique<gesso::DabRenderer>(gesso::DabCanvas{m_width,
                                                                       m_height,
                                                                       m_layers,
                                                                       m_currentLayer,
                                                                       paperColor,
                                                                       m_dab,
                                                                       m_layer,
                                                                       m_fill,
                                                                       m_white,
                                                                       m_kernels,
                                                                       m_drawKernel,
                                                                       m_layerKernel,
                                                                       m_putLayerKernel,
                                                                       m_paperMaterial,
                                                                       m_paperUsed,
                                                                       m_shape,
                                                                       m_grainUsed,
                                                                       m_bristles,
                                                                       m_lookup,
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
                                                                       rt,
                                                                       mrt});
    // Needs the renderer, so it comes last. It also fills the working copies from the cleared
    // layer for the first stroke.
    recompose();
    return true;
}

// Covers the whole layer with one colour and one height. Heights outside 0 to 1 are clamped, and
// the wetness target is not touched.
void PaintHarness::fillLayer(Color color, float height) {
    fill(*m_layerColour, color);
    Image data(kWidth, kHeight);
    auto v = static_cast<std::uint32_t>(std::lround(std::clamp(height, 0.0f, 1.0f) * 65535));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = data.at(x, y);
            p[0] = p[1] = 0;
            // The height is a 16-bit number with its low byte in blue and its high byte in alpha.
            // 0.05 gives 3277, stored as 205 and 12, and heightAt() turns them back into 0.05.
            p[2] = static_cast<std::uint8_t>(v & 0xff);
            p[3] = static_cast<std::uint8_t>(v >> 8);
        }
    auto upload = CpuImage::fromImage(data);
    copyTexture(**upload, *m_layerData);
    recompose();
}

// The brush record and paint preset of the canvas engine, as a brush of the tests fills them.
gesso::BrushValues PaintHarness::valuesOf(const Brush& brush, float pressure) const {
    // One brush setting often feeds several fields of the record; coverMode alone goes into five.
    // A change to a setting has to be followed through all of them.
    gesso::BrushValues v;
    v.canvasType = brush.canvasType;
    v.eraser = brush.tool == gesso::kEraserTool;
    v.smudge = brush.tool == gesso::kSmudgeTool;
    v.anyTool = brush.tool != gesso::kPaintTool;
    v.colour = brush.color;
    v.washBrush = brush.washing;
    // On canvas type 2 the mode passes unchanged. Elsewhere anything below 1 becomes 0, so -1
    // stays -1 on type 2 and turns into 0 on the others.
    v.coverMode = brush.canvasType == 2 || brush.coverMode >= 1 ? brush.coverMode : 0;
    v.brushCoverMode = brush.coverMode;
    v.layerCoverMode = brush.coverMode;
    v.coverRate = brush.coverRate;
    v.mergeCoverMode = brush.coverMode;
    v.mergeCoverRate = brush.coverRate;
    v.metallic = brush.canvasType == 2 ? brush.metallic : 0.0f;
    v.ambientOcclusion = brush.ambientOcclusion;
    v.smoothness = brush.smoothness;
    v.renderType = brush.renderType;
    v.paintModel = brush.paintModel;
    v.kernelPaintModel = brush.paintModel;
    // A smudge is announced by the smudge flag alone: its blend type is forced to 0 here and its
    // dab tool to Paint below. Other tools keep their own number.
    v.blendType = brush.tool == gesso::kSmudgeTool ? 0 : brush.blendType;
    v.dabTool = brush.tool == gesso::kSmudgeTool ? gesso::modeValue(gesso::DabTool::Paint) : brush.tool;
    v.useHeightMapDraw = 0.2f;
    v.kernelUseHeightMapDraw = 0.15f;
    v.paintPressure = 0.1f;
    v.kernelPaintPressure = 0.1f;
    v.diluteRate = brush.diluteRate;
    v.presetDiluteRate = brush.diluteRate;
    v.pressuredShape = 1;
    v.thicknessRate = brush.thicknessRate;
    v.grainLight = 1;
    v.heightMapRate = brush.heightMapRate;
    v.thickness = brush.p;
    // For tools other than paint the brush's blendRatio is ignored and a lighter touch gives a
    // higher rate: pressure 0.9 gives 0.02 and full pressure 0. The pressure is the one stroke()
    // ends on.
    v.blendRate = brush.tool != gesso::kPaintTool ? (1 - pressure) * 0.2f : brush.blendRatio;
    v.colourRate = brush.colorRate;
    v.rateA = 0.05f;
    v.rateB = 0.3f;
    v.pickUpRatio = brush.canvasType == 2 ? brush.pickUpRatio : brush.blendRatio;
    v.kernelPickUpRatio = brush.pickUpRatio;
    v.kernelLayerCoverRate = brush.coverRate;
    v.kernelLayerCoverMode = brush.coverMode;
    v.pickUpSize = gesso::pickUpSize(0, brush.drawWidth, static_cast<float>(brush.size));
    return v;
}

// Brings the height buffer, layer and m_paperInfo_bak back in line with the layer. Any step that
// changes the layer must end with this, or the next stroke starts from old paint.
void PaintHarness::reloadWorkingCopies() {
    copyTexture(*m_layerData, *tempBufferHeight);
    copyTexture(*m_layerColour, *layer);
    copyTexture(*m_layerColour, *m_paperInfo_bak);
}

void PaintHarness::recompose() {
    m_renderer->fullRecomposite();
    reloadWorkingCopies();
}

// Lays dabs along a straight line: beginStroke once, then begin, draw and end for each segment,
// then one merge. From (40, 30) to (150, 90) the length is about 125.3, so there are 125 dabs; at
// 24 a segment that makes five full segments and a last one of 5.
void PaintHarness::stroke(const Brush& brush, Vec2 from, Vec2 to, float pressure, DabPasses passes, int dabsPerSegment,
                          float heightRamp, float pressureFrom) {
    // Paper and grain are chosen before beginStroke() so that the whole stroke uses the same pair.
    m_paperUsed = usePaperTooth ? m_paper : m_white;
    m_grainUsed = useBrushGrain ? m_grain : m_white;
    m_renderer->setOnePassPerDab(passes == DabPasses::OnePerDab);
    const gesso::BrushValues values = valuesOf(brush, pressure);
    m_renderer->beginStroke(values, from.x, from.y);

    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    // About one dab per pixel of length. The minimum of 1 keeps the division by count valid and
    // makes a stroke of no length a single dab.
    const int count = std::max(static_cast<int>(length), 1);
    // Travel direction, degrees counter-clockwise from +x.
    const float drawR = std::fmod(std::atan2(dy, dx) * 180.0f / 3.1415925f + 360.0f, 360.0f);
    auto widthOf = [&](float p) {
        return static_cast<int>(p * brush.drawWidth * static_cast<float>(brush.size) * 1.5f);
    };
    const float W = kWidth, H = kHeight;
    // One work region covers the canvas; the margin is the stroke engine's smallest.
    const gesso::WorkRegion region{0, 0, kWidth, kHeight};
    constexpr int kMargin = 50;

    std::vector<gesso::Dab> segment;
    for (int i = 1; i <= count; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(count);
        const float px = from.x + dx * s, py = from.y + dy * s;
        // A negative pressureFrom means constant pressure. Otherwise it runs linearly to the end
        // pressure: from 0.2 to 0.9 it is 0.55 halfway.
        const float p = pressureFrom >= 0 ? pressureFrom + (pressure - pressureFrom) * s : pressure;
        // The width comes from the end pressure, so all dabs of a stroke are equally large; the
        // changing p acts through amount and heightRate. It must come out above 0, since the
        // addresses below divide by it.
        const int D = widthOf(pressure);
        const float fx = std::trunc(px), fy = std::trunc(py);
        // The corner lies on whole pixels. With D = 25 and px = 100.7 the square runs from 88 to
        // 113, and is then stored as fractions of the canvas, which may pass 0 or 1 near the
        // border.
        const float qx = fx - static_cast<float>(D / 2), qy = fy - static_cast<float>(D / 2);
        gesso::Dab d;
        d.rect[0] = qx / W;
        d.rect[1] = qy / H;
        d.rect[2] = (qx + static_cast<float>(D)) / W;
        d.rect[3] = (qy + static_cast<float>(D)) / H;
        d.addr[0] = -drawR;
        d.addr[1] = 1;
        d.addr[4] = -drawR;
        d.addr[5] = 1.5f;
        d.addr[8] = -drawR;
        d.addr[9] = 3;
        d.addr[13] = static_cast<float>(D) / 1000;
        // The width cancels out, leaving px / 1000, so px = 100 gives 0.1 for any brush size.
        // lit() scales the paper by the same 1000 pixels.
        d.addr[14] = d.addr[13] * ((px / W) / (static_cast<float>(D) / W));
        d.addr[15] = d.addr[13] * ((py / H) / (static_cast<float>(D) / H));
        d.amount = p;
        // Measured from the start of the stroke and not of the segment, so it runs on across
        // segment borders.
        d.travel = std::hypot(px - from.x, py - from.y);
        // A positive heightRamp starts the height at that share and reaches the full height at the
        // end: 0.2 gives 0.6 halfway. Zero or less means no ramp.
        float ramp = heightRamp > 0 ? heightRamp + (1 - heightRamp) * s : 1.0f;
        d.heightRate = p * brush.heightMapRate * brush.p * ramp;
        segment.push_back(d);
        // The last dab also closes a segment, so a remainder shorter than dabsPerSegment is still
        // drawn. A dabsPerSegment of 0 puts the whole stroke into one segment.
        if (static_cast<int>(segment.size()) == dabsPerSegment || i == count) {
            m_renderer->beginSegment(region, values, 1.0f, kMargin);
            m_renderer->drawDabs(segment);
            m_renderer->endSegment(region, values, px, py);
            segment.clear();
        }
    }
    m_renderer->mergeStroke(values, false);
    // The merge changes the layer, so the copies are refreshed for the next stroke.
    reloadWorkingCopies();
}

// Does one step of drying: spreads the layer's colour and then its height, runs the Draw_ kernel
// on the wetness target and recomposes. The two light values hold the size of one texel meanwhile.
void PaintHarness::dryingStep() {
    m_layer->setFloat("light_x", 1.0f / kWidth);
    m_layer->setFloat("light_y", 1.0f / kHeight);
    m_layer->setTexture("heightMap", m_layerData);
    m_layer->setTexture("old_heightMap", m_paperInfo_t);
    // The colour goes first because it is given m_layerData as its height map, which the next pass
    // replaces. Each result goes through buffer_layer, so no pass writes the target it reads.
    gesso::blitInMode(m_layerColour.get(), *buffer_layer, *m_layer, gesso::LayerMode::SpreadColour);
    copyTexture(*buffer_layer, *m_layerColour);
    gesso::blitInMode(m_layerData.get(), *buffer_layer, *m_layer, gesso::LayerMode::SpreadHeight);
    copyTexture(*buffer_layer, *m_layerData);
    int kernel = m_kernels->findKernel("Draw_");
    m_kernels->setTexture(kernel, "data", m_paperInfo_t);
    // layer is borrowed as scratch space for the kernel's result; recompose() below fills it with
    // the layer's colour again.
    m_kernels->setTexture(kernel, "out_data", layer);
    m_kernels->setFloat(kernel, "m_a", -0.01f);
    m_kernels->setInt(kernel, "m_width", kWidth);
    m_kernels->setInt(kernel, "m_height", kHeight);
    // The extra group covers the remainder at 32 texels a group: a side of 100 gives 4 groups,
    // enough for 128. A side that divides evenly gets one group more than it needs.
    m_kernels->dispatch(kernel, kWidth / 32 + 1, kHeight / 32 + 1, 1);
    copyTexture(*layer, *m_paperInfo_t);
    recompose();
    m_layer->setFloat("light_x", 30);
    m_layer->setFloat("light_y", 30);
}

// Draws the current composite on lit paper and returns the picture. "map" selects the plain paper
// shader and any other name the richer one.
Image PaintHarness::lit(const std::string& paperName, float lightX, float lightY, float mapScale) {
    Material& paper = paperName == "map" ? *m_map : *m_mapRich;
    paper.setTexture("_Texture2D", texture);
    paper.setTexture("_tex", tex_t);
    paper.setTexture("_paint", m_paperInfo);
    // The toothed paper is bound even if usePaperTooth is off; that switch only affects what
    // stroke() paints on.
    paper.setTexture("_paper", m_paper);
    paper.setFloat("_paper_uv_x", kWidth / 1000.0f);
    paper.setFloat("_paper_uv_y", kHeight / 1000.0f);
    paper.setFloat("_paper_offset_x", 0);
    paper.setFloat("_paper_offset_y", 0);
    paper.setFloat("_ambient_occlusion", 0.719f);
    paper.setFloat("_paper_grain_scale", paperGrainScale);
    paper.setFloat("_map_scale", mapScale);
    paper.setFloat("_paper_ambient", 0.5f);
    paper.setFloat("_smoothess", 0.83f);
    paper.setFloat("_metallic", 0);
    paper.setFloat("_width_rate", 0.05f);
    // Scaled by the aspect ratio: on a canvas twice as wide as high it would be 0.1 against a
    // width rate of 0.05.
    paper.setFloat("_height_rate", static_cast<float>(kWidth) / kHeight * 0.05f);
    paper.setColor("_paper_color", paperColor);

    Mesh mesh;
    // With identity matrices these corners are already clip coordinates, so the square fills the
    // target exactly.
    mesh.setPositions({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    mesh.setUv0({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh.setTriangles({0, 1, 2, 0, 2, 3});
    GpuMesh gpuMesh;
    gpuMesh.upload(mesh);
    // lightX and lightY are added to base angles of 46 and 59 degrees. Rotating the forward axis
    // gives the direction the light travels. The light is set globally and stays set after the
    // call.
    Vec3 travels = Quat::fromEuler(46 + lightX, 59 + lightY, 0).rotate({0, 0, 1});
    gpu::setGlobalVector("_LightDirection", {travels.x, travels.y, travels.z, 0});
    gpu::setGlobalColor("_LightColor", {1, 0.97f, 0.92f, 1});
    gpu::setGlobalColor("_AmbientColor", {1, 1, 1, 1});
    auto out = target();
    gpu::setRenderTarget(out.get());
    gpu::clearCurrent(Color{0, 0, 0, 1}, false);
    gpu::drawMesh(gpuMesh, paper, Mat4::identity(), {Mat4::identity(), Mat4::identity(), {0, 0, -10}});
    // The target is released before it is read back, as out is still the current one until then.
    gpu::setRenderTarget(nullptr);
    return readTexture(*out);
}

Image PaintHarness::composite() const { return readTexture(*texture); }
Image PaintHarness::layerColour() const { return readTexture(*m_layerColour); }
Image PaintHarness::layerData() const { return readTexture(*m_layerData); }
Image PaintHarness::wetness() const { return readTexture(*m_paperInfo_t); }
Image PaintHarness::info() const { return readTexture(*m_paperInfo); }
Image PaintHarness::brushColour() const { return readTexture(*colorBuffer); }

// Reverses the packing in fillLayer(): alpha is the high byte and blue the low one, so 12 and 205
// give 3277 / 65535, about 0.05.
double PaintHarness::heightAt(const Image& data, int x, int y) {
    const std::uint8_t* p = data.at(x, y);
    return (p[3] * 256.0 + p[2]) / 65535.0;
}

// The weights add up to 1, so white gives 1 and a grey gives its own value.
float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The rectangle must lie inside the image and hold at least one pixel, since the sum is divided by
// w * h.
Color mean(const Image& image, int x, int y, int w, int h) {
    Color sum{0, 0, 0, 0};
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            Color c = pixel(image, i, j);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            sum.a += c.a;
        }
    float n = static_cast<float>(w * h);
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

// Does nothing unless GESSO_LOOK_DIR is set, so ordinary runs write no pictures. The folder must
// already exist.
void keep(const Image& image, const std::string& name) {
    const char* dir = std::getenv("GESSO_LOOK_DIR");
    if (!dir) return;
    Result<Bytes> png = encodePng(image);
    // The result of the write is dropped on purpose: a picture that can't be encoded or saved must
    // not fail a test.
    if (png) (void)writeFile(std::string(dir) + "/" + name + ".png", *png);
}

}  // namespace paint_test
