#pragma once

// The dab renderer: the GPU side of painting behind a small interface. The stroke engine hands
// it a stroke's start, each segment's work region and dabs, and the stroke end, as plain
// numbers; it runs the passes of the dab, layer and fill materials (or the compute kernels) in
// their order and writes the canvas's targets. Nothing is read back: the stroke engine knows
// only what it handed over.
//
// The renderer reaches the canvas through a DabCanvas, the slots of the targets, materials and
// layer stack that the canvas engine keeps under its own names (other code reads them there).
// The look tests hand it a small canvas of their own, so that they paint with this pass order
// and not with a copy of it.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gpu/compute_program.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/math/vec.h"

namespace gesso {

struct DrawLayer;

// One dab of the dab material: its square in work-region uv (left, top, right, bottom), the
// placement block of the grain, shape, paint-stroke and paper textures ("m_addr"), the paint
// amount ("m_a") and the height rate ("m_heightMapRate").
struct Dab {
    float rect[4] = {0, 0, 0, 0};
    float addr[20] = {};
    float amount = 0;
    float heightRate = 0;
    // How far the tip has travelled since the stroke start, canvas pixels: the bristle marks
    // and the paint a dirty brush carries change along the stroke by it.
    float travel = 0;
};

// One dab of the compute kernel: the centre in canvas pixels, the box (a multiple of 32) it
// works in, the placement block, the paint amount and the height rate. The brush's pick-up rate at the dab's
// pressure rides along for the kernel and the dab material, which keeps it for the next
// segment.
struct ComputeDab {
    int x = 0, y = 0, box = 32;
    float addr[20] = {};
    float heightRate = 0;
    float blendRate = 0;
    float amount = 0;  // as the dab material's Dab
    float travel = 0;
};

// The part of the canvas a segment works in, canvas pixels.
struct WorkRegion {
    int x = 0, y = 0, w = 0, h = 0;
};

// The values of the brush and the paint preset that the passes take, filled in one place
// (bufferTemp::brushValues). Where the dab material and the kernels take a value differently,
// both are here, the kernel's named as such.
struct BrushValues {
    int canvasType = 0;
    bool preview = false;  // a brush preview's canvas: no info of the layer in the dab pass
    bool eraser = false;   // the eraser paints straight into the layer's colour
    bool smudge = false;   // the smudge tool loads the brush from the canvas at the start
    bool anyTool = false;  // a tool other than the paint brush
    platform::Color colour;
    bool washBrush = false;  // the brush colour is reset at the stroke start

    int coverMode = 0;       // "_paintType" of the dab material and the kernels
    int brushCoverMode = 0;  // the brush's own, which chooses the overlap height step
    int layerCoverMode = 0;  // "_paintType" of the layer material during a segment
    float coverRate = 0;     // "_paintTypeRate"
    int mergeCoverMode = 0;  // cover mode and rate of the stroke-end merge
    float mergeCoverRate = 0;
    int thicknessType = 0;
    float metallic = 0;
    float ambientOcclusion = 0;
    float smoothness = 0;
    float paintBody = 1;  // "_paintBody": how much more relief the preset's paint lays
    int renderType = 0;
    int paintModel = 0;        // "m_useHeightMap" of the dab material
    int kernelPaintModel = 0;  // ... and of the kernels
    int blendType = 0;
    int dabTool = 0;
    int shapeType = 0;
    float useHeightMapDraw = 0;
    float kernelUseHeightMapDraw = 0;
    float paintPressure = 0;
    float kernelPaintPressure = 0;  // ... of a compute segment
    float diluteRate = 0;           // the brush's
    float presetDiluteRate = 0;     // the preset's, for a compute segment
    int pressuredShape = 0, pressuredGrain = 0, pressuredPaint = 0;
    int layerRenderType = 0;
    float thicknessRate = 0;
    float spend = 0;
    float grainLight = 0;
    // The dab material's values of a new work region.
    float heightMapRate = 0;  // the thickness slider and the brush's thickness, times the
    float thickness = 0;      // segment's dab amount
    float blendRate = 0;
    float colourRate = 0;
    float rateA = 0, rateB = 0, rateWidth = 0;
    // The brush pick-up.
    float pickUpRatio = 0;        // "m_a" of the pick-up pass
    float kernelPickUpRatio = 0;  // "m_rate_width" of the dab kernel
    float kernelLayerCoverRate = 0;
    int kernelLayerCoverMode = 0;
    int pickUpSize = 10;
};

// The size of the square around a segment's end in which the brush takes up paint.
int pickUpSize(float drawWidthStart, float drawWidth, float size);

// The slots of the canvas engine that the renderer works with.
struct DabCanvas {
    int& width;
    int& height;
    std::vector<std::shared_ptr<DrawLayer>>& layers;
    int& currentLayer;
    platform::Color& paperColour;
    // Materials, the unit texture their blits read, the kernels and the paper material shown.
    std::shared_ptr<platform::Material>& dab;
    std::shared_ptr<platform::Material>& layerMaterial;
    std::shared_ptr<platform::Material>& fill;
    std::shared_ptr<platform::CpuImage>& unit;
    std::shared_ptr<platform::ComputeProgram>& kernels;
    int& drawKernel;
    int& layerKernel;
    int& putLayerKernel;
    std::shared_ptr<platform::Material>& paperMaterial;
    // Brush and paper textures.
    std::shared_ptr<platform::CpuImage>& paper;
    std::shared_ptr<platform::CpuImage>& shape;
    std::shared_ptr<platform::CpuImage>& grain;
    std::shared_ptr<platform::CpuImage>& paintStroke;
    std::shared_ptr<platform::CpuImage>& colourLookup;
    // Canvas-size targets.
    std::shared_ptr<platform::RenderTarget>& texture;
    std::shared_ptr<platform::RenderTarget>& texture_t;
    std::shared_ptr<platform::RenderTarget>& tex_t;
    std::shared_ptr<platform::RenderTarget>& layer;
    std::shared_ptr<platform::RenderTarget>& buffer_layer;
    std::shared_ptr<platform::RenderTarget>& tempBuffer;
    std::shared_ptr<platform::RenderTarget>& tempBufferHeight;
    std::shared_ptr<platform::RenderTarget>& m_paperInfo;
    std::shared_ptr<platform::RenderTarget>& m_paperInfo_t;
    std::shared_ptr<platform::RenderTarget>& m_paperInfo_bak;
    std::shared_ptr<platform::RenderTarget>& colorBuffer;
    std::shared_ptr<platform::RenderTarget>& m_colorBuffer;
    // Work-region targets: the renderer's pooled set in use (the region in its corner), or made
    // at the region's size when pooling is off.
    std::shared_ptr<platform::CpuImage>& texCopy;
    std::shared_ptr<platform::RenderTarget>& texCopyHeight;
    std::shared_ptr<platform::RenderTarget>& colorPaper;
    std::shared_ptr<platform::RenderTarget>& m_paperInfo_copy;
    std::vector<std::shared_ptr<platform::RenderTarget>>& rt;
    std::vector<std::shared_ptr<platform::RenderTarget>>& mrt;
};

class DabRenderer {
public:
    static constexpr int kDabBatch = 32;

    explicit DabRenderer(DabCanvas canvas) : m_canvas(canvas) {}

    // The stroke start at (x, y), canvas pixels: the brush loaded (from the canvas for the
    // smudge tool, washed to the brush colour when asked) and its copy refreshed.
    void beginStroke(const BrushValues& brush, float x, float y);

    // A dab-material segment: the layer's region copied, the dabs laid in passes of up to
    // kDabBatch (the first reads the canvas's targets at the region's place, each later one the
    // work-region targets the pass before wrote, writing into the other of two sets), then
    // written back and composited in the region, and the brush's pick-up at the segment's end
    // (tx, ty). A segment with a painting tool waits for the device once, at the write-back, for
    // the dabs and the pick-up, and leaves the region composite running (the eraser and the
    // overlap cover mode copy after a pass as well).
    void beginSegment(const WorkRegion& region, const BrushValues& brush, float amount, int margin);
    void drawDab(const Dab& dab);
    void drawDabs(std::span<const Dab> dabs);
    void endSegment(const WorkRegion& region, const BrushValues& brush, float tx, float ty);

    // A compute segment: the kernels lay each dab straight into the canvas's targets.
    void beginComputeSegment(const BrushValues& brush);
    void drawComputeDab(const ComputeDab& dab, const BrushValues& brush);
    void endComputeSegment(int groups, int pickUp, const BrushValues& brush, float tx, float ty);

    // The stroke end: the stroke merged into the current layer, the whole canvas recomposited
    // and the stroke's scratch targets cleared.
    void mergeStroke(const BrushValues& brush, bool compute);
    // Every layer composited from the bottom over the paper colour.
    void fullRecomposite();
    void recompositeLayers();

    // The brush values the kernels keep between strokes.
    void pushKernelValues(const BrushValues& brush);

    // Lays every dab in a pass of its own, as the program did before batching (the look tests
    // compare the two).
    void setOnePassPerDab(bool on) { m_onePassPerDab = on; }

    // Work-region targets pooled by size bucket (the default): the region lies in the corner of
    // a target of the next multiple of kScratchBucket in each axis, reused across segments.
    // Off, they are made at the region's size whenever it changes (the tests compare the two).
    void setPooledScratch(bool on) { m_pooled = on; }
    // A stroke has begun and is not merged yet.
    bool strokeOpen() const { return m_strokeOpen; }
    // A segment as the renderer made it with copies between its passes: the region's colour,
    // info and height copied into the work region before the first dab pass and the height after
    // the last, the region composite into the work-region targets with copies to the canvas, the
    // pick-up after it. Off (the default), the passes read and write the canvas's targets in place
    // where that gives the same pixels (the tests compare the two).
    void setCopiedSegments(bool on) { m_copiedSegments = on; }
    // How many sets of work-region targets have been made since the renderer started.
    int scratchSetsMade() const { return m_setsMade; }
    static constexpr int kScratchBucket = 64;
    static constexpr std::size_t kScratchPool = 3;
    // Spare sets beside the one in use go first past this many pixels in all (a set is nine
    // 4-byte images, eleven once a segment has laid its dabs in more than one pass: 2^21 pixels
    // are 72 to 88 MiB).
    static constexpr long long kScratchPoolPixels = 1LL << 21;

    // What a layer without targets composites and shows as: 1 x 1 targets of a blank layer's
    // colour, height and info (the composite reads a layer's texel clamped to its size).
    const DrawLayer* blankLayer();

    // Told of every rectangle of the current layer that a segment or a compute dab writes.
    void setLayerChangeListener(std::function<void(const WorkRegion&)> listener) {
        m_layerChanged = std::move(listener);
    }

private:
    // The current layer when it has its targets (a stroke gives them first), or nullptr.
    DrawLayer* current() const;
    // The stack as the composites take it, bottom first: a layer without targets as blankLayer().
    std::vector<const DrawLayer*> compositeStack();
    std::shared_ptr<DrawLayer> m_blankLayer;
    // A pass of the dabs gathered so far. The first reads the canvas's targets in place and
    // writes rt[0..2]; each later one reads the set the pass before wrote and writes the other
    // (rt[0..2], or the pong colour and info with texCopyHeight), so that nothing is copied
    // between passes. The last leaves its height in texCopyHeight and its colour and info where
    // resultColour() and resultInfo() say.
    void flushDabs(bool last = false);
    // The dab material reads the colour, info and height so far from the work-region copies
    // instead of the canvas's targets.
    void readFromCopies();
    // The dab material reads the colour, info and height so far from these work-region targets.
    void readFrom(const std::shared_ptr<platform::RenderTarget>& colour,
                  const std::shared_ptr<platform::RenderTarget>& info,
                  const std::shared_ptr<platform::RenderTarget>& height);
    // The second set of colour and info targets the passes write in turn with rt[0] and rt[1],
    // made the first time a segment needs it; false when the GPU could not make it.
    bool takePong();
    // Where the segment's colour and info are after its last pass.
    const platform::Texture* resultColour() const;
    const platform::Texture* resultInfo() const;
    void copyRegionInputs();
    void writeBack(const WorkRegion& region);
    void heightStep(const WorkRegion& region, int coverMode);
    // The region composite; `beforeCopies` runs after its last pass, before the pass's
    // results are copied to the canvas, so that the passes of both go to the device together.
    void regionComposite(const WorkRegion& region, const BrushValues& brush, const std::function<void()>& beforeCopies);
    // The brush pick-up: the pass, and the copy that gives both brush buffers the new load.
    void pickUp(int size, float tx, float ty, float ratio);
    bool pickUpPass(int size, float tx, float ty, float ratio);
    // The pick-up's square around (tx, ty), canvas pixels, cut at the canvas's far edges; it
    // may keep no width or height there.
    struct PickUpBox {
        float x = 0, y = 0, w = 0, h = 0;
        bool onCanvas() const { return w > 0 && h > 0; }
    };
    PickUpBox pickUpBox(int size, float tx, float ty) const;
    void pickUpCopy();
    void fillTarget(platform::RenderTarget* target, platform::Color colour,
                    std::optional<platform::PixelRect> viewport = std::nullopt);
    // The work-region targets for a region of w x h; true when they are new or of another size
    // than the last segment's.
    bool takeScratch(int w, int h);
    // Copies the region's corner of one work-region target into another.
    void copyCorner(const platform::Texture* src, platform::Texture* dst) const;
    void resetLayerUv();

    DabCanvas m_canvas;
    std::vector<Dab> m_pending;
    int m_segmentDabs = 0;
    bool m_onePassPerDab = false;
    float m_diluteRate = 0;
    bool m_infoOfLayer = false;
    bool m_eraser = false;
    std::function<void(const WorkRegion&)> m_layerChanged;
    // Where the segment's colour and info are: null while they are in texCopy and
    // m_paperInfo_copy (no pass yet, or a pass per dab), else the targets its last pass wrote.
    const platform::Texture* m_resultColour = nullptr;
    const platform::Texture* m_resultInfo = nullptr;
    // What the next dab pass reads its colour, info and height so far from.
    enum class SoFar { Canvas, Copies, Targets, Pong };
    SoFar m_soFar = SoFar::Copies;
    // The segment's region, and whether its passes read the work-region copies yet.
    WorkRegion m_region;
    bool m_readsCopies = true;
    bool m_copiedSegments = false;
    // The region composite wrote texture_t's region itself.
    bool m_heightShown = false;

    // One set of work-region targets, and the pool of them, most recently used first.
    struct ScratchSet {
        int width = 0, height = 0;
        std::shared_ptr<platform::CpuImage> colour;
        std::shared_ptr<platform::RenderTarget> height_, layerColour, layerColourSpare, info;
        std::shared_ptr<platform::RenderTarget> rt[4];
        // The pong colour and info (takePong).
        std::shared_ptr<platform::RenderTarget> pongColour, pongInfo;
    };
    // A stroke has begun and not yet been merged: the stroke colour (tempBuffer) holds its paint.
    bool m_strokeOpen = false;
    bool m_pooled = true;
    std::vector<std::shared_ptr<ScratchSet>> m_pool;
    int m_setsMade = 0;
    int m_lastW = -1, m_lastH = -1;
    // The segment's pong colour and info, and the size they are made at.
    std::shared_ptr<platform::RenderTarget> m_pongColour, m_pongInfo;
    int m_scratchW = 0, m_scratchH = 0;
    // The segment's region in the corner of its targets: every pass into them is limited to it.
    std::optional<platform::PixelRect> m_corner;
};

}  // namespace gesso
