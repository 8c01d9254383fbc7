#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_field_element.h"
#include "platform/gpu/gpu.h"
#include "platform/scene/scene.h"
#include "platform/system/system_language.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

TEST(Sheet, FixedSizesMakeANewSheetWithOneBlankLayer) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    struct Case {
        const char* command;
        int width, height;
        float drawSize;
    };
    for (const Case& k : {Case{"paper_b", 600, 1000, 400}, Case{"paper_d", 4000, 2500, 500}}) {
        SCOPED_TRACE(k.command);
        c.m_sysInfo.m_mapLevel = 2;
        c.m_button_t = 0;
        c.onButton(k.command);
        EXPECT_EQ(c.m_width, k.width);
        EXPECT_EQ(c.m_height, k.height);
        EXPECT_EQ(c.texture->width(), k.width);
        EXPECT_EQ(c.layer->height(), k.height);
        EXPECT_FLOAT_EQ(c.m_draw_size, k.drawSize);
        ASSERT_EQ(c.m_layerList.size(), 1u);
        EXPECT_FALSE(c.m_layerList[0]->hasStorage()) << "the blank layer gets its targets with its first paint";
        EXPECT_EQ(c.m_layerInfoList.size(), 1u);
        EXPECT_EQ(c.m_sysInfo.m_mapLevel, 0);
        EXPECT_FLOAT_EQ(c.m_paper_mat->getFloat("_paper_uv_x"), static_cast<float>(k.width) / 1000);
        EXPECT_FLOAT_EQ(c.m_paper_mat->getFloat("_paper_uv_y"), static_cast<float>(k.height) / 1000);
        EXPECT_EQ(c.m_drawPath, "data:draw0");
        EXPECT_EQ(c.m_color, (platform::Color{0.25490198f, 0.4117647f, 0.4f, 1}));
    }
    // Records of an unchanged layer cost no tiles, so the large sheet keeps them all.
    for (int i = 0; i < 5; ++i) {
        c.trimHistory();
        c.saveLayer(*c.currentLayer());
    }
    EXPECT_EQ(c.m_layerInfoList.size(), 6u);
    run.runFrames(3);
}

namespace {

// The new-sheet dialog's two fields, as the interface has them.
struct SizeFields {
    explicit SizeFields(platform::Engine& engine) {
        platform::Element& canvas = engine.overlay().addCanvas("sheet dialog");
        width = &canvas.add<platform::TextFieldElement>("paper_width_ui");
        height = &canvas.add<platform::TextFieldElement>("paper_height_ui");
    }
    platform::TextFieldElement* width;
    platform::TextFieldElement* height;
};

}  // namespace

TEST(Sheet, ASizeFromTheDialogMakesTheSheetAndABadOneKeepsThePainting) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    SizeFields fields(run.engine());
    c.m_button_t = 0;
    c.onButton("newCanvas");
    EXPECT_EQ(fields.width->text(), "640");
    EXPECT_EQ(fields.height->text(), "400");
    fields.width->setText("700");
    fields.height->setText("300");
    c.m_button_t = 0;
    c.onButton("paper_a");
    EXPECT_EQ(c.m_width, 700);
    EXPECT_EQ(c.m_height, 300);
    EXPECT_EQ(c.texture->width(), 700);

    const std::shared_ptr<gesso::DrawLayer> layerBefore = c.m_layerList.front();
    struct Case {
        const char* width;
        const char* height;
    };
    for (const Case& k : {Case{"0", "300"}, Case{"-5", "300"}, Case{"abc", "300"}, Case{"20000", "300"},
                          Case{"6000", "6000"}, Case{"99999999999", "2"}}) {
        SCOPED_TRACE(std::string(k.width) + " x " + k.height);
        fields.width->setText(k.width);
        fields.height->setText(k.height);
        c.m_button_t = 0;
        c.onButton("paper_a");
        EXPECT_EQ(c.m_width, 700);
        EXPECT_EQ(c.m_height, 300);
        EXPECT_EQ(c.m_layerList.front(), layerBefore) << "the painting is kept";
        EXPECT_NE(c.str.find("New Canvas"), std::string::npos) << c.str;
    }

    // In the Chinese interface the note gives its reason in Chinese.
    struct Refusal {
        const char* width;
        const char* height;
        const char* reason;
    };
    platform::setLanguageOverride(platform::Language::ChineseSimplified);
    for (const Refusal& k :
         {Refusal{"0", "300", "宽度和高度必须是大于 0 的整数"}, Refusal{"20000", "300", "边长最多为"},
          Refusal{"6000", "6000", "画布像素总数最多为 16777216 像素"}}) {
        SCOPED_TRACE(std::string(k.width) + " x " + k.height);
        fields.width->setText(k.width);
        fields.height->setText(k.height);
        c.m_button_t = 0;
        c.onButton("paper_a");
        EXPECT_NE(c.str.find("新建画布"), std::string::npos) << c.str;
        EXPECT_NE(c.str.find(k.reason), std::string::npos) << c.str;
        EXPECT_EQ(c.str.find("pixels"), std::string::npos) << c.str;
        EXPECT_EQ(c.str.find("whole numbers"), std::string::npos) << c.str;
    }
    platform::setLanguageOverride(std::nullopt);
    // The log's reason stays English whatever the interface's language.
    EXPECT_EQ(bufferTemp::sheetSizeProblem(6000, 6000), "a sheet may hold at most 16777216 pixels");
}

// A new sheet whose targets the GPU cannot all make keeps the painting whole: its size, layers,
// history and paint, and says so. The test limit makes the target of each position in the list
// fail in turn: the canvas-size copies, the colour buffers, the height scratch (the first layer
// is blank and gets its targets with its first paint).
TEST(Sheet, ANewSheetThatCannotMakeEveryTargetKeepsTheOldSheet) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    c.m_info.size = 30;
    c.m_button_t = 0;
    c.postPoint(100, 300, 0.8f, 1);
    run.runFrames(2);
    for (int i = 1; i <= 6; ++i) {
        c.postPoint(100.0f + 40 * static_cast<float>(i), 300, 0.8f, 6);
        run.runFrames(1);
    }
    c.postPoint(340, 300, 0.8f, 5);
    run.runFrames(2);
    c.m_button_t = 0;
    c.onButton("add_layer");
    const int width = c.m_width, height = c.m_height;
    const auto layers = c.m_layerList;
    const std::size_t history = c.m_layerInfoList.size();
    const auto texture = c.texture;
    const auto paperInfo = c.m_paperInfo;
    const platform::Image paintBefore = platform::readTexture(*c.m_layerList[0]->layer);
    ASSERT_EQ(layers.size(), 2u);
    bool painted = false;
    for (std::size_t i = 3; i < paintBefore.pixels.size(); i += 4) painted = painted || paintBefore.pixels[i] != 0;
    ASSERT_TRUE(painted) << "the stroke has painted the first layer";

    struct Case {
        int targetsLeft;
        const char* command;
    };
    for (const Case& k : {Case{0, "paper_b"}, Case{6, "paper_c"}, Case{11, "paper_b"}, Case{12, "paper_d"}}) {
        SCOPED_TRACE(std::to_string(k.targetsLeft) + " targets, " + k.command);
        bufferTemp::s_sheetTargetsLeft = k.targetsLeft;
        c.m_button_t = 0;
        c.onButton(k.command);
        bufferTemp::s_sheetTargetsLeft = -1;
        EXPECT_EQ(c.m_width, width);
        EXPECT_EQ(c.m_height, height);
        EXPECT_EQ(c.m_layerList, layers);
        EXPECT_EQ(c.m_layerInfoList.size(), history);
        EXPECT_EQ(c.texture, texture);
        EXPECT_EQ(c.m_paperInfo, paperInfo);
        EXPECT_EQ(c.sheetWidth(), width);
        EXPECT_NE(c.str.find("New Canvas"), std::string::npos) << c.str;
        EXPECT_NE(c.str.find("Not enough memory"), std::string::npos) << c.str;
    }
    run.runFrames(2);
    EXPECT_EQ(platform::readTexture(*c.m_layerList[0]->layer).pixels, paintBefore.pixels) << "the paint is kept";

    // The note in the Chinese interface, and an artwork opened at a size that cannot be made.
    platform::setLanguageOverride(platform::Language::ChineseSimplified);
    bufferTemp::s_sheetTargetsLeft = 3;
    c.m_button_t = 0;
    c.onButton("paper_b");
    bufferTemp::s_sheetTargetsLeft = -1;
    platform::setLanguageOverride(std::nullopt);
    EXPECT_NE(c.str.find("新建画布"), std::string::npos) << c.str;
    EXPECT_NE(c.str.find("内存不足"), std::string::npos) << c.str;
    EXPECT_EQ(c.m_layerList, layers);

    // With the memory back, the same command makes the sheet.
    c.m_button_t = 0;
    c.onButton("paper_b");
    EXPECT_EQ(c.m_width, 600);
    EXPECT_EQ(c.m_height, 1000);
    EXPECT_EQ(c.m_layerList.size(), 1u);
    run.runFrames(2);
}

TEST(Light, CommandsWrapAndTheRelitReliefChanges) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    c.m_sysInfo.light_x = 60;
    c.m_button_t = 0;
    c.onButton("light_button");
    EXPECT_FLOAT_EQ(c.m_sysInfo.light_x, -30);
    platform::Vec3 angles = run.engine().scene().find("light")->transform().eulerAngles();
    EXPECT_NEAR(angles.x, 46 - 30, 1e-3f);
    c.m_button_t = 0;
    c.onButton("light_button_y");
    EXPECT_FLOAT_EQ(c.m_sysInfo.light_y, 1.5f);
    // Automatic mode without a gyroscope keeps the manual position.
    c.m_button_t = 0;
    c.onButton("autoLight_button");
    EXPECT_EQ(c.m_sysInfo.light_auto, 1);
    angles = run.engine().scene().find("light")->transform().eulerAngles();
    EXPECT_NEAR(angles.y, 59 + 1.5f, 1e-3f);
    // Menu rows: (v - 0.5) x 30.
    c.onLightRow("light_button", 1.0f);
    EXPECT_FLOAT_EQ(c.m_sysInfo.light_x, 15);
}

namespace {

int tilesUnder(const platform::SceneObject& object) {
    int tiles = 0;
    for (platform::Transform* child : object.transform().children())
        tiles += child->object().name() == "mapShow" && !child->object().destroyPending();
    return tiles;
}

// A brush preview canvas started beside the main one, as "show_image" starts it, with its surface
// under its own object.
bufferTemp& startPreview(PaintingRun& run) {
    platform::Scene& scene = run.engine().scene();
    bufferTemp& main = run.canvas();
    bufferTemp& preview = scene.create("showImage_dlg").addComponent<bufferTemp>();
    preview.m_target = &scene.create("previewMap");
    preview.m_fillMat = std::make_shared<platform::Material>(*main.m_fillMat);
    preview.m_map_material_a = main.m_map_material_a;
    run.runFrames(1);
    return preview;
}

// Sets its flag when the object it sits on is removed.
class RemovalWitness : public platform::Component {
public:
    explicit RemovalWitness(bool& removed) : m_removed(removed) {}
    void onDestroy() override { m_removed = true; }

private:
    bool& m_removed;
};

}  // namespace

// The surface built again for a new sheet, on a screen change and on the paper material choice
// takes away the canvas's own tiles only: a preview showing meanwhile keeps its surface.
TEST(Sheet, ARebuiltSurfaceKeepsTheSurfaceOfAPreviewShowingMeanwhile) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& main = run.canvas();
    bufferTemp& preview = startPreview(run);
    ASSERT_TRUE(preview.startupFinished());
    ASSERT_EQ(tilesUnder(*preview.m_target), 1);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const platform::ScreenInfo before = platform::screen();
    const Case cases[] = {
        {"new sheet",
         [&] {
             main.m_button_t = 0;
             main.onButton("paper_b");
         }},
        {"paper material",
         [&] {
             main.m_button_t = 0;
             main.onButton("paperMat_button");
         }},
        {"screen change",
         [&] {
             platform::ScreenInfo turned = before;
             std::swap(turned.width, turned.height);
             platform::setScreen(turned);
             run.runFrames(2);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        platform::SceneObject* oldTile = platform::Scene::findChild(main.m_target->transform(), "mapShow");
        ASSERT_TRUE(oldTile);
        // The screen change rebuilds in a frame, at whose end the old tile is gone: it reports its
        // own removal rather than being looked at afterwards.
        bool removed = false;
        oldTile->addComponent<RemovalWitness>(removed);
        k.change();
        EXPECT_TRUE(removed || oldTile->destroyPending()) << "the canvas's own surface is built again";
        EXPECT_EQ(tilesUnder(*main.m_target), 1);
        run.runFrames(1);
        EXPECT_EQ(tilesUnder(*main.m_target), 1);
        EXPECT_EQ(tilesUnder(*preview.m_target), 1) << "the preview keeps its surface";
    }
    platform::setScreen(before);
}

// A canvas without an object of its own has its tiles at the scene's root; a rebuild replaces
// those and leaves the main canvas's surface alone.
TEST(Sheet, ACanvasWithoutItsOwnObjectRebuildsItsTilesAtTheRoot) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& main = run.canvas();
    platform::Scene& scene = run.engine().scene();
    bufferTemp& loose = scene.create("showImage_dlg").addComponent<bufferTemp>();
    loose.m_fillMat = std::make_shared<platform::Material>(*main.m_fillMat);
    loose.m_map_material_a = main.m_map_material_a;
    run.runFrames(1);
    ASSERT_TRUE(loose.startupFinished());
    const auto rootTiles = [&] {
        int tiles = 0;
        for (const auto& object : scene.objects())
            tiles += object->name() == "mapShow" && !object->transform().parent() && !object->destroyPending();
        return tiles;
    };
    ASSERT_EQ(rootTiles(), 1);
    ASSERT_EQ(tilesUnder(*main.m_target), 1);
    for (int i = 0; i < 2; ++i) {
        loose.rebuildSurface();
        run.runFrames(1);
        EXPECT_EQ(rootTiles(), 1);
        EXPECT_EQ(tilesUnder(*main.m_target), 1);
    }
}
