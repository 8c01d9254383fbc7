// Blank layers hold no targets until something is written into them. A painting with blank
// layers is run twice, once so and once with every layer's targets made at once: every step
// leaves the same composite, mirrors, layers, saved files, exports and screen in both runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/gpu/texture.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using gesso::DrawLayer;
using platform::Bytes;
using testing_support::PaintingRun;

namespace {

// What a step leaves that a painter could see or keep, as bytes, each with its name.
struct Observed {
    // Pairs of name and bytes. The two runs are compared position by position, so items must be
    // added in the same order whatever the storage mode.
    std::vector<std::pair<std::string, Bytes>> items;
    std::vector<bool> stored;  // which layers of the stack hold targets, bottom first
};

// One run of the painting under a given storage mode. The mode is a static of bufferTemp, so the
// constructor saves the old value and the destructor puts it back. Let one Painting end before the
// next begins, since two alive at once would share the flag.
class Painting {
public:
    explicit Painting(bool onDemand) : m_before(bufferTemp::s_storageOnDemand) {
        bufferTemp::s_storageOnDemand = onDemand;
    }
    ~Painting() { bufferTemp::s_storageOnDemand = m_before; }
    // A copy would put the flag back a second time, and its canvas pointer would still lead into
    // the first object's run.
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    // On failure c stays null, which is how paint() knows that there is no canvas to work on.
    bool start() {
        if (!run.startPainting()) return false;
        c = &run.canvas();
        c->m_info.size = 30;
        run.runFrames(3);
        return true;
    }
    void command(const std::string& name, int frames = 3) {
        c->m_button_t = 0;
        c->onButton(name);
        run.runFrames(frames);
    }
    // Draws a zigzag of eight points from x 120 to 400. The last argument of postPoint is 1 for
    // the first point, 6 for the six between and 5 for the last.
    void stroke(float y, platform::Color colour) {
        c->m_color = colour;
        c->m_button_t = 0;
        c->postPoint(120, y, 0.8f, 1);
        run.runFrames(2);
        for (int i = 1; i <= 6; ++i) {
            // For i = 1 the point is (165, y + 10), for i = 2 it is (210, y), and for i = 6 it is
            // (390, y).
            c->postPoint(120.0f + 45 * static_cast<float>(i), y + 10 * static_cast<float>(i % 2), 0.8f, 6);
            run.runFrames(1);
        }
        c->postPoint(400, y, 0.8f, 5);
        run.runFrames(3);
    }
    void keep(const std::string& name, Bytes bytes) { m_extra.emplace_back(name, std::move(bytes)); }
    // A file that can't be read is reported and still kept as empty bytes, so the item count stays
    // equal in both runs and later comparisons keep their places.
    void keepFile(const std::string& name, const std::string& path) {
        auto bytes = platform::readFile(path);
        EXPECT_TRUE(bytes) << name << ": " << path;
        keep(name, bytes ? *bytes : Bytes{});
    }
    void keepScreen() {
        const std::string path = run.folders().file("screen.png");
        ASSERT_TRUE(run.engine().writeScreenshot(path));
        keepFile("screen", path);
    }

    // Takes the state after a step. What keep() gathered during the step is moved to the end of
    // the items and then dropped, so it counts for this step alone.
    Observed observe() {
        Observed o;
        auto add = [&](const std::string& name, const std::shared_ptr<platform::RenderTarget>& t) {
            // A missing target gives empty bytes, which the test rejects by name.
            o.items.emplace_back(name, t ? platform::readTexture(*t).pixels : Bytes{});
        };
        add("composite colour", c->texture);
        add("composite height", c->tex_t);
        add("composite height copy", c->texture_t);
        add("composite info", c->m_paperInfo);
        add("colour mirror", c->layer);
        add("colour mirror copy", c->m_paperInfo_bak);
        add("height mirror", c->tempBufferHeight);
        std::string order;
        for (const auto& l : c->m_layerList) {
            const std::string at = "layer " + std::to_string(l->index);
            order += std::to_string(l->index) + " ";
            // Each plane is read with its own blank value, so a layer without targets still yields
            // pixels to hold against the cleared targets of the other run.
            o.items.emplace_back(at + " colour", c->planePixels(l->layer, bufferTemp::kBlankColour));
            o.items.emplace_back(at + " height", c->planePixels(l->data, bufferTemp::kBlankHeight));
            o.items.emplace_back(at + " info", c->planePixels(l->info, bufferTemp::kBlankInfo));
            o.stored.push_back(l->hasStorage());
        }
        order += "at " + std::to_string(c->layer_index) + " of " + std::to_string(c->m_layerInfoList.size()) +
                 ", layer " + std::to_string(c->layer_id);
        // The state of the stack goes into the item's name and the bytes stay empty, so comparing
        // names compares the stack. Indexes 0, 1, 2 with layer_index 2, three records and layer_id
        // 2 give "stack 0 1 2 at 2 of 3, layer 2".
        o.items.emplace_back("stack " + order, Bytes{});
        for (auto& extra : m_extra) o.items.push_back(std::move(extra));
        m_extra.clear();
        return o;
    }

    PaintingRun run{900, 600, 221};
    // Points into run, so it is valid no longer than this object.
    bufferTemp* c = nullptr;

private:
    bool m_before;
    std::vector<std::pair<std::string, Bytes>> m_extra;
};

struct Step {
    const char* name;
    std::function<void(Painting&)> act;
    // With blank layers waiting for paint: which layers hold targets afterwards.
    std::vector<bool> stored;
};

constexpr platform::Color kRed{0.8f, 0.15f, 0.1f, 1};
constexpr platform::Color kBlue{0.1f, 0.3f, 0.85f, 1};

// The steps build on one another: each one starts from the painting the one before left. Moving,
// adding or removing a step changes the expected layers of those after it.
const std::vector<Step>& steps() {
    static const std::vector<Step> table = {
        {"a new sheet", [](Painting&) {}, {false}},
        {"two layers added",
         [](Painting& p) {
             p.command("add_layer");
             p.command("add_layer");
         },
         {false, false, false}},
        {"the blank painting saved",
         [](Painting& p) {
             p.command("save");
             p.keepFile("artwork", p.c->m_filePath);
         },
         {false, false, false}},
        {"a stroke on the top layer", [](Painting& p) { p.stroke(250, kRed); }, {false, false, true}},
        {"the bottom layer selected", [](Painting& p) { p.command("layer:0"); }, {false, false, true}},
        {"a blank layer cleared", [](Painting& p) { p.command("clear_layer"); }, {false, false, true}},
        {"a blank layer wetted", [](Painting& p) { p.command("humidity_right"); }, {true, false, true}},
        {"a stroke on the bottom layer", [](Painting& p) { p.stroke(330, kBlue); }, {true, false, true}},
        {"undone three times: the top layer goes with its record",
         [](Painting& p) {
             // These undo the bottom stroke, the wetting and the top layer's stroke. The bottom
             // layer keeps its targets although its paint is gone, hence true in the first place.
             for (int i = 0; i < 3; ++i) p.command("back");
         },
         {true, false}},
        {"redone three times",
         [](Painting& p) {
             for (int i = 0; i < 3; ++i) p.command("next");
         },
         {true, false, true}},
        {"the blank middle layer dropped",
         [](Painting& p) {
             p.command("layer:1");
             p.command("drop_layer");
         },
         {true, true}},
        {"the drop undone: the record before it restores the bottom layer",
         [](Painting& p) { p.command("back"); },
         {true, true}},
        {"the drop redone and restored: the layer comes back at its place, blank",
         [](Painting& p) {
             p.command("next");
             p.command("updateLayer");
         },
         {true, false, true}},
        {"the painting on the screen, its notes gone",
         [](Painting& p) {
             // The frames let the notes run out, so that the screenshot shows the painting without
             // them.
             p.run.runFrames(400);
             p.keepScreen();
         },
         {true, false, true}},
        {"saved, and the relief exported",
         [](Painting& p) {
             p.command("save");
             p.keepFile("artwork", p.c->m_filePath);
             p.command("saveReliefPNG", 8);
             for (const std::string& file : gesso::exportFiles(p.c->exportFolder() + "image0.png", true))
                 p.keepFile(file.substr(file.rfind('/') + 1), file);
         },
         {true, false, true}},
        {"the saved artwork opened and saved again",
         [](Painting& p) {
             // The path is copied before paper_b and put back after it, so load and the second
             // save work on the file of the step before, whatever paper_b does to m_filePath.
             const std::string path = p.c->m_filePath;
             p.command("paper_b");
             p.c->m_filePath = path;
             p.command("load");
             p.command("save");
             p.keepFile("artwork", path);
         },
         {true, false, true}},
        {"a stroke on the opened blank layer",
         [](Painting& p) {
             p.command("layer:1");
             p.stroke(280, kRed);
         },
         {true, true, true}},
        {"saved once more",
         [](Painting& p) {
             p.command("save");
             p.keepFile("artwork", p.c->m_filePath);
         },
         {true, true, true}},
    };
    return table;
}

// Plays the whole table on a fresh painting and gives one Observed for each step. If the start
// fails the list is empty, and the size checks in the test stop there.
std::vector<Observed> paint(bool onDemand) {
    Painting p(onDemand);
    EXPECT_TRUE(p.start()) << p.run.error();
    std::vector<Observed> seen;
    if (!p.c) return seen;
    for (const Step& step : steps()) {
        step.act(p);
        seen.push_back(p.observe());
    }
    return seen;
}

}  // namespace

TEST(BlankLayers, EveryStepGivesWhatLayersWithTargetsGiveAndBlankLayersHoldNoneUntilPainted) {
    const std::vector<Observed> waiting = paint(true);
    const std::vector<Observed> atOnce = paint(false);
    // The loops below index both runs and the table with the same i, so unequal lengths must end
    // the test here.
    ASSERT_EQ(waiting.size(), steps().size());
    ASSERT_EQ(atOnce.size(), steps().size());
    for (std::size_t i = 0; i < steps().size(); ++i) {
        SCOPED_TRACE(steps()[i].name);
        EXPECT_EQ(waiting[i].stored, steps()[i].stored) << "layers with targets";
        EXPECT_EQ(atOnce[i].stored, std::vector<bool>(atOnce[i].stored.size(), true));
        ASSERT_EQ(waiting[i].items.size(), atOnce[i].items.size());
        for (std::size_t k = 0; k < waiting[i].items.size(); ++k) {
            const auto& [name, bytes] = waiting[i].items[k];
            EXPECT_EQ(name, atOnce[i].items[k].first);
            // Two empty results would compare equal and prove nothing, so pixels and files must
            // have bytes. Stack items carry their state in the name and are let through.
            EXPECT_TRUE(name.starts_with("stack") || !bytes.empty()) << name << " is empty";
            // Compared inside EXPECT_TRUE so that a difference prints the item's name and not two
            // whole pixel buffers.
            EXPECT_TRUE(bytes == atOnce[i].items[k].second) << name;
        }
    }
}
