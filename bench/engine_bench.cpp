// The engine's own cost: one headless frame of an empty scene at 1280 x 800, the frame loop's
// phases included (input, steps, tasks, cameras, overlay, no present).
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/gpu/gpu.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace {

void BM_EmptyHeadlessFrame(benchmark::State& state) {
    platform::EngineConfig config;
    config.headless = true;
    auto engine = platform::Engine::create(config);
    if (!engine) {
        state.SkipWithError(engine.message().c_str());
        return;
    }
    platform::SceneObject& camera = (*engine)->scene().create("camera");
    camera.transform().setPosition({0, 0, -10});
    camera.addComponent<platform::Camera>();
    for (auto _ : state) {
        (*engine)->runFrame();
        platform::gpu::finish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kMillisecond);

// A scene of many objects with components but nothing to draw: the cost of the scene walk.
void BM_FrameWithManyComponents(benchmark::State& state) {
    struct Counter : platform::Component {
        int steps = 0;
        void frameStep() override { ++steps; }
        void fixedStep() override { ++steps; }
    };
    platform::EngineConfig config;
    config.headless = true;
    config.screenWidth = 64;
    config.screenHeight = 64;
    auto engine = platform::Engine::create(config);
    if (!engine) {
        state.SkipWithError(engine.message().c_str());
        return;
    }
    for (int i = 0; i < state.range(0); ++i) (*engine)->scene().create("o" + std::to_string(i)).addComponent<Counter>();
    for (auto _ : state) (*engine)->runFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithManyComponents)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
