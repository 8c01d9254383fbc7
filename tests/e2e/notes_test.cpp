// The program's status notes on screen: a save shows its note in the note line, in English and
// in Chinese, legible over the painting; on a narrow phone a long note wraps inside the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::readPng;

namespace {

float linearOf(std::uint8_t v) {
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminanceAt(const platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return 0.2126f * linearOf(p[0]) + 0.7152f * linearOf(p[1]) + 0.0722f * linearOf(p[2]);
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool found() const { return x1 >= x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// The note's pane: the box of the pixels in the top half of the screen that are dark with the
// note and were not without it (the paper is light; the screen's panels and the outermost pixels,
// which may show the darker ground, are dark in both).
Box notePane(const platform::Image& shot, const platform::Image& without) {
    Box b;
    constexpr int kEdge = 4;
    const bool compare = without.width == shot.width && without.height == shot.height;
    for (int y = shot.height / 2; y < shot.height - kEdge; ++y)
        for (int x = kEdge; x < shot.width - kEdge; ++x)
            if (luminanceAt(shot, x, y) < 0.1f && (!compare || luminanceAt(without, x, y) >= 0.1f)) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

struct Note {
    Box pane;
    int textPixels = 0;
    float contrast = 0;
    std::string log;
};

Note saveAndLook(const TempDir& dir, const std::string& language, const std::string& screen, const std::string& dpi,
                 const std::string& dataName) {
    const std::string script = dir.file("save-" + language + ".jsonl");
    std::ofstream(script) << "{\"frame\": 20, \"type\": \"command\", \"text\": \"save\"}\n"
                          << "{\"frame\": 26, \"type\": \"quit\"}\n";
    // The same screen without the note, for what the screen's panels cover.
    const std::string plainScript = dir.file("plain-" + language + ".jsonl");
    std::ofstream(plainScript) << "{\"frame\": 26, \"type\": \"quit\"}\n";
    const std::string plainPath = dir.file("plain-" + language + "-" + dataName + ".png");
    runProgram(gessoExecutable(), {"--headless", "--data-dir", dir.file(dataName + "-plain"), "--cache-dir",
                                   dir.file("cache-plain"), "--language", language, "--screen", screen, "--dpi", dpi,
                                   "--script", plainScript, "--screenshot", plainPath});
    const std::string shotPath = dir.file("note-" + language + "-" + dataName + ".png");
    auto run = runProgram(gessoExecutable(), {"--headless", "--data-dir", dir.file(dataName), "--cache-dir",
                                              dir.file("cache"), "--language", language, "--screen", screen, "--dpi",
                                              dpi, "--script", script, "--screenshot", shotPath});
    Note note;
    note.log = run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const platform::Image shot = readPng(shotPath);
    EXPECT_FALSE(shot.empty());
    if (shot.empty()) return note;
    note.pane = notePane(shot, readPng(plainPath));
    if (!note.pane.found()) return note;
    std::vector<float> values;
    for (int y = note.pane.y0; y <= note.pane.y1; ++y)
        for (int x = note.pane.x0; x <= note.pane.x1; ++x) {
            const float l = luminanceAt(shot, x, y);
            values.push_back(l);
            if (l > 0.6f) ++note.textPixels;
        }
    std::sort(values.begin(), values.end());
    const float text = values[static_cast<std::size_t>(0.995 * static_cast<double>(values.size() - 1))];
    const float ground = values[values.size() / 2];
    note.contrast = (text + 0.05f) / (ground + 0.05f);
    return note;
}

TEST(Notes, ASaveShowsItsNoteOnScreenInEnglishAndInChinese) {
    TempDir dir;
    const Note english = saveAndLook(dir, "en", "1280x800", "96", "data-en");
    const Note chinese = saveAndLook(dir, "zh", "1280x800", "96", "data-zh");
    EXPECT_NE(english.log.find("Save to: "), std::string::npos) << english.log;
    EXPECT_NE(chinese.log.find("保存到: "), std::string::npos) << chinese.log;
    for (const Note* note : {&english, &chinese}) {
        ASSERT_TRUE(note->pane.found()) << "no note on the screen";
        // Centred near the top, one line tall, with white text on it.
        EXPECT_NEAR((note->pane.x0 + note->pane.x1) / 2.0, 640, 3);
        EXPECT_LT(note->pane.height(), 60);
        EXPECT_GT(note->pane.width(), 150);
        EXPECT_GT(note->textPixels, 40);
        EXPECT_GE(note->contrast, 4.5f);
    }
    EXPECT_NE(english.pane.width(), chinese.pane.width()) << "the two languages show different texts";
}

TEST(Notes, ALongNoteOnANarrowPhoneWrapsInsideTheScreen) {
    TempDir dir;
    const Note phone =
        saveAndLook(dir, "en", "1080x2400", "420", "a-painters-folder-with-a-rather-long-name-for-its-artworks");
    ASSERT_TRUE(phone.pane.found());
    EXPECT_GT(phone.pane.x0, 4);
    EXPECT_LT(phone.pane.x1, 1075);
    // More than one line of body text (0.16 inch at 420 dpi is about 67 px).
    EXPECT_GT(phone.pane.height(), 2 * 67);
    EXPECT_GE(phone.contrast, 4.5f);
}

}  // namespace
