/*
 * Checks the canvas state that follows from the screen size, the zoom and the surface level, plus
 * the coordinate conversions and texture settings. Most tests start a whole painting in a
 * PaintingRun, then read or change fields of the running canvas and compare them with worked
 * values. Tests that change a field the engine has already used must call the rebuilding method
 * themselves, and run a frame where the scene has to drop old objects.
 */
#include <gtest/gtest.h>

#include "platform/engine/screen.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

struct SurfaceCount {
    int tiles = 0;
    std::size_t verticesPerTile = 0;
};

SurfaceCount countSurface(platform::Scene& scene) {
    SurfaceCount count;
    for (const auto& o : scene.objects()) {
        // Objects marked for destruction are still listed by the scene until it removes them, so a
        // count taken right after a rebuild would include the old tiles without this check.
        if (o->name() != "mapShow" || o->destroyPending()) continue;
        ++count.tiles;
        if (auto* f = o->getComponent<platform::MeshFilter>()) count.verticesPerTile = f->mesh()->positions().size();
    }
    return count;
}

}  // namespace

TEST(CanvasState, CanvasSizeFollowsTheScreen) {
    struct Case {
        int screenW, screenH, width, height;
    };
    // The longer side decides: landscape canvases are 900 wide, the others 400, and the height
    // keeps the screen's proportions with the fraction cut off. For 1080 x 2400 that is 400 * 2400
    // / 1080 = 888.9, so 888; for 1280 x 800 it is 562.5, so 562.
    const Case cases[] = {
        {2400, 1080, 900, 405},  // landscape
        {1080, 2400, 400, 888},  // portrait
        {1000, 1000, 400, 400},  // a square screen counts as portrait
        {1280, 800, 900, 562},
    };
    for (const Case& c : cases) {
        PaintingRun run(c.screenW, c.screenH);
        ASSERT_TRUE(run.ok()) << run.error();
        ASSERT_TRUE(run.startPainting()) << run.error();
        EXPECT_EQ(run.canvas().m_width, c.width) << c.screenW << " x " << c.screenH;
        EXPECT_EQ(run.canvas().m_height, c.height) << c.screenW << " x " << c.screenH;
        EXPECT_EQ(run.canvas().texture->width(), c.width);
        EXPECT_EQ(run.canvas().m_ui_buffer->width(), c.width / 5);
    }
}

// The values fit a quarter of width plus height, held between 200 and 500: (400 + 888) / 4 = 322,
// while 700 / 4 = 175 rises to 200 and 2200 / 4 = 550 drops to 500.
TEST(CanvasState, LargestBrushSize) {
    EXPECT_FLOAT_EQ(bufferTemp::drawSizeFor(400, 888), 322);
    EXPECT_FLOAT_EQ(bufferTemp::drawSizeFor(500, 200), 200);
    EXPECT_FLOAT_EQ(bufferTemp::drawSizeFor(1200, 1000), 500);
    EXPECT_FLOAT_EQ(bufferTemp::drawSizeFor(900, 405), 326.25f);
}

TEST(CanvasState, ReliefStrengthFollowsTheZoom) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    const float configured = c.m_sysInfo._map_scale;
    // The results fit t = (scale + 1) / 7, squared and capped at 0.4. Scale 6 gives 1, cut to 0.4;
    // scale 1 gives (2 / 7)² = 4 / 49; scale -3 gives a negative t, replaced by 0.01, whose square
    // is 0.0001.
    EXPECT_FLOAT_EQ(c.config_scale({6, 6, 6}), 0.4f);  // t = 1, capped
    EXPECT_FLOAT_EQ(c.m_paper_mat->getFloat("_map_scale"), 0.4f * configured);
    EXPECT_FLOAT_EQ(c.config_scale({-1, -1, -1}), 0);           // t = 0
    EXPECT_NEAR(c.config_scale({-3, -3, -3}), 0.0001f, 1e-7f);  // t below 0 becomes 0.01
    EXPECT_NEAR(c.config_scale({1, 1, 1}), 4.0f / 49.0f, 1e-6f);
    c.draw_image = 1;  // a preview canvas leaves the relief alone
    EXPECT_FLOAT_EQ(c.config_scale({6, 6, 6}), 1);
}

TEST(CanvasState, SurfaceMeshByLevel) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    platform::Scene& scene = run.engine().scene();
    SurfaceCount start = countSurface(scene);
    EXPECT_EQ(start.tiles, 1);
    EXPECT_EQ(start.verticesPerTile, 49u);

    run.canvas().m_sysInfo.m_mapLevel = 3;
    run.canvas().rebuildSurface();
    // Counted before any frame runs, so the new tiles must exist as soon as rebuildSurface()
    // returns; the count after the next frame shows that they also outlast the removal of the old
    // one.
    SurfaceCount fine = countSurface(scene);
    EXPECT_EQ(fine.tiles, 36);
    EXPECT_EQ(fine.verticesPerTile, 2601u);
    run.runFrames(1);
    EXPECT_EQ(countSurface(scene).tiles, 36);

    run.canvas().m_sysInfo.m_mapLevel = 7;  // no such level: no surface
    run.canvas().rebuildSurface();
    run.runFrames(1);
    EXPECT_EQ(countSurface(scene).tiles, 0);
}

TEST(CanvasState, ScreenCentreMapsToTheCanvasCentre) {
    PaintingRun run(1280, 800);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    platform::Vec2 centre = c.screenToCanvas(640, 400);
    EXPECT_NEAR(centre.x, c.m_width / 2.0f, 0.01f);
    // The looser tolerance allows for the height of 562.5 having been cut to 562.
    EXPECT_NEAR(centre.y, c.m_height / 2.0f, 0.5f);
    // The screen's edges map onto the canvas's edges across its width.
    EXPECT_NEAR(c.screenToCanvas(0, 400).x, 0, 0.01f);
    EXPECT_NEAR(c.screenToCanvas(1280, 400).x, c.m_width, 0.01f);
    // Game units and screen pixels convert both ways.
    EXPECT_NEAR(bufferTemp::gameXtoScreen(bufferTemp::screenXtoGame(123)), 123, 1e-3f);
    EXPECT_NEAR(bufferTemp::gameYtoScreen(bufferTemp::screenYtoGame(77)), 77, 1e-3f);
    EXPECT_NEAR(bufferTemp::getScreenHeightInGame(), 10, 1e-5f);
    // The visible height is 10 game units, so the width is 10 * 1280 / 800 = 16.
    EXPECT_NEAR(bufferTemp::getScreenWidthInGame(), 16, 1e-5f);
}

TEST(CanvasState, TextureConfiguration) {
    PaintingRun run(320, 200);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    // The target starts with Repeat and Point, the opposite of what is expected below, so both
    // settings must really be changed by the call.
    auto target = *platform::RenderTarget::create(
        8, 8, {false, false, platform::TextureWrap::Repeat, platform::TextureFilter::Point});
    c.config_renderTexture(target, 0, 1, nullptr);
    EXPECT_EQ(target->wrap(), platform::TextureWrap::Clamp);  // clamp whatever is asked
    EXPECT_EQ(target->filter(), platform::TextureFilter::Bilinear);
    auto image = *platform::CpuImage::create(8, 8);
    image->setWrap(platform::TextureWrap::Repeat);
    c.config_texture(image, 0, 2, nullptr);
    EXPECT_EQ(image->wrap(), platform::TextureWrap::Repeat);  // wrap 0 leaves it
    EXPECT_EQ(image->filter(), platform::TextureFilter::Point);
    c.config_texture(image, 1, 0, nullptr);
    EXPECT_EQ(image->wrap(), platform::TextureWrap::Clamp);
}
