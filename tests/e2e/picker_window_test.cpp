// A new painter in a real window under a virtual X display, driven by the mouse: the swatch opens
// the picker, a press on the hue band's red end and one on the saturated corner of the plane pick
// red, the swatch closes the picker, and a stroke paints red; the size slider dragged to its top
// gives the largest brush, and the next stroke comes out much wider.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_close.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

platform::Image readPng(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return {};
    auto image = platform::decodePng(*bytes);
    return image ? *image : platform::Image{};
}

// Window positions (from the top left) on the 1280 x 800 screen at the default density: the
// swatch, the red end of the plane's hue band and its saturated, bright corner, the size
// slider's knob in the main toolbar, and the two strokes.
const char* const kPickAndPaint = R"(
"$1" --data-dir "$2" --cache-dir "$3" --screen 1280x800 --log "$4.log" --screenshot "$4" &
pid=$!
find_window
wait_for_rest "$4.log"
click() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1; sleep 0.4; xdotool mouseup 1; sleep 1.5; }
drag() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1; sleep 0.1
  x=$1
  while [ "$x" -lt "$3" ]; do x=$((x + 25)); xdotool mousemove --window "$window" "$x" "$4"; sleep 0.04; done
  xdotool mouseup 1; sleep 0.8
}
click 101 40
click 147 130
click 428 176
click 101 40
drag 400 300 900 300
drag 745 769 1100 769
drag 400 580 900 580
sleep 1
# The window manager's close ends the run; its last frame is the screenshot.
python3 -c "$5" "$window" 1
wait "$pid"
)";

bool isRed(const std::uint8_t* p) { return p[0] > 150 && p[0] > p[1] + 80 && p[0] > p[2] + 80; }

// Rows of the red paint at column x between two window rows (from the top).
int redRows(const platform::Image& image, int x, int fromTop, int toTop) {
    int rows = 0;
    for (int y = fromTop; y < toTop; ++y)
        if (isRed(image.at(x, image.height - 1 - y))) ++rows;
    return rows;
}

}  // namespace

// The clicks are timed, and a command holds the input back for a number of frames: on a machine
// too busy to run the window at its pace the picks are lost. It runs when GESSO_WINDOW_PICKER is
// set, on a machine left to it.
// The brush starts at half the largest size (the size slider's knob where that size is), so the
// slider at its top doubles the tip: the stroke comes out at least one and a half times as wide.
TEST(PickerWindow, APickedRedPaintsRedAndTheSizeSliderAtItsTopPaintsTheLargestBrush) {
    if (!std::getenv("GESSO_WINDOW_PICKER")) GTEST_SKIP() << "set GESSO_WINDOW_PICKER to drive the window";
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    TempDir dir;
    const std::string shot = dir.file("picked.png");
    auto run = runProgram(
        "/usr/bin/xvfb-run",
        {"-a", "-s", "-screen 0 1280x800x24", "/bin/sh", "-c", testing_support::windowScript(kPickAndPaint), "sh",
         gessoExecutable(), dir.file("data"), dir.file("cache"), shot, testing_support::kSendWindowClose},
        300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const platform::Image image = readPng(shot);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 800);
    // The first stroke along window row 300, the second along row 580.
    int redAlong = 0, samples = 0;
    for (int x = 450; x <= 850; x += 50, ++samples)
        if (isRed(image.at(x, image.height - 1 - 300))) ++redAlong;
    EXPECT_GE(redAlong, samples - 1) << redAlong << " of " << samples << " samples along the first stroke are red";
    const int first = redRows(image, 650, 150, 425);
    const int second = redRows(image, 650, 425, 738);
    EXPECT_GT(first, 10) << "the first stroke is there";
    EXPECT_GE(2 * second, 3 * first) << "first " << first << " rows, second " << second;
}
