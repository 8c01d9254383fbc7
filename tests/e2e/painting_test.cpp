/*
 * Paints by script in headless runs of the real program and compares screenshots pixel by pixel.
 * paintStroke turns a list of points into timed mouse events, runs the program and returns its
 * result with the pictures from before and after the stroke; channelDifference and distanceToPath
 * then tell where the screen changed. The light test compares the final pictures of two such runs,
 * and the Android test writes its own script of pen events. The last test only checks that a
 * picture named on the command line gets loaded. Exit codes are asserted before pixels are
 * compared, because the helpers index the images directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::readPng;

namespace {

// A position in screen pixels. Its y is used both for scripted mouse events and as a screenshot
// row, where row 0 is the bottom of the screen.
struct Point {
    float x, y;
};

// Takes the nearest of the distances to the path's segments, each found by projecting p onto the
// segment.
float distanceToPath(const std::vector<Point>& path, Point p) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Point a = path[i], b = path[i + 1];
        const float vx = b.x - a.x, vy = b.y - a.y;
        const float len2 = vx * vx + vy * vy;
        // A repeated point gives a segment of length zero; t then stays 0 and the distance is
        // taken to that point, without a division by zero.
        float t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
        // Clamping keeps the nearest point on the segment. For (300, 400) to (900, 400) and p at
        // (100, 400), t is -1/3 and becomes 0, so the distance is 200 and not 0.
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy)));
    }
    return best;
}

// Gives the largest change in red, green or blue and ignores alpha. For (200, 180, 150) against
// (190, 120, 150) it is 60. The position must lie inside both images.
int channelDifference(const platform::Image& a, const platform::Image& b, int x, int y) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
    return d;
}

// The painter's mouse stroke along the path, after the start-up cool-down, with a screenshot
// before and after.
struct StrokeRun {
    testing_support::ProgramRun run;
    platform::Image before, after;
};

// The path needs at least one point, as the press and the release use its first and last. The
// caller must check the exit code before it uses the images.
StrokeRun paintStroke(const std::vector<Point>& path, const std::vector<std::string>& extraArgs = {},
                      const std::string& settings = "") {
    TempDir dir;
    // The settings file has to be in place before the program starts, and its folder is made here
    // because the program has not yet run.
    if (!settings.empty()) {
        std::filesystem::create_directories(dir.path() / "data");
        testing_support::writeFileBytes(dir.path() / "data" / "systemInfo.json", settings);
    }
    std::ofstream script(dir.file("stroke.jsonl"));
    // Every event gets a frame of its own. A path of three points takes 170 for the screenshot,
    // 171 for the move, 172 for the press, 173 to 188 for the sixteen samples, 189 for the release
    // and 194 for the last screenshot.
    int frame = 170;
    script << "{\"frame\": " << frame++ << R"(, "type": "screenshot", "path": ")" << dir.file("before.png") << "\"}\n";
    script << "{\"frame\": " << frame++ << R"(, "type": "mouse_move", "x": )" << path[0].x << ", \"y\": " << path[0].y
           << "}\n";
    script << "{\"frame\": " << frame++ << R"(, "type": "mouse_down", "button": 0, "x": )" << path[0].x
           << ", \"y\": " << path[0].y << "}\n";
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Several samples between the path's corners, as a hand moves.
        for (int s = 1; s <= 8; ++s) {
            // Counting from 1 avoids sending the segment's first corner again, and s = 8 lands
            // exactly on its end. From (300, 300) to (600, 420) the first sample is (337.5, 315),
            // sent as (338, 315).
            const float t = static_cast<float>(s) / 8;
            script << "{\"frame\": " << frame++ << R"(, "type": "mouse_move", "x": )"
                   << std::lround(path[i - 1].x + t * (path[i].x - path[i - 1].x))
                   << ", \"y\": " << std::lround(path[i - 1].y + t * (path[i].y - path[i - 1].y)) << "}\n";
        }
    }
    script << "{\"frame\": " << frame++ << R"(, "type": "mouse_up", "button": 0, "x": )" << path.back().x
           << ", \"y\": " << path.back().y << "}\n";
    // The gap after the release gives the program some frames to finish the stroke before the
    // picture is taken.
    script << "{\"frame\": " << frame + 4 << R"(, "type": "screenshot", "path": ")" << dir.file("after.png") << "\"}\n";
    // Closing flushes the script to disk; the child process could otherwise read a file that is
    // cut short.
    script.close();
    std::vector<std::string> args = {"--headless",      "--data-dir", dir.file("data"),        "--cache-dir",
                                     dir.file("cache"), "--script",   dir.file("stroke.jsonl")};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    StrokeRun result;
    result.run = runProgram(gessoExecutable(), args);
    result.before = readPng(dir.file("before.png"));
    result.after = readPng(dir.file("after.png"));
    return result;
}

}  // namespace

TEST(Painting, AMouseStrokeChangesTheScreenAlongItsPathAndNowhereElse) {
    const std::vector<Point> path = {{300, 300}, {600, 420}, {900, 330}};
    StrokeRun stroke = paintStroke(path);
    ASSERT_EQ(stroke.run.exitCode, 0) << stroke.run.output;
    ASSERT_EQ(stroke.before.width, 1280);
    ASSERT_EQ(stroke.after.width, 1280);
    const platform::Image& a = stroke.before;
    const platform::Image& b = stroke.after;

    // Far from the path nothing changed.
    int changedFar = 0, changedNear = 0;
    // Steps of 2 both ways look at a quarter of the pixels, so 5000 counted changes stand for
    // about 20000 on the screen.
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2) {
            // Changes of up to 24 levels count as none, so slight shading differences do not pass
            // for paint.
            if (channelDifference(a, b, x, y) <= 24) continue;
            // The tip is about 180 pixels wide on this screen, and the pen cuts corners.
            if (distanceToPath(path, {float(x), float(y)}) > 140)
                ++changedFar;
            else
                ++changedNear;
        }
    EXPECT_EQ(changedFar, 0);
    EXPECT_GT(changedNear, 5000);

    // Along the path, away from its ends, paint covers every sampled point.
    int painted = 0, samples = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        for (int s = 0; s < 20; ++s) {
            // t runs from 0 to 0.95, so a corner shared by two segments is sampled once, as the
            // start of the second.
            const float t = static_cast<float>(s) / 20;
            const Point p{path[i].x + t * (path[i + 1].x - path[i].x), path[i].y + t * (path[i + 1].y - path[i].y)};
            if (distanceToPath({path.front()}, p) < 60 || distanceToPath({path.back()}, p) < 60) continue;
            ++samples;
            bool near = false;
            // Searches a square reaching 12 pixels each way in steps of 3 and stops at the first
            // painted pixel, so a small gap in the paint does not count as a miss.
            for (int dy = -12; dy <= 12 && !near; dy += 3)
                for (int dx = -12; dx <= 12 && !near; dx += 3)
                    near = channelDifference(a, b, int(p.x) + dx, int(p.y) + dy) > 24;
            painted += near;
        }
    // One sample may miss.
    EXPECT_GE(painted, samples - 1) << painted << " of " << samples;
}

TEST(Painting, MovingTheLightChangesTheReliefShadingMoreThanThePaper) {
    const std::vector<Point> path = {{300, 400}, {900, 400}};
    // Only the light's position differs between the two runs, so a difference between their final
    // pictures comes from the shading and not from another stroke or another paper setting.
    auto withLight = [&](float x, float y) {
        return paintStroke(path, {},
                           "{\"ver_string\": \"0877\", \"light_x\": " + std::to_string(x) +
                               ", \"light_y\": " + std::to_string(y) +
                               ", \"_map_scale\": 0.6, \"_map_ambient\": 0.6, \"_paper_grain_scale\": 0.2, "
                               "\"_ambient_occlusion\": 1, \"m_smoothess\": 1, \"pressure_scale\": 1, "
                               "\"m_drawPath\": \"data:draw0\"}");
    };
    StrokeRun a = withLight(-30, -30);
    StrokeRun b = withLight(40, 40);
    ASSERT_EQ(a.run.exitCode, 0) << a.run.output;
    ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
    // meanChange reads both pictures at the same positions, so they must have the same size.
    ASSERT_EQ(a.after.width, b.after.width);
    // Mean change between the two lights, on the stroke and on bare paper.
    auto meanChange = [&](int y0, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 450; x < 750; ++x, ++n) sum += channelDifference(a.after, b.after, x, y);
        return sum / n;
    };
    // The stroke runs along row 400, so this band of 40 rows lies within the paint, while the
    // paper band begins 250 rows away, beyond the tip's reach. With 300 columns, they average
    // 12000 and 30000 pixels.
    const double onStroke = meanChange(380, 420);
    const double onPaper = meanChange(650, 750);
    // The fixed floor is needed beside the ratio: if the light hardly changed anything, a tiny
    // value could still be one and a half times a tinier one.
    EXPECT_GT(onStroke, 6.0);
    EXPECT_GT(onStroke, onPaper * 1.5) << "stroke " << onStroke << ", paper " << onPaper;
}

TEST(Painting, HostPenEventsPaintUnderAndroid) {
    TempDir dir;
    std::ofstream script(dir.file("pen.jsonl"));
    int frame = 170;
    script << "{\"frame\": " << frame++ << R"(, "type": "screenshot", "path": ")" << dir.file("before.png") << "\"}\n";
    // Each event is JSON carried as text inside the script's JSON, so the raw strings write the
    // inner quotes with their backslashes. Events sit one frame apart, from 171 for the first to
    // 202 for the last.
    auto pen = [&](int what, int x, int yFromTop) {
        script << "{\"frame\": " << frame++ << R"(, "type": "host_pen", "text": "{\"what\": )" << what << R"(, \"x\": )"
               << x << R"(, \"y\": )" << yFromTop << R"(, \"p\": 0.7}"})"
               << "\n";
    };
    pen(1, 300, 400);
    for (int x = 320; x <= 900; x += 20) pen(6, x, 400);
    pen(5, 900, 400);
    script << "{\"frame\": " << frame + 4 << R"(, "type": "screenshot", "path": ")" << dir.file("after.png") << "\"}\n";
    script.close();
    auto run = runProgram(gessoExecutable(), {"--headless", "--platform", "android", "--data-dir", dir.file("data"),
                                              "--cache-dir", dir.file("cache"), "--script", dir.file("pen.jsonl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const platform::Image a = readPng(dir.file("before.png"));
    const platform::Image b = readPng(dir.file("after.png"));
    // Pen events count y from the top and screenshot rows from the bottom. At a height of 800 the
    // middle is row 400 either way, give or take one, so the check below needs no flip.
    ASSERT_EQ(a.height, 800);
    ASSERT_EQ(b.height, 800);
    // 400 pixels from the top of an 800-pixel screen.
    int changed = 0;
    for (int x = 450; x < 750; x += 10) changed += channelDifference(a, b, x, 400) > 24;
    // The loop looks at 30 columns, from 450 to 740, and two may miss.
    EXPECT_GE(changed, 28);
    // A point 300 rows away from the stroke must stay exactly the same, with no tolerance.
    EXPECT_EQ(channelDifference(a, b, 600, 100), 0);
}

TEST(Painting, AFileOnTheCommandLineIsOpenedAtStart) {
    TempDir dir;
    platform::Image picture(320, 240);
    // Pixels are four bytes each with alpha last, so this makes an opaque, even grey picture.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = i % 4 == 3 ? 255 : 120;
    auto png = platform::encodePng(picture);
    ASSERT_TRUE(png);
    testing_support::writeFileBytes(dir.path() / "picture.png", std::string(png->begin(), png->end()));
    auto run = runProgram(gessoExecutable(), {"--headless", "--data-dir", dir.file("data"), "--cache-dir",
                                              dir.file("cache"), "--frames", "20", dir.file("picture.png")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // This log line reports a load time and is the evidence that the file was loaded; the
    // picture's pixels are not compared.
    EXPECT_NE(run.output.find("WWW加载用时:"), std::string::npos) << run.output;
}
