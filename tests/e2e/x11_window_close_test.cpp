#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/window_close.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::channelDifference;
using testing_support::readPng;

namespace {

// Where the sheet stood on the screen each time it was fitted, as the log says: the part of the
// screen the panels leave free (pixels from the bottom left), and the sheet fitted whole and
// centred in it.
struct Fit {
    double x = 0, y = 0, width = 0, height = 0;
    // A screen point (pixels from the bottom left) of the sheet of fit `from`, under this fit.
    std::pair<double, double> place(const Fit& from, double px, double py) const {
        const double k = height / from.height;
        return {x + (px - from.x) * k, y + (py - from.y) * k};
    }
};

// The fits on a screen of that width, in the log's order.
std::vector<Fit> sheetFits(const std::string& log, int screenWidth) {
    static const std::regex line(R"(free area for a sheet of aspect ([0-9.]+) on ([0-9]+) x [0-9]+: ([0-9.-]+), )"
                                 R"(([0-9.-]+), ([0-9.]+) x ([0-9.]+))");
    std::vector<Fit> fits;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        if (std::stoi((*it)[2]) != screenWidth) continue;
        const double aspect = std::stod((*it)[1]);
        const double fx = std::stod((*it)[3]), fy = std::stod((*it)[4]);
        const double fw = std::stod((*it)[5]), fh = std::stod((*it)[6]);
        const double h = std::min(fh, fw / aspect), w = aspect * h;
        fits.push_back({fx + (fw - w) / 2, fy + (fh - h) / 2, w, h});
    }
    return fits;
}

// Samples along a painted stroke's middle part, from screen x0 to x1 at y (pixels from the bottom
// left), each compared with the sheet a third of its height above: how many show the stroke.
int paintedAlong(const platform::Image& image, double x0, double x1, double y, double sheetHeight, int samples) {
    int painted = 0;
    const int above = static_cast<int>(y + sheetHeight / 3);
    for (int i = 0; i < samples; ++i) {
        const int x = static_cast<int>(x0 + (x1 - x0) * (0.15 + 0.7 * i / (samples - 1)));
        if (channelDifference(image, x, static_cast<int>(y), x, above) > 40) ++painted;
    }
    return painted;
}

// A new user's session: the program starts in a window, a mouse stroke is painted across it
// five times, the title is read, the window is made larger, and the program is closed: by the
// window manager's close ("close", twice in a row, as an impatient painter clicks) or by SIGTERM
// ("term"). The program must end by itself. The strokes wait until the program first rests (its
// log says it went to sleep), which it does only once start-up and its input cool-down are over:
// on a loaded machine a fixed wait let the first strokes fall in the cool-down, and the fewer
// layers of paint left the bristles' streaks where the samples look. The program's log is
// printed at the end.
const char* const kPaintAndClose = R"sh(
"$1" --data-dir "$2" --cache-dir "$3" --screen 640x480 --screenshot "$6" >"$2.log" 2>&1 &
pid=$!
trap 'cat "$2.log"' EXIT
find_window
wait_for_rest "$2.log"
sleep 0.5
for round in 1 2 3 4 5; do
  xdotool mousemove --window "$window" 150 240 mousedown 1
  for x in 170 190 210 230 250 270 290 310 330 350 370 390 410 430 450 470 490; do
    xdotool mousemove --window "$window" "$x" 240
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
done
echo "title: $(xdotool getwindowname "$window")"
xdotool windowsize "$window" 800 600
sleep 2
if [ "$4" = close ]; then python3 -c "$5" "$window" 2; else kill -TERM "$pid"; fi
for i in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "still running after the close"; kill -KILL "$pid"; exit 3; fi
wait "$pid"
)sh";

}  // namespace

// Closing the window with strokes that no file holds writes the autosave before the program
// ends; the next start's "paper_screen" brings the stroke back.
TEST(X11WindowClose, ClosingWithUnsavedStrokesAutosavesThemForTheNextStart) {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    for (const char* how : {"close", "term"}) {
        SCOPED_TRACE(how);
        TempDir dir;
        auto run = runProgram("/usr/bin/xvfb-run",
                              {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c",
                               testing_support::windowScript(kPaintAndClose), "sh", gessoExecutable(), dir.file("data"),
                               dir.file("cache"), how, testing_support::kSendWindowClose, dir.file("closed.png")},
                              300);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The title names the unsaved painting with its mark.
        EXPECT_NE(run.output.find("title: *"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("close: the autosave is written first"), std::string::npos) << run.output;
        ASSERT_TRUE(platform::fileExists(dir.file("data") + "/lib/_save.img")) << run.output;

        // The stroke was painted from (150, 240) to (490, 240) of the 640 x 480 window (from its
        // top left), on the sheet as it was fitted last before the resize.
        const std::vector<Fit> small = sheetFits(run.output, 640), large = sheetFits(run.output, 800);
        ASSERT_FALSE(small.empty()) << run.output;
        ASSERT_FALSE(large.empty()) << run.output;
        const Fit& painted = small.back();
        // The larger window laid the screen out again around the same painting: the sheet
        // fitted again in the 800 x 600 window, larger, the stroke on it where it was painted.
        // (The screenshot of the last frame is the close's: a signal ends the run between frames.)
        if (std::string(how) == "close") {
            platform::Image closed = readPng(dir.file("closed.png"));
            ASSERT_EQ(closed.width, 800);
            ASSERT_EQ(closed.height, 600);
            const Fit& larger = large.back();
            EXPECT_GT(larger.height, 1.2 * painted.height);
            const auto [x0, y] = larger.place(painted, 150, 480 - 240);
            const auto [x1, y1] = larger.place(painted, 490, 480 - 240);
            const int kept = paintedAlong(closed, x0, x1, y, larger.height, 13);
            EXPECT_GE(kept, 11) << kept << " of 13 samples along the stroke after the resize\n" << run.output;
        }
        // The settings remember the window's size for the next start.
        auto settings = platform::readTextFile(dir.file("data") + "/systemInfo.json");
        ASSERT_TRUE(settings);
        const nlohmann::json json = nlohmann::json::parse(*settings, nullptr, false);
        EXPECT_EQ(json.value("window_width", 0), 800) << *settings;
        EXPECT_EQ(json.value("window_height", 0), 600) << *settings;

        // The next start, headless on a screen of the window's size, resumes the autosave.
        {
            std::ofstream script(dir.file("resume.jsonl"));
            script << R"({"frame": 200, "type": "command", "text": "paper_screen"})"
                   << "\n";
            script << R"({"frame": 240, "type": "screenshot", "path": ")" << dir.file("resumed.png") << "\"}\n";
        }
        auto resumed =
            runProgram(gessoExecutable(), {"--headless", "--screen", "640x480", "--data-dir", dir.file("data"),
                                           "--cache-dir", dir.file("cache"), "--script", dir.file("resume.jsonl")});
        ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
        platform::Image image = readPng(dir.file("resumed.png"));
        ASSERT_EQ(image.width, 640);
        const std::vector<Fit> resumedFits = sheetFits(resumed.output, 640);
        ASSERT_FALSE(resumedFits.empty()) << resumed.output;
        const Fit& again = resumedFits.back();
        const auto [x0, y] = again.place(painted, 150, 480 - 240);
        const auto [x1, y1] = again.place(painted, 490, 480 - 240);
        const int back = paintedAlong(image, x0, x1, y, again.height, 13);
        EXPECT_GE(back, 11) << back << " of 13 samples along the stroke came back\n" << run.output << resumed.output;
    }
}

namespace {

// Starts the program in a window with the settings file given, reads the window's place once it
// shows, and then asks it to end (a frame limit could end a fast run before the place is read).
const char* const kReadPlace = R"sh(
mkdir -p "$2" && printf '%s' "$4" > "$2/systemInfo.json"
"$1" --data-dir "$2" --cache-dir "$3" &
pid=$!
find_window
sleep 2
xdotool getwindowgeometry "$window"
kill -TERM "$pid"
wait "$pid"
)sh";

}  // namespace

// The next start puts the window where the settings remember it, moved onto the screen there is.
TEST(X11WindowClose, TheWindowComesBackToItsRememberedPlaceOnTheScreenThereIs) {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    struct Case {
        const char* settings;
        const char* position;
        const char* size;
    };
    const Case cases[] = {
        {R"({"window_x": 100, "window_y": 60, "window_width": 700, "window_height": 500})", "Position: 100,60",
         "Geometry: 700x500"},
        // Remembered on a larger screen to the right: onto the 1024 x 768 one, as large as it.
        {R"({"window_x": 1800, "window_y": 200, "window_width": 1600, "window_height": 1000})", "Position: 0,0",
         "Geometry: 1024x768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        TempDir dir;
        auto run =
            runProgram("/usr/bin/xvfb-run",
                       {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", testing_support::windowScript(kReadPlace),
                        "sh", gessoExecutable(), dir.file("data"), dir.file("cache"), c.settings},
                       300);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.position), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.size), std::string::npos) << run.output;
    }
}

namespace {

// Presses F11 the given number of times in a window, once the program first rests after its
// start-up, then closes it as the window manager does (it saves its settings, writes the last
// frame's screenshot and ends by itself). A fixed number of frames raced the presses: on an idle
// machine the frames ran out before the last one. The program's log is printed at the end.
const char* const kToggleFullScreen = R"sh(
"$1" --data-dir "$2" --cache-dir "$3" --screen 640x480 --screenshot "$5" >"$2.log" 2>&1 &
pid=$!
trap 'cat "$2.log"' EXIT
find_window
wait_for_rest "$2.log"
for i in $(seq 1 "$4"); do
  xdotool key --window "$window" F11
  sleep 1.5
done
python3 -c "$6" "$window" 1
for i in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "still running after the close"; kill -KILL "$pid"; exit 3; fi
wait "$pid"
)sh";

}  // namespace

// F11 takes the window to full screen, where the screen is laid out at the display's size, and
// back to its place; the settings remember full screen and the place to come back to.
TEST(X11WindowClose, F11TogglesFullScreenAndTheSettingsRememberIt) {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    struct Case {
        const char* presses;
        int fullScreen;
        int width, height;  // of the last frame
    };
    for (const Case& c : {Case{"1", 1, 1024, 768}, Case{"2", 0, 640, 480}}) {
        SCOPED_TRACE(std::string("F11 pressed ") + c.presses + " times");
        TempDir dir;
        auto run =
            runProgram("/usr/bin/xvfb-run",
                       {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c",
                        testing_support::windowScript(kToggleFullScreen), "sh", gessoExecutable(), dir.file("data"),
                        dir.file("cache"), c.presses, dir.file("last.png"), testing_support::kSendWindowClose},
                       300);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const platform::Image last = readPng(dir.file("last.png"));
        EXPECT_EQ(last.width, c.width);
        EXPECT_EQ(last.height, c.height);
        auto settings = platform::readTextFile(dir.file("data") + "/systemInfo.json");
        ASSERT_TRUE(settings);
        const nlohmann::json json = nlohmann::json::parse(*settings, nullptr, false);
        EXPECT_EQ(json.value("window_full_screen", -1), c.fullScreen) << *settings;
        EXPECT_EQ(json.value("window_width", 0), 640) << *settings;
        EXPECT_EQ(json.value("window_height", 0), 480) << *settings;
    }
}
