#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_close.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::channelDifference;
using testing_support::readPng;

namespace {

// Under a virtual X display without a tablet, the program (which listens for tablets through
// the server's input extension) starts, and a mouse dragged across the window with the left
// button paints, as a painter's mouse would. The strokes start once the program first rests
// (start-up and its input cool-down are over then), and the window manager's close ends the run,
// its last frame the screenshot. The close message comes in as the script's last argument.
const char* const kMouseStrokes = R"(
"$1" --data-dir "$2" --cache-dir "$3" --screen 640x480 --log "$4.log" --screenshot "$4" &
pid=$!
find_window
wait_for_rest "$4.log"
for round in 1 2 3; do
  xdotool mousemove --window "$window" 150 240 mousedown 1
  for x in 170 190 210 230 250 270 290 310 330 350 370 390 410 430 450 470 490; do
    xdotool mousemove --window "$window" "$x" 240
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
done
python3 -c "$5" "$window" 1
wait "$pid"
)";

}  // namespace

TEST(X11WindowInput, WithNoTabletAMouseStrokeStillPaints) {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    TempDir dir;
    const std::string shot = dir.file("stroke.png");
    auto run = runProgram(
        "/usr/bin/xvfb-run",
        {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", testing_support::windowScript(kMouseStrokes), "sh",
         gessoExecutable(), dir.file("data"), dir.file("cache"), shot, testing_support::kSendWindowClose},
        300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("tablet: X11 input extension"), std::string::npos) << "the window listens for tablets\n"
                                                                                 << run.output;
    platform::Image image = readPng(shot);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    // Along the stroke the paint covers the paper; a band above it is bare paper.
    int painted = 0, samples = 0;
    for (int x = 200; x <= 440; x += 20, ++samples)
        if (channelDifference(image, x, 240, x, 100) > 40) ++painted;
    EXPECT_GE(painted, samples - 2) << painted << " of " << samples << " samples along the stroke are painted";
}

namespace {

// The program starts in a window and is left alone: once it has fallen asleep (its debug log
// says after how many frames), it stays asleep for three seconds until it is stopped.
const char* const kIdleWindow = R"(
"$1" --data-dir "$2" --cache-dir "$3" --screen 640x480 > "$4" 2>&1 &
pid=$!
tries=0
while ! grep -q "frames: asleep" "$4" && [ $tries -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
  sleep 0.1
  tries=$((tries + 1))
done
sleep 3
kill -TERM "$pid"
wait "$pid"
status=$?
cat "$4"
exit $status
)";

long long numberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::atoll(text.c_str() + at + label.size());
}

}  // namespace

TEST(X11WindowInput, AnIdleWindowDrawsNoFrames) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "/usr/bin/xvfb-run is not installed";
    TempDir dir;
    auto run =
        runProgram("/usr/bin/xvfb-run",
                   {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", testing_support::windowScript(kIdleWindow),
                    "sh", gessoExecutable(), dir.file("data"), dir.file("cache"), dir.file("log.txt")},
                   300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const long long asleepAt = numberAfter(run.output, "frames: asleep after ");
    const long long frames = numberAfter(run.output, "gesso stops after ");
    ASSERT_GT(asleepAt, 0) << "the window falls asleep once started\n" << run.output;
    ASSERT_GE(frames, asleepAt) << run.output;
    // A frame or two may follow the first sleep (the window's own events as it maps), not the
    // 180 that three seconds at 60 Hz would draw.
    EXPECT_LE(frames - asleepAt, 10) << run.output;
}
