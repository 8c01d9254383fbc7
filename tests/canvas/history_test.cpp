#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/buffer_temp.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/support/gpu_fixture.h"

using gesso::bufferTemp;
using gesso::DrawLayer;
using testing_support::PaintingRun;

namespace {

// A layer's three images as the GPU holds them.
struct LayerPixels {
    platform::Image colour, data, info;
    bool operator==(const LayerPixels& other) const {
        return colour.pixels == other.colour.pixels && data.pixels == other.data.pixels &&
               info.pixels == other.info.pixels;
    }
};

// A blank layer without targets reads as the blank layer it stands for.
LayerPixels pixelsOf(bufferTemp& c, const DrawLayer& l) {
    auto image = [&](const std::shared_ptr<platform::RenderTarget>& plane, platform::Color blank) {
        if (plane) return platform::readTexture(*plane);
        platform::Image made(c.m_width, c.m_height);
        made.pixels = c.planePixels(nullptr, blank);
        return made;
    };
    return {image(l.layer, bufferTemp::kBlankColour), image(l.data, bufferTemp::kBlankHeight),
            image(l.info, bufferTemp::kBlankInfo)};
}

// The painting with strokes scripted through the input, beside a model of the history that keeps
// every record as a whole-layer snapshot: after each step the stack must hold exactly the layers
// and pixels the model says.
class History : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_info.size = 40;
        c->m_info.m_drawWidthStart = 0.3f;
        c->m_info.m_drawWidth = 1;
        c->m_color = {0.8f, 0.1f, 0.1f, 1};
        run.runFrames(3);
        live = liveLayers();
        ASSERT_EQ(c->m_layerInfoList.size(), 1u);
        records.push_back({c->m_layerList[0]->index, live.at(c->m_layerList[0]->index), stack()});
    }
    void TearDown() override { platform::input().setPen({}); }

    void runScript(const std::vector<std::string>& bodies, int extraFrames = 6) {
        std::ostringstream text;
        long long frame = run.engine().frameIndex();
        for (const std::string& body : bodies) text << "{\"frame\": " << frame++ << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
        run.runFrames(static_cast<int>(bodies.size()) + extraFrames);
    }
    static std::string at(const char* type, float x, float y) {
        std::ostringstream s;
        s << "\"type\": \"" << type << "\", \"x\": " << x << ", \"y\": " << y << ", \"button\": 0";
        return s.str();
    }
    void mouseStroke(float x0, float y0, float x1, float y1) {
        c->m_button_t = 0;
        std::vector<std::string> lines{at("mouse_move", x0, y0), at("mouse_down", x0, y0)};
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            lines.push_back(at("mouse_move", std::round(x0 + t * (x1 - x0)), std::round(y0 + t * (y1 - y0))));
        }
        lines.push_back(at("mouse_up", x1, y1));
        runScript(lines);
    }
    void command(const std::string& name) {
        c->m_button_t = 0;
        c->onButton(name);
    }

    std::vector<int> stack() const {
        std::vector<int> indices;
        for (const auto& l : c->m_layerList) indices.push_back(l->index);
        return indices;
    }
    std::map<int, LayerPixels> liveLayers() const {
        std::map<int, LayerPixels> out;
        for (const auto& l : c->m_layerList) out[l->index] = pixelsOf(*c, *l);
        return out;
    }

    // The model's steps. Anything that changes pixels without a record: the live layers are the
    // truth. A new record: the redo tail goes when the history was cut, then its snapshot.
    void painted() { live = liveLayers(); }
    void recorded(int layerIndex, const LayerPixels& snapshot) {
        const std::size_t kept = c->m_layerInfoList.size() - 1;
        ASSERT_LE(kept, records.size());
        records.resize(kept);
        records.push_back({layerIndex, snapshot, stack()});
    }
    void stroke(float x0, float y0, float x1, float y1) {
        const std::size_t before = c->m_layerInfoList.size();
        const int position = c->layer_index;
        mouseStroke(x0, y0, x1, y1);
        ASSERT_EQ(c->layer_index, position + 1) << "a stroke records a step";
        ASSERT_LE(c->m_layerInfoList.size(), before + 1);
        painted();
        recorded(c->currentLayer()->index, live.at(c->currentLayer()->index));
    }
    void addLayer() {
        command("add_layer");
        painted();
        recorded(c->currentLayer()->index, live.at(c->currentLayer()->index));
    }
    void dropLayer() {
        const int index = c->currentLayer()->index;
        const LayerPixels dropped = live.at(index);
        const std::vector<int> order = stack();
        command("drop_layer");
        painted();
        records.push_back({index, dropped, order});
    }
    // Undo, redo or a restore of the current position, checked against the model.
    void move(const std::string& name) {
        command(name);
        const Record& r = records.at(static_cast<std::size_t>(c->layer_index));
        std::map<int, LayerPixels> expected;
        std::vector<int> order;
        for (int index : r.order) {
            if (index == r.layer) {
                expected[index] = r.snapshot;
                order.push_back(index);
            } else if (auto it = live.find(index); it != live.end()) {
                expected[index] = it->second;
                order.push_back(index);
            }
        }
        ASSERT_EQ(stack(), order) << name << " to " << c->layer_index;
        const auto now = liveLayers();
        for (const auto& [index, pixels] : expected)
            EXPECT_TRUE(now.at(index) == pixels) << name << " to " << c->layer_index << ": layer " << index;
        live = now;
    }

    struct Record {
        int layer = 0;
        LayerPixels snapshot;
        std::vector<int> order;
    };
    std::vector<Record> records;
    std::map<int, LayerPixels> live;

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

TEST_F(History, UndoAndRedoGiveBackWhatWholeLayerSnapshotsWould) {
    // A stroke across the edge of two tiles (x = 128 and 256).
    stroke(100, 300, 400, 300);
    addLayer();
    stroke(200, 200, 600, 260);
    move("back");  // the blank second layer, in place
    move("back");  // the first layer; the second is not in that record's stack
    move("next");  // the second layer made again from the history
    move("next");
    // Changes without a record: the next record holds what they changed.
    command("layer:0");
    command("clear_layer");
    command("humidity_right");
    painted();
    stroke(150, 100, 300, 400);
    move("back");  // the second layer's record; the first keeps its paint
    // A new step after an undo: what the cut record changed stays known to the history.
    stroke(500, 450, 700, 450);
    for (int i = 0; i < 4; ++i) move("back");
    for (int i = 0; i < 4; ++i) move("next");
    dropLayer();
    move("back");
    move("next");
    move("updateLayer");  // the drop record brings the layer back
    stroke(300, 120, 320, 140);
    for (int i = 0; i < 6; ++i) move("back");
    for (int i = 0; i < 6; ++i) move("next");
}

TEST_F(History, AStrokeKeepsOnlyItsTilesAndItsUndoGivesBackThePaintingBeforeIt) {
    stroke(100, 300, 150, 300);
    const platform::Image paintingBefore = platform::readTexture(*c->texture);
    const LayerPixels layerBefore = pixelsOf(*c, *c->currentLayer());
    // A short stroke across a tile corner.
    stroke(240, 240, 270, 270);
    const DrawLayer& record = *c->m_layerInfoList.back();
    ASSERT_TRUE(record.step);
    const int places = record.step->track->columns * record.step->track->rows;
    EXPECT_GE(record.step->tiles.size(), 4u) << "the four tiles around (256, 256)";
    EXPECT_LE(record.step->tiles.size(), 9u) << "of " << places;
    const LayerPixels after = pixelsOf(*c, *c->currentLayer());
    ASSERT_FALSE(after == layerBefore);

    move("back");
    EXPECT_TRUE(pixelsOf(*c, *c->currentLayer()) == layerBefore);
    EXPECT_EQ(platform::readTexture(*c->texture).pixels, paintingBefore.pixels);
    move("next");
    EXPECT_TRUE(pixelsOf(*c, *c->currentLayer()) == after);
}

// An imported picture is where the history starts: undoing the first stroke on it gives the picture
// back, and undo goes no further.
TEST_F(History, AnImportedPictureIsWhereTheHistoryStarts) {
    platform::Image picture(700, 500);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = picture.at(x, y);
            p[0] = static_cast<std::uint8_t>(x % 256);
            p[1] = static_cast<std::uint8_t>(y % 256);
            p[2] = 80;
            p[3] = 255;
        }
    const std::string path = run.folders().file("picture.png");
    auto png = platform::encodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::writeFile(path, *png));
    c->openFile(path);
    run.runFrames(4);
    ASSERT_EQ(c->m_width, 700);
    ASSERT_EQ(c->m_layerInfoList.size(), 1u);
    records.clear();
    live = liveLayers();
    records.push_back({c->m_layerList[0]->index, live.begin()->second, stack()});
    stroke(100, 100, 200, 100);
    stroke(300, 200, 400, 300);
    move("back");
    move("back");  // the picture
    move("back");  // still the picture
    EXPECT_EQ(c->layer_index, 0);
    move("next");
    move("next");
}

// Records made straight, each changing a band of the layer, to count what the budget keeps.
class HistoryBudget : public History {
protected:
    void band(int k, int width, int height) {
        const platform::PixelRect rect{(k * 37) % std::max(c->m_width - width, 1),
                                       (k * 53) % std::max(c->m_height - height, 1), width, height};
        ASSERT_TRUE(c->ensureStorage(*c->currentLayer()));
        platform::gpu::setScissor(rect);
        c->fillTarget(c->currentLayer()->layer.get(), {static_cast<float>(k % 7) / 7, 0.5f, 0.2f, 1});
        platform::gpu::setScissor(std::nullopt);
        c->layerChanged(*c->currentLayer(), {rect.x, rect.y, rect.width, rect.height});
        c->trimHistory();
        c->saveLayer(*c->currentLayer());
    }
};

TEST_F(HistoryBudget, TheOldestStepsGoFirstAndTheRestStillRestoreExactly) {
    // Each step changes the whole 900-pixel-wide layer: 8 x 5 places of 192 KiB.
    c->m_sysInfo.historyMegabytes = 16;
    std::vector<LayerPixels> shots;
    for (int k = 0; k < 6; ++k) {
        band(k, c->m_width, c->m_height);
        shots.push_back(pixelsOf(*c, *c->currentLayer()));
        EXPECT_LE(c->historyBytes(), c->historyBudget() + 40 * gesso::kTileTripleBytes) << k;
    }
    const std::size_t kept = c->m_layerInfoList.size();
    EXPECT_LT(kept, 7u) << "the budget dropped records";
    EXPECT_GE(kept, 2u);
    ASSERT_EQ(c->layer_index, static_cast<int>(kept) - 1);
    // The records left are the newest ones, and each gives back its own step.
    for (std::size_t back = 1; back < kept; ++back) {
        command("back");
        EXPECT_TRUE(pixelsOf(*c, *c->currentLayer()) == shots[shots.size() - 1 - back]) << back;
    }
    command("back");
    EXPECT_EQ(c->layer_index, 0) << "undo stops at the oldest record kept";
}

TEST(HistoryBudgetSheet, FiftyStrokesOnALargeSheetKeepFiftySteps) {
    PaintingRun run{900, 600, 221};
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    c.m_width = 4000;
    c.m_height = 2500;
    c.onSetPaper("");
    run.runFrames(2);
    ASSERT_TRUE(c.ensureStorage(*c.m_layerList[0]));
    ASSERT_EQ(c.m_layerList[0]->layer->width(), 4000);
    ASSERT_EQ(c.m_sysInfo.historyMegabytes, 1024) << "the default budget";
    // Ordinary strokes: 600 x 120 pixels each, on changing places.
    for (int k = 0; k < 50; ++k) {
        const gesso::WorkRegion region{(k * 331) % 3400, (k * 197) % 2380, 600, 120};
        platform::gpu::setScissor(platform::PixelRect{region.x, region.y, region.w, region.h});
        c.fillTarget(c.currentLayer()->layer.get(), {0.3f, 0.6f, 0.1f, 1});
        platform::gpu::setScissor(std::nullopt);
        c.layerChanged(*c.currentLayer(), region);
        c.trimHistory();
        c.saveLayer(*c.currentLayer());
    }
    EXPECT_EQ(c.m_layerInfoList.size(), 51u) << "every step and the blank layer";
    EXPECT_LT(c.historyBytes(), c.historyBudget() / 4);
    // A new sheet lets the tiles go, whoever empties the history.
    ASSERT_GT(c.m_tilePool.pages(), 1u);
    c.onSetPaper("");
    c.trimHistory();
    EXPECT_LE(c.m_tilePool.pages(), 1u);
    run.runFrames(2);
}

}  // namespace
