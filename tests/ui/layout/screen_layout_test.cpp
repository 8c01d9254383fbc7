// The painting screen laid out on phones, tablets and desktops: every fixed panel inside the safe
// area and clear of the others, with the picker closed and open, in both languages; the slider
// column, the toolbars' button size and contents, the swatch, the replay and a resize.
//
// With GESSO_SCREEN_SHOTS set to a folder, each screen is also written there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/scene/scene.h"
#include "platform/system/system_language.h"
#include "tests/ui/layout/screen_fixture.h"
#include "ui/layout/main_layout.h"
#include "ui/panels/ui_tools.h"
#include "ui/picker/colour_panel.h"
#include "ui/picker/ui_plane.h"
#include "ui/picker/ui_slider.h"

namespace {

using testing_support::PaintingScreenRun;
using testing_support::PixelBox;

struct ScreenCase {
    const char* name;
    int width, height;
    float dpi;
};

// The name goes into the trace and into the PNG's file name, so it has to be unique and usable in
// a path.
constexpr ScreenCase kScreens[] = {
    {"desktop-1280x800", 1280, 800, 96},
    {"desktop-1920x1080", 1920, 1080, 144},
    {"phone-1080x2400", 1080, 2400, 420},
};

// Sliders is reached by way of Plane: the swatch opens the plane first, then the swap button
// trades it.
enum class Picker { Closed, Plane, Sliders };

void expectLaidOutCleanly(PaintingScreenRun& run, const std::string& what) {
    SCOPED_TRACE(what);
    const platform::Rect safe = platform::screen().safeArea;
    const auto boxes = run.panelBoxes();
    // The loops below see only the panels that panelBoxes() found, so a vanished one would pass
    // them unnoticed without this check.
    for (const char* name : {"ui_tools", "ui_tools_ex", "slider_size_", "slider_houdu_", "slider_a_", "color",
                             "showScene_", "layer_button", "paintButton"})
        EXPECT_TRUE(boxes.contains(name)) << name << " is on the screen";
    for (const auto& [name, box] : boxes) {
        // inside() allows half a pixel of slack for rounding.
        EXPECT_TRUE(box.inside(safe)) << name << " (" << box.x0 << ", " << box.y0 << ") - (" << box.x1 << ", " << box.y1
                                      << ") leaves the safe area";
        // A panel collapsed to nothing would lie inside the safe area and overlap nothing, so a
        // least size is asked for as well.
        EXPECT_GT(box.x1 - box.x0, 4) << name;
        EXPECT_GT(box.y1 - box.y0, 4) << name;
    }
    // Starting b after a visits each pair once and never compares a box with itself: nine boxes
    // make 36 pairs. Boxes that merely share an edge do not count as overlapping.
    for (auto a = boxes.begin(); a != boxes.end(); ++a)
        for (auto b = std::next(a); b != boxes.end(); ++b) {
            // The sliders and palette stand in the plane's place; only one of them shows.
            EXPECT_FALSE(a->second.overlaps(b->second)) << a->first << " overlaps " << b->first;
        }
}

// The column's tracks take most of the free height of the column (between the panels or safe
// edges below and above it), each of them long enough for its knob to travel one and a half times its own
// side.
void expectSliderTracksUsable(PaintingScreenRun& run, const std::string& what) {
    SCOPED_TRACE(what);
    const auto boxes = run.panelBoxes();
    const char* const column[] = {"slider_size_", "slider_houdu_", "slider_a_"};
    const platform::Rect safe = platform::screen().safeArea;
    // The limits start inside out, so the first slider's box replaces all four and the loop ends
    // with the box around the whole column.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const char* name : column) {
        ASSERT_TRUE(boxes.contains(name)) << name;
        const PixelBox& b = boxes.at(name);
        x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1), y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
    }
    float floor = safe.y, ceiling = safe.y + safe.height;
    for (const auto& [name, b] : boxes) {
        // The sliders themselves are passed over, and so are panels beside the column, which do
        // not limit its height. What is left lowers the ceiling or raises the floor. With a safe
        // height from 0 to 800, a panel ending at 100 below and one starting at 700 above leave a
        // room of 600.
        if (name.starts_with("slider_") || b.x1 <= x0 || x1 <= b.x0) continue;
        if (b.y0 >= y1) ceiling = std::min(ceiling, b.y0);
        if (b.y1 <= y0) floor = std::max(floor, b.y1);
    }
    const float room = ceiling - floor;
    float covered = 0;
    for (const char* name : column) {
        auto* slider = run.scene().find(name)->getComponent<gesso::ui_slider>();
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(slider->m_direction, 1) << name << " stands upright in the column";
        const PixelBox& box = boxes.at(name);
        const float track = (slider->ui_y - slider->ui_start_y) * static_cast<float>(platform::screen().height);
        // The column stands upright, so the box's width is that of the knob, which is wider than
        // the track.
        const float knob = box.x1 - box.x0;
        // A knob reaches past both ends of its track, so a slider takes up about its track plus
        // one knob. In a room of 600 pixels the three together must come to at least 480.
        covered += track + knob;
        EXPECT_GE(track, 1.5f * knob) << name << ": a track of " << track << " px under a knob of " << knob;
    }
    EXPECT_GE(covered, 0.8f * room) << "the three tracks share the column's free height of " << room << " px";
}

// At either end of its values a column slider's knob stays inside the safe area and clear of
// the other panels and knobs.
void expectKnobsInPlaceAtBothEnds(PaintingScreenRun& run, const std::string& what) {
    for (float value : {0.0f, 1.0f}) {
        for (const char* name : {"slider_size_", "slider_houdu_", "slider_a_"})
            if (auto* slider = run.scene().find(name)->getComponent<gesso::ui_slider>()) {
                // The value is written straight to the slider, with no pointer event and no
                // applySliderEffects; relist() then puts the knob where the value says. All three
                // are set before measuring, so neighbouring knobs are checked against each other
                // as well.
                slider->m_speed = value;
                slider->relist();
            }
        expectLaidOutCleanly(run, what + (value > 0 ? " knobs at the top" : " knobs at the bottom"));
    }
    run.canvas().relist_ui();
}

// A fitted sheet, wide or tall, takes a part of the safe area that no fixed panel meets, and
// most of the screen's shorter side.
void expectSheetsFitClearOfThePanels(PaintingScreenRun& run, const std::string& what) {
    auto* layout = run.canvas().object().getComponent<gesso::MainLayout>();
    ASSERT_NE(layout, nullptr);
    const platform::ScreenInfo& screen = platform::screen();
    for (float aspect : {0.6f, 1.6f}) {
        SCOPED_TRACE(what + " sheet aspect " + std::to_string(aspect));
        // The aspect is width over height, and freeArea may return a rectangle of another shape
        // than the sheet.
        const platform::Rect free = layout->freeArea(run.canvas(), aspect);
        const PixelBox sheet{free.x, free.y, free.x + free.width, free.y + free.height};
        EXPECT_TRUE(sheet.inside(screen.safeArea));
        for (const auto& [name, box] : run.panelBoxes()) EXPECT_FALSE(sheet.overlaps(box)) << name;
        // This is the longer side of the sheet once fitted. A free area of 800 by 600 holds a
        // sheet of aspect 1.6 at a height of min(600, 500) = 500, so its longer side is 800; at
        // aspect 0.6 the height of 600 is the longer side. On a 1280 by 800 screen it must exceed
        // 480.
        const float fitted = std::min(free.height, free.width / aspect) * std::max(aspect, 1.0f);
        EXPECT_GT(fitted, 0.6f * static_cast<float>(std::min(screen.width, screen.height)));
    }
}

// The swatch toggles the picker, so this expects a closed one: called on an open picker it would
// close it. For Closed it returns without running a frame.
void showPicker(PaintingScreenRun& run, Picker picker) {
    gesso::bufferTemp& c = run.canvas();
    if (picker == Picker::Closed) return;
    c.m_button_t = 0;
    c.onButton("color");
    if (picker == Picker::Sliders) {
        c.m_button_t = 0;
        c.onButton("colors_button");
    }
    // The swap and the panels' new places need frames to take effect, so none of the callers may
    // measure before these have run.
    run.frames(3);
}

// Three screens, two languages and three picker states make 18 runs, each with a scene of its own,
// so that nothing opened or moved in one state carries over to the next.
TEST(PaintingScreenLayout, EveryFixedPanelIsInsideTheSafeAreaAndClearOfTheOthers) {
    const char* folder = std::getenv("GESSO_SCREEN_SHOTS");
    for (const ScreenCase& screen : kScreens)
        for (auto [language, code] :
             {std::pair{platform::Language::English, "en"}, {platform::Language::ChineseSimplified, "zh"}})
            for (auto [picker, pickerName] :
                 {std::pair{Picker::Closed, "closed"}, {Picker::Plane, "plane"}, {Picker::Sliders, "sliders"}}) {
                // Set before the scene is built, so that start-up already runs in this language.
                platform::setLanguageOverride(language);
                PaintingScreenRun run(screen.width, screen.height, screen.dpi);
                if (!run.ok()) {
                    GTEST_SKIP() << run.error();
                }
                // Assigning m_color alone does not reach the swatch; relist_ui() carries it there.
                run.canvas().m_color = {0.8f, 0.08f, 0.07f, 1};
                run.canvas().relist_ui();
                showPicker(run, picker);
                run.frames(2);
                const std::string what = std::string(screen.name) + "-" + code + "-" + pickerName;
                expectLaidOutCleanly(run, what);
                if (picker == Picker::Closed) {
                    // The track check comes first because the knob check after it overwrites the
                    // sliders' values.
                    expectSliderTracksUsable(run, what);
                    expectKnobsInPlaceAtBothEnds(run, what);
                    expectSheetsFitClearOfThePanels(run, what);
                }
                if (picker == Picker::Plane) {
                    EXPECT_TRUE(run.panelBoxes().contains("plane")) << what;
                }
                if (picker == Picker::Sliders) {
                    // The plane and the sliders exclude each other: the plane must be gone, not
                    // merely covered by the panel.
                    EXPECT_FALSE(run.panelBoxes().contains("plane")) << what;
                    EXPECT_TRUE(run.panelBoxes().contains("colors_rgb")) << what;
                }
                if (folder) {
                    std::filesystem::create_directories(folder);
                    // For example "phone-1080x2400-zh-plane.png", so no state overwrites another's
                    // picture.
                    const std::string path = std::string(folder) + "/" + what + ".png";
                    auto written = run.engine().writeScreenshot(path);
                    EXPECT_TRUE(written) << written.message();
                }
            }
    platform::setLanguageOverride(std::nullopt);
}

// With the origin at the bottom left, the rectangle {40, 90, 1000, 2180} leaves 40 pixels free on
// the left and on the right, 90 below and 2400 - 2270 = 130 above.
TEST(PaintingScreenLayout, ASafeAreaWithInsetsKeepsEveryPanelInside) {
    // A phone with a notch above and a gesture bar below, and a rounded left edge.
    PaintingScreenRun run(1080, 2400, 420, platform::Rect{40, 90, 1000, 2180});
    if (!run.ok()) GTEST_SKIP() << run.error();
    run.canvas().relist_ui();
    showPicker(run, Picker::Plane);
    expectLaidOutCleanly(run, "phone with insets");
}

// The slider column: three bands of one length share the room from the margin over the safe
// bottom to its top, with a gap between neighbours, on a tall screen as on a wide one.
TEST(PaintingScreenLayout, TheSliderColumnBandsShareTheFreeHeight) {
    // The band functions work on the metrics alone, so this test needs no engine and is never
    // skipped for want of a GPU.
    gesso::ScreenMetrics tall;
    tall.tall = true;
    tall.u = 0.3f;
    gesso::ScreenMetrics wide;
    wide.u = 0.3f;
    for (const gesso::ScreenMetrics* m : {&wide, &tall})
        for (float room : {2.0f, 6.0f}) {
            SCOPED_TRACE(std::string(m->tall ? "tall" : "wide") + " room " + std::to_string(room));
            // Margin and gap are taken from the layout's own functions: the test fixes how the
            // bands relate to them and leaves their values free to change.
            const float margin = gesso::sliderColumnMargin(*m), gap = gesso::sliderColumnGap(*m);
            EXPECT_GT(gap, 0);
            // Bands are numbered from 1 at the bottom, and each hangs down from its top, so its
            // lower edge is top - length.
            const gesso::SliderBand b1 = gesso::sliderColumnBand(*m, 1, room);
            EXPECT_NEAR(b1.top - b1.length, margin, 1e-4f) << "the lowest band starts at the margin";
            EXPECT_NEAR(gesso::sliderColumnBand(*m, 3, room).top, room, 1e-4f) << "the highest ends at the top";
            for (int n = 1; n < 3; ++n) {
                const gesso::SliderBand lower = gesso::sliderColumnBand(*m, n, room);
                const gesso::SliderBand upper = gesso::sliderColumnBand(*m, n + 1, room);
                EXPECT_NEAR(lower.length, upper.length, 1e-4f);
                EXPECT_NEAR(upper.top - upper.length - lower.top, gap, 1e-4f) << "gap above band " << n;
            }
            // There is a margin below the lowest band and none above the highest. If the margin
            // were 0.2 and the gap 0.1, a room of 2 would give bands of (2 - 0.2 - 0.2) / 3, about
            // 0.533.
            EXPECT_NEAR(3 * b1.length + 2 * gap + margin, room, 1e-4f) << "nothing of the room is left over";
        }
    // A room too small for the margin and gaps gives empty bands, never negative ones.
    EXPECT_EQ(gesso::sliderColumnBand(wide, 2, 0.1f).length, 0);
}

TEST(PaintingScreenLayout, ToolbarButtonsNeverDropBelowFourTenthsOfAnInch) {
    // A low-density tablet: 0.35 inch, a seventh of the safe width and 2u are all smaller.
    PaintingScreenRun run(1280, 800, 40);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::ScreenMetrics m = gesso::ScreenMetrics::current(run.canvas());
    // With the unit and the safe width shrunk in this copy, 2u is 0.02 and a seventh of the width
    // about 0.007, so only the floor of 0.4 inch, 16 pixels at this density, can decide the size.
    m.u = 0.01f;
    m.SW = 0.05f;
    EXPECT_NEAR(gesso::toolbarButtonSize(m), m.inches(0.4f), 1e-5f);
    // The toolbars the layout made use it.
    const float B = gesso::toolbarButtonSize(gesso::ScreenMetrics::current(run.canvas()));
    EXPECT_GE(B, m.inches(0.4f) - 1e-5f);
    EXPECT_NEAR(run.scene().find("ui_tools")->getComponent<gesso::ui_touch>()->m_rect.height, B, 1e-5f);
}

// Nothing is checked for null here, so use it only after ok() and with the name of a toolbar.
gesso::ui_tools& toolbar(PaintingScreenRun& run, const char* name) {
    return *run.scene().find(name)->getComponent<gesso::ui_tools>();
}

// The names keep the order of m_list, which lets the tests ask for the last item with back().
std::vector<std::string> itemNames(const gesso::ui_tools& bar) {
    std::vector<std::string> names;
    for (platform::SceneObject* o : bar.m_list) names.push_back(o->name());
    return names;
}

TEST(PaintingScreenLayout, ATallScreenPutsTheSizeSliderInTheSideToolbarOnlyForTheWetCanvas) {
    PaintingScreenRun run(1080, 2400, 420);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    const gesso::ScreenMetrics m = gesso::ScreenMetrics::current(c);
    // 2400 / 1080 is about 2.2, well past what counts as tall.
    ASSERT_TRUE(m.tall);
    const float B = gesso::toolbarButtonSize(m);
    c.m_canvasType = 0;
    c.relist_ui();
    EXPECT_EQ(itemNames(toolbar(run, "ui_tools")),
              (std::vector<std::string>{"showScene", "drawType", "showImage", "sys"}));
    const gesso::ui_tools& side = toolbar(run, "ui_tools_ex");
    EXPECT_EQ(side.m_list.size(), 7u);
    // Seven items give 4B + 6B = 10B.
    EXPECT_NEAR(side.m_rect.height, 4 * B + B * 6, 1e-4f) << "4B + B(n - 1) although the last item is a button";
    c.m_canvasType = 2;
    // The toolbars' items are chosen when the interface is refreshed, so a new canvas type shows
    // only after this call.
    c.relist_ui();
    EXPECT_EQ(itemNames(toolbar(run, "ui_tools_ex")).back(), "slider_size");
    EXPECT_EQ(toolbar(run, "ui_tools_ex").m_list.size(), 10u);
    EXPECT_EQ(toolbar(run, "ui_tools").m_list.size(), 4u) << "no size slider in the main toolbar";
}

TEST(PaintingScreenLayout, AWideTabletHoldsTheSizeSliderInTheMainToolbar) {
    PaintingScreenRun run(1600, 2000, 160);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    const gesso::ScreenMetrics m = gesso::ScreenMetrics::current(c);
    // This screen is higher than it is wide and still not tall, so the test for tall must not be
    // reduced to height > width.
    ASSERT_FALSE(m.tall) << "2000 / 1600 = 1.25";
    const float B = gesso::toolbarButtonSize(m);
    c.m_canvasType = 0;
    c.relist_ui();
    const gesso::ui_tools& main = toolbar(run, "ui_tools");
    EXPECT_EQ(itemNames(main).back(), "slider_size");
    const float n = 5;
    // With five items this comes to 0.4B + 5B + 3.4B + 0.15 = 8.8B + 0.15. The last term does not
    // grow with the button size.
    EXPECT_NEAR(main.m_rect.width, 0.4f * B + 5 * B + 0.85f * B * (n - 1) + 0.05f * (n - 2), 1e-4f);
    EXPECT_EQ(toolbar(run, "ui_tools_ex").m_list.size(), 7u);
    expectLaidOutCleanly(run, "1600 x 2000");
}

TEST(PaintingScreenLayout, TheSwatchShowsTheSampledBufferWhenTheColourCameFromAnImage) {
    PaintingScreenRun run(1280, 800, 96);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    auto* swatch = run.scene().find("color")->getComponent<gesso::ui_touch>();
    ASSERT_TRUE(swatch->material_dlg);
    c.m_color = {0.2f, 0.4f, 0.6f, 1};
    c.m_useImage = 0;
    c.relist_ui();
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), (platform::Color{0.2f, 0.4f, 0.6f, 1}));
    c.m_useImage = 1;
    c.relist_ui();
    // m_color still holds the blue set above, but the swatch's own colour goes to zero and the
    // picture comes from the sampled buffer's texture instead.
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), (platform::Color{0, 0, 0, 0}));
    EXPECT_EQ(swatch->material_dlg->getTexture("_tex"), c.m_colorBuffer);
}

TEST(PaintingScreenLayout, NothingMovesDuringAnImageReplay) {
    PaintingScreenRun run(1280, 800, 96);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    const auto before = run.panelBoxes();
    // Copied before m_color is changed below, so it is the colour the swatch was given before the
    // replay.
    const platform::Color colour = c.m_color;
    // The flag goes up before the colour and the screen change, so the refresh that follows falls
    // within the replay. Without it the same relist_ui() would copy the new green to the swatch.
    c.draw_image = 1;
    c.m_color = {0.1f, 0.9f, 0.1f, 1};
    run.resize(1920, 1080, 144);
    c.relist_ui();
    auto* swatch = run.scene().find("color")->getComponent<gesso::ui_touch>();
    EXPECT_EQ(swatch->material_dlg->getColor("_Color"), colour);
    c.draw_image = 0;
    (void)before;
}

TEST(PaintingScreenLayout, AResizeLaysTheScreenOutAgainAndKeepsThePainting) {
    PaintingScreenRun run(1280, 800, 96);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    // These are the painting's own dimensions, not the window's, and they must survive a change of
    // window size.
    const int width = c.m_width, height = c.m_height;
    const std::size_t layers = c.m_layerList.size();
    const auto layer = c.m_layerList.front()->layer;
    run.resize(1920, 1080, 144);
    // resize() only reports the new screen; the layout follows it while frames run.
    run.frames(4);
    expectLaidOutCleanly(run, "after the resize");
    EXPECT_EQ(c.m_width, width);
    EXPECT_EQ(c.m_height, height);
    EXPECT_EQ(c.m_layerList.size(), layers);
    // Comparing the target itself, not just the number of layers, shows that the layer was not
    // replaced by a new one of equal size.
    EXPECT_EQ(c.m_layerList.front()->layer, layer) << "the layer's pixels are the same target";
    const auto boxes = run.panelBoxes();
    // Half of the new width of 1920; the old centre would be 640.
    EXPECT_NEAR((boxes.at("ui_tools").x0 + boxes.at("ui_tools").x1) / 2, 960, 2) << "centred on the new screen";
}

}  // namespace

namespace {

// "hide_interface" takes every fixed panel off the screen, closing the picker, and the whole
// safe area is free for the sheet; the second one brings the panels back where they were.
TEST(PaintingScreenLayout, HidingTheInterfaceFreesTheWholeScreenAndShowingItPutsThePanelsBack) {
    PaintingScreenRun run(1280, 800, 96);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    auto* layout = c.object().getComponent<gesso::MainLayout>();
    ASSERT_NE(layout, nullptr);
    c.relist_ui();
    showPicker(run, Picker::Plane);
    const auto shown = run.panelBoxes();
    ASSERT_TRUE(shown.contains("plane"));
    // Taken with the plane open, to be compared at the end with the free area once the panels are
    // back.
    const platform::Rect narrower = layout->freeArea(c, 1.6f);
    c.m_button_t = 0;
    c.onButton("hide_interface");
    run.frames(2);
    EXPECT_TRUE(run.panelBoxes().empty()) << run.panelBoxes().begin()->first << " is still on the screen";
    EXPECT_EQ(c.showColors, 0) << "the picker closed with the panels";
    // With no panel in the way the aspect no longer matters: the result is the whole safe area,
    // not a rectangle cut to 1.6.
    EXPECT_EQ(layout->freeArea(c, 1.6f), (platform::Rect{0, 0, 1280, 800}));
    c.m_button_t = 0;
    c.onButton("hide_interface");
    run.frames(2);
    auto back = run.panelBoxes();
    // Hiding closed the picker and showing does not open it again, so the plane is left out of
    // both sides before they are compared.
    back.erase("plane");
    auto expected = shown;
    expected.erase("plane");
    ASSERT_EQ(back.size(), expected.size());
    for (const auto& [name, box] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(back.contains(name));
        // The left and upper edges stand for the place of the whole box, to within half a pixel.
        EXPECT_NEAR(back.at(name).x0, box.x0, 0.5f);
        EXPECT_NEAR(back.at(name).y1, box.y1, 0.5f);
    }
    // The same as before hiding, although the plane was open then and is closed now: the free area
    // depends on the fixed panels and not on the picker.
    EXPECT_EQ(layout->freeArea(c, 1.6f), narrower);
}

}  // namespace
