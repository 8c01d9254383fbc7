// The cost of the GPU layer's basic passes on a 1024 x 1024 canvas. Each iteration ends with
// glFinish, so the time is the GPU's work and not only the time to queue it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gpu/compute_program.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"

namespace {

using namespace platform;

// Keep this a multiple of 8: the compute benchmark divides it by its group size, and a remainder
// would leave an edge unfilled.
constexpr int kSide = 1024;

// One headless context for the whole program, made on first use.
struct Device {
    std::unique_ptr<HeadlessGlContext> context;
    std::string error;

    // Starts in two steps, the context and then the GPU layer on top of it. If the second fails,
    // the context is dropped too, so a non-null context means that both worked, and error holds
    // the reason otherwise.
    Device() {
        auto made = HeadlessGlContext::create();
        if (!made) {
            error = made.message();
            return;
        }
        context = std::move(*made);
        if (Status ok = gpu::init(64, 64, true); !ok) {
            error = ok.message();
            context.reset();
        }
    }
    ~Device() {
        // The layer goes first, while the context it was started on still exists.
        gpu::shutdown();
        context.reset();
    }
};

// Each benchmark calls this before it makes any GPU object. The device is tried once per program;
// after a failure, later calls skip their benchmark with the same stored message.
bool haveDevice(benchmark::State& state) {
    static Device device;
    if (!device.context) state.SkipWithError(("no GPU context: " + device.error).c_str());
    return device.context != nullptr;
}

// The fixed seed gives the same picture in every run, so timings compare like with like.
Image noise(int w, int h) {
    Image image(w, h);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : image.pixels) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return image;
}

// Both stages share one text, and the VERTEX and FRAGMENT defines pick the part to compile.
// Positions pass through untransformed, so they must already be in clip space.
constexpr const char* kTintProgram = R"(#version 450 core
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
out vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = vec4(a_position, 1.0); }
#endif
#ifdef FRAGMENT
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color; }
#endif
)";

void BM_BlitThroughMaterial(benchmark::State& state) {
    if (!haveDevice(state)) return;
    auto source = CpuImage::fromImage(noise(kSide, kSide));
    auto dest = RenderTarget::create(kSide, kSide);
    auto program = ShaderProgram::fromText("tint", kTintProgram);
    if (!source || !dest || !program) {
        state.SkipWithError("setup failed");
        return;
    }
    Material material(*program);
    material.setColor("_Color", {0.9f, 0.8f, 0.7f, 1});
    for (auto _ : state) {
        gpu::blit(source->get(), **dest, &material);
        gpu::finish();
    }
    // Counts pixels, 1,048,576 per iteration. The product starts from the 64-bit iteration count,
    // so it isn't computed in int.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_BlitThroughMaterial)->Unit(benchmark::kMillisecond)->UseRealTime();

// A dab-sized square (the paint pipeline's usual copy) up to the whole canvas.
void BM_RegionCopy(benchmark::State& state) {
    if (!haveDevice(state)) return;
    const int side = static_cast<int>(state.range(0));
    auto source = RenderTarget::create(kSide, kSide);
    auto dest = RenderTarget::create(kSide, kSide);
    if (!source || !dest) {
        state.SkipWithError("setup failed");
        return;
    }
    (*source)->clear({0.2f, 0.4f, 0.6f, 1});
    for (auto _ : state) {
        // The modulo keeps the square inside the source. A side of 256 leaves 769 possible
        // offsets, so it starts at (100, 50); the full side leaves one, so it starts at (0, 0).
        // The added 1 prevents a modulo by zero there.
        copyTextureRegion(**source, 100 % (kSide - side + 1), 50 % (kSide - side + 1), side, side, **dest, 0, 0);
        gpu::finish();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_RegionCopy)->Arg(64)->Arg(256)->Arg(kSide)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr const char* kFillKernel = R"(#version 450 core
#pragma kernel Fill
uniform vec4 m_color;
layout(rgba8) uniform image2D Result;
#ifdef KERNEL_Fill
layout(local_size_x = 8, local_size_y = 8) in;
void main() { imageStore(Result, ivec2(gl_GlobalInvocationID.xy), m_color); }
#endif
)";

void BM_ComputeFill(benchmark::State& state) {
    if (!haveDevice(state)) return;
    auto compute = ComputeProgram::fromText("fill", kFillKernel);
    // The kernel writes with imageStore, so the target is created with random write access.
    auto dest = RenderTarget::create(kSide, kSide, {.randomWrite = true});
    if (!compute || !dest) {
        state.SkipWithError("setup failed");
        return;
    }
    const int fill = (*compute)->findKernel("Fill");
    (*compute)->setVector("m_color", {0.1f, 0.2f, 0.3f, 1});
    (*compute)->setTexture(fill, "Result", *dest);
    // Each dispatch runs 128 x 128 groups of 8 x 8 invocations, one for each pixel of the target.
    for (auto _ : state) {
        (*compute)->dispatch(fill, kSide / 8, kSide / 8);
        gpu::finish();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ComputeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBack(benchmark::State& state) {
    if (!haveDevice(state)) return;
    auto source = RenderTarget::create(kSide, kSide);
    if (!source) {
        state.SkipWithError("setup failed");
        return;
    }
    // No finish is needed here: the pixels have to reach CPU memory before they can be handed
    // over.
    for (auto _ : state) benchmark::DoNotOptimize(readTexture(**source).pixels.data());
    // Four bytes a pixel make 4,194,304 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
