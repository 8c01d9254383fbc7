// The scripted runs behind the look sheet and the cells cut from their screenshots.
//
// Index of this file:
//   [SECTION] Script writer
//   [SECTION] Palette
//   [SECTION] The runs
//   [SECTION] Layout

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "tools/look_sheet/look_sheet.h"

namespace look_sheet {

namespace {

// [SECTION] Script writer --------------------------------------------------------------------

struct PenPoint {
    float x, y, pressure;
};

// Writes scripted input frame by frame. Commands and shortcuts are spaced so that the input
// cool-down (a command holds back the next one until the pen is up and three frames have passed)
// never drops one.
class Script {
public:
    // Each run looks at the painting alone: the screen's panels hidden, the sheet fitted to the
    // whole screen again.
    explicit Script(std::string folder) : m_folder(std::move(folder)) {
        command("hide_interface");
        keyDown("left_ctrl");
        keyDown("0");
        keyUp("0");
        keyUp("left_ctrl");
        // A command holds the pen back until the pen has been used or 150 frames have passed.
        m_frame += 160;
    }

    // The start-up holds input back for about 155 frames.
    static constexpr int kFirstFrame = 170;
    static constexpr int kCommandSpacing = 4;
    static constexpr int kShortcutSpacing = 12;

    void wait(int frames) { m_frame += frames; }

    void screenshot(const std::string& file) {
        line() << R"("type": "screenshot", "path": ")" << m_folder << "/" << file << "\"}\n";
        ++m_frame;
    }

    void command(const std::string& text) {
        line() << R"("type": "command", "text": ")" << text << "\"}\n";
        m_frame += kCommandSpacing;
    }

    void keyDown(const std::string& key) { keyEvent("key_down", key); }
    void keyUp(const std::string& key) { keyEvent("key_up", key); }

    // A key pressed for one frame, as a shortcut wants it. The preset key holds input back for
    // ten frames, and until the pen has been used that hold runs out only frame by frame.
    void tap(const std::string& key) {
        keyDown(key);
        keyUp(key);
        m_frame += kShortcutSpacing;
    }

    // The mouse is parked away from every cell: the brush cursor follows it.
    void parkMouse(int x, int y) {
        line() << R"("type": "mouse_move", "x": )" << x << ", \"y\": " << y << "}\n";
        ++m_frame;
    }

    // One pen sample a frame, as a hand moves, then the pen lifts and stays in range.
    void stroke(const std::vector<PenPoint>& points) {
        for (const PenPoint& p : points) pen(p.x, p.y, p.pressure, true);
        pen(points.back().x, points.back().y, 0, false);
        m_frame += kCommandSpacing;
    }

    // Picks the colour under (x, y): I pressed and released, then a short tap of the pen. I
    // arms the pick of the next press for as long as it is held, so it is released before the
    // pen touches: held over the pen's lift, it would take the next stroke's press for a pick.
    void pickColour(float x, float y) {
        keyDown("i");
        keyUp("i");
        pen(x, y, 0.5f, true);
        pen(x, y, 0, false);
        m_frame += kCommandSpacing;
    }

    void quit() {
        line() << R"("type": "quit"})"
               << "\n";
    }

    std::string text() const { return m_out.str(); }

private:
    std::ostream& line() {
        m_out << "{\"frame\": " << m_frame << ", ";
        return m_out;
    }

    void keyEvent(const char* type, const std::string& key) {
        line() << "\"type\": \"" << type << R"(", "key": ")" << key << "\"}\n";
        ++m_frame;
    }

    void pen(float x, float y, float pressure, bool tip) {
        line() << R"("type": "pen", "x": )" << std::lround(x) << ", \"y\": " << std::lround(y)
               << ", \"pressure\": " << pressure
               << ", \"tilt_x\": 0, \"tilt_y\": 0, \"tip\": " << (tip ? "true" : "false") << ", \"in_range\": true}\n";
        ++m_frame;
    }

    std::string m_folder;
    std::ostringstream m_out;
    int m_frame = kFirstFrame;
};

// Samples of a straight stroke at one pressure.
std::vector<PenPoint> line(float x0, float y0, float x1, float y1, float pressure, int samples = 32) {
    std::vector<PenPoint> points;
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, pressure});
    }
    return points;
}

// [SECTION] Palette --------------------------------------------------------------------------

// The palette's swatches, left to right, in the order of Colour.
enum class Colour { Yellow, Blue, Red, White, Black };

constexpr int kSwatchSize = 60;
constexpr std::array<std::array<std::uint8_t, 3>, 5> kSwatches = {{
    {240, 200, 20},
    {25, 55, 190},
    {200, 25, 30},
    {250, 250, 245},
    {15, 15, 15},
}};

// Where a swatch is on screen: the imported image fills the screen one to one, its top row at
// the top.
void pick(Script& s, Colour c) {
    const int i = static_cast<int>(c);
    s.pickColour(static_cast<float>(i * kSwatchSize + kSwatchSize / 2),
                 static_cast<float>(kScreenHeight - kSwatchSize / 2));
}

// [SECTION] The runs -------------------------------------------------------------------------

// The presets in the order Tab steps through them, from the one selected at start.
constexpr std::array<const char*, 5> kPresets = {"Oil(50%)", "Oil", "Oil(Thick)", "Metal", "Dilute"};
constexpr int kThickPreset = 2;

// The light commands step an angle by one degree.
constexpr int kLightSteps = 40;

// Preset cells: three columns and two rows over the screen.
constexpr int kPresetCellWidth = 426;
constexpr int kPresetCellHeight = 400;

platform::PixelRect presetCell(int i) {
    return {(i % 3) * kPresetCellWidth, kScreenHeight - (i / 3 + 1) * kPresetCellHeight, kPresetCellWidth,
            kPresetCellHeight};
}

// An S lying on its side through the cell, from low to full pressure; the tip grows with the
// pressure, so the stroke starts further in on the left than it ends on the right.
std::vector<PenPoint> sStroke(const platform::PixelRect& cell) {
    const float cx = static_cast<float>(cell.x) + static_cast<float>(cell.width) / 2;
    const float cy = static_cast<float>(cell.y) + static_cast<float>(cell.height) / 2;
    constexpr int kSamples = 48;
    std::vector<PenPoint> points;
    for (int i = 0; i <= kSamples; ++i) {
        const float t = static_cast<float>(i) / kSamples;
        points.push_back({cx - 175 + 290 * t, cy + 75 * std::sin(2 * platform::kPi * t), 0.08f + 0.92f * t});
    }
    return points;
}

// The cells of the import runs: three columns and two rows below the palette strip.
constexpr int kCellWidth = 400;
constexpr int kCellHeight = 300;

platform::PixelRect gridCell(int i) {
    constexpr int kLeft = 20, kGap = 20, kTop = 740;
    return {kLeft + (i % 3) * (kCellWidth + kGap), kTop - (i / 3 + 1) * kCellHeight - (i / 3) * kGap, kCellWidth,
            kCellHeight};
}

struct CellPoints {
    float left, right, bottom, top, cx, cy;
};

CellPoints points(const platform::PixelRect& r) {
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    return {x + 70, x + w - 70, y + 40, y + h - 40, x + w / 2, y + h / 2};
}

// A band across the cell and a second stroke laid into it while it is wet.
void horizontal(Script& s, const platform::PixelRect& r, float dy, float pressure) {
    const CellPoints p = points(r);
    s.stroke(line(p.left, p.cy + dy, p.right, p.cy + dy, pressure));
}

// A stroke down the middle of the cell, short enough that the tip (about 180 pixels across at
// full pressure) stays inside the cell.
void vertical(Script& s, const platform::PixelRect& r, float pressure) {
    const CellPoints p = points(r);
    s.stroke(line(p.cx, p.cy + 55, p.cx, p.cy - 55, pressure));
}

// How long a note stays on screen, with a margin: 200 fixed steps of 1/50 s.
constexpr int kNoteFrames = 250;

void nextPreset(Script& s, int times) {
    for (int i = 0; i < times; ++i) s.tap("tab");
}

Run presetsRun(const std::string& folder) {
    Script s(folder);
    // The sixth cell of the grid is left empty for the cursor.
    s.parkMouse(kScreenWidth - kPresetCellWidth / 2, kPresetCellHeight / 2);
    for (int i = 0; i < static_cast<int>(kPresets.size()); ++i) {
        if (i > 0) nextPreset(s, 1);
        // The preset's name shows as a note for 200 fixed steps (240 frames); the last one
        // would still be on screen in the screenshots taken just after its stroke.
        if (i + 1 == static_cast<int>(kPresets.size())) s.wait(kNoteFrames);
        s.stroke(sStroke(presetCell(i)));
    }
    // The last stroke is the dilute one: seen just after it, and after its drying steps (70
    // fixed steps of 1/50 s, 84 frames).
    s.screenshot("dilute-wet.png");
    s.wait(110);
    s.screenshot("presets-light0.png");
    for (int i = 0; i < kLightSteps; ++i) {
        s.command("light_button");
        s.command("light_button_y");
    }
    s.wait(5);
    s.screenshot("presets-light1.png");
    s.quit();
    return {"presets", false, s.text()};
}

// Mixing, smudge, eraser and thin cover, with the preset selected at start (Oil(50%)). The
// cover grounds are laid with Oil(Thick) first.
Run mixRun(const std::string& folder) {
    Script s(folder);
    s.parkMouse(kScreenWidth / 2, 50);
    nextPreset(s, kThickPreset);
    pick(s, Colour::Black);
    horizontal(s, gridCell(4), 0, 1.0f);
    pick(s, Colour::White);
    horizontal(s, gridCell(5), 0, 1.0f);
    nextPreset(s, static_cast<int>(kPresets.size()) - kThickPreset);

    pick(s, Colour::Blue);
    horizontal(s, gridCell(0), -30, 0.8f);
    pick(s, Colour::Yellow);
    horizontal(s, gridCell(0), 30, 0.8f);
    pick(s, Colour::White);
    horizontal(s, gridCell(1), -30, 0.8f);
    pick(s, Colour::Red);
    horizontal(s, gridCell(1), 30, 0.8f);

    pick(s, Colour::Red);
    horizontal(s, gridCell(2), 0, 0.8f);
    s.keyDown("left_shift");
    vertical(s, gridCell(2), 0.8f);
    s.keyUp("left_shift");
    horizontal(s, gridCell(3), 0, 0.8f);
    s.keyDown("space");
    vertical(s, gridCell(3), 0.8f);
    s.keyUp("space");

    pick(s, Colour::White);
    vertical(s, gridCell(4), 1.0f);
    pick(s, Colour::Black);
    vertical(s, gridCell(5), 1.0f);
    s.wait(10);
    s.screenshot("mix.png");
    s.quit();
    return {"mix", true, s.text()};
}

// Build-up, with Oil(Thick).
Run passesRun(const std::string& folder) {
    Script s(folder);
    s.parkMouse(kScreenWidth / 2, 50);
    nextPreset(s, kThickPreset);
    pick(s, Colour::Red);
    constexpr std::array<int, 4> kPasses = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i)
        for (int pass = 0; pass < kPasses[static_cast<std::size_t>(i)]; ++pass) horizontal(s, gridCell(i), 0, 0.8f);
    s.wait(10);
    s.screenshot("passes.png");
    s.quit();
    return {"passes", true, s.text()};
}

// Cover with Oil(Thick), on grounds laid as in the mix run.
Run coverRun(const std::string& folder) {
    Script s(folder);
    s.parkMouse(kScreenWidth / 2, 50);
    nextPreset(s, kThickPreset);
    pick(s, Colour::Black);
    horizontal(s, gridCell(4), 0, 1.0f);
    pick(s, Colour::White);
    horizontal(s, gridCell(5), 0, 1.0f);
    pick(s, Colour::White);
    vertical(s, gridCell(4), 1.0f);
    pick(s, Colour::Black);
    vertical(s, gridCell(5), 1.0f);
    s.wait(10);
    s.screenshot("cover.png");
    s.quit();
    return {"cover", true, s.text()};
}

}  // namespace

std::vector<Run> makeRuns(const std::string& folder) {
    return {presetsRun(folder), mixRun(folder), passesRun(folder), coverRun(folder)};
}

platform::Image makePalette() {
    platform::Image image(kScreenWidth, kScreenHeight);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.at(x, y);
            const int i = x / kSwatchSize;
            if (y >= kScreenHeight - kSwatchSize && i < static_cast<int>(kSwatches.size())) {
                const auto& rgb = kSwatches[static_cast<std::size_t>(i)];
                p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
            } else {
                p[0] = p[1] = p[2] = 255, p[3] = 0;
            }
        }
    return image;
}

// [SECTION] Layout ---------------------------------------------------------------------------

std::vector<Section> sheetLayout() {
    Section light0{"Each preset, S stroke from low to full pressure, default light (start sheet, default colour)", {}};
    Section light1{"The same strokes after the light commands moved the light by +" + std::to_string(kLightSteps) +
                       " degrees in x and y",
                   {}};
    for (int i = 0; i < static_cast<int>(kPresets.size()); ++i) {
        light0.cells.push_back({kPresets[static_cast<std::size_t>(i)], "presets-light0.png", presetCell(i)});
        light1.cells.push_back({kPresets[static_cast<std::size_t>(i)], "presets-light1.png", presetCell(i)});
    }
    Section wet{"Wet paint, Oil(50%), on an imported sheet (colours picked from its swatches)",
                {{"yellow laid into wet blue", "mix.png", gridCell(0)},
                 {"red laid into wet white", "mix.png", gridCell(1)},
                 {"smudge (Shift) across red", "mix.png", gridCell(2)},
                 {"eraser (Space) across red", "mix.png", gridCell(3)}}};
    Section build{"Build-up: red Oil(Thick), 1, 2, 4 and 8 passes over one place",
                  {{"1 pass", "passes.png", gridCell(0)},
                   {"2 passes", "passes.png", gridCell(1)},
                   {"4 passes", "passes.png", gridCell(2)},
                   {"8 passes", "passes.png", gridCell(3)}}};
    Section cover{"Cover: one stroke down across a band of Oil(Thick)",
                  {{"white over black, Oil(Thick)", "cover.png", gridCell(4)},
                   {"black over white, Oil(Thick)", "cover.png", gridCell(5)},
                   {"white over black, Oil(50%) (thin)", "mix.png", gridCell(4)},
                   {"black over white, Oil(50%) (thin)", "mix.png", gridCell(5)}}};
    Section dilute{"Dilute paint drying (the Dilute S stroke of the first row)",
                   {{"just after the stroke", "dilute-wet.png", presetCell(4)},
                    {"after the 70 drying steps", "presets-light0.png", presetCell(4)}}};
    return {light0, light1, wet, build, cover, dilute};
}

}  // namespace look_sheet
