// A sheet opens whole, and files dropped on the window open: pictures are imported, artworks
// opened with the painting autosaved first, and a file that cannot be read leaves the painting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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

void writePng(const std::filesystem::path& path, const platform::Image& image) {
    auto png = platform::encodePng(image);
    ASSERT_TRUE(png);
    testing_support::writeFileBytes(path, std::string(png->begin(), png->end()));
}

// A light picture with a pure blue square of `mark` pixels in each corner.
platform::Image markedPicture(int width, int height, int mark) {
    platform::Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool corner = (x < mark || x >= width - mark) && (y < mark || y >= height - mark);
            std::uint8_t* p = picture.at(x, y);
            p[0] = corner ? 0 : 200;
            p[1] = corner ? 0 : 190;
            p[2] = corner ? 255 : 170;
            p[3] = 255;
        }
    return picture;
}

bool blue(const std::uint8_t* p) { return p[2] > p[0] + 100 && p[2] > p[1] + 100; }

// Blue pixels in each quarter of the screen: top left, top right, bottom left, bottom right.
std::vector<int> bluePerQuarter(const platform::Image& shot) {
    std::vector<int> counts(4, 0);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (blue(shot.at(x, y))) ++counts[(y < shot.height / 2 ? 0 : 2) + (x < shot.width / 2 ? 0 : 1)];
    return counts;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool found() const { return x1 >= x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// A 600 x 1000 sheet fitted on the 1280 x 800 screen at 96 dpi: as high as the part of the
// screen the fixed panels leave free, which runs from the screen's top down to the main
// toolbar, between the colour swatch at the left and the buttons at the top right, and centred
// in it (pixels from the bottom left).
constexpr double kFreeLeft = 141.4, kFreeRight = 1082.7, kFreeBottom = 67.5, kFittedHeight = 800 - kFreeBottom;
// The main toolbar's top.
constexpr int kToolbarTop = 62;
constexpr double kFittedWidth = 0.6 * kFittedHeight;
constexpr double kFittedLeft = (kFreeLeft + kFreeRight - kFittedWidth) / 2;
// Each corner's 60-pixel mark, whole at that scale, nine tenths of it at least.
constexpr int kMarkPixels = static_cast<int>(60 * kFittedHeight / 1000 * 60 * kFittedHeight / 1000 * 0.9);

// The box of the sheet: the pixels that are not the dark grey backdrop around it (nor a dark
// panel over it), reached from the screen's middle, which the sheet covers in every case. The
// light icons and knobs of the panels stand apart from it; only the main toolbar at the bottom
// lies over a zoomed sheet, so its rows give no sides (rows from the bottom, as the shot has them).
Box sheetBox(const platform::Image& shot) {
    auto sheet = [&](int x, int y) {
        const std::uint8_t* p = shot.at(x, y);
        return p[0] + p[1] + p[2] >= 3 * 90 || blue(p);
    };
    Box b;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(shot.width) * shot.height, 0);
    std::vector<std::pair<int, int>> todo = {{shot.width / 2, shot.height / 2}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
        std::uint8_t& s = seen[static_cast<std::size_t>(y) * shot.width + x];
        if (s || !sheet(x, y)) continue;
        s = 1;
        if (y >= kToolbarTop) {
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
        }
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    return b;
}

// Runs the program headless on a script of its lines (each a JSON object without its frame,
// applied every few frames from when the start-up is over), with the files of dir.
testing_support::ProgramRun runScript(const TempDir& dir, const std::vector<std::string>& lines,
                                      const std::vector<std::string>& extraArgs = {}, int firstFrame = 180) {
    std::ofstream script(dir.file("script.jsonl"));
    int frame = firstFrame;
    for (const std::string& line : lines) {
        script << "{\"frame\": " << frame << ", " << line << "}\n";
        frame += 30;
    }
    script.close();
    std::vector<std::string> args = {"--headless",      "--data-dir", dir.file("data"),        "--cache-dir",
                                     dir.file("cache"), "--script",   dir.file("script.jsonl")};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return runProgram(gessoExecutable(), args);
}

std::string screenshot(const TempDir& dir, const std::string& name) {
    return R"("type": "screenshot", "path": ")" + dir.file(name) + "\"";
}

}  // namespace

// A portrait sheet, whether a picture opened at start, a picture dropped on the window or the
// 600 x 1000 sheet of "paper_b", shows whole and centred, its aspect kept; the wheel zooms about
// the pointer, and Ctrl+0 brings the whole sheet back after a zoom.
TEST(DesktopFiles, APortraitSheetOpensWholeAndCentred) {
    TempDir dir;
    writePng(dir.path() / "portrait.png", markedPicture(600, 1000, 60));
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> args;
        bool marked;
        // The sheet's box on screen once fitted.
        double left = kFittedLeft, width = kFittedWidth, height = kFittedHeight;
        int firstFrame = 180;
    };
    const std::vector<Case> cases = {
        {"opened", {screenshot(dir, "opened.png")}, {dir.file("portrait.png")}, true},
        {"dropped",
         {R"("type": "drop", "path": ")" + dir.file("portrait.png") + "\"", screenshot(dir, "dropped.png")},
         {},
         true},
        // Dropped in the first frames, while the canvas starts: it opens once the canvas has.
        {"dropped during the start",
         {R"("type": "drop", "path": ")" + dir.file("portrait.png") + "\"", R"("type": "mouse_move", "x": 1, "y": 1)",
          R"("type": "mouse_move", "x": 2, "y": 1)", R"("type": "mouse_move", "x": 1, "y": 1)",
          R"("type": "mouse_move", "x": 2, "y": 1)", R"("type": "mouse_move", "x": 1, "y": 1)",
          R"("type": "mouse_move", "x": 2, "y": 1)", R"("type": "mouse_move", "x": 1, "y": 1)",
          screenshot(dir, "early.png")},
         {},
         true,
         kFittedLeft,
         kFittedWidth,
         kFittedHeight,
         5},
        {"paper_b", {R"("type": "command", "text": "paper_b")", screenshot(dir, "paper_b.png")}, {}, false},
        // Two notches of 1.1 about (300, 200): every distance from the pointer grows by 1.21;
        // the top stays past the screen's and the bottom edge comes down.
        {"zoomed about the pointer",
         {R"("type": "command", "text": "paper_b")", R"("type": "mouse_move", "x": 300, "y": 200)",
          R"("type": "wheel", "delta": 3)", R"("type": "wheel", "delta": 3)", screenshot(dir, "zoomed.png")},
         {},
         false,
         300 + 1.21 * (kFittedLeft - 300),
         1.21 * kFittedWidth,
         800 - (200 - 1.21 * (200 - kFreeBottom))},
        {"zoomed, then Ctrl+0",
         {R"("type": "command", "text": "paper_b")", R"("type": "mouse_move", "x": 300, "y": 200)",
          R"("type": "wheel", "delta": 3)", R"("type": "wheel", "delta": 3)",
          R"("type": "key_down", "key": "left_ctrl")", R"("type": "key_down", "key": "0")",
          R"("type": "key_up", "key": "0")", screenshot(dir, "refit.png")},
         {},
         false},
    };
    const std::vector<std::string> shots = {"opened.png",  "dropped.png", "early.png",
                                            "paper_b.png", "zoomed.png",  "refit.png"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::filesystem::remove_all(dir.path() / "data");
        auto run = runScript(dir, cases[i].lines, cases[i].args, cases[i].firstFrame);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const platform::Image shot = readPng(dir.file(shots[i]));
        ASSERT_EQ(shot.width, 1280);
        ASSERT_EQ(shot.height, 800);
        // The sheet fills the free height up to the screen's top, 0.6 of it wide.
        const Box box = sheetBox(shot);
        ASSERT_TRUE(box.found());
        EXPECT_NEAR(box.height(), cases[i].height, 4);
        EXPECT_NEAR(box.y1, 799, 2);
        EXPECT_NEAR(box.width(), cases[i].width, 4);
        EXPECT_NEAR(box.x0, cases[i].left, 3);
        if (!cases[i].marked) continue;
        // Each corner's mark shows whole.
        for (int count : bluePerQuarter(shot)) EXPECT_GT(count, kMarkPixels);
    }
}

// A dropped picture that cannot be read shows the note of a failed open and leaves the painting
// as it was; so does a dropped file that is not there.
TEST(DesktopFiles, ADroppedFileThatCannotBeReadLeavesThePainting) {
    TempDir dir;
    writePng(dir.path() / "portrait.png", markedPicture(600, 1000, 60));
    std::string broken = testing_support::readFileBytes(dir.file("portrait.png"));
    broken.resize(broken.size() / 3);
    testing_support::writeFileBytes(dir.path() / "broken.png", broken);
    for (const char* name : {"broken.png", "missing.png"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(dir.path() / "data");
        auto run = runScript(
            dir, {R"("type": "drop", "path": ")" + dir.file("portrait.png") + "\"", screenshot(dir, "before.png"),
                  R"("type": "drop", "path": ")" + dir.file(name) + "\"", screenshot(dir, "after.png")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("[info] Cannot open: "), std::string::npos) << run.output;
        const platform::Image before = readPng(dir.file("before.png"));
        const platform::Image after = readPng(dir.file("after.png"));
        ASSERT_EQ(before.width, 1280);
        ASSERT_EQ(after.width, 1280);
        // The note shows in the top part of the screen; below it the painting is as it was.
        const std::vector<int> marks = bluePerQuarter(after);
        EXPECT_GT(marks[2], kMarkPixels);
        EXPECT_GT(marks[3], kMarkPixels);
        int changed = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 1280; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(before.at(x, y)[c]) - int(after.at(x, y)[c])) > 8) ++changed;
        EXPECT_LT(changed, 100) << "pixels changed below the note";
    }
}

// Dropping a file on a painting with strokes the autosave does not hold writes the autosave
// before the dropped picture takes the canvas; the next start's "paper_screen" gives it back.
TEST(DesktopFiles, ADropAutosavesThePaintingFirst) {
    TempDir dir;
    writePng(dir.path() / "portrait.png", markedPicture(600, 1000, 60));
    std::vector<std::string> lines = {R"("type": "mouse_move", "x": 300, "y": 400)",
                                      R"("type": "mouse_down", "button": 0, "x": 300, "y": 400)"};
    for (int x = 320; x <= 1000; x += 40)
        lines.push_back(R"("type": "mouse_move", "x": )" + std::to_string(x) + R"(, "y": 400)");
    lines.push_back(R"("type": "mouse_up", "button": 0, "x": 1000, "y": 400)");
    lines.push_back(R"("type": "drop", "path": ")" + dir.file("portrait.png") + "\"");
    lines.push_back(screenshot(dir, "dropped.png"));
    auto run = runScript(dir, lines);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "lib" / "_save.img")) << run.output;
    for (int count : bluePerQuarter(readPng(dir.file("dropped.png")))) EXPECT_GT(count, kMarkPixels);
}

// A dropped artwork opens in place of the painting, the painting autosaved first; a damaged
// artwork file shows the note of a failed open and the painting stays.
TEST(DesktopFiles, ADroppedArtworkOpensAndADamagedOneLeavesThePainting) {
    TempDir dir;
    auto strokeAt = [](int y) {
        std::vector<std::string> lines = {R"("type": "mouse_move", "x": 300, "y": )" + std::to_string(y),
                                          R"("type": "mouse_down", "button": 0, "x": 300, "y": )" + std::to_string(y)};
        for (int x = 340; x <= 980; x += 40)
            lines.push_back(R"("type": "mouse_move", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y));
        lines.push_back(R"("type": "mouse_up", "button": 0, "x": 980, "y": )" + std::to_string(y));
        return lines;
    };
    auto painted = [](const platform::Image& shot, int y) {
        int count = 0;
        for (int x = 400; x <= 900; x += 50)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(shot.at(x, y)[c]) - int(shot.at(x, 700)[c])) > 40) {
                    ++count;
                    break;
                }
        return count;
    };
    // The artwork: a stroke along y = 300, saved.
    std::vector<std::string> first = strokeAt(300);
    first.push_back(R"("type": "command", "text": "save")");
    ASSERT_EQ(runScript(dir, first).exitCode, 0);
    const std::string artwork = dir.file("data") + "/lib/image0.img";
    ASSERT_TRUE(std::filesystem::exists(artwork));
    std::string damaged = testing_support::readFileBytes(artwork);
    damaged.resize(damaged.size() / 2);
    testing_support::writeFileBytes(dir.path() / "damaged.img", damaged);

    // Another painting, a stroke along y = 500, then the drops.
    std::vector<std::string> second = strokeAt(500);
    second.push_back(R"("type": "drop", "path": ")" + dir.file("damaged.img") + "\"");
    second.push_back(screenshot(dir, "after-damaged.png"));
    second.push_back(R"("type": "drop", "path": ")" + artwork + "\"");
    second.push_back(screenshot(dir, "after-artwork.png"));
    std::filesystem::remove(dir.path() / "data" / "lib" / "_save.img");
    auto run = runScript(dir, second);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[info] Cannot open: "), std::string::npos) << run.output;
    const platform::Image kept = readPng(dir.file("after-damaged.png"));
    const platform::Image opened = readPng(dir.file("after-artwork.png"));
    ASSERT_EQ(kept.width, 1280);
    ASSERT_EQ(opened.width, 1280);
    EXPECT_GE(painted(kept, 500), 9) << "the painting stays after the damaged file";
    EXPECT_LE(painted(kept, 300), 1);
    EXPECT_GE(painted(opened, 300), 9) << "the artwork's stroke";
    EXPECT_LE(painted(opened, 500), 1) << "the painting before it is gone from the canvas";
    // ... into the autosave, which the drop wrote first.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "lib" / "_save.img"));
}
