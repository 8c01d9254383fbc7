// The lit view of the sheet kept between frames: a stroke lights again only the part of the
// screen it changed, a frame without changes only copies the kept picture, and whatever the
// kept picture went through, it is the picture a whole redraw makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "tests/canvas/canvas_fixture.h"

using testing_support::PaintingRun;

namespace {

constexpr int kWidth = 900, kHeight = 600;

class LitView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        run.canvas().m_info.size = 60;
        run.canvas().m_color = {0.2f, 0.3f, 0.8f, 1};
        // Past the start-up's settling frames, so that an idle frame changes nothing.
        run.runFrames(200);
    }
    void TearDown() override { platform::input().setPen({}); }

    platform::Renderer& renderer() { return run.engine().renderer(); }

    void runScript(const std::vector<std::string>& bodies, int extraFrames) {
        std::ostringstream text;
        long long frame = run.engine().frameIndex();
        for (const std::string& body : bodies) text << "{\"frame\": " << frame++ << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
        run.runFrames(static_cast<int>(bodies.size()) + extraFrames);
    }
    static std::string pen(float x, float y, float pressure, bool tip) {
        std::ostringstream s;
        s << "\"type\": \"pen\", \"x\": " << x << ", \"y\": " << y << ", \"pressure\": " << pressure
          << ", \"tip\": " << (tip ? "true" : "false") << ", \"in_range\": true";
        return s.str();
    }
    // A pen stroke of `samples` frames from (x0, y0) to (x1, y1), lifted at its end.
    std::vector<std::string> stroke(float x0, float y0, float x1, float y1, int samples) {
        std::vector<std::string> lines;
        for (int i = 0; i <= samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            lines.push_back(pen(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0.4f + 0.5f * t, true));
        }
        lines.push_back(pen(x1, y1, 0, false));
        return lines;
    }

    // What the cameras draw now (no overlay), kept as it is or drawn whole.
    platform::Image cameras(bool whole) {
        renderer().setKeepingDisabled(whole);
        renderer().renderCameras(run.engine().scene());
        renderer().setKeepingDisabled(false);
        return platform::gpu::readScreen();
    }

    // The largest difference of a channel between the two pictures, and how many pixels differ.
    static std::pair<int, long long> difference(const platform::Image& a, const platform::Image& b) {
        int largest = 0;
        long long pixels = 0;
        for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
            int d = 0;
            for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int{a.pixels[i + k]} - int{b.pixels[i + k]}));
            largest = std::max(largest, d);
            pixels += d > 0;
        }
        return {largest, pixels};
    }

    void expectKeptIsWhole(const char* when) {
        const platform::Image kept = cameras(false);
        const platform::Image whole = cameras(true);
        ASSERT_EQ(kept.pixels.size(), whole.pixels.size());
        const auto [largest, pixels] = difference(kept, whole);
        EXPECT_LE(largest, 1) << when << ": " << pixels << " pixels differ";
    }

    PaintingRun run{kWidth, kHeight, 96};
};

TEST_F(LitView, StrokesLightAgainOnlyWhatTheyChangedAndLookAsAWholeRedraw) {
    // The pen stays down: what a stroke's end does to the whole sheet does not cover up a stale
    // part of the kept picture.
    std::vector<std::string> first = stroke(250, 250, 600, 330, 24);
    const std::string lift = first.back();
    first.pop_back();
    const platform::Renderer::KeptCounts before = renderer().keptCounts();
    runScript(first, 0);
    const platform::Renderer::KeptCounts after = renderer().keptCounts();
    const long long partial = after.partial - before.partial;
    EXPECT_GT(partial, 10) << "the stroke's frames light only their part of the screen";
    EXPECT_LT(after.whole - before.whole, 3);
    // Each segment's part is a small share of the screen.
    EXPECT_LT((after.partialPixels - before.partialPixels) / std::max(partial, 1LL),
              static_cast<long long>(kWidth) * kHeight / 4);
    expectKeptIsWhole("during a stroke");
    runScript({lift}, 2);
    expectKeptIsWhole("after the stroke");

    // Strokes crossing the first one and running off the sheet's edge.
    std::vector<std::string> crossing = stroke(420, 150, 380, 480, 20);
    crossing.pop_back();
    runScript(crossing, 0);
    expectKeptIsWhole("during a crossing stroke");
    std::vector<std::string> edge = stroke(100, 420, 880, 560, 30);
    runScript(edge, 2);
    expectKeptIsWhole("after a stroke off the edge");
}

// The finest surface: 36 meshes of 50 x 50 cells, raised by the paint's relief.
TEST_F(LitView, OnTheFinestSurfaceAStrokeLooksAsAWholeRedraw) {
    run.canvas().m_sysInfo.m_mapLevel = 3;
    run.canvas().rebuildSurface();
    run.runFrames(3);
    std::vector<std::string> lines = stroke(300, 200, 650, 420, 16);
    lines.pop_back();
    const long long partial = renderer().keptCounts().partial;
    runScript(lines, 0);
    EXPECT_GT(renderer().keptCounts().partial - partial, 5);
    expectKeptIsWhole("during a stroke on the finest surface");
}

TEST_F(LitView, AFrameWithoutChangesOnlyCopiesTheKeptPicture) {
    run.runFrames(2);
    const platform::Renderer::KeptCounts before = renderer().keptCounts();
    run.runFrames(5);
    const platform::Renderer::KeptCounts after = renderer().keptCounts();
    EXPECT_EQ(after.copied - before.copied, 5);
    EXPECT_EQ(after.whole, before.whole);
    EXPECT_EQ(after.partial, before.partial);
}

TEST_F(LitView, TheLightAndTheViewDrawItWhole) {
    runScript(stroke(300, 300, 500, 300, 10), 2);
    struct Case {
        const char* name;
        void (*change)(PaintingRun&);
    };
    const Case cases[] = {
        {"the light turns",
         [](PaintingRun& r) {
             if (platform::SceneObject* light = r.engine().scene().find("light"))
                 light->transform().setEulerAngles({30, 20, 0});
         }},
        {"the view moves",
         [](PaintingRun& r) {
             platform::Transform& sheet = r.canvas().m_target->transform();
             sheet.setPosition(sheet.position() + platform::Vec3{0.3f, -0.2f, 0});
         }},
        {"the paper's gloss changes", [](PaintingRun& r) { r.canvas().onPaperMat_smoothess(0.9f); }},
    };
    for (const Case& c : cases) {
        const long long whole = renderer().keptCounts().whole;
        c.change(run);
        run.runFrames(1);
        EXPECT_GT(renderer().keptCounts().whole, whole) << c.name;
        expectKeptIsWhole(c.name);
    }
}

}  // namespace
