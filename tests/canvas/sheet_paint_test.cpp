// Paint on every sheet a painter can make: the start sheet, the new-sheet sizes, an imported
// picture and a cleared sheet. Strokes go through the input as a pen makes them, and the
// measures read the canvas's own targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

constexpr int kScreenW = 900, kScreenH = 600;

// The sheets a painter can make, each a case of the tests that run on every sheet.
constexpr const char* kSheetNames[] = {"Start",           "NewSheetOfTheDialog", "PaperB", "PaperC", "PaperD",
                                       "ImportedPicture", "ClearedAfterPaperC"};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

double largestChannelGap(Rgb a, Rgb b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

std::string describe(Rgb c) {
    std::ostringstream s;
    s << "(" << std::lround(c.r) << ", " << std::lround(c.g) << ", " << std::lround(c.b) << ")";
    return s.str();
}

Rgb of(platform::Color c) { return {c.r * 255.0, c.g * 255.0, c.b * 255.0}; }

// The painted part of a layer: where its coverage is above a trace.
bool painted(const platform::Image& layer, int x, int y) { return layer.at(x, y)[3] > 20; }

// The core of a horizontal stroke: the row with the most painted pixels, and the middle half
// of its painted run, in canvas pixels.
struct Core {
    int row = -1, x0 = 0, x1 = 0;
};

Core strokeCore(const platform::Image& layer) {
    Core core;
    int best = 0;
    for (int y = 0; y < layer.height; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < layer.width; ++x)
            if (painted(layer, x, y)) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        if (count > best) {
            best = count;
            core = {y, first + (last - first) / 4, last - (last - first) / 4};
        }
    }
    return core;
}

// The mean colour of an image over the stroke's core (five rows around its centre row).
Rgb meanOverCore(const platform::Image& image, const Core& core) {
    Rgb sum;
    int n = 0;
    for (int y = std::max(core.row - 2, 0); y <= std::min(core.row + 2, image.height - 1); ++y)
        for (int x = core.x0; x <= core.x1; ++x) {
            const std::uint8_t* p = image.at(x, y);
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
            ++n;
        }
    if (n == 0) return {};
    return {sum.r / n, sum.g / n, sum.b / n};
}

class SheetPaint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        run.runFrames(1);
    }
    void TearDown() override {
        platform::input().setPen({});
        for (int k = 0; k < platform::kKeyCount; ++k) platform::input().releaseKey(static_cast<platform::Key>(k));
    }
    void runScript(const std::vector<std::string>& bodies, int extraFrames = 6) {
        std::ostringstream text;
        long long frame = run.engine().frameIndex();
        for (const std::string& body : bodies) text << "{\"frame\": " << frame++ << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
        run.runFrames(static_cast<int>(bodies.size()) + extraFrames);
    }
    // A straight pen stroke at one pressure, screen pixels.
    void penStroke(float x0, float y0, float x1, float y1, float pressure = 1.0f, int samples = 60) {
        c->m_button_t = 0;
        std::vector<std::string> lines;
        for (int i = 0; i <= samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            std::ostringstream s;
            s << "\"type\": \"pen\", \"x\": " << std::lround(x0 + (x1 - x0) * t)
              << ", \"y\": " << std::lround(y0 + (y1 - y0) * t) << ", \"pressure\": " << pressure
              << ", \"tip\": true, \"in_range\": true";
            lines.push_back(s.str());
        }
        std::ostringstream up;
        up << "\"type\": \"pen\", \"x\": " << std::lround(x1) << ", \"y\": " << std::lround(y1)
           << ", \"pressure\": 0, \"tip\": false, \"in_range\": true";
        lines.push_back(up.str());
        runScript(lines);
    }
    void command(const std::string& name, int frames = 4) {
        c->m_button_t = 0;
        c->onButton(name);
        run.runFrames(frames);
    }
    void usePreset(int id) {
        c->paint_id = id;
        c->m_info.diluteRate = c->m_paintList[static_cast<std::size_t>(id)].diluteRate;
        c->pushKernelBrushValues();
    }
    platform::Image layerColour() { return testing_support::layerColourOf(*c, *c->currentLayer()); }
    platform::Image composite() { return platform::readTexture(*c->texture); }
    platform::Image wetness() { return platform::readTexture(*c->m_paperInfo_t); }
    platform::Image screen(const std::string& name) {
        const std::string path = (run.folders().path() / (name + ".png")).string();
        EXPECT_TRUE(run.engine().writeScreenshot(path));
        auto bytes = platform::readFile(path);
        EXPECT_TRUE(bytes);
        if (!bytes) return {};
        auto image = platform::decodePng(*bytes);
        EXPECT_TRUE(image);
        return image ? std::move(*image) : platform::Image();
    }
    void light(float row) {
        c->onLightRow("light_button", row);
        c->onLightRow("light_button_y", row);
        run.runFrames(2);
    }
    // The pen leaves the tablet's range, so that no cursor or stroke stands on the screen.
    void penAway() {
        c->m_button_t = 0;
        runScript({R"("type": "pen", "x": 880, "y": 590, "pressure": 0, "tip": false, "in_range": false)"});
    }
    // Makes the sheet of the given index of kSheetNames and names it. The imported picture is a
    // pale ground with a blue band between screen rows 380 and 460, as large as the screen.
    std::string makeSheet(int index) {
        const std::array<std::uint8_t, 3> ground{221, 212, 194}, band{25, 55, 190};
        switch (index) {
            case 0:
                return "start";
            case 1:
                command("newCanvas", 2);
                command("paper_a");
                return "new sheet of the dialog";
            case 2:
                command("paper_b");
                return "paper_b";
            case 3:
                command("paper_c");
                return "paper_c";
            case 4:
                command("paper_d");
                return "paper_d";
            case 5: {
                platform::Image picture(kScreenW, kScreenH);
                for (int y = 0; y < kScreenH; ++y)
                    for (int x = 0; x < kScreenW; ++x) {
                        const std::array<std::uint8_t, 3>& px = y > 380 && y < 460 ? band : ground;
                        std::uint8_t* p = picture.at(x, y);
                        p[0] = px[0], p[1] = px[1], p[2] = px[2], p[3] = 255;
                    }
                const std::string path = (run.folders().path() / "picture.png").string();
                auto png = platform::encodePng(picture);
                EXPECT_TRUE(png);
                if (png) {
                    EXPECT_TRUE(platform::writeFile(path, *png));
                }
                c->openFile(path);
                run.runFrames(6);
                return "imported picture";
            }
            default:
                command("paper_c");
                command("clear_button");
                return "cleared after paper_c";
        }
    }

    PaintingRun run{kScreenW, kScreenH, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

// Each segment's dabs read the canvas at their own pixels: a second pass over a stroke builds
// on the height the first one left, where reading another pixel (the canvas's corner) gives
// the same relief after any number of passes.
TEST_F(SheetPaint, ASecondPassBuildsOnTheFirst) {
    usePreset(2);
    c->m_info.size = 30;
    auto tallestAlong = [&] {
        const platform::Image data = platform::readTexture(*c->currentLayer()->data);
        double sum = 0;
        for (int x = 350; x < 550; ++x) {
            double h = 0;
            for (int y = 270; y < 330; ++y) {
                const std::uint8_t* p = data.at(x, y);
                h = std::max(h, (p[3] * 256.0 + p[2]) / 65535.0);
            }
            sum += h;
        }
        return sum / 200;
    };
    penStroke(200, 300, 700, 300);
    const double once = tallestAlong();
    penStroke(200, 300, 700, 300);
    const double twice = tallestAlong();
    ASSERT_GT(once, 0.001) << "the stroke has relief";
    EXPECT_GT(twice, once * 1.7) << "relief after one pass " << once << ", after two " << twice;
}

// A full-pressure stroke of the thick preset reaches its colour on every sheet a painter can
// make, and black at full pressure covers what is under it.
// Each sheet is a case of its own, so that the large sheets run beside the others.

class SheetPaintOnEverySheet : public SheetPaint, public ::testing::WithParamInterface<int> {};

TEST_P(SheetPaintOnEverySheet, ThickPaintReachesItsColourAndCovers) {
    const std::string sheetName = makeSheet(GetParam());
    const platform::Color blue{25 / 255.0f, 55 / 255.0f, 190 / 255.0f, 1};
    const platform::Color teal{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1};
    const platform::Color black{15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 1};
    {
        SCOPED_TRACE(sheetName);
        usePreset(2);  // "Oil(Thick)", with the brush the sheet starts with
        c->m_info.reset_color = 1;
        const bool imported = sheetName == "imported picture";
        const platform::Color colour = imported ? blue : teal;
        c->m_color = colour;
        penStroke(450, 250, 850, 250);
        // The picture fills the screen one to one; elsewhere the stroke is found on the layer.
        const Core core = imported ? Core{250, 550, 750} : strokeCore(layerColour());
        ASSERT_GE(core.row, 0) << "the stroke left paint";
        const Rgb reached = meanOverCore(composite(), core);
        EXPECT_LE(largestChannelGap(reached, of(colour)), 12)
            << "paints " << describe(reached) << " for " << describe(of(colour));
        // Black over the stroke (and over the picture's blue band on the imported sheet).
        c->m_color = black;
        penStroke(450, 250, 850, 250);
        const Rgb covered = meanOverCore(composite(), core);
        EXPECT_LE(largestChannelGap(covered, of(black)), 16) << "black over it gives " << describe(covered);
        if (imported) {
            const Core onBand{420, core.x0, core.x1};
            penStroke(450, 420, 850, 420);
            const Rgb overBand = meanOverCore(composite(), onBand);
            EXPECT_LE(largestChannelGap(overBand, of(black)), 16)
                << "black over the blue band gives " << describe(overBand);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetPaintOnEverySheet, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& sheet) {
                             return std::string(kSheetNames[sheet.param]);
                         });

// A brush changed between strokes takes effect at its next segment, also when that segment's
// work region has the size of the last one (the region's targets are then kept).
TEST_F(SheetPaint, AChangedBrushTipTakesEffectAtTheNextSegment) {
    usePreset(2);
    c->m_info.size = 30;
    // Short strokes of one segment each, the same length: their work regions have one size.
    penStroke(300, 200, 340, 200, 1.0f, 1);
    const platform::Image first = layerColour();
    int firstPainted = 0;
    for (int y = 170; y < 230; ++y)
        for (int x = 280; x < 360; ++x) firstPainted += painted(first, x, y);
    ASSERT_GT(firstPainted, 100);
    // A tip that touches nothing: the same stroke lower down must leave no paint.
    auto blank = platform::CpuImage::create(64, 64);
    ASSERT_TRUE(blank);
    c->m_shape = *blank;
    penStroke(300, 400, 340, 400, 1.0f, 1);
    const platform::Image second = layerColour();
    int laid = 0;
    for (int y = 370; y < 430; ++y)
        for (int x = 280; x < 360; ++x) laid += painted(second, x, y);
    EXPECT_EQ(laid, 0) << laid << " pixels painted with a tip that touches nothing (" << firstPainted
                       << " with the tip before)";
}

// The finer surface levels raise their mesh by the paint's height; the coarsest stays flat.
TEST_F(SheetPaint, TheFinerSurfaceLevelsAreRaisedByThePaint) {
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        c->m_sysInfo.m_mapLevel = level;
        c->rebuildSurface();
        run.runFrames(1);
        ASSERT_TRUE(c->m_paper_mat);
        const float raise = c->m_paper_mat->getFloat("_surface_displacement");
        if (level == 0)
            EXPECT_EQ(raise, 0.0f);
        else
            EXPECT_GT(raise, 0.0f) << "the paper program's displacement is " << raise;
    }
}

// Moving the light reshades a stroke of the default brush at least twice as much as the bare
// paper, whose grain reads as a quiet tooth: for a mouse stroke and for a pen stroke whose
// pressure rises and falls.
class SheetPaintRelief : public SheetPaint, public ::testing::WithParamInterface<bool> {};

TEST_P(SheetPaintRelief, TheLightMovesTheStrokesReliefMoreThanThePapersGrain) {
    const bool pen = GetParam();
    c->m_button_t = 0;
    std::vector<std::string> lines;
    if (pen) {
        for (int i = 0; i <= 60; ++i) {
            const float t = static_cast<float>(i) / 60;
            std::ostringstream line;
            line << "\"type\": \"pen\", \"x\": " << std::lround(250 + 400 * t)
                 << ", \"y\": 300, \"pressure\": " << 0.3f + 0.7f * std::sin(3.14159f * t)
                 << ", \"tip\": true, \"in_range\": true";
            lines.push_back(line.str());
        }
        lines.push_back(R"("type": "pen", "x": 650, "y": 300, "pressure": 0, "tip": false, "in_range": true)");
        lines.push_back(R"("type": "pen", "x": 880, "y": 590, "pressure": 0, "tip": false, "in_range": false)");
    } else {
        lines.push_back(R"("type": "mouse_move", "x": 250, "y": 300, "button": 0)");
        lines.push_back(R"("type": "mouse_down", "x": 250, "y": 300, "button": 0)");
        for (int i = 1; i <= 30; ++i)
            lines.push_back("\"type\": \"mouse_move\", \"x\": " + std::to_string(250 + i * 400 / 30) +
                            ", \"y\": 300, \"button\": 0");
        lines.push_back(R"("type": "mouse_up", "x": 650, "y": 300, "button": 0)");
        lines.push_back(R"("type": "mouse_move", "x": 880, "y": 590, "button": 0)");
    }
    runScript(lines);
    light(0.0f);
    const platform::Image a = screen("light_a");
    light(1.0f);
    const platform::Image b = screen("light_b");
    ASSERT_EQ(a.width, kScreenW);
    ASSERT_EQ(b.width, kScreenW);
    const platform::Image layer = layerColour();
    // Mean change per channel over the stroke's core and over bare paper below it.
    auto change = [&](int x0, int y0, int x1, int y1, bool wantPaint) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (painted(layer, x, y) != wantPaint) continue;
                for (int ch = 0; ch < 3; ++ch) sum += std::abs(int(a.at(x, y)[ch]) - int(b.at(x, y)[ch]));
                n += 3;
            }
        return n > 0 ? sum / n : 0.0;
    };
    const double stroke = change(300, 285, 600, 315, true);
    const double bare = change(300, 420, 600, 480, false);
    ASSERT_GT(stroke, 0.5) << "the stroke's shading moves with the light";
    EXPECT_GT(stroke, 2 * bare) << "the light moves the " << (pen ? "pen" : "mouse") << " stroke's shading by "
                                << stroke << ", the bare paper's by " << bare;
}

INSTANTIATE_TEST_SUITE_P(Input, SheetPaintRelief, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& pen) {
    return std::string(pen.param ? "Pen" : "Mouse");
});

namespace {

constexpr const char* kPresetNames[] = {"Oil(50%)", "Oil", "Oil(Thick)", "Metal", "Dilute"};

// The mean height of a layer's data over a stroke's core.
double meanHeightOverCore(const platform::Image& data, const Core& core) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(core.row - 2, 0); y <= std::min(core.row + 2, data.height - 1); ++y)
        for (int x = core.x0; x <= core.x1; ++x, ++n) {
            const std::uint8_t* p = data.at(x, y);
            sum += (p[3] * 256.0 + p[2]) / 65535.0;
        }
    return n > 0 ? sum / n : 0.0;
}

// Where a stroke changed a layer: a channel of the colour weighed by its coverage, or the
// coverage itself, moved by more than a trace.
bool changed(const platform::Image& before, const platform::Image& after, int x, int y) {
    const std::uint8_t *p = before.at(x, y), *q = after.at(x, y);
    if (std::abs(int(p[3]) - int(q[3])) > 20) return true;
    for (int ch = 0; ch < 3; ++ch)
        if (std::abs(p[ch] * p[3] - q[ch] * q[3]) > 20 * 255) return true;
    return false;
}

// The core of the stroke that changed the layer between layer rows y0 and y1.
Core strokeCoreIn(const platform::Image& before, const platform::Image& layer, int y0, int y1) {
    Core core;
    int best = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, layer.height); ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < layer.width; ++x)
            if (changed(before, layer, x, y)) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        if (count > best) {
            best = count;
            core = {y, first + (last - first) / 4, last - (last - first) / 4};
        }
    }
    return core;
}

double luma(const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

// The brightest tenth of the painted pixels of a box of the screen: where it lies (its centroid)
// and its mean colour.
struct Highlight {
    double x = 0, y = 0, luminance = 0;
    Rgb colour;
    std::set<std::pair<int, int>> pixels;
};

// The share of two highlights' pixels that both hold: 1 where the highlight stays put.
double overlap(const Highlight& a, const Highlight& b) {
    std::size_t both = 0;
    for (const auto& p : a.pixels) both += b.pixels.count(p);
    const std::size_t either = a.pixels.size() + b.pixels.size() - both;
    return either > 0 ? static_cast<double>(both) / static_cast<double>(either) : 1.0;
}

Highlight highlightIn(const platform::Image& image, int x0, int y0, int x1, int y1,
                      const std::function<bool(int, int)>& paintedAt) {
    std::vector<std::pair<double, std::pair<int, int>>> lit;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            if (paintedAt(x, y)) lit.push_back({luma(image.at(x, y)), {x, y}});
    Highlight h;
    if (lit.empty()) return h;
    std::sort(lit.begin(), lit.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::size_t n = std::max<std::size_t>(lit.size() / 10, 1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x, y] = lit[i].second;
        const std::uint8_t* p = image.at(x, y);
        h.x += x, h.y += y, h.luminance += lit[i].first;
        h.pixels.insert({x, y});
        h.colour.r += p[0], h.colour.g += p[1], h.colour.b += p[2];
    }
    const double k = static_cast<double>(n);
    h.x /= k, h.y /= k, h.luminance /= k;
    h.colour = {h.colour.r / k, h.colour.g / k, h.colour.b / k};
    return h;
}

}  // namespace

// The five presets side by side, each a stroke of teal laid into a wet yellow ground on a row of
// its own: on every sheet each pair differs clearly in the colour seen under the light or in the
// relief it lays (a thin oil lets the ground show, a wet one mixes with it, a thick one hides
// it under a heavier body, metal shines).
class SheetPaintPresets : public SheetPaint, public ::testing::WithParamInterface<int> {};

TEST_P(SheetPaintPresets, EveryPresetPaintsDifferently) {
    const std::string sheetName = makeSheet(GetParam());
    SCOPED_TRACE(sheetName);
    const platform::Color teal{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1};
    const platform::Color yellow{230 / 255.0f, 200 / 255.0f, 40 / 255.0f, 1};
    const float rows[5] = {90, 180, 270, 360, 500};  // clear of the imported picture's band
    light(0.0f);
    std::array<Core, 5> cores;
    std::array<double, 5> relief{};
    for (int id = 0; id < 5; ++id) {
        const float y = rows[id];
        usePreset(2);
        c->m_info.size = 60;
        c->m_info.reset_color = 1;
        c->m_color = yellow;
        penStroke(300, y, 600, y);
        const platform::Image groundData = platform::readTexture(*c->currentLayer()->data);
        const platform::Image groundColour = layerColour();
        usePreset(id);
        c->m_info.size = 30;
        c->m_info.reset_color = 1;
        c->m_color = teal;
        penStroke(300, y, 600, y);
        const int row = static_cast<int>(std::lround(c->screenToCanvas(450, y).y));
        cores[static_cast<std::size_t>(id)] = strokeCoreIn(groundColour, layerColour(), row - 25, row + 25);
        ASSERT_GE(cores[static_cast<std::size_t>(id)].row, 0)
            << kPresetNames[id] << " left paint about canvas row " << row << " of " << c->m_height;
        // The relief the preset's stroke added to the ground's.
        relief[static_cast<std::size_t>(id)] =
            meanHeightOverCore(platform::readTexture(*c->currentLayer()->data), cores[static_cast<std::size_t>(id)]) -
            meanHeightOverCore(groundData, cores[static_cast<std::size_t>(id)]);
    }
    penAway();
    const platform::Image lit = screen("presets");
    ASSERT_EQ(lit.width, kScreenW);
    std::array<Rgb, 5> seen;
    std::ostringstream figures;
    for (std::size_t i = 0; i < 5; ++i) {
        seen[i] = meanOverCore(lit, Core{static_cast<int>(rows[i]), 380, 520});
        figures << kPresetNames[i] << " " << describe(seen[i]) << " relief " << relief[i] << "; ";
    }
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = i + 1; j < 5; ++j) {
            const double colourGap = largestChannelGap(seen[i], seen[j]);
            const double reliefRatio = std::max(std::fabs(relief[i]), std::fabs(relief[j])) /
                                       std::max(std::min(std::fabs(relief[i]), std::fabs(relief[j])), 1e-6);
            EXPECT_TRUE(colourGap >= 8 || reliefRatio >= 1.4)
                << kPresetNames[i] << " and " << kPresetNames[j] << " look alike (colour apart by " << colourGap
                << ", relief by " << reliefRatio << " times): " << figures.str();
        }
}

// Metal catches a bright highlight in the paint's own hue, which moves as the light does; Oil
// beside it stays paint.
TEST_P(SheetPaintPresets, MetalCatchesAHighlightInItsHueThatMovesWithTheLight) {
    const std::string sheetName = makeSheet(GetParam());
    SCOPED_TRACE(sheetName);
    const platform::Color teal{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1};
    const platform::Color red{170 / 255.0f, 40 / 255.0f, 30 / 255.0f, 1};
    // The sheet under both lights before the strokes: a pixel of a later screenshot is paint
    // where it differs clearly from these.
    penAway();
    light(0.0f);
    const platform::Image bareA = screen("bare_a");
    light(1.0f);
    const platform::Image bareB = screen("bare_b");
    struct Row {
        int preset;
        platform::Color colour;
        float y;
    };
    const Row oil{1, teal, 200}, metal{3, teal, 320}, redMetal{3, red, 110};
    for (const Row& row : {oil, metal, redMetal}) {
        usePreset(row.preset);
        c->m_info.size = 30;
        c->m_info.reset_color = 1;
        c->m_color = row.colour;
        penStroke(300, row.y, 600, row.y);
    }
    penAway();
    light(0.0f);
    const platform::Image a = screen("metal_a");
    light(1.0f);
    const platform::Image b = screen("metal_b");
    ASSERT_EQ(a.width, kScreenW);
    ASSERT_EQ(bareB.width, kScreenW);
    if (const char* dir = std::getenv("GESSO_LOOK_DIR")) {
        for (auto [im, n] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
            auto png = platform::encodePng(*im);
            if (png)
                (void)platform::writeFile(std::string(dir) + "/metal_" + n + std::to_string(GetParam()) + ".png", *png);
        }
    }
    const auto highlightOf = [](const platform::Image& lit, const platform::Image& bare, const Row& row) {
        const int y = static_cast<int>(row.y);
        return highlightIn(lit, 380, y - 20, 520, y + 20, [&](int px, int py) {
            const std::uint8_t *p = lit.at(px, py), *q = bare.at(px, py);
            return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 40;
        });
    };
    const Highlight oilA = highlightOf(a, bareA, oil), oilB = highlightOf(b, bareB, oil);
    const Highlight metalA = highlightOf(a, bareA, metal), metalB = highlightOf(b, bareB, metal);
    const Highlight redA = highlightOf(a, bareA, redMetal), redB = highlightOf(b, bareB, redMetal);
    std::ostringstream figures;
    figures << "Metal's highlight " << describe(metalA.colour) << " at (" << metalA.x << ", " << metalA.y << ") and "
            << describe(metalB.colour) << " at (" << metalB.x << ", " << metalB.y << "), luminance "
            << std::lround(metalA.luminance) << " / " << std::lround(metalB.luminance) << "; red metal's "
            << describe(redA.colour) << " / " << describe(redB.colour) << "; Oil's luminance "
            << std::lround(oilA.luminance) << " / " << std::lround(oilB.luminance);
    const std::string f = figures.str();
    // Bright: far above the paint's own luminance (about 96), and brighter than Oil's gloss.
    const std::array<std::uint8_t, 3> paint{65, 105, 102};
    EXPECT_GT(std::max(metalA.luminance, metalB.luminance), luma(paint.data()) * 2.2) << f;
    EXPECT_GT(std::max(metalA.luminance, metalB.luminance), std::max(oilA.luminance, oilB.luminance) + 8) << f;
    // The highlight moves with the light: other pixels of the stroke catch it.
    EXPECT_LT(overlap(metalA, metalB), 0.5) << "the highlights share " << overlap(metalA, metalB) << "; " << f;
    // It takes the paint's hue: under the light the teal metal catches most, its highlight is
    // green-blue, the red metal's red.
    const bool underA = metalA.luminance >= metalB.luminance;
    const Highlight& t = underA ? metalA : metalB;
    const Highlight& r = underA ? redA : redB;
    EXPECT_GE(t.colour.g, t.colour.r) << f;
    EXPECT_GT(r.colour.r, r.colour.g + 40) << f;
    EXPECT_GT(r.colour.r - r.colour.b, t.colour.r - t.colour.b + 60) << f;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetPaintPresets, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& sheet) {
                             return std::string(kSheetNames[sheet.param]);
                         });

// The compute mode's kernels lay the dab the dab material lays, from the same brush values: the
// same stroke in both modes has about the same width, colour and relief, and the bristles run
// along it in both.
TEST_F(SheetPaint, TheComputeModePaintsTheStrokeTheDabModePaints) {
    const platform::Color teal{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1};
    struct Measure {
        int rows = 0;
        Rgb colour;
        double relief = 0, streaks = 0;
    };
    auto paintAndMeasure = [&](float y) {
        usePreset(2);
        c->m_info.size = 30;
        c->m_info.reset_color = 1;
        c->m_color = teal;
        const platform::Image before = layerColour();
        penStroke(250, y, 650, y);
        const platform::Image after = layerColour();
        const platform::Image data = platform::readTexture(*c->currentLayer()->data);
        const int row = static_cast<int>(std::lround(c->screenToCanvas(450, y).y));
        Measure m;
        const Core core = strokeCoreIn(before, after, row - 40, row + 40);
        if (core.row < 0) return m;
        for (int yy = row - 40; yy < row + 40; ++yy) m.rows += changed(before, after, 450, yy);
        m.colour = meanOverCore(composite(), core);
        m.relief = meanHeightOverCore(data, core);
        // The bristles: how much the relief varies across the stroke's core, against its mean.
        double sum = 0, sum2 = 0;
        int n = 0;
        for (int yy = core.row - 3; yy <= core.row + 3; ++yy) {
            const std::uint8_t* p = data.at(450, yy);
            const double h = (p[3] * 256.0 + p[2]) / 65535.0;
            sum += h, sum2 += h * h, ++n;
        }
        const double mean = sum / n;
        m.streaks = mean > 0 ? std::sqrt(std::max(sum2 / n - mean * mean, 0.0)) / mean : 0;
        return m;
    };
    const Measure dab = paintAndMeasure(170);
    c->m_button_t = 0;
    c->onButton("draw_system");
    ASSERT_EQ(c->gpu_draw, 1);
    const Measure compute = paintAndMeasure(420);
    std::ostringstream figures;
    figures << "dab mode: " << dab.rows << " rows, " << describe(dab.colour) << ", relief " << dab.relief
            << ", streaks " << dab.streaks << "; compute mode: " << compute.rows << " rows, "
            << describe(compute.colour) << ", relief " << compute.relief << ", streaks " << compute.streaks;
    const std::string f = figures.str();
    ASSERT_GT(dab.rows, 10) << f;
    EXPECT_LE(std::abs(compute.rows - dab.rows), dab.rows / 5) << f;
    EXPECT_LE(largestChannelGap(compute.colour, dab.colour), 8) << f;
    EXPECT_LT(std::fabs(compute.relief - dab.relief), 0.35 * dab.relief) << f;
    // Grooves along the stroke in both: the relief across it varies by a good share of its mean.
    EXPECT_GT(dab.streaks, 0.1) << f;
    EXPECT_GT(compute.streaks, 0.1) << f;
}

// A painter's sheet keeps the paint's gloss and metal in its file: Metal reopened shines as it did.
TEST_F(SheetPaint, MetalKeepsItsShineInTheSavedFile) {
    usePreset(3);
    c->m_info.size = 30;
    penStroke(300, 300, 600, 300);
    const platform::Image info = platform::readTexture(*c->currentLayer()->info);
    ASSERT_GT(info.at(450, 300)[2], 100) << "Metal lays its metal into the layer's info";
    command("save");
    const std::string path = c->m_filePath;
    command("paper_b");
    c->m_filePath = path;
    command("load");
    ASSERT_EQ(c->m_width, info.width);
    EXPECT_EQ(platform::readTexture(*c->currentLayer()->info).pixels, info.pixels);
}
