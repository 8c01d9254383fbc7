// Paint on every sheet a painter can make: the start sheet, the new-sheet sizes, an imported
// picture and a cleared sheet. Strokes go through the input as a pen makes them, and the
// measures read the canvas's own targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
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
    platform::Image layerColour() { return platform::readTexture(*c->currentLayer()->layer); }
    platform::Image composite() { return platform::readTexture(*c->texture); }
    platform::Image wetness() { return platform::readTexture(*c->m_paperInfo_t); }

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
constexpr const char* kSheetNames[] = {"Start",           "NewSheetOfTheDialog", "PaperB", "PaperC", "PaperD",
                                       "ImportedPicture", "ClearedAfterPaperC"};

class SheetPaintOnEverySheet : public SheetPaint, public ::testing::WithParamInterface<int> {};

TEST_P(SheetPaintOnEverySheet, ThickPaintReachesItsColourAndCovers) {
    // A picture of a pale ground with a blue band, as large as the screen.
    const std::array<std::uint8_t, 3> ground{221, 212, 194}, band{25, 55, 190};
    platform::Image picture(kScreenW, kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const std::array<std::uint8_t, 3>& px = y > 380 && y < 460 ? band : ground;
            std::uint8_t* p = picture.at(x, y);
            p[0] = px[0], p[1] = px[1], p[2] = px[2], p[3] = 255;
        }
    const std::string picturePath = (run.folders().path() / "picture.png").string();
    auto png = platform::encodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::writeFile(picturePath, *png));

    struct Sheet {
        const char* name;
        std::function<void()> make;
    };
    const Sheet sheets[] = {
        {"start", [] {}},
        {"new sheet of the dialog",
         [&] {
             command("newCanvas", 2);
             command("paper_a");
         }},
        {"paper_b", [&] { command("paper_b"); }},
        {"paper_c", [&] { command("paper_c"); }},
        {"paper_d", [&] { command("paper_d"); }},
        {"imported picture",
         [&] {
             c->openFile(picturePath);
             run.runFrames(6);
         }},
        {"cleared after paper_c",
         [&] {
             command("paper_c");
             command("clear_button");
         }},
    };
    const platform::Color blue{25 / 255.0f, 55 / 255.0f, 190 / 255.0f, 1};
    const platform::Color teal{65 / 255.0f, 105 / 255.0f, 102 / 255.0f, 1};
    const platform::Color black{15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 1};
    {
        const Sheet& sheet = sheets[GetParam()];
        SCOPED_TRACE(sheet.name);
        sheet.make();
        usePreset(2);  // "Oil(Thick)", with the brush the sheet starts with
        c->m_info.reset_color = 1;
        const bool imported = std::string(sheet.name) == "imported picture";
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

// Moving the light reshades a stroke of the default brush far more than the bare paper, whose
// grain reads as a quiet tooth.
TEST_F(SheetPaint, TheLightMovesTheStrokesReliefMoreThanThePapersGrain) {
    c->m_button_t = 0;
    std::vector<std::string> lines;
    lines.push_back(R"("type": "mouse_move", "x": 250, "y": 300, "button": 0)");
    lines.push_back(R"("type": "mouse_down", "x": 250, "y": 300, "button": 0)");
    for (int i = 1; i <= 30; ++i)
        lines.push_back("\"type\": \"mouse_move\", \"x\": " + std::to_string(250 + i * 400 / 30) +
                        ", \"y\": 300, \"button\": 0");
    lines.push_back(R"("type": "mouse_up", "x": 650, "y": 300, "button": 0)");
    lines.push_back(R"("type": "mouse_move", "x": 880, "y": 590, "button": 0)");
    runScript(lines);
    auto litScreen = [&](float lightRow, const std::string& name) {
        c->onLightRow("light_button", lightRow);
        c->onLightRow("light_button_y", lightRow);
        run.runFrames(2);
        const std::string path = (run.folders().path() / (name + ".png")).string();
        EXPECT_TRUE(run.engine().writeScreenshot(path));
        auto bytes = platform::readFile(path);
        EXPECT_TRUE(bytes);
        auto image = platform::decodePng(*bytes);
        EXPECT_TRUE(image);
        return image ? std::move(*image) : platform::Image();
    };
    const platform::Image a = litScreen(0.0f, "light_a");
    const platform::Image b = litScreen(1.0f, "light_b");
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
    EXPECT_GT(stroke, 2 * bare) << "the light moves the stroke's shading by " << stroke << ", the bare paper's by "
                                << bare;
}
