// Relief export, headless conversion, recording a run and the time-lapse, through the real program.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/input/input_script.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::RawPng;
using testing_support::readRawPng;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::readPng;

namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 640, kScreenH = 400;
const std::string kScreen = "640x400";

// The mean difference per channel of two images of one size, in 0..255; -1 when their sizes differ.
double meanDifference(const platform::Image& a, const platform::Image& b) {
    if (a.width != b.width || a.height != b.height || a.empty()) return -1;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / (static_cast<double>(a.pixels.size()) * 3 / 4);
}

// Script lines of strokes: each a list of screen points, pressed at the first and lifted at the
// last, after the start-up's input cool-down; `gap` frames between strokes.
struct ScriptWriter {
    int frame = 170;
    std::string text;
    void line(const std::string& fields) { text += "{\"frame\": " + std::to_string(frame) + ", " + fields + "}\n"; }
    void key(const std::string& name) {
        line("\"type\": \"key_down\", \"key\": \"" + name + "\"");
        ++frame;
        line("\"type\": \"key_up\", \"key\": \"" + name + "\"");
        ++frame;
    }
    void stroke(int x0, int y0, int x1, int y1, int steps = 24, int gap = 6) {
        auto at = [&](int i) {
            const float t = static_cast<float>(i) / steps;
            return "\"x\": " + std::to_string(std::lround(x0 + t * (x1 - x0))) +
                   ", \"y\": " + std::to_string(std::lround(y0 + t * (y1 - y0)));
        };
        line("\"type\": \"mouse_down\", \"button\": 0, " + at(0));
        for (int i = 1; i <= steps; ++i) {
            ++frame;
            line("\"type\": \"mouse_move\", " + at(i));
        }
        ++frame;
        line("\"type\": \"mouse_up\", \"button\": 0, " + at(steps));
        frame += gap;
    }
    void command(const std::string& name) {
        line("\"type\": \"command\", \"text\": \"" + name + "\"");
        ++frame;
    }
    // The screen's panels hidden and the sheet fitted to the whole screen (Ctrl+0), for a run
    // that reads the sheet's pixels at screen places; the pen waits out the command's hold.
    void bareSheet() {
        command("hide_interface");
        line(R"("type": "key_down", "key": "left_ctrl")");
        ++frame;
        key("0");
        line(R"("type": "key_up", "key": "left_ctrl")");
        frame += 160;
    }
    void screenshot(const std::string& path) {
        line("\"type\": \"screenshot\", \"path\": \"" + path + "\"");
        ++frame;
    }
    void save(const std::string& path) const { testing_support::writeFileBytes(path, text); }
};

testing_support::ProgramRun runHeadless(const TempDir& dir, const std::string& script,
                                        std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless",  "--screen",        kScreen,    "--data-dir", dir.file("data"),
                                     "--cache-dir", dir.file("cache"), "--script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(gessoExecutable(), args);
}

testing_support::ProgramRun runExport(const TempDir& dir, std::vector<std::string> args) {
    std::vector<std::string> all = {"--screen",    kScreen,          "--data-dir", dir.file("export-data"),
                                    "--cache-dir", dir.file("cache")};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(gessoExecutable(), all);
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A painting made once for the export tests: thick paint in a vertical stroke (so a row across it
// crosses both of its flanks), saved as an artwork, exported with "saveToPNG" and "saveReliefPNG".
class PaintedScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        ScriptWriter w;
        w.key("tab");
        w.key("tab");  // Oil(Thick)
        w.stroke(320, 100, 320, 300);
        w.frame += 10;
        w.command("save");
        w.frame += 5;
        w.command("saveToPNG");
        w.frame += 5;
        w.command("saveReliefPNG");
        w.frame += 10;
        w.screenshot(s_dir->file("screen.png"));
        w.save(s_dir->file("paint.jsonl"));
        s_run = new testing_support::ProgramRun(runHeadless(*s_dir, s_dir->file("paint.jsonl")));
    }
    static void TearDownTestSuite() {
        delete s_run;
        delete s_dir;
    }
    static std::string exported(const std::string& name) { return s_dir->file("data/export/" + name); }
    static std::string artwork() { return s_dir->file("data/lib/image0.img"); }

    static TempDir* s_dir;
    static testing_support::ProgramRun* s_run;
};

TempDir* PaintedScene::s_dir = nullptr;
testing_support::ProgramRun* PaintedScene::s_run = nullptr;

}  // namespace

TEST_F(PaintedScene, TheReliefMapsAreSixteenBitHeightAndANormalMapThatTurnsAcrossTheStroke) {
    ASSERT_EQ(s_run->exitCode, 0) << s_run->output;
    const platform::Image colour = readPng(exported("image1.png"));
    const RawPng height = readRawPng(exported("image1_height.png"));
    const RawPng normal = readRawPng(exported("image1_normal.png"));
    ASSERT_TRUE(height.ok) << height.error;
    ASSERT_TRUE(normal.ok) << normal.error;
    EXPECT_EQ(height.bitDepth, 16);
    EXPECT_TRUE(height.grey);
    EXPECT_EQ(height.channels, 1);
    EXPECT_EQ(normal.bitDepth, 8);
    EXPECT_EQ(normal.channels, 3);
    // All three at the export's size.
    ASSERT_GT(colour.width, 0);
    EXPECT_EQ(height.width, colour.width);
    EXPECT_EQ(height.height, colour.height);
    EXPECT_EQ(normal.width, colour.width);
    EXPECT_EQ(normal.height, colour.height);

    // The stroke runs down the middle: find its columns on the middle row from the height.
    const int row = height.height / 2;
    int left = -1, right = -1;
    for (int x = 0; x < height.width; ++x)
        if (height.at(x, row) > 0) {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GT(left, 0) << "no paint on the middle row";
    ASSERT_GT(right - left, 20);
    std::set<std::uint16_t> levels;
    for (int y = row - 40; y <= row + 40; ++y)
        for (int x = left; x <= right; ++x) levels.insert(height.at(x, y));
    EXPECT_GT(levels.size(), 256u) << "the height has 8-bit steps";
    // Bare paper is 0, in the corners and beside the stroke.
    for (auto [x, y] : {std::pair{2, 2}, {height.width - 3, height.height - 3}, {left - 30, row}, {right + 30, row}})
        EXPECT_EQ(height.at(x, y), 0) << x << ", " << y;

    // Blue (out of the surface) is highest on bare paper: a flat normal.
    int paperBlue = normal.at(2, 2, 2), lowestBlueOnStroke = 255;
    for (int x = left; x <= right; ++x) lowestBlueOnStroke = std::min<int>(lowestBlueOnStroke, normal.at(x, row, 2));
    EXPECT_EQ(paperBlue, 255);
    EXPECT_EQ(normal.at(2, 2, 0), 128);
    EXPECT_EQ(normal.at(2, 2, 1), 128);
    EXPECT_LT(lowestBlueOnStroke, paperBlue - 5);
    // Red follows -dh/dx, as the paper material's normal does: below the middle on the flank
    // rising to the right (the left one), above it on the flank falling to the right.
    auto meanRed = [&](int from, int to) {
        double sum = 0;
        for (int x = from; x <= to; ++x) sum += normal.at(x, row, 0);
        return sum / (to - from + 1);
    };
    const int flank = std::max(3, (right - left) / 6);
    EXPECT_LT(meanRed(left, left + flank), 126);
    EXPECT_GT(meanRed(right - flank, right), 130);
}

TEST_F(PaintedScene, ExportOnTheSavedArtworkGivesThePictureOfSaveToPng) {
    ASSERT_EQ(s_run->exitCode, 0) << s_run->output;
    TempDir out;
    auto run = runExport(out, {"--export", out.file("pngs/art.png"), "--relief", artwork()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(filesIn(out.path() / "pngs"), (std::vector<std::string>{"art.png", "art_height.png", "art_normal.png"}));
    const double colourDiff = meanDifference(readPng(out.file("pngs/art.png")), readPng(exported("image0.png")));
    EXPECT_GE(colourDiff, 0);
    EXPECT_LE(colourDiff, 1.0) << "mean difference per channel from saveToPNG";
    // The relief maps too: the painting's heights are the artwork's.
    const RawPng a = readRawPng(out.file("pngs/art_height.png")), b = readRawPng(exported("image1_height.png"));
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.samples, b.samples);
}

TEST_F(PaintedScene, AnUnreadableFileExitsOneAndWritesNothing) {
    ASSERT_EQ(s_run->exitCode, 0) << s_run->output;
    TempDir out;
    const std::string bytes = testing_support::readFileBytes(artwork());
    ASSERT_GT(bytes.size(), 1000u);
    testing_support::writeFileBytes(out.file("cut.img"), bytes.substr(0, bytes.size() / 2));
    testing_support::writeFileBytes(out.file("bad.png"), "\x89PNG\r\n\x1a\n not really");
    fs::create_directories(out.path() / "pngs");
    struct Case {
        std::vector<std::string> args;
        std::string reasonOf;
    };
    const std::vector<Case> cases = {
        {{"--export", out.file("pngs/cut.png"), out.file("cut.img")}, "cut.img"},
        {{"--export", out.file("pngs/bad.png"), "--relief", out.file("bad.png")}, "bad.png"},
        {{"--export", out.file("pngs/none.png"), out.file("missing.img")}, "missing.img"},
    };
    for (const Case& c : cases) {
        auto run = runExport(out, c.args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("gesso: " + out.file(c.reasonOf) + ": "), std::string::npos) << run.output;
    }
    EXPECT_TRUE(filesIn(out.path() / "pngs").empty());

    // A folder that cannot be written: nothing is written, the run says so and exits 1. (A
    // read-only folder when not root; a file standing where the folder should be for anyone.)
    std::vector<std::string> targets = {out.file("blocked/a.png")};
    testing_support::writeFileBytes(out.file("blocked"), "a file, not a folder");
    if (geteuid() != 0) {
        fs::create_directories(out.path() / "locked");
        chmod(out.file("locked").c_str(), 0555);
        targets.push_back(out.file("locked/a.png"));
    }
    for (const std::string& target : targets) {
        auto run = runExport(out, {"--export", target, "--relief", artwork()});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("gesso: " + target + ": "), std::string::npos) << run.output;
    }
    chmod(out.file("locked").c_str(), 0755);
    EXPECT_EQ(testing_support::readFileBytes(out.file("blocked")), "a file, not a folder");
    if (geteuid() != 0) {
        EXPECT_TRUE(filesIn(out.path() / "locked").empty());
    }
}

TEST_F(PaintedScene, ExportDirConvertsEveryFileAndReportsTheOnesItCannot) {
    ASSERT_EQ(s_run->exitCode, 0) << s_run->output;
    TempDir out;
    fs::copy_file(artwork(), out.path() / "first.img");
    fs::copy_file(exported("image0.png"), out.path() / "second.png");
    testing_support::writeFileBytes(out.file("third.img"), "not an artwork");
    auto run = runExport(
        out, {"--export-dir", out.file("pngs"), out.file("first.img"), out.file("third.img"), out.file("second.png")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(out.file("third.img") + ": "), std::string::npos) << run.output;
    EXPECT_EQ(filesIn(out.path() / "pngs"), (std::vector<std::string>{"first.png", "second.png"}));
    // The imported picture becomes the sheet: its export is the picture at twice its size.
    const platform::Image picture = readPng(out.file("second.png"));
    EXPECT_EQ(readPng(out.file("pngs/second.png")).width, picture.width * 2);
}

TEST(Recording, AHeadlessRunRecordedAndReplayedEndsOnTheSameScreen) {
    TempDir dir;
    ScriptWriter w;
    w.key("tab");
    w.stroke(150, 120, 500, 280);
    w.line(R"("type": "key_down", "key": "left_shift")");
    w.stroke(150, 280, 500, 120);
    w.line(R"("type": "key_up", "key": "left_shift")");
    w.line(R"("type": "wheel", "delta": 0.5)");
    w.line(R"("type": "pen", "x": 300.25, "y": 200.5, "pressure": 0.375, "tip": false, "tilt_x": 0.25)");
    w.frame += 4;
    w.save(dir.file("in.jsonl"));
    auto first = runHeadless(dir, dir.file("in.jsonl"),
                             {"--record", dir.file("rec.jsonl"), "--screenshot", dir.file("first.png")});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Every event is in the recording, in a script that reads back.
    auto original = platform::loadInputScript(dir.file("in.jsonl"), {"host_pen"});
    auto recorded = platform::loadInputScript(dir.file("rec.jsonl"), {"host_pen"});
    ASSERT_TRUE(original.ok() && recorded.ok()) << recorded.message();
    EXPECT_EQ(recorded->events().size(), original->events().size());

    TempDir again;
    auto replay = runHeadless(again, dir.file("rec.jsonl"), {"--screenshot", again.file("replay.png")});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(meanDifference(readPng(dir.file("first.png")), readPng(again.file("replay.png"))), 0.0);

    // A recording never replaces a file.
    const std::string before = testing_support::readFileBytes(dir.file("rec.jsonl"));
    auto refused = runHeadless(dir, dir.file("in.jsonl"), {"--record", dir.file("rec.jsonl")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("exists already"), std::string::npos) << refused.output;
    EXPECT_EQ(testing_support::readFileBytes(dir.file("rec.jsonl")), before);
}

TEST(Recording, AKilledRunLeavesAScriptUpToItsLastEvent) {
    TempDir dir;
    ScriptWriter w;
    for (int i = 0; i < 400; ++i) {
        w.line(R"("type": "mouse_move", "x": )" + std::to_string(100 + i) + R"(, "y": 100)");
        ++w.frame;
    }
    w.save(dir.file("in.jsonl"));
    const std::string rec = dir.file("rec.jsonl");
    // The run is killed (SIGKILL: nothing of the program runs after it) in the middle of its events.
    const std::string shell =
        "\"$1\" --headless --screen 640x400 --data-dir \"$2\" --cache-dir \"$3\" --script \"$4\" "
        "--record \"$5\" & pid=$!; "
        "while [ \"$(wc -l < \"$5\" 2>/dev/null || echo 0)\" -lt 50 ]; do sleep 0.05; done; "
        "kill -9 $pid; wait $pid; exit 0";
    auto run = runProgram("/bin/sh", {"-c", shell, "sh", gessoExecutable(), dir.file("data"), dir.file("cache"),
                                      dir.file("in.jsonl"), rec});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto recorded = platform::loadInputScript(rec);
    ASSERT_TRUE(recorded.ok()) << recorded.message();
    EXPECT_GE(recorded->events().size(), 50u);
    EXPECT_LT(recorded->events().size(), 400u) << "the run was to be killed before its end";
    const std::string text = testing_support::readFileBytes(rec);
    EXPECT_EQ(text.back(), '\n') << "every line is whole";
}

// The painter's mouse under a virtual X display, recorded, and the recording replayed headless
// at the same screen size: the two runs end on the same picture.
TEST(Recording, AWindowedRunReplaysHeadlessOnTheSameScreen) {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    TempDir dir;
    const char* const kDrive = R"SH(
"$1" --data-dir "$2" --cache-dir "$3" --screen 640x480 --frames 500 --screenshot "$4" --record "$5" &
pid=$!
window=""
while [ -z "$window" ] && kill -0 "$pid" 2>/dev/null; do
  window=$(xdotool search --name gesso | head -n 1)
  sleep 0.1
done
y=200
while kill -0 "$pid" 2>/dev/null; do
  xdotool mousemove --window "$window" 150 "$y" mousedown 1
  for x in 170 210 250 290 330 370 410 450 490; do
    xdotool mousemove --window "$window" "$x" "$((y + x / 10))"
    sleep 0.04
  done
  xdotool mouseup 1
  y=$(( (y + 37) % 300 + 80 ))
  sleep 0.15
done
wait "$pid"
)SH";
    auto run = runProgram("/usr/bin/xvfb-run",
                          {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", kDrive, "sh", gessoExecutable(),
                           dir.file("data"), dir.file("cache"), dir.file("window.png"), dir.file("rec.jsonl")},
                          300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto recorded = platform::loadInputScript(dir.file("rec.jsonl"), {"host_pen"});
    ASSERT_TRUE(recorded.ok()) << recorded.message();
    int presses = 0;
    for (const auto& e : recorded->events()) presses += e.type == platform::ScriptEvent::Type::MouseDown;
    ASSERT_GT(presses, 0) << "the recording holds the strokes";

    TempDir again;
    auto replay = runProgram(gessoExecutable(), {"--headless", "--screen", "640x480", "--frames", "500", "--data-dir",
                                                 again.file("data"), "--cache-dir", again.file("cache"), "--script",
                                                 dir.file("rec.jsonl"), "--screenshot", again.file("replay.png")});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const double diff = meanDifference(readPng(dir.file("window.png")), readPng(again.file("replay.png")));
    EXPECT_GE(diff, 0);
    EXPECT_LE(diff, 1.0) << "mean difference per channel between the window and the replay";
}

TEST(Timelapse, TwentyStrokesMakeTwentyPicturesEachChangedAroundItsStroke) {
    TempDir dir;
    ScriptWriter w;
    w.bareSheet();
    w.key("tab");
    w.key("tab");
    struct Stroke {
        int x0, y0, x1, y1;
    };
    std::vector<Stroke> strokes;
    for (int i = 0; i < 20; ++i) {
        const int x = 60 + (i % 10) * 52, y = i < 10 ? 80 : 230;
        strokes.push_back({x, y, x + 10, y + 90});
        w.stroke(x, y, x + 10, y + 90, 8, 8);
    }
    w.frame += 10;
    w.line(R"("type": "quit")");
    w.save(dir.file("in.jsonl"));
    auto run = runHeadless(dir, dir.file("in.jsonl"), {"--timelapse", dir.file("lapse")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> files = filesIn(dir.path() / "lapse");
    ASSERT_EQ(files.size(), 20u);
    EXPECT_EQ(files.front(), "frame_00001.png");
    EXPECT_EQ(files.back(), "frame_00020.png");

    platform::Image previous;
    for (int i = 0; i < 20; ++i) {
        const platform::Image picture = readPng(dir.file("lapse/" + files[static_cast<std::size_t>(i)]));
        ASSERT_FALSE(picture.empty());
        EXPECT_LE(std::max(picture.width, picture.height), 1280);
        if (i == 0) {
            previous = picture;
            continue;
        }
        ASSERT_EQ(picture.width, previous.width);
        // The picture shows the canvas, which fills the screen's width: screen x maps by scale.
        const double scale = static_cast<double>(picture.width) / kScreenW;
        const Stroke& s = strokes[static_cast<std::size_t>(i)];
        int near = 0, far = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(int(picture.at(x, y)[c]) - int(previous.at(x, y)[c])));
                if (d <= 24) continue;
                const double sx = x / scale;
                const double sy = (y - picture.height / 2.0) / scale + kScreenH / 2.0;
                // The tip reaches about 60 screen pixels from the pointer.
                const bool around = sx > std::min(s.x0, s.x1) - 80 && sx < std::max(s.x0, s.x1) + 80 &&
                                    sy > std::min(s.y0, s.y1) - 80 && sy < std::max(s.y0, s.y1) + 80;
                (around ? near : far)++;
            }
        EXPECT_GT(near, 50) << "picture " << i + 1;
        EXPECT_EQ(far, 0) << "picture " << i + 1;
        previous = picture;
    }

    // Every fifth stroke: four pictures, the last one the painting of all twenty strokes.
    TempDir fifth;
    auto sparse =
        runHeadless(fifth, dir.file("in.jsonl"), {"--timelapse", fifth.file("lapse"), "--timelapse-every", "5"});
    ASSERT_EQ(sparse.exitCode, 0) << sparse.output;
    EXPECT_EQ(filesIn(fifth.path() / "lapse"),
              (std::vector<std::string>{"frame_00001.png", "frame_00002.png", "frame_00003.png", "frame_00004.png"}));
    EXPECT_EQ(meanDifference(readPng(fifth.file("lapse/frame_00004.png")), previous), 0.0);
}

TEST(Timelapse, TheVideoScriptSaysWhenItCannotMakeAVideo) {
    TempDir dir;
    const std::string script = std::string(GESSO_TEST_SOURCE_DIR) + "/../scripts/timelapse.sh";
    auto empty = runProgram("/bin/bash", {script, dir.path().string(), dir.file("out.mp4")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.output.find("holds no pictures"), std::string::npos) << empty.output;
    if (access("/usr/bin/ffmpeg", X_OK) == 0) GTEST_SKIP() << "ffmpeg is installed here";
    testing_support::writeFileBytes(
        dir.file("frame_00001.png"),
        testing_support::readFileBytes(std::string(GESSO_TEST_SOURCE_DIR) + "/../docs/look-sheet.png"));
    auto run = runProgram("/bin/bash", {script, dir.path().string(), dir.file("out.mp4")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("ffmpeg is not installed"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir.file("out.mp4")));
}

// In a running program an export into a folder it cannot write writes nothing, says so in a
// note and leaves the painting as it was.
TEST(ReliefExport, AFolderThatCannotBeWrittenGetsNothingAndTheNote) {
    TempDir dir;
    // A file where the export folder should be: no one, root included, can write into it.
    fs::create_directories(dir.path() / "data");
    testing_support::writeFileBytes(dir.file("data/export"), "in the way");
    ScriptWriter w;
    w.stroke(200, 150, 450, 250);
    w.frame += 5;
    w.screenshot(dir.file("before.png"));
    w.command("saveReliefPNG");
    w.frame += 6;
    w.command("saveToPNG");
    w.frame += 6;
    w.screenshot(dir.file("after.png"));
    w.save(dir.file("in.jsonl"));
    auto run = runHeadless(dir, dir.file("in.jsonl"), {"--log", dir.file("log.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(testing_support::readFileBytes(dir.file("data/export")), "in the way");
    const std::string log = testing_support::readFileBytes(dir.file("log.txt"));
    std::size_t notes = 0;
    for (std::size_t at = log.find("Save failed"); at != std::string::npos; at = log.find("Save failed", at + 1))
        ++notes;
    EXPECT_EQ(notes, 2u) << log;
    // Below the note's line at the top of the screen, the screen is as it was (but for the brush's
    // outline at the pointer, which fades while the pointer rests).
    const platform::Image before = readPng(dir.file("before.png")), after = readPng(dir.file("after.png"));
    ASSERT_EQ(before.width, kScreenW);
    ASSERT_EQ(after.width, kScreenW);
    int changed = 0;
    for (int y = 0; y < kScreenH - 140; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            if (std::hypot(x - 450, y - 250) < 45) continue;
            for (int c = 0; c < 3; ++c) changed += before.at(x, y)[c] != after.at(x, y)[c];
        }
    EXPECT_EQ(changed, 0) << "the painting is as it was";
}
