#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_field_element.h"
#include "platform/scene/scene.h"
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
        EXPECT_EQ(c.m_layerList[0]->layer->width(), k.width);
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

}  // namespace

TEST(Sheet, ANewSheetKeepsTheSurfaceOfAPreviewShowingMeanwhile) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& main = run.canvas();
    platform::Scene& scene = run.engine().scene();
    platform::SceneObject& previewObject = scene.create("showImage_dlg");
    bufferTemp& preview = previewObject.addComponent<bufferTemp>();
    preview.m_target = &scene.create("previewMap");
    preview.m_fillMat = std::make_shared<platform::Material>(*main.m_fillMat);
    preview.m_map_material_a = main.m_map_material_a;
    run.runFrames(1);
    ASSERT_TRUE(preview.startupFinished());
    ASSERT_EQ(tilesUnder(*preview.m_target), 1);
    ASSERT_EQ(tilesUnder(*main.m_target), 1);
    platform::SceneObject* oldTile = platform::Scene::findChild(main.m_target->transform(), "mapShow");
    ASSERT_TRUE(oldTile);

    main.m_button_t = 0;
    main.onButton("paper_b");
    EXPECT_TRUE(oldTile->destroyPending()) << "the sheet's own surface is built again";
    EXPECT_EQ(tilesUnder(*main.m_target), 1);
    run.runFrames(1);
    EXPECT_EQ(tilesUnder(*main.m_target), 1);
    EXPECT_EQ(tilesUnder(*preview.m_target), 1) << "the preview keeps its surface";
}
