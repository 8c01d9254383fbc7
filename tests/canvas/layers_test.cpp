/*
 * Checks the layer stack of the canvas, its undo history and the picture composed from it. Tests
 * fill the targets of a layer with plain colours, send commands as the buttons do, and read single
 * pixels back from the GPU. Three things must stay in step throughout: the layers themselves, the
 * mirrors that hold a copy of the current one, and the composite. A direct fill changes only the
 * layer, so tests that depend on the mirrors or the composite refresh them or send a command that
 * does. The history is kept in two parallel lists, the records and the stack order at each record,
 * with layer_index as the position in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/layer_menu.h"
#include "platform/core/log.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/scene/scene.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/support/gpu_fixture.h"

using gesso::bufferTemp;
using gesso::DrawLayer;
using platform::Color;
using platform::RenderTarget;
using testing_support::PaintingRun;
using testing_support::pixelAt;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Height as the paint programs store it: high byte in alpha, low byte in blue.
float decodeHeight(Color texel) {
    // Rounding brings back the stored byte. Alpha 0.2 with blue 0 gives 51 * 256 = 13056, and
    // 13056 / 65535 is about 0.199; both bytes at 255 give exactly 1.
    const float high = std::round(texel.a * 255);
    const float low = std::round(texel.b * 255);
    return (high * 256 + low) / 65535;
}

// The painting scene on a landscape screen (a 900 x 562 canvas), started, with misspelt
// material property names failing the test.
class Layers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        // Start-up leaves a clear task pending; let it end so tests see only their own.
        run.runFrames(3);
        platform::Material::setStrictProperties(true);
    }
    void TearDown() override {
        // The strict setting is static and would carry over into other tests in the same process.
        platform::Material::setStrictProperties(false);
        // Covers a test that stopped before loggedText closed the log.
        platform::closeLogFile();
    }

    bufferTemp& c() { return run.canvas(); }
    // The current layer with its targets, which the first write into a blank layer gives it.
    DrawLayer& current() {
        DrawLayer& l = *c().currentLayer();
        // An EXPECT, because the function returns a value and an ASSERT would not compile here.
        // Tests call current() again after a command instead of keeping the reference, since a
        // command can change which layer is current.
        EXPECT_TRUE(c().ensureStorage(l));
        return l;
    }

    // A command as a button sends it, past the input cool-down.
    void command(const std::string& name) {
        c().m_button_t = 0;
        c().onButton(name);
    }
    // What a stroke end does to the history, with the stroke's result given as the current
    // layer's new colour.
    void paintStroke(Color colour) {
        c().fillTarget(current().layer.get(), colour);
        c().layerChanged(current());
        // Trimming comes before saving. It removes the records after layer_index, so that the new
        // one becomes the newest: with four records and layer_index 1, two are left and the save
        // makes three.
        c().trimHistory();
        c().saveLayer(current());
    }
    // Fills a rectangle of a target (pixels, origin at the bottom left).
    void fillRect(RenderTarget* target, Color colour, platform::PixelRect rect) {
        platform::gpu::setScissor(rect);
        c().fillTarget(target, colour);
        // The scissor is GPU state shared by later drawing. Left set, it would confine the
        // following fills and composites to this rectangle.
        platform::gpu::setScissor(std::nullopt);
    }
    static Color at(const std::shared_ptr<RenderTarget>& target, int x, int y) {
        return pixelAt(platform::readTexture(*target), x, y);
    }
    Color centre(const std::shared_ptr<RenderTarget>& target) const {
        return pixelAt(platform::readTexture(*target), target->width() / 2, target->height() / 2);
    }
    // Lists the layers from the bottom up by their lasting number, not their position: when the
    // lower of layers 0 and 1 is dropped, the result is {1}.
    std::vector<int> stackIndices() {
        std::vector<int> indices;
        for (const auto& l : c().m_layerList) indices.push_back(l->index);
        return indices;
    }
    void captureLog() { ASSERT_TRUE(platform::openLogFile(logPath())); }
    std::string loggedText() {
        // Closing completes the file and also ends the capture, so commands sent after this call
        // are not in the log.
        platform::closeLogFile();
        std::ifstream in(logPath());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string logPath() const { return (run.folders().path() / "layers.log").string(); }

    PaintingRun run{1280, 800};
};

TEST_F(Layers, AddLayerPutsABlankLayerOnTopWithItsSnapshot) {
    ASSERT_EQ(c().m_layerList.size(), 1u);
    ASSERT_EQ(c().m_layerInfoList.size(), 1u);
    // Paints the first layer and loads it into the mirrors, so that the blank mirrors checked
    // further down can only come from the new layer.
    c().fillTarget(current().layer.get(), kRed);
    c().fillTarget(current().data.get(), {0, 0, 0, 0.5f});
    c().refreshMirrors();
    // layer_record is the number the next layer will get. It counts up separately from layer_id,
    // which is a position in the stack.
    const int next = c().layer_record;
    command("add_layer");

    ASSERT_EQ(c().m_layerList.size(), 2u);
    EXPECT_EQ(c().layer_id, 1);
    EXPECT_EQ(c().layer_record, next + 1);
    DrawLayer& added = *c().m_layerList[1];
    EXPECT_EQ(added.index, next);
    // Blank, it holds no targets until something is written into it; then they are made blank.
    EXPECT_FALSE(added.layer || added.data || added.info);
    ASSERT_TRUE(c().ensureStorage(added));
    for (const auto& t : {added.layer, added.data, added.info}) {
        EXPECT_EQ(t->width(), c().m_width);
        EXPECT_EQ(t->height(), c().m_height);
        EXPECT_TRUE(t->randomWrite());
    }
    EXPECT_EQ(added.layer->wrap(), platform::TextureWrap::Clamp);
    EXPECT_COLOR_NEAR(centre(added.layer), bufferTemp::kBlankColour);
    EXPECT_COLOR_NEAR(centre(added.data), bufferTemp::kBlankHeight);
    EXPECT_COLOR_NEAR(centre(added.info), bufferTemp::kBlankInfo);
    // The mirrors follow the new layer, not the painted one below.
    EXPECT_COLOR_NEAR(centre(c().layer), bufferTemp::kBlankColour);
    // Despite its name this mirror holds the colour of the layer, so it is compared with the blank
    // colour and not with the blank info.
    EXPECT_COLOR_NEAR(centre(c().m_paperInfo_bak), bufferTemp::kBlankColour);
    EXPECT_COLOR_NEAR(centre(c().tempBufferHeight), bufferTemp::kBlankHeight);

    // Its record: no tiles for a blank layer, and the stack order of its time.
    ASSERT_EQ(c().m_layerInfoList.size(), 2u);
    ASSERT_EQ(c().m_layerListItem.size(), 2u);
    EXPECT_EQ(c().layer_index, 1);
    const DrawLayer& snapshot = *c().m_layerInfoList[1];
    EXPECT_EQ(snapshot.index, next);
    ASSERT_TRUE(snapshot.step);
    EXPECT_TRUE(snapshot.step->tiles.empty());
    EXPECT_FALSE(snapshot.layer) << "a record keeps tiles, not canvas-size targets";
    ASSERT_EQ(c().m_layerListItem[1].size(), 2u);
    EXPECT_EQ(c().m_layerListItem[1][0]->index, c().m_layerList[0]->index);
    EXPECT_EQ(c().m_layerListItem[1][1]->index, next);
    EXPECT_FALSE(c().m_layerListItem[1][0]->layer) << "order entries carry the index only";
}

TEST_F(Layers, UndoRestoresTheSnapshotAndStopsAtTheOldest) {
    paintStroke(kRed);
    paintStroke(kBlue);
    // Record 0 is the blank start, 1 the red stroke and 2 the blue one.
    ASSERT_EQ(c().layer_index, 2);

    command("back");
    EXPECT_EQ(c().layer_index, 1);
    EXPECT_COLOR_NEAR(centre(current().layer), kRed);
    EXPECT_COLOR_NEAR(centre(c().texture), kRed) << "the composite is redrawn";
    EXPECT_COLOR_NEAR(centre(c().layer), kRed);
    EXPECT_COLOR_NEAR(centre(c().m_paperInfo_bak), kRed);

    command("back");
    EXPECT_EQ(c().layer_index, 0);
    EXPECT_COLOR_NEAR(centre(current().layer), bufferTemp::kBlankColour);
    // With a blank layer the composite shows nothing but the paper.
    EXPECT_COLOR_NEAR(centre(c().texture), c()._paper_color);

    const DrawLayer* before = c().currentLayer();
    command("back");
    EXPECT_EQ(c().layer_index, 0);
    EXPECT_EQ(c().currentLayer(), before) << "undo at the oldest record restores nothing";

    command("next");
    EXPECT_EQ(c().layer_index, 1);
    EXPECT_COLOR_NEAR(centre(current().layer), kRed);
    // From position 1 the first of these two reaches the newest record, and the second has nowhere
    // to go.
    command("next");
    command("next");
    EXPECT_EQ(c().layer_index, 2) << "redo stops at the newest record";
    EXPECT_COLOR_NEAR(centre(current().layer), kBlue);
}

TEST_F(Layers, ANewStrokeAfterUndoCutsTheRedoTail) {
    paintStroke(kRed);
    paintStroke(kGreen);
    paintStroke(kBlue);
    command("back");
    command("back");
    ASSERT_EQ(c().layer_index, 1);
    // Watches the tiles of the blue stroke without keeping them alive, which shows whether cutting
    // the record also frees them.
    std::weak_ptr<gesso::TileStep> undone = c().m_layerInfoList[3]->step;

    paintStroke(kGreen);
    // The start, the red stroke and the new green one are left.
    EXPECT_EQ(c().m_layerInfoList.size(), 3u);
    EXPECT_EQ(c().m_layerListItem.size(), 3u);
    EXPECT_EQ(c().layer_index, 2);
    EXPECT_TRUE(undone.expired());
    command("next");
    EXPECT_EQ(c().layer_index, 2);
    command("back");
    EXPECT_COLOR_NEAR(centre(current().layer), kRed);
}

TEST_F(Layers, UndoingASecondLayerTwiceRemovesItAndRestoresTheFirst) {
    paintStroke(kRed);
    // The history becomes 0 blank, 1 red, 2 the added layer, 3 blue. The first undo below lands on
    // 2, where the second layer exists but is blank; the next lands on 1, from before it was
    // added.
    command("add_layer");
    paintStroke(kBlue);
    ASSERT_EQ(stackIndices(), (std::vector<int>{0, 1}));
    platform::SceneObject& entry = run.engine().scene().create("layer_ui");
    c().m_layerList[1]->ui = &entry;
    captureLog();

    command("back");
    ASSERT_EQ(stackIndices(), (std::vector<int>{0, 1}));
    EXPECT_COLOR_NEAR(centre(c().m_layerList[1]->layer), bufferTemp::kBlankColour);
    EXPECT_FALSE(entry.destroyPending()) << "the layer is restored in place and keeps its menu entry";
    // A weak pointer, so that the test itself does not hold the target whose release is checked
    // after the second undo.
    std::weak_ptr<RenderTarget> secondColour = c().m_layerList[1]->layer;

    command("back");
    EXPECT_EQ(stackIndices(), (std::vector<int>{0}));
    EXPECT_EQ(c().layer_id, 0);
    EXPECT_TRUE(secondColour.expired()) << "the removed layer keeps its GPU memory";
    EXPECT_COLOR_NEAR(centre(current().layer), kRed);
    EXPECT_COLOR_NEAR(centre(c().texture), kRed);
    EXPECT_COLOR_NEAR(centre(c().tempBufferHeight), bufferTemp::kBlankHeight);
    const std::string log = loggedText();
    // The numbers agree with the state checked above: position 2 with two layers, 0 and 1, then
    // position 1 with one layer, 0.
    EXPECT_NE(log.find("] 2  back  2  0  1\n"), std::string::npos);
    EXPECT_NE(log.find("] 1  back  1  0\n"), std::string::npos);
}

TEST_F(Layers, ADroppedLayerComesBackAtItsPlace) {
    // Dropping the only layer does nothing and leaves no record either.
    command("drop_layer");
    EXPECT_EQ(c().m_layerList.size(), 1u) << "the last layer stays";
    EXPECT_EQ(c().m_layerInfoList.size(), 1u);

    paintStroke(kRed);
    command("add_layer");
    paintStroke(kBlue);
    // Four records by now: the start, the red stroke, the added layer and the blue stroke.
    const int before = static_cast<int>(c().m_layerInfoList.size());
    platform::SceneObject& entry = run.engine().scene().create("layer_ui");
    c().m_layerList[0]->ui = &entry;
    command("layer:0");
    ASSERT_EQ(c().layer_id, 0);

    command("drop_layer");
    EXPECT_EQ(stackIndices(), (std::vector<int>{1}));
    EXPECT_TRUE(entry.destroyPending());
    // The position stays 0, but the layer standing there is now the one numbered 1.
    EXPECT_EQ(c().layer_id, 0);
    EXPECT_EQ(static_cast<int>(c().m_layerInfoList.size()), before + 1);
    EXPECT_EQ(c().layer_index, before);
    EXPECT_COLOR_NEAR(centre(c().layer), kBlue) << "the mirrors follow the layer now current";
    EXPECT_COLOR_NEAR(centre(c().texture), kBlue);

    command("next");
    EXPECT_EQ(c().layer_index, before) << "the drop record is the newest";
    EXPECT_EQ(stackIndices(), (std::vector<int>{1}));

    // The record made by the drop holds the stack from before it. Restoring position 4, where
    // layer_index already stands, therefore brings layer 0 back beneath layer 1.
    command("updateLayer");
    EXPECT_EQ(stackIndices(), (std::vector<int>{0, 1}));
    EXPECT_COLOR_NEAR(centre(c().m_layerList[0]->layer), kRed);
    EXPECT_COLOR_NEAR(centre(c().m_layerList[1]->layer), kBlue);
    // The old menu entry was destroyed with the drop, so the restored layer must not point to it.
    EXPECT_EQ(c().m_layerList[0]->ui, nullptr);
}

TEST_F(Layers, RestoringAPositionOutsideTheHistoryChangesNothing) {
    const DrawLayer* before = c().currentLayer();
    // The history holds one record at position 0, so these are one before it, one past it and one
    // far beyond.
    for (int position : {-1, 1, 5}) {
        c().layer_index = position;
        command("updateLayer");
        EXPECT_EQ(c().currentLayer(), before) << position;
    }
}

TEST_F(Layers, FullRecompositeStacksColourHeightAndInfoOverThePaper) {
    bufferTemp& k = c();
    const int w = k.m_width;
    const int h = k.m_height;
    // Layer 0: red on the left half, height 0.2. Layer 1: green on the bottom half, height 0.4,
    // its own info there.
    fillRect(current().layer.get(), kRed, {0, 0, w / 2, h});
    k.fillTarget(current().data.get(), {0, 0, 0, 0.2f});
    command("add_layer");
    fillRect(current().layer.get(), kGreen, {0, 0, w, h / 2});
    k.fillTarget(current().data.get(), {0, 0, 0, 0.4f});
    const Color ownInfo{0.2f, 0.4f, 0.6f, 1};
    k.fillTarget(current().info.get(), ownInfo);

    k.fullRecomposite();
    // The samples lie at the quarter points, one in each quadrant, well away from the edges of the
    // rectangles: red alone, green over red, green alone, and bare paper.
    EXPECT_COLOR_NEAR(at(k.texture, w / 4, h * 3 / 4), kRed);
    EXPECT_COLOR_NEAR(at(k.texture, w / 4, h / 4), kGreen) << "the upper layer covers the lower one";
    EXPECT_COLOR_NEAR(at(k.texture, w * 3 / 4, h / 4), kGreen);
    EXPECT_COLOR_NEAR(at(k.texture, w * 3 / 4, h * 3 / 4), k._paper_color);
    // The bytes are 51 and 102, so the sum is 153 * 256 / 65535, about 0.598, which the tolerance
    // allows for. This pixel, (450, 281), is just outside both painted rectangles: height adds up
    // whether or not there is colour.
    EXPECT_NEAR(decodeHeight(at(k.tex_t, w / 2, h / 2)), 0.6f, 2.0f / 255) << "heights add up bottom-up";
    EXPECT_NEAR(decodeHeight(at(k.texture_t, w / 2, h / 2)), 0.6f, 2.0f / 255);
    // The info was filled over the whole target of layer 1 but shows only where that layer has
    // paint, in the bottom half. Above it, x = w / 2 is just right of the red area, so the info
    // there is blank.
    EXPECT_COLOR_NEAR(at(k.m_paperInfo, w / 2, h / 4), ownInfo);
    EXPECT_COLOR_NEAR(at(k.m_paperInfo, w / 2, h * 3 / 4), bufferTemp::kBlankInfo);

    // A second pass gives the same: the height sum starts anew at layer 0.
    k.fullRecomposite();
    EXPECT_NEAR(decodeHeight(at(k.tex_t, w / 2, h / 2)), 0.6f, 2.0f / 255);
    EXPECT_COLOR_NEAR(at(k.texture, w / 4, h * 3 / 4), kRed);
}

TEST_F(Layers, ClearLayerBlanksTheLayerWithoutAHistoryRecord) {
    paintStroke(kRed);
    // Height and info get values of their own, so that each of the blank checks has something that
    // must have been erased.
    c().fillTarget(current().data.get(), {0, 0, 0, 0.3f});
    c().fillTarget(current().info.get(), {0.5f, 0.5f, 0.5f, 1});
    const std::size_t records = c().m_layerInfoList.size();

    command("clear_layer");
    EXPECT_COLOR_NEAR(centre(current().layer), bufferTemp::kBlankColour);
    EXPECT_COLOR_NEAR(centre(current().data), bufferTemp::kBlankHeight);
    EXPECT_COLOR_NEAR(centre(current().info), bufferTemp::kBlankInfo);
    EXPECT_COLOR_NEAR(centre(c().texture), c()._paper_color);
    EXPECT_NEAR(decodeHeight(centre(c().tex_t)), 0, 1.0f / 255);
    EXPECT_COLOR_NEAR(centre(c().m_paperInfo_bak), bufferTemp::kBlankColour);
    EXPECT_COLOR_NEAR(centre(c().tempBufferHeight), bufferTemp::kBlankHeight);
    EXPECT_EQ(c().m_layerInfoList.size(), records);
}

TEST_F(Layers, HumidityMovesThePaintedHeightBothWays) {
    const int w = c().m_width;
    const int h = c().m_height;
    fillRect(current().data.get(), {0, 0, 0, 0.2f}, {0, 0, w / 2, h});
    // Read back instead of taken as 0.2, because the stored bytes give about 0.199 and the checks
    // below are far finer than that difference.
    const float start = decodeHeight(at(current().data, w / 4, h / 2));
    const std::size_t records = c().m_layerInfoList.size();
    struct Case {
        const char* command;
        float change;
    };
    float expected = start;
    // Up once and down twice, so the height runs from about 0.199 to 0.269, 0.199 and 0.129,
    // ending below its start.
    const Case steps[] = {{"humidity_right", 0.07f}, {"humidity_left", -0.07f}, {"humidity_left", -0.07f}};
    for (const Case& k : steps) {
        command(k.command);
        expected += k.change;
        // Two steps of the low byte are allowed. A change of 0.07 is about 4587 steps, or 17 * 256
        // + 235, so a move that touched the high byte alone would fail.
        EXPECT_NEAR(decodeHeight(at(current().data, w / 4, h / 2)), expected, 2.0f / 65535) << k.command;
        EXPECT_NEAR(decodeHeight(at(c().tempBufferHeight, w / 4, h / 2)), expected, 2.0f / 65535);
        EXPECT_NEAR(decodeHeight(at(c().tex_t, w / 4, h / 2)), expected, 2.0f / 65535) << "redrawn";
        // Height 0 is compared exactly: moving the height must neither raise bare canvas nor take
        // it below zero and around.
        EXPECT_EQ(decodeHeight(at(current().data, w * 3 / 4, h / 2)), 0) << "bare canvas stays bare";
    }
    EXPECT_EQ(c().m_layerInfoList.size(), records);
}

TEST_F(Layers, SelectingALayerLoadsItsMirrorsAndIgnoresNumbersOffTheStack) {
    c().fillTarget(current().layer.get(), kRed);
    command("add_layer");
    c().fillTarget(current().layer.get(), kBlue);
    // The fills above write to the layer directly, so the mirrors have to be loaded by hand before
    // they can show blue.
    c().refreshMirrors();
    // The stack has positions 0 and 1. These are one past the top, a negative number, a word,
    // nothing, a number with a letter behind it, and one too large for an int.
    for (const char* ignored : {"layer:2", "layer:-1", "layer:one", "layer:", "layer:1x", "layer:99999999999"}) {
        command(ignored);
        EXPECT_EQ(c().layer_id, 1) << ignored;
        EXPECT_COLOR_NEAR(centre(c().m_paperInfo_bak), kBlue) << ignored;
    }
    // Without the layer menu the selection still loads the layer, so that the next stroke's
    // merge lands on the selected layer's own paint.
    command("layer:0");
    EXPECT_EQ(c().layer_id, 0);
    EXPECT_COLOR_NEAR(centre(c().layer), kRed);
    EXPECT_COLOR_NEAR(centre(c().m_paperInfo_bak), kRed);
}

// Keeps the index the canvas sets, so that a test can read which entry is marked; -1 means none
// yet.
struct FakeLayerMenu : platform::Component, gesso::LayerMenu {
    int index = -1;
    int selectedIndex() const override { return index; }
    void setSelectedIndex(int i) override { index = i; }
};

TEST_F(Layers, TheLayerMenuMarksTheSelectionAndATapOnItOpensTheLayerSettings) {
    c().fillTarget(current().layer.get(), kRed);
    command("add_layer");
    c().fillTarget(current().layer.get(), kBlue);
    c().refreshMirrors();
    auto& menu = run.engine().scene().create("layer_button").addComponent<FakeLayerMenu>();
    // Matches the layer that add_layer made current, so the first tap on layer 0 is a change of
    // selection.
    menu.index = 1;
    captureLog();

    command("layer:0");
    EXPECT_EQ(menu.index, 0);
    EXPECT_EQ(c().layer_id, 0);
    EXPECT_COLOR_NEAR(centre(c().m_paperInfo_bak), kRed);

    // Layer 0 is already marked, so the same command now opens the settings, seen here as a
    // layer_config command in the log.
    command("layer:0");
    EXPECT_EQ(menu.index, 0);
    EXPECT_NE(loggedText().find("] onButton: layer_config\n"), std::string::npos);

    command("layer:7");
    EXPECT_EQ(menu.index, 0) << "a number off the stack leaves the menu";
}

TEST_F(Layers, TheClearTaskRefreshesTheBackdropAfterTwoFrames) {
    // A colour the backdrop would not have by itself, so its disappearance shows that the refresh
    // took place.
    const Color marker{1, 0, 1, 1};
    c().fillTarget(c().m_ui_texture.get(), marker);
    platform::TaskHandle task = c().startTask(c().clear());
    run.runFrames(1);
    EXPECT_FALSE(task.done());
    EXPECT_COLOR_NEAR(centre(c().m_ui_texture), marker);
    run.runFrames(1);
    EXPECT_TRUE(task.done());
    EXPECT_FALSE(testing_support::near(centre(c().m_ui_texture), marker)) << "the backdrop was not refreshed";
}

}  // namespace
