#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

struct StartRun {
    testing_support::ProgramRun run;
    platform::Image screenshot;
};

// A fresh start on the given platform, with a screenshot of its tenth frame.
StartRun startOn(const std::string& platformName) {
    TempDir dir;
    const std::string shot = dir.file("start.png");
    StartRun result;
    result.run =
        runProgram(gessoExecutable(), {"--headless", "--platform", platformName, "--data-dir", dir.file("data"),
                                       "--cache-dir", dir.file("cache"), "--frames", "10", "--screenshot", shot});
    const std::string bytes = testing_support::readFileBytes(shot);
    platform::ByteView view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (auto image = platform::decodePng(view)) result.screenshot = std::move(*image);
    return result;
}

struct TileStats {
    double mean[3] = {0, 0, 0};
    double lumaSpread = 0;  // standard deviation of the luminance
};

TileStats tileStats(const platform::Image& image, int x0, int y0, int w, int h) {
    TileStats stats;
    double sum = 0, sumSq = 0;
    const double n = static_cast<double>(w) * h;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint8_t* p = image.at(x, y);
            for (int c = 0; c < 3; ++c) stats.mean[c] += p[c] / n;
            const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += luma;
            sumSq += luma * luma;
        }
    }
    stats.lumaSpread = std::sqrt(std::max(0.0, sumSq / n - (sum / n) * (sum / n)));
    return stats;
}

}  // namespace

TEST(FreshStart, ThePaperFillsTheCanvasAreaLitAndGrained) {
    StartRun start = startOn("linux");
    ASSERT_EQ(start.run.exitCode, 0) << start.run.output;
    const platform::Image& shot = start.screenshot;
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    // The sheet stands between the screen's panels, which leave a frame of the dark clear colour
    // around it: its edges along the middle row and column, out from the screen's middle.
    auto light = [&](int x, int y) {
        const std::uint8_t* p = shot.at(x, y);
        return p[0] + p[1] + p[2] >= 3 * 120;
    };
    int x0 = shot.width / 2, x1 = x0, y0 = shot.height / 2, y1 = y0;
    while (x0 > 0 && light(x0 - 1, shot.height / 2)) --x0;
    while (x1 + 1 < shot.width && light(x1 + 1, shot.height / 2)) ++x1;
    while (y0 > 0 && light(shot.width / 2, y0 - 1)) --y0;
    while (y1 + 1 < shot.height && light(shot.width / 2, y1 + 1)) ++y1;
    // Most of the screen, whole, its aspect the screen's.
    EXPECT_GT(x1 - x0 + 1, 0.8 * shot.width);
    EXPECT_GT(y1 - y0 + 1, 0.8 * shot.height);
    EXPECT_NEAR(static_cast<double>(x1 - x0 + 1) / (y1 - y0 + 1), 1.6, 0.02);
    // Every tile of the sheet is warm, light paper whose grain the light shades; no tile is the
    // clear colour, and none is flat.
    constexpr int kTiles = 8;
    const int tw = (x1 - x0 - 3) / kTiles, th = (y1 - y0 - 3) / kTiles;
    for (int ty = 0; ty < kTiles; ++ty) {
        for (int tx = 0; tx < kTiles; ++tx) {
            TileStats s = tileStats(shot, x0 + 2 + tx * tw, y0 + 2 + ty * th, tw, th);
            SCOPED_TRACE("tile " + std::to_string(tx) + "," + std::to_string(ty));
            EXPECT_GT(s.mean[0], 170.0);
            EXPECT_LT(s.mean[0], 250.0);
            EXPECT_GE(s.mean[0] + 1.0, s.mean[1]);
            EXPECT_GT(s.mean[1], s.mean[2]);  // warm, not grey or blue
            EXPECT_GT(s.lumaSpread, 3.0);     // the grain's relief is shaded
            EXPECT_LT(s.lumaSpread, 40.0);
        }
    }
}

TEST(FreshStart, EveryBundlePlatformOpensItsBundleAndLooksLikeLinux) {
    StartRun linux = startOn("linux");
    ASSERT_EQ(linux.run.exitCode, 0) << linux.run.output;
    EXPECT_NE(linux.run.output.find("Not running on Android: Linux"), std::string::npos);
    EXPECT_EQ(linux.run.output.find("shader bundle:"), std::string::npos) << "Linux uses the scene's own materials";
    ASSERT_FALSE(linux.screenshot.empty());

    for (const char* name : {"android", "windows", "ios", "macos"}) {
        SCOPED_TRACE(name);
        StartRun other = startOn(name);
        ASSERT_EQ(other.run.exitCode, 0) << other.run.output;
        const std::string& log = other.run.output;
        EXPECT_NE(log.find("shader bundle: 5 materials, colour lookup present, compute program present"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("shader bundle: code 2"), std::string::npos) << log;
        EXPECT_EQ(log.find("Not running on Android"), std::string::npos);
        // Settings are read only after the hand-shake: a saved settings file shows start-up ran on.
        EXPECT_NE(log.find("onButton: saveSystemInfo"), std::string::npos);

        ASSERT_EQ(other.screenshot.width, linux.screenshot.width);
        ASSERT_EQ(other.screenshot.height, linux.screenshot.height);
        // The painting area, inside the outer eighth that holds the screen's panels (the swatch
        // shows each platform's first brush colour).
        const platform::Image& a = linux.screenshot;
        double totalDiff = 0;
        int largeDiffs = 0;
        std::size_t compared = 0;
        for (int y = a.height / 8; y < a.height - a.height / 8; ++y)
            for (int x = a.width / 8; x < a.width - a.width / 8; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    const int d = std::abs(int(other.screenshot.at(x, y)[ch]) - int(a.at(x, y)[ch]));
                    totalDiff += d;
                    if (d > 24) ++largeDiffs;
                    ++compared;
                }
        EXPECT_LT(totalDiff / static_cast<double>(compared), 1.5);
        EXPECT_LT(largeDiffs, static_cast<int>(compared / 1000));
    }
}
