// A new painter in a real window under a virtual X display, with the mouse alone: the folder
// button opens the library of two saved artworks; the carousel dragged to the first, pulled up,
// opens it; the other, pulled down and held, goes after the confirmation. A second tap on the
// brush tool opens the brush preset gallery, the wheel scrolls it to another preset, a tap beside
// it closes it, and the next stroke is painted with that preset.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_close.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Window positions (from the top left) on the 1280 x 800 screen at the default density: the
// folder button of the main toolbar, the library's middle item, the confirm button of its note,
// the brush tool, the gallery's column and a place beside it.
const char* const kLibraryAndGallery = R"(
"$1" --data-dir "$2" --cache-dir "$3" --screen 1280x800 --log "$4" &
pid=$!
find_window
wait_for_rest "$4"
click() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 1.5; }
drag() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1; sleep 0.15
  i=1
  while [ "$i" -le 12 ]; do
    xdotool mousemove --window "$window" $(( $1 + ($3 - $1) * i / 12 )) $(( $2 + ($4 - $2) * i / 12 )); sleep 0.04
    i=$((i + 1))
  done
  sleep "$5"; xdotool mouseup 1; sleep 1.5
}
click 515 770
drag 1000 400 520 400 0.1
drag 640 400 640 80 0.1
sleep 1
click 515 770
drag 900 400 640 400 0.1
drag 640 400 640 620 0.8
click 640 740
click 640 80
click 30 262
click 30 262
sleep 2
xdotool mousemove --window "$window" 250 400; sleep 0.3
xdotool click 4; sleep 2.5
click 1000 200
sleep 2
drag 600 150 1150 200 0.1
sleep 2
kill "$pid"
wait "$pid"
exit 0
)";

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two artworks in the library, each saved by a headless run that paints a stroke first.
void saveArtwork(const TempDir& dir, int index) {
    const std::string script = dir.file("save" + std::to_string(index) + ".jsonl");
    std::ofstream out(script);
    const int y = 300 + 150 * index;
    out << R"({"frame": 170, "type": "mouse_move", "x": 300, "y": )" << y << "}\n";
    out << R"({"frame": 171, "type": "mouse_down", "button": 0, "x": 300, "y": )" << y << "}\n";
    for (int i = 1; i <= 12; ++i)
        out << R"({"frame": )" << 171 + i << R"(, "type": "mouse_move", "x": )" << 300 + 50 * i << R"(, "y": )" << y
            << "}\n";
    out << R"({"frame": 185, "type": "mouse_up", "button": 0, "x": 900, "y": )" << y << "}\n";
    out << R"({"frame": 350, "type": "command", "text": "save_as"})"
        << "\n";
    out << R"({"frame": 360, "type": "quit"})"
        << "\n";
    out.close();
    auto run = runProgram(
        gessoExecutable(),
        {"--headless", "--data-dir", dir.file("data"), "--cache-dir", dir.file("cache"), "--script", script}, 120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

std::vector<std::string> artworks(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.file("data") + "/lib"))
        if (e.path().extension() == ".img" && !e.path().filename().string().starts_with("_"))
            found.push_back(e.path().filename().string());
    return found;
}

}  // namespace

// The gestures are timed: on a machine too busy to run the window at its pace they are lost. It
// runs when GESSO_WINDOW_DIALOGS is set (to a display number to use that one), on a machine left
// to it.
TEST(DialogsWindow, ThePainterOpensAndDiscardsArtworksAndPaintsWithAPresetChosenInTheGallery) {
    const char* wanted = std::getenv("GESSO_WINDOW_DIALOGS");
    if (!wanted) GTEST_SKIP() << "set GESSO_WINDOW_DIALOGS to drive the window";
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    TempDir dir;
    saveArtwork(dir, 0);
    saveArtwork(dir, 1);
    ASSERT_EQ(artworks(dir), (std::vector<std::string>{"image0.img", "image1.img"}));

    const std::string display = wanted;
    const bool numbered = !display.empty() && display.find_first_not_of("0123456789") == std::string::npos;
    std::vector<std::string> args = numbered ? std::vector<std::string>{"-n", display} : std::vector<std::string>{"-a"};
    const std::string log = dir.file("window.log");
    for (const std::string& a : {std::string("-s"), std::string("-screen 0 1280x800x24"), std::string("/bin/sh"),
                                 std::string("-c"), testing_support::windowScript(kLibraryAndGallery),
                                 std::string("sh"), gessoExecutable(), dir.file("data"), dir.file("cache"), log})
        args.push_back(a);
    auto run = runProgram("/usr/bin/xvfb-run", args, 300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = readText(log);

    // The first artwork was opened, and the other one is gone.
    EXPECT_NE(text.find("load type"), std::string::npos) << "no artwork was opened";
    EXPECT_NE(text.find("clear:"), std::string::npos) << "no artwork was discarded";
    EXPECT_EQ(artworks(dir).size(), 1u);
    // The gallery's preset became the brush, and a stroke was painted after it.
    const std::regex chosen(R"re("m_drawPath":"(data:[a-z_0-9]+)")re");
    std::string last;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), chosen); it != std::sregex_iterator(); ++it)
        last = (*it)[1];
    EXPECT_FALSE(last.empty());
    EXPECT_NE(last, "data:draw0") << "the brush is still the default";
    // (The settings are written again when the window closes: the first time names the choice.)
    const std::size_t at = text.find("\"m_drawPath\":\"" + last + "\"");
    EXPECT_NE(text.find("] save ", at), std::string::npos) << "no stroke after the preset was chosen\n" << text;
}
