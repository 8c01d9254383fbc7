#include "tests/shaders/paint_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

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
    b.metallic = 0.7f;
    b.canvasType = 2;
    return b;
}

Brush dilute() {
    Brush b;
    b.renderType = 0;
    b.coverMode = 1;
    b.coverRate = 10;
    b.pickUpRatio = 0.5f;
    b.diluteRate = 1.0f;
    return b;
}

namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
double unit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return (hash(x, y, seed) & 0xffffu) / 65535.0; }

// Smooth value noise of the given cell size that tiles over the image.
double noise(int x, int y, int size, int cellsX, int cellsY, std::uint32_t seed) {
    double fx = static_cast<double>(x) / size * cellsX, fy = static_cast<double>(y) / size * cellsY;
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto v = [&](int cx, int cy) {
        return unit(static_cast<std::uint32_t>(cx % cellsX), static_cast<std::uint32_t>(cy % cellsY), seed);
    };
    return (v(ix, iy) * (1 - tx) + v(ix + 1, iy) * tx) * (1 - ty) + (v(ix, iy + 1) * (1 - tx) + v(ix + 1, iy + 1) * tx) * ty;
}

template <class F>
std::shared_ptr<CpuImage> greyImage(int size, F value, TextureWrap wrap) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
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

Vec4 rectOf(float x, float y, float w, float h) { return {x, y, w, h}; }

}  // namespace

std::shared_ptr<RenderTarget> PaintHarness::target(int w, int h) {
    RenderTargetOptions options;
    options.randomWrite = true;
    auto made = RenderTarget::create(w, h, options);
    return made ? *made : nullptr;
}

void PaintHarness::fill(RenderTarget& t, Color color) {
    m_fill->setColor("_Color", color);
    m_fill->setInt("m_type", 0);
    gpu::blit(m_white.get(), t, m_fill.get());
}

bool PaintHarness::init() {
    for (auto [slot, name] : {std::pair{&m_dab, "blendTest_a.glsl"}, {&m_layer, "layerBlend.glsl"},
                              {&m_fill, "test.glsl"}, {&m_map, "map.glsl"}, {&m_mapRich, "map_test.glsl"}}) {
        auto p = program(name, m_error);
        if (!p) return false;
        *slot = std::make_shared<Material>(p);
    }
    Result<std::string> text = readTextFile(std::string(GESSO_RESOURCE_DIR) + "/shaders/NewComputeShader.comp");
    if (!text) return (m_error = text.message()), false;
    auto kernels = ComputeProgram::fromText("NewComputeShader", *text);
    if (!kernels) return (m_error = kernels.message()), false;
    m_kernels = *kernels;
    Result<Bytes> png = readFile(std::string(GESSO_RESOURCE_DIR) + "/color.png");
    if (!png) return (m_error = png.message()), false;
    Result<Image> lookupImage = decodePng(*png);
    if (!lookupImage) return (m_error = lookupImage.message()), false;
    m_lookup = *CpuImage::fromImage(*lookupImage);

    m_white = greyImage(4, [](int, int) { return 1.0; }, TextureWrap::Clamp);
    m_paper = greyImage(256, [](int x, int y) { return 0.5 + 0.2 * noise(x, y, 256, 64, 64, 7) + 0.1 * noise(x, y, 256, 128, 128, 8); },
                        TextureWrap::Repeat);
    // Brush textures, prepared as a brush load prepares them: a soft round tip with a dark
    // corner (mode 5), a grain (mode 150 with the grain depth 1) and bristle marks (mode 5).
    auto shape = greyImage(128, [](int x, int y) {
        double d = std::hypot(x - 63.5, y - 63.5) / 63.5;
        return std::clamp((1.0 - d) / 0.12, 0.0, 1.0);
    }, TextureWrap::Clamp);
    auto grain = greyImage(128, [](int x, int y) { return 0.55 + 0.45 * noise(x, y, 128, 16, 16, 3); }, TextureWrap::Repeat);
    auto bristles = greyImage(128, [](int x, int y) {
        // Marks along x, a few texels apart across.
        return 0.15 + 0.85 * std::pow(noise(x, y, 128, 4, 40, 5), 1.5);
    }, TextureWrap::Repeat);
    auto prepared = [&](const std::shared_ptr<CpuImage>& source, int mode, float rate) {
        auto t = target(128, 128);
        m_fill->setInt("m_type", mode);
        m_fill->setFloat("m_rate", rate);
        gpu::blit(source.get(), *t, m_fill.get());
        m_fill->setInt("m_type", 0);
        return t;
    };
    m_shape = prepared(shape, 5, 1);
    m_grain = prepared(grain, 150, 1);
    m_bristles = prepared(bristles, 5, 1);
    m_grain->setWrap(TextureWrap::Repeat);
    m_bristles->setWrap(TextureWrap::Repeat);

    for (auto* t : {&m_layerColour, &m_layerData, &m_layerInfo, &layer, &tempBuffer, &tempBufferHeight, &texture,
                    &texture_t, &tex_t, &m_paperInfo, &m_paperInfo_t, &m_paperInfo_bak, &m_paperInfo_copy,
                    &buffer_layer, &texCopy, &texCopyHeight, &colorPaper, &rt[0], &rt[1], &rt[2], &rt[3]})
        *t = target();
    colorBuffer = target(240, 240);
    m_colorBuffer = target(240, 240);
    colorPaper->setWrap(TextureWrap::Repeat);

    // A cleared sheet.
    for (auto* t : {&tempBuffer, &tempBufferHeight, &layer, &texture, &texture_t, &tex_t, &buffer_layer, &texCopyHeight,
                    &m_layerColour, &m_paperInfo_bak})
        fill(**t, {1, 1, 1, 0});
    fill(*colorBuffer, {0.25490198f, 0.4117647f, 0.4f, 1});
    fill(*m_colorBuffer, {0.25490198f, 0.4117647f, 0.4f, 1});
    fill(*m_paperInfo, {1, 1, 0, 1});
    fill(*m_paperInfo_copy, {1, 1, 0, 1});
    fill(*m_layerInfo, {1, 1, 0, 1});
    fill(*m_paperInfo_t, {0, 0, 0, 0});
    fill(*m_layerData, {0, 0, 0, 0});
    m_layer->setInt("useHeightMap", 0);
    m_layer->setFloat("light_x", 30);
    m_layer->setFloat("light_y", 30);
    m_layer->setTexture("m_colorBlend", m_lookup);
    m_layer->setVector("uv", {1, 1, 0, 0});
    m_layer->setVector("uv_rect", {0, 0, 1, 1});
    recompose();
    return true;
}

void PaintHarness::fillLayer(Color color, float height) {
    fill(*m_layerColour, color);
    Image data(kWidth, kHeight);
    auto v = static_cast<std::uint32_t>(std::lround(std::clamp(height, 0.0f, 1.0f) * 65535));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = data.at(x, y);
            p[0] = p[1] = 0;
            p[2] = static_cast<std::uint8_t>(v & 0xff);
            p[3] = static_cast<std::uint8_t>(v >> 8);
        }
    auto upload = CpuImage::fromImage(data);
    copyTexture(**upload, *m_layerData);
    recompose();
}

void PaintHarness::strokeStart(const Brush& brush) {
    // The smudge tool's pick-up runs in stroke(), which knows the start point.
    if (brush.tool != 3 && brush.washing) {
        fill(*colorBuffer, brush.color);
    }
    m_layer->setInt("useHeightMap", 50);
    gpu::blit(colorBuffer.get(), *m_colorBuffer, m_layer.get());
    m_layer->setInt("useHeightMap", 0);
}

void PaintHarness::prepareSegment(const Brush& brush) {
    const float a = 1.0f;
    if (!m_regionMade) {
        m_regionMade = true;
        m_layer->setFloat("m_a", a);
        m_layer->setInt("useHeightMap", 50);
        gpu::blit(m_colorBuffer.get(), *rt[1], m_layer.get());
        m_layer->setInt("useHeightMap", 0);
        fill(*rt[0], {1, 1, 1, 0});
        m_dab->setTexture("heightMapPaper", usePaperTooth ? m_paper : m_white);
        m_dab->setTexture("_Shape", m_shape);
        m_dab->setTexture("paint_grain", m_bristles);
        m_dab->setFloat("m_heightMapRate", a * brush.heightMapRate * brush.p);
        m_dab->setTexture("m_colorBlend", m_lookup);
        m_dab->setFloat("m_blendRate", brush.tool != 0 ? 0.0f : brush.blendRatio);
        m_dab->setFloat("m_colorRate", brush.colorRate);
        m_dab->setFloat("m_rate_a", 0.05f);
        m_dab->setFloat("m_rate_b", 0.3f);
        m_dab->setFloat("m_rate_width", 0);
        m_dab->setFloat("grainLight", 1);
        m_dab->setFloat("m_spend", 0);
        m_dab->setFloat("m_pixcelSize", 1.0f / 50);
    }
    // Some values of the first preparation follow the brush in a test; set them every time.
    m_dab->setFloat("m_blendRate", brush.tool != 0 ? 0.0f : brush.blendRatio);
    m_dab->setTexture("_Grain", useBrushGrain ? m_grain : m_white);
    m_dab->setTexture("_BackTex", texCopy);
    m_dab->setTexture("heightMap_background", texCopyHeight);
    m_dab->setTexture("paperColor", brush.canvasType <= 1 ? colorPaper : m_paperInfo_copy);
    m_dab->setTexture("texture_color", colorBuffer);
    m_dab->setTexture("m_paperInfo_t", m_paperInfo_t);
    m_dab->setInt("_paintType", brush.canvasType == 2 || brush.coverMode >= 1 ? brush.coverMode : 0);
    m_dab->setInt("thicknessType", 0);
    m_dab->setFloat("_paintTypeRate", brush.coverRate);
    m_dab->setFloat("_metallic", brush.canvasType == 2 ? brush.metallic : 0.0f);
    m_layer->setInt("_paintType", brush.coverMode);
    m_dab->setFloat("_ambient_occlusion", brush.ambientOcclusion);
    m_dab->setFloat("_smoothess", brush.smoothness);

    copyTextureRegion(*m_layerColour, 0, 0, kWidth, kHeight, *colorPaper, 0, 0);
    copyTextureRegion(brush.tool == 5 ? *m_layerColour : *tempBuffer, 0, 0, kWidth, kHeight, *texCopy, 0, 0);
    if (brush.canvasType == 2) copyTextureRegion(*m_layerInfo, 0, 0, kWidth, kHeight, *m_paperInfo_copy, 0, 0);
    copyTextureRegion(*m_layerData, 0, 0, kWidth, kHeight, *texCopyHeight, 0, 0);
    m_dab->setTexture("heightMap_background_old", tempBufferHeight);

    m_dab->setInt("m_renderType", brush.renderType);
    m_dab->setInt("m_useHeightMap", brush.paintModel);
    m_dab->setInt("m_blendType", brush.tool == 3 ? 0 : brush.blendType);
    m_dab->setInt("m_toolType", brush.tool == 3 ? 0 : brush.tool);
    m_dab->setInt("m_shapeType", 0);
    m_dab->setFloat("m_useHeightMapDraw", 0.2f);
    m_dab->setFloat("_paint_pressure", 0.1f);
    m_dab->setInt("_canvas_type", brush.canvasType);
    m_dab->setFloat("_diluteRate", brush.diluteRate);
    m_dab->setInt("m_pressuredShape", 1);
    m_dab->setInt("m_pressuredGrain", 0);
    m_dab->setInt("m_pressuredPaint", 0);
    m_dab->setInt("m_pressuredColor", 0);
    m_dab->setInt("m_paperType", 0);
    m_dab->setInt("m_layerRenderType", 0);
    m_dab->setFloat("m_rate", 0.7f);
    m_dab->setFloat("_thicknessRate", brush.thicknessRate);
}

void PaintHarness::drawDabs(const Brush& brush, const std::vector<Dab>& dabs, DabPasses passes) {
    std::vector<RenderTarget*> outputs = {rt[0].get(), rt[1].get(), rt[2].get(), rt[3].get()};
    const float thin = (1 - brush.diluteRate) * 0.5f;
    const int thinCount = brush.diluteRate > 0 ? 5 : 0;
    m_dab->setVector("ui_rect", {0, 0, 1, 1});
    if (passes == DabPasses::Batched) {
        std::vector<float> rects(128, 0), addrs(640, 0), amounts(64, 0);
        for (std::size_t i = 0; i < dabs.size(); ++i) {
            std::copy(dabs[i].rect, dabs[i].rect + 4, rects.begin() + static_cast<long>(i * 4));
            std::copy(dabs[i].addr, dabs[i].addr + 20, addrs.begin() + static_cast<long>(i * 20));
            amounts[i * 2] = dabs[i].amount;
            amounts[i * 2 + 1] = dabs[i].heightRate;
        }
        m_dab->setInt("m_dabCount", static_cast<int>(dabs.size()));
        m_dab->setFloatArray("m_dabRect", rects);
        m_dab->setFloatArray("m_dabAddr", addrs);
        m_dab->setFloatArray("m_dabAmount", amounts);
        m_dab->setFloat("m_dabThin", thin);
        m_dab->setInt("m_dabThinCount", thinCount);
        gpu::blitMulti(m_white.get(), outputs, *m_dab);
        copyTexture(*rt[0], *texCopy);
        copyTexture(*rt[2], *texCopyHeight);
        if (brush.canvasType == 2) copyTexture(*rt[1], *m_paperInfo_copy);
        return;
    }
    m_dab->setInt("m_dabCount", 0);
    m_dab->setInt("m_dabThinCount", 0);
    for (std::size_t i = 0; i < dabs.size(); ++i) {
        const Dab& d = dabs[i];
        m_dab->setFloat("_X", d.rect[0]);
        m_dab->setFloat("_Y", d.rect[1]);
        m_dab->setFloat("_XT", d.rect[2]);
        m_dab->setFloat("_YT", d.rect[3]);
        m_dab->setFloatArray("m_addr", std::vector<float>(d.addr, d.addr + 20));
        m_dab->setFloat("m_a", d.amount);
        m_dab->setFloat("m_heightMapRate", d.heightRate);
        gpu::blitMulti(m_white.get(), outputs, *m_dab);
        copyTexture(*rt[0], *texCopy);
        if (static_cast<int>(i) < thinCount) {
            m_fill->setInt("m_type", 1);
            m_fill->setFloat("m_rate", thin);
            gpu::blit(rt[2].get(), *texCopyHeight, m_fill.get());
            m_fill->setInt("m_type", 0);
        } else {
            copyTexture(*rt[2], *texCopyHeight);
        }
        if (brush.canvasType == 2) copyTexture(*rt[1], *m_paperInfo_copy);
    }
}

void PaintHarness::finishSegment(const Brush& brush, Vec2 targetPoint) {
    const int W = kWidth, H = kHeight;
    copyTextureRegion(*texCopy, 2, 2, W - 2, H - 2, brush.tool == 5 ? *m_layerColour : *tempBuffer, 2, 2);
    if (brush.canvasType == 2) copyTextureRegion(*m_paperInfo_copy, 2, 2, W - 2, H - 2, *m_layerInfo, 2, 2);
    copyTextureRegion(*rt[3], 2, 2, W - 2, H - 2, *m_paperInfo_t, 2, 2);
    copyTextureRegion(*texCopyHeight, 2, 2, W - 2, H - 2, *m_layerData, 2, 2);

    if (brush.coverMode == 2) {
        m_layer->setInt("useHeightMap", 53);
        m_layer->setTexture("_MainTexLayer", texture_t);
        m_layer->setTexture("heightMap", layer);
        gpu::blit(buffer_layer.get(), *tex_t, m_layer.get());
        copyTexture(*tex_t, *texCopyHeight);
    } else {
        m_layer->setInt("useHeightMap", 50);
        gpu::blit(texture_t.get(), *tex_t, m_layer.get());
    }
    m_layer->setInt("useHeightMap", 0);
    m_layer->setInt("_paintType", 0);
    fill(*rt[0], {0, 0, 0, 0});

    // Heights of the one layer.
    copyTexture(*m_layerData, *rt[2]);
    m_layer->setVector("uv_rect", rectOf(0, 0, 1, 1));
    m_layer->setInt("useHeightMap", 54);
    m_layer->setTexture("_MainTexLayer", rt[0]);
    m_layer->setTexture("heightMap", nullptr);
    m_layer->setFloat("m_pixcelSize", 0);
    gpu::blit(rt[2].get(), *rt[1], m_layer.get());
    copyTexture(*rt[1], *rt[0]);
    copyTexture(*rt[0], *tex_t);
    m_layer->setInt("useHeightMap", 0);
    // Info of layer 0.
    copyTexture(*m_layerInfo, *rt[2]);
    copyTexture(*rt[2], *m_paperInfo);
    // Colour: the layer as it would look with the stroke merged, over the paper colour.
    fill(*rt[0], paperColor);
    copyTexture(*m_layerColour, *rt[1]);
    m_layer->setFloat("m_a", brush.coverRate);
    m_layer->setInt("_paintType", brush.coverMode);
    m_layer->setTexture("_MainTexLayer", rt[1]);
    m_layer->setTexture("heightMap", texCopyHeight);
    gpu::blit(texCopy.get(), *rt[2], m_layer.get());
    m_layer->setFloat("m_a", 1);
    m_layer->setInt("_paintType", 0);
    m_layer->setTexture("_MainTexLayer", rt[0]);
    m_layer->setTexture("heightMap", nullptr);
    gpu::blit(rt[2].get(), *rt[1], m_layer.get());
    copyTexture(*rt[1], *rt[0]);
    copyTexture(*tex_t, *texture_t);
    copyTexture(*rt[0], *texture);

    // Brush pick-up around the segment's target.
    int q = std::max(static_cast<int>(0.5f * brush.drawWidth * static_cast<float>(brush.size) * 0.9f), 10);
    float ux = std::max(static_cast<float>(static_cast<int>(targetPoint.x - static_cast<float>(q / 2))), 0.0f);
    float uy = std::max(static_cast<float>(static_cast<int>(targetPoint.y - static_cast<float>(q / 2))), 0.0f);
    float w = ux + static_cast<float>(q) > W ? W - ux - 1 : static_cast<float>(q);
    float h = uy + static_cast<float>(q) > H ? H - uy - 1 : static_cast<float>(q);
    if (w > 0 && h > 0) m_layer->setTexture("_MainTexLayer", colorBuffer);
    m_layer->setFloat("m_a", brush.canvasType == 2 ? brush.pickUpRatio : brush.blendRatio);
    m_layer->setInt("useHeightMap", 550);
    m_layer->setTexture("heightMap", tempBufferHeight);
    m_layer->setVector("uv_rect", rectOf(ux / W, uy / H, w / W, h / H));
    gpu::blit(m_layerColour.get(), *m_colorBuffer, m_layer.get());
    m_layer->setInt("useHeightMap", 50);
    gpu::blit(m_colorBuffer.get(), *colorBuffer, m_layer.get());
    gpu::blit(colorBuffer.get(), *m_colorBuffer, m_layer.get());
    m_layer->setInt("useHeightMap", 0);
    m_layer->setFloat("m_a", 1);
    m_layer->setVector("uv", {1, 1, 0, 0});
    m_layer->setVector("uv_rect", {0, 0, 1, 1});
}

void PaintHarness::recompose() {
    fill(*texture, paperColor);
    m_layer->setInt("useHeightMap", 54);
    m_layer->setTexture("_MainTexLayer", tex_t);
    m_layer->setTexture("heightMap", nullptr);
    m_layer->setVector("uv", {1, 1, 0, 0});
    m_layer->setVector("uv_rect", {0, 0, 1, 1});
    m_layer->setFloat("m_pixcelSize", 0);
    gpu::blit(m_layerData.get(), *texture_t, m_layer.get());
    m_layer->setInt("useHeightMap", 0);
    copyTexture(*texture_t, *tex_t);
    m_layer->setInt("_paintType", 0);
    m_layer->setTexture("_MainTexLayer", texture);
    m_layer->setFloat("m_a", 1);
    gpu::blit(m_layerColour.get(), *layer, m_layer.get());
    copyTexture(*layer, *texture);
    copyTexture(*m_layerInfo, *m_paperInfo);
    // The working copies mirror the layer between strokes.
    copyTexture(*m_layerData, *tempBufferHeight);
    copyTexture(*m_layerColour, *layer);
    copyTexture(*m_layerColour, *m_paperInfo_bak);
}

void PaintHarness::strokeEnd(const Brush& brush) {
    if (brush.coverMode == 2) {
        m_layer->setInt("useHeightMap", 53);
        m_layer->setTexture("_MainTexLayer", texture_t);
        m_layer->setTexture("heightMap", texCopyHeight);
        gpu::blit(buffer_layer.get(), *tex_t, m_layer.get());
        copyTexture(*tex_t, *texture_t);
    }
    m_layer->setInt("_paintType", brush.coverMode);
    m_layer->setFloat("m_a", brush.coverRate);
    m_layer->setTexture("_MainTexLayer", m_layerColour);
    m_layer->setInt("useHeightMap", 0);
    m_layer->setTexture("heightMap", m_layerData);
    m_layer->setVector("uv", {1, 1, 0, 0});
    m_layer->setVector("uv_rect", {0, 0, 1, 1});
    gpu::blit(tempBuffer.get(), *m_paperInfo_bak, m_layer.get());
    copyTexture(*m_paperInfo_bak, *m_layerColour);
    recompose();
    fill(*tempBuffer, {1, 1, 1, 0});
    m_fill->setInt("m_type", 53);
    gpu::blit(m_white.get(), *buffer_layer, m_fill.get());
    m_fill->setInt("m_type", 0);
}

void PaintHarness::stroke(const Brush& brush, Vec2 from, Vec2 to, float pressure, DabPasses passes, int dabsPerSegment,
                          float heightRamp) {
    strokeStart(brush);
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    const int count = std::max(static_cast<int>(length), 1);
    // Travel direction, degrees counter-clockwise from +x.
    const float drawR = std::fmod(std::atan2(dy, dx) * 180.0f / 3.1415925f + 360.0f, 360.0f);
    const float widthFactor = pressure * brush.drawWidth;
    const int D = static_cast<int>(widthFactor * static_cast<float>(brush.size) * 1.5f);
    const float W = kWidth, H = kHeight;

    if (brush.tool == 3) {
        int kernel = m_kernels->findKernel("draw_layer");
        int P = (std::max(static_cast<int>(0.5f * brush.drawWidth * static_cast<float>(brush.size) * 0.9f), 10) / 32) * 32 + 32;
        m_kernels->setInt(kernel, "_paintType", 0);
        m_kernels->setInt(kernel, "thicknessType", 3);
        m_kernels->setInt(kernel, "m_toolType", -1);
        m_kernels->setTexture(kernel, "out_1", colorBuffer);
        m_kernels->setTexture(kernel, "paperColor", m_layerColour);
        m_kernels->setTexture(kernel, "data", m_layerData);
        m_kernels->setTexture(kernel, "heightMap_background", m_layerData);
        m_kernels->setTexture(kernel, "heightMap_background_old", m_layerInfo);
        m_kernels->setTexture(kernel, "out_data", texture_t);
        m_kernels->setTexture(kernel, "out_info", m_paperInfo);
        m_kernels->setInt(kernel, "_X", static_cast<int>(from.x) - P / 2);
        m_kernels->setInt(kernel, "_Y", static_cast<int>(from.y) - P / 2);
        m_kernels->setInt(kernel, "_XT", P);
        m_kernels->setInt(kernel, "_YT", P);
        m_kernels->dispatch(kernel, 7, 7, 1);
        m_layer->setInt("useHeightMap", 50);
        gpu::blit(colorBuffer.get(), *m_colorBuffer, m_layer.get());
        m_layer->setInt("useHeightMap", 0);
    }

    std::vector<Dab> segment;
    Vec2 last = from;
    for (int i = 1; i <= count; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(count);
        const float px = from.x + dx * s, py = from.y + dy * s;
        const float fx = std::trunc(px), fy = std::trunc(py);
        const float qx = fx - static_cast<float>(D / 2), qy = fy - static_cast<float>(D / 2);
        Dab d{};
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
        d.addr[14] = d.addr[13] * ((px / W) / (static_cast<float>(D) / W));
        d.addr[15] = d.addr[13] * ((py / H) / (static_cast<float>(D) / H));
        d.amount = pressure;
        float ramp = heightRamp > 0 ? heightRamp + (1 - heightRamp) * s : 1.0f;
        d.heightRate = pressure * brush.heightMapRate * brush.p * ramp;
        segment.push_back(d);
        if (static_cast<int>(segment.size()) == dabsPerSegment || i == count) {
            prepareSegment(brush);
            drawDabs(brush, segment, passes);
            finishSegment(brush, {px, py});
            segment.clear();
            last = {px, py};
        }
    }
    (void)last;
    strokeEnd(brush);
}

void PaintHarness::dryingStep() {
    m_layer->setInt("useHeightMap", 150);
    m_layer->setFloat("light_x", 1.0f / kWidth);
    m_layer->setFloat("light_y", 1.0f / kHeight);
    m_layer->setTexture("heightMap", m_layerData);
    m_layer->setTexture("old_heightMap", m_paperInfo_t);
    gpu::blit(m_layerColour.get(), *buffer_layer, m_layer.get());
    copyTexture(*buffer_layer, *m_layerColour);
    m_layer->setInt("useHeightMap", 151);
    gpu::blit(m_layerData.get(), *buffer_layer, m_layer.get());
    copyTexture(*buffer_layer, *m_layerData);
    m_layer->setInt("useHeightMap", 0);
    int kernel = m_kernels->findKernel("Draw_");
    m_kernels->setTexture(kernel, "data", m_paperInfo_t);
    m_kernels->setTexture(kernel, "out_data", layer);
    m_kernels->setFloat(kernel, "m_a", -0.01f);
    m_kernels->setInt(kernel, "m_width", kWidth);
    m_kernels->setInt(kernel, "m_height", kHeight);
    m_kernels->dispatch(kernel, kWidth / 32 + 1, kHeight / 32 + 1, 1);
    copyTexture(*layer, *m_paperInfo_t);
    recompose();
    m_layer->setFloat("light_x", 30);
    m_layer->setFloat("light_y", 30);
}

Image PaintHarness::lit(const std::string& paperName, float lightX, float lightY, float mapScale) {
    Material& paper = paperName == "map" ? *m_map : *m_mapRich;
    paper.setTexture("_Texture2D", texture);
    paper.setTexture("_tex", tex_t);
    paper.setTexture("_paint", m_paperInfo);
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
    paper.setFloat("_height_rate", static_cast<float>(kWidth) / kHeight * 0.05f);
    paper.setColor("_paper_color", paperColor);

    Mesh mesh;
    mesh.setPositions({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    mesh.setUv0({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh.setTriangles({0, 1, 2, 0, 2, 3});
    GpuMesh gpuMesh;
    gpuMesh.upload(mesh);
    Vec3 travels = Quat::fromEuler(46 + lightX, 59 + lightY, 0).rotate({0, 0, 1});
    gpu::setGlobalVector("_LightDirection", {travels.x, travels.y, travels.z, 0});
    gpu::setGlobalColor("_LightColor", {1, 0.97f, 0.92f, 1});
    gpu::setGlobalColor("_AmbientColor", {1, 1, 1, 1});
    auto out = target();
    gpu::setRenderTarget(out.get());
    gpu::clearCurrent(Color{0, 0, 0, 1}, false);
    gpu::drawMesh(gpuMesh, paper, Mat4::identity(), {Mat4::identity(), Mat4::identity(), {0, 0, -10}});
    gpu::setRenderTarget(nullptr);
    return readTexture(*out);
}

Image PaintHarness::composite() const { return readTexture(*texture); }
Image PaintHarness::layerColour() const { return readTexture(*m_layerColour); }
Image PaintHarness::layerData() const { return readTexture(*m_layerData); }
Image PaintHarness::wetness() const { return readTexture(*m_paperInfo_t); }
Image PaintHarness::info() const { return readTexture(*m_paperInfo); }
Image PaintHarness::brushColour() const { return readTexture(*colorBuffer); }

double PaintHarness::heightAt(const Image& data, int x, int y) {
    const std::uint8_t* p = data.at(x, y);
    return (p[3] * 256.0 + p[2]) / 65535.0;
}

float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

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

void keep(const Image& image, const std::string& name) {
    const char* dir = std::getenv("GESSO_LOOK_DIR");
    if (!dir) return;
    Result<Bytes> png = encodePng(image);
    if (png) (void)writeFile(std::string(dir) + "/" + name + ".png", *png);
}

}  // namespace paint_test
