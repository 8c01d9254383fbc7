#pragma once

// A small painting pipeline for look tests: the canvas engine's dab renderer on a small canvas
// of one layer (one work region covering it), without the rest of the engine. A stroke is a
// straight row of dabs with the stroke engine's per-dab numbers; the renderer lays them,
// composites the layer over the paper colour and merges the stroke as the program does. The
// result can be lit with a paper material.

#include <memory>
#include <string>
#include <vector>

#include "canvas/dab_renderer.h"

#include "platform/gpu/compute_program.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/image/image.h"
#include "platform/math/vec.h"

namespace paint_test {

// The brush and paint values a stroke uses (brush record and paint preset in one).
struct Brush {
    int size = 24;
    float drawWidth = 1.0f;   // width factor at full pressure
    float p = 0.5f;           // thickness
    float heightMapRate = 1;  // the global thickness slider
    float thicknessRate = 0.5f;
    int paintModel = 4;  // "m_useHeightMap": Brush Stroke
    int renderType = 1;  // Thick
    int blendType = 0;
    float blendRatio = 0.05f;  // the brush's y
    float colorRate = 0.5f;
    float diluteRate = 0.3f;
    int coverMode = 0;     // "_paintType"
    float coverRate = 10;  // "_paintTypeRate"
    float metallic = 0;
    float smoothness = 1;
    float ambientOcclusion = 1;
    float pickUpRatio = 0.3f;  // the preset's m_blendRate (the pick-up ratio on canvas type 2)
    int canvasType = 1;
    int tool = 0;         // 0 paint, 3 smudge, 5 eraser
    bool washing = true;  // reset_color
    platform::Color color{0.8f, 0.2f, 0.1f, 1};
};

// The five paint presets.
Brush oilThick();  // "Oil(Thick)"
Brush oil();       // "Oil"
Brush metal();     // "Metal", on canvas type 2
Brush dilute();    // "Dilute"

enum class DabPasses { Batched, OnePerDab };

class PaintHarness {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    PaintHarness() = default;
    // The renderer holds the harness's own slots.
    PaintHarness(const PaintHarness&) = delete;
    PaintHarness& operator=(const PaintHarness&) = delete;

    // False (with the reason in error()) when a program is missing or does not build.
    bool init();
    const std::string& error() const { return m_error; }

    // A stroke from (x0, y0) to (x1, y1), one dab per pixel, split into segments of up to
    // dabsPerSegment dabs; pressure is constant. heightRamp (when not 0) makes the thickness
    // grow linearly along the stroke from heightRamp to 1 times the brush's.
    // pressureFrom (when not negative) makes the pen pressure ramp from it to pressure: the
    // dabs' load and thickness follow it; the tip keeps the width of the full pressure.
    void stroke(const Brush& brush, platform::Vec2 from, platform::Vec2 to, float pressure = 1.0f,
                DabPasses passes = DabPasses::Batched, int dabsPerSegment = 16, float heightRamp = 0,
                float pressureFrom = -1);
    // One drying step of the fixed-rate step (spread of colour and height, drying, redraw).
    void dryingStep();
    // Fills the layer with a colour at a height (0..1), as if painted before.
    void fillLayer(platform::Color color, float height);

    // The paper material ("map" or "map_test") showing the canvas, lit from the light's angles
    // in degrees (the light menu's light_x and light_y; the scene adds 46 and 59).
    platform::Image lit(const std::string& paper, float lightX, float lightY, float mapScale = 0.02f);

    platform::Image composite() const;  // the colour over the paper colour
    platform::Image layerColour() const;
    platform::Image layerData() const;
    platform::Image wetness() const;  // m_paperInfo_t
    platform::Image info() const;     // the composited info
    platform::Image brushColour() const;
    // Height of the layer's data at a pixel.
    static double heightAt(const platform::Image& data, int x, int y);

    platform::Color paperColor{0.94f, 0.92f, 0.87f, 1};
    bool usePaperTooth = true;
    float paperGrainScale = 0.45f;
    bool useBrushGrain = true;

private:
    gesso::BrushValues valuesOf(const Brush& brush, float pressure) const;
    // The stroke end's mirrors of the layer: the working copies the next stroke starts from.
    void reloadWorkingCopies();
    void recompose();
    void fill(platform::RenderTarget& target, platform::Color color);
    std::shared_ptr<platform::RenderTarget> target(int w = kWidth, int h = kHeight);

    std::string m_error;
    std::shared_ptr<platform::Material> m_dab, m_layer, m_fill, m_map, m_mapRich;
    std::shared_ptr<platform::Material> m_paperMaterial;  // none: lit() binds its own
    std::shared_ptr<platform::ComputeProgram> m_kernels;
    int m_drawKernel = -1, m_layerKernel = -1, m_putLayerKernel = -1;
    std::shared_ptr<platform::CpuImage> m_lookup, m_paper, m_shape, m_grain, m_bristles, m_white;
    // What the renderer takes as the paper's tooth and the brush grain in a stroke.
    std::shared_ptr<platform::CpuImage> m_paperUsed, m_grainUsed;
    // The layer stack: one layer.
    int m_width = kWidth, m_height = kHeight, m_currentLayer = 0;
    std::vector<std::shared_ptr<gesso::DrawLayer>> m_layers;
    std::shared_ptr<platform::RenderTarget> m_layerColour, m_layerData, m_layerInfo;
    // The engine's canvas targets.
    std::shared_ptr<platform::RenderTarget> layer, tempBuffer, tempBufferHeight, texture, texture_t, tex_t, m_paperInfo,
        m_paperInfo_t, m_paperInfo_bak, m_paperInfo_copy, buffer_layer, texCopyHeight, colorPaper, colorBuffer,
        m_colorBuffer;
    std::shared_ptr<platform::CpuImage> texCopy;
    std::vector<std::shared_ptr<platform::RenderTarget>> rt, mrt;
    std::unique_ptr<gesso::DabRenderer> m_renderer;
};

// Helpers for measuring.
float luminance(platform::Color c);
platform::Color pixel(const platform::Image& image, int x, int y);
platform::Color mean(const platform::Image& image, int x, int y, int w, int h);
// Writes an image for a developer to look at when GESSO_LOOK_DIR is set.
void keep(const platform::Image& image, const std::string& name);

}  // namespace paint_test
