#include <gtest/gtest.h>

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
    // On the large sheet the history holds at most three records.
    for (int i = 0; i < 5; ++i) {
        c.trimHistory();
        c.saveLayer(*c.currentLayer());
    }
    EXPECT_EQ(c.m_layerInfoList.size(), 3u);
    run.runFrames(3);
}
