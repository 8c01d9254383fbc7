// The cost of painting: dabs per second by tip size, canvas size and rendering mode; the cost of
// one stroke segment by its number of dabs; the full recomposite by the number of layers, next
// to the cost of one full-canvas copy.
//
//   build/bench/paint_bench --benchmark_counters_tabular=true
//
// Runs headless on whatever OpenGL 4.5 the machine has (Mesa's llvmpipe on a machine without a
// GPU). Each case paints on a fresh sheet of its size in a data folder of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/painting_scene.h"
#include "canvas/buffer_temp.h"
#include "canvas/dab_renderer.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/gpu/gpu.h"
#include "platform/scene/scene.h"

namespace {

using gesso::bufferTemp;

// A started painting on a sheet of the given size.
class Painting {
public:
    Painting(int width, int height) {
        m_folder = std::filesystem::temp_directory_path() / ("gesso_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        platform::setPersistentDataPath((m_folder / "data").string());
        platform::setTemporaryCachePath((m_folder / "cache").string());
        platform::EngineConfig config;
        config.headless = true;
        auto engine = platform::Engine::create(config);
        if (!engine) {
            m_error = engine.message();
            return;
        }
        m_engine = std::move(*engine);
        bufferTemp::setCoordinateScene(&m_engine->scene());
        gesso::buildPaintingScene(m_engine->scene());
        platform::SceneObject* buffer = m_engine->scene().find("buffer");
        m_canvas = buffer ? buffer->getComponent<bufferTemp>() : nullptr;
        for (int i = 0; i < 30 && m_canvas && !m_canvas->startupFinished(); ++i) m_engine->runFrame();
        if (!m_canvas || !m_canvas->startupFinished()) {
            m_error = "the painting did not start";
            return;
        }
        m_canvas->m_width = width;
        m_canvas->m_height = height;
        m_canvas->onSetPaper("");
        m_canvas->reDraw(0);
        m_canvas->m_recordDabs = true;
        platform::gpu::finish();
    }
    ~Painting() {
        bufferTemp::setCoordinateScene(nullptr);
        m_engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::string& error() const { return m_error; }
    bufferTemp& canvas() { return *m_canvas; }

    // A stroke in progress at (x, y) with the brush at full pressure.
    void startStroke(float x, float y, int tipSize) {
        bufferTemp& c = *m_canvas;
        c.m_info.size = tipSize;
        c.m_info.m_drawWidthStart = 1;
        c.m_info.m_drawWidth = 1;
        c.m_button_t = 0;
        gesso::DrawPoint start{1, x, y, 1};
        m_xbak = x;
        m_ybak = y;
        c.strokeStart(start, m_xbak, m_ybak);
    }
    // One segment towards a target dx ahead of the pen; returns the dabs it placed.
    int segment(float dx) {
        bufferTemp& c = *m_canvas;
        const std::size_t before = c.m_dabLog.size();
        float tx = m_xbak + dx;
        if (tx > static_cast<float>(c.m_width) * 0.8f) {
            // Back to the left: a new stroke, as a painter lifts the brush.
            startStroke(static_cast<float>(c.m_width) * 0.2f, m_ybak, c.m_info.size);
            tx = m_xbak + dx;
        }
        gesso::DrawPoint target{6, tx, m_ybak, 1};
        c.strokeSegment(target, m_xbak, m_ybak);
        return static_cast<int>(c.m_dabLog.size() - before);
    }

    // One segment of a stroke along a circle of the given radius about the sheet's middle, the
    // target ds further along it: the work region changes size from segment to segment.
    int curveSegment(float ds, float radius) {
        bufferTemp& c = *m_canvas;
        const std::size_t before = c.m_dabLog.size();
        const float cx = static_cast<float>(c.m_width) * 0.5f, cy = static_cast<float>(c.m_height) * 0.5f;
        if (!m_onCurve) {
            startStroke(cx + radius, cy, c.m_info.size);
            m_angle = 0;
            m_onCurve = true;
        }
        m_angle += ds / radius;
        gesso::DrawPoint target{6, cx + radius * std::cos(m_angle), cy + radius * std::sin(m_angle), 1};
        c.strokeSegment(target, m_xbak, m_ybak);
        return static_cast<int>(c.m_dabLog.size() - before);
    }

private:
    float m_angle = 0;
    bool m_onCurve = false;
    std::filesystem::path m_folder;
    std::unique_ptr<platform::Engine> m_engine;
    bufferTemp* m_canvas = nullptr;
    std::string m_error;
    float m_xbak = 0, m_ybak = 0;
};

// Arguments: canvas width, height, tip size, mode (0 dab material, 1 compute kernels).
void BM_Dabs(benchmark::State& state) {
    Painting painting(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    painting.canvas().gpu_draw = static_cast<int>(state.range(3));
    const int tip = static_cast<int>(state.range(2));
    painting.startStroke(static_cast<float>(painting.canvas().m_width) * 0.2f,
                         static_cast<float>(painting.canvas().m_height) * 0.5f, tip);
    long long dabs = 0;
    for (auto _ : state) {
        dabs += painting.segment(24);
        platform::gpu::finish();
    }
    state.counters["dabs_per_s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
    state.counters["dabs_per_segment"] = static_cast<double>(dabs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Dabs)
    ->ArgNames({"w", "h", "tip", "mode"})
    ->Args({2000, 1050, 20, 0})
    ->Args({2000, 1050, 100, 0})
    ->Args({2000, 1050, 300, 0})
    ->Args({2000, 1050, 20, 1})
    ->Args({2000, 1050, 100, 1})
    ->Args({2000, 1050, 300, 1})
    ->Args({600, 1000, 100, 0})
    ->Args({4000, 2500, 100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A stroke along a circle of radius 300, 24 pixels a segment, with the work-region targets pooled
// (1) or made at each region's size (0). Arguments: tip size, pooled.
void BM_CurveDabs(benchmark::State& state) {
    Painting painting(2000, 1050);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    painting.canvas().gpu_draw = 0;
    painting.canvas().dabRenderer().setPooledScratch(state.range(1) != 0);
    painting.canvas().m_info.size = static_cast<int>(state.range(0));
    const int setsBefore = painting.canvas().dabRenderer().scratchSetsMade();
    long long dabs = 0, segments = 0;
    for (auto _ : state) {
        dabs += painting.curveSegment(24, 300);
        ++segments;
        platform::gpu::finish();
    }
    state.counters["dabs_per_s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
    state.counters["sets_made_per_segment"] =
        static_cast<double>(painting.canvas().dabRenderer().scratchSetsMade() - setsBefore) /
        static_cast<double>(std::max<long long>(segments, 1));
}
BENCHMARK(BM_CurveDabs)
    ->ArgNames({"tip", "pooled"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The cases scripts/bench-peer.sh sets beside the CPU brush engine: radius 10, 50 and 150 (tips of
// 20, 100 and 300 on a 2000 x 1050 sheet, dab material); the segment's spacing is 1 pixel below
// a tip of 167 and 2 pixels above. Process CPU time, the llvmpipe threads included, stands beside
// the wall time.
void BM_PeerDabs(benchmark::State& state) {
    Painting painting(2000, 1050);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    painting.canvas().gpu_draw = 0;
    const int tip = 2 * static_cast<int>(state.range(0));
    painting.startStroke(400, 525, tip);
    long long dabs = 0;
    for (auto _ : state) {
        dabs += painting.segment(24);
        platform::gpu::finish();
    }
    state.counters["dabs"] = static_cast<double>(dabs);
    state.counters["dabs_per_s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PeerDabs)
    ->ArgName("radius")
    ->Arg(10)
    ->Arg(50)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The radius-10 and radius-50 cases of BM_PeerDabs with the device waited for only after every
// fourth segment, as a frame of the program paints the pen's samples of the frame one after
// another: what a segment's own waits for the device cost beside that.
void BM_QueuedDabs(benchmark::State& state) {
    Painting painting(2000, 1050);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    painting.canvas().gpu_draw = 0;
    painting.startStroke(400, 525, 2 * static_cast<int>(state.range(0)));
    long long dabs = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) dabs += painting.segment(24);
        platform::gpu::finish();
    }
    state.counters["dabs_per_s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueuedDabs)
    ->ArgName("radius")
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One segment of tip size 20 whose move places about the given number of dabs: 10 pixels from a
// pen at rest place 7, a move of 1.5 pixels places 2, the fewest a segment places; a fast move of
// 150 pixels places more than kDabBatch, so that the segment lays its dabs in several passes.
void BM_Segment(benchmark::State& state) {
    Painting painting(2000, 1050);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    const float move = state.range(0) >= 32 ? 150.0f : state.range(0) == 7 ? 10.0f : 1.5f;
    painting.startStroke(400, 500, 20);
    long long dabs = 0, draws = 0, copies = 0;
    for (auto _ : state) {
        // Each segment starts from a pen at rest on its last target, so every one places the same.
        state.PauseTiming();
        painting.startStroke(400, 500, 20);
        platform::gpu::finish();
        const platform::gpu::PassCounts before = platform::gpu::passCounts();
        state.ResumeTiming();
        dabs += painting.segment(move);
        platform::gpu::finish();
        draws += platform::gpu::passCounts().draws - before.draws;
        copies += platform::gpu::passCounts().copies - before.copies;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["dabs_per_segment"] = static_cast<double>(dabs) / n;
    state.counters["draws_per_segment"] = static_cast<double>(draws) / n;
    state.counters["copies_per_segment"] = static_cast<double>(copies) / n;
}
BENCHMARK(BM_Segment)
    ->ArgName("dabs")
    ->Arg(2)
    ->Arg(7)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The full recomposite of a 4000 x 2500 canvas of N layers.
void BM_FullRecomposite(benchmark::State& state) {
    Painting painting(4000, 2500);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    bufferTemp& c = painting.canvas();
    for (int i = 1; i < state.range(0); ++i) {
        c.m_button_t = 0;
        c.addLayer();
    }
    // Painted layers, each with its targets (a blank layer composites as a 1 x 1 stand-in).
    for (const auto& l : c.m_layerList) c.ensureStorage(*l);
    // The first pass builds the programs it needs; that is not the recomposite's cost.
    c.fullRecomposite();
    platform::gpu::finish();
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        c.fullRecomposite();
        platform::gpu::finish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["layers"] = static_cast<double>(c.m_layerList.size());
    // The same machine's full-canvas copy, measured here, as the unit of the recomposite's budget.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) platform::copyTexture(*c.texture, *c.layer);
    platform::gpu::finish();
    const double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
    state.counters["copy_ms"] = copy * 1000;
    const double perRecomposite = seconds / static_cast<double>(state.iterations());
    state.counters["copies_per_layer"] = perRecomposite / (copy * static_cast<double>(c.m_layerList.size()));
}
BENCHMARK(BM_FullRecomposite)->ArgName("layers")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start of a stroke and its first segment (tip 67) on a 4000 x 2500 sheet: on a layer that
// has its targets (0), and on a blank one that gets them there (1).
void BM_FirstSegment(benchmark::State& state) {
    Painting painting(4000, 2500);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    bufferTemp& c = painting.canvas();
    const bool blank = state.range(0) == 1;
    gesso::DrawLayer& l = *c.currentLayer();
    c.ensureStorage(l);
    painting.startStroke(800, 1200, 67);
    painting.segment(40);
    platform::gpu::finish();
    for (auto _ : state) {
        state.PauseTiming();
        if (blank) {
            l.layer.reset();
            l.data.reset();
            l.info.reset();
        }
        platform::gpu::finish();
        state.ResumeTiming();
        painting.startStroke(800, 1200, 67);
        painting.segment(40);
        platform::gpu::finish();
    }
}
BENCHMARK(BM_FirstSegment)->ArgName("blank")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One copy of a 4000 x 2500 target, the unit of the recomposite's budget.
void BM_FullCanvasCopy(benchmark::State& state) {
    Painting painting(4000, 2500);
    if (!painting.error().empty()) {
        state.SkipWithError(painting.error().c_str());
        return;
    }
    bufferTemp& c = painting.canvas();
    for (auto _ : state) {
        platform::copyTexture(*c.texture, *c.layer);
        platform::gpu::finish();
    }
}
BENCHMARK(BM_FullCanvasCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
