#include "ui/layout/main_layout.h"

// [SECTION] Metrics
// [SECTION] relist_ui, in its order
// [SECTION] Slider column
// [SECTION] Top-right buttons
// [SECTION] Toolbars
// [SECTION] Colour swatch and plane
// [SECTION] Free area
// [SECTION] The interface shown and hidden
// [SECTION] Settings pages

#include <algorithm>
#include <cmath>
#include <string_view>

#include "canvas/buffer_temp.h"
#include "canvas/colour_model.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/overlay/element.h"
#include "platform/overlay/overlay.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "ui/layout/setting_rows.h"
#include "ui/layout/settings_page.h"
#include "ui/notes/note_toast.h"
#include "ui/materials/ui_programs.h"
#include "ui/panels/toolbar_builder.h"
#include "ui/panels/ui_tools.h"
#include "ui/picker/colour_panel.h"
#include "ui/picker/ui_plane.h"
#include "ui/picker/ui_slider.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kCornerScale = 0.076f;

ui_touch* panelOf(SceneObject* o) { return o ? o->getComponent<ui_touch>() : nullptr; }

// A toolbar button: its own icon material, the icon at the density, adopted under its command.
void addToolButton(ui_tools& bar, const std::string& command, std::string_view icon, float B, Vec2 pivot, float dpi) {
    auto material = bar.material_button ? std::make_shared<platform::Material>(*bar.material_button)
                                        : makeUiMaterial(bar.scene(), kIconProgram);
    if (material) {
        if (auto texture = iconTexture(bar.scene(), icon, dpi)) material->setTexture("_tex", texture);
        material->setColor("_Color", {1, 1, 1, 1});
        material->setFloat("_a", kIconAlphaIdle);
    }
    SceneObject* button = bar.set_ui(0, 0, B, B, material, {0.5f, 0.5f}, nullptr);
    bar.addButton(command, button, {pivot.x, pivot.y, B, B}, 0);
}

// Every item that is not a slider goes; the lists start again.
void emptyToolbar(ui_tools& bar) {
    for (SceneObject* item : bar.m_list) {
        ui_touch* panel = panelOf(item);
        if (panel && panel->isSlider()) continue;
        bar.scene().destroy(item);
    }
    bar.m_list.clear();
    bar.rectList.clear();
    bar.m_x = 0;
}

// The current tool's button in the toolbar, -1 when none.
void selectTool(ui_tools& bar, const bufferTemp& engine, bool withPressure) {
    bar.m_index = -1;
    const int tool = engine.m_info.m_toolsType;
    const int act = engine.m_act;
    for (std::size_t i = 0; i < bar.m_list.size(); ++i) {
        const std::string& name = bar.m_list[i]->name();
        const bool match = (name == "draw" && tool == 0 && act == 0) || (name == "daub" && tool == 3 && act == 0) ||
                           (name == "e" && tool == 5 && act == 0) || (name == "picker" && act == 1) ||
                           (name == "picker_image" && act == 2) ||
                           (withPressure && name == "drawType" && engine.pressure_type == 1);
        if (match) bar.m_index = static_cast<int>(i);
    }
}

}  // namespace

// [SECTION] Metrics ----------------------------------------------------------------------------------

float ScreenMetrics::inches(float k) const { return bufferTemp::screenXtoGame(dpi * k) - bufferTemp::screenXtoGame(0); }

ScreenMetrics ScreenMetrics::current(const bufferTemp& engine) {
    const platform::ScreenInfo& screen = platform::screen();
    ScreenMetrics m;
    m.W = static_cast<float>(screen.width);
    m.H = static_cast<float>(screen.height);
    m.safe = screen.safeArea;
    if (m.safe.width <= 0 || m.safe.height <= 0) m.safe = {0, 0, m.W, m.H};
    m.dpi = screen.dpi;
    m.gw = bufferTemp::getScreenWidthInGame();
    m.gh = bufferTemp::getScreenHeightInGame();
    m.tall = m.W > 0 && m.H / m.W > 1.5f;
    m.SX = bufferTemp::screenXtoGame(m.safe.x) - bufferTemp::screenXtoGame(0);
    m.SY = bufferTemp::screenYtoGame(m.safe.y) - bufferTemp::screenYtoGame(0);
    m.SW = m.W > 0 ? m.gw * m.safe.width / m.W : 0;
    m.SH = m.H > 0 ? m.gh * m.safe.height / m.H : 0;
    m.TI = m.gh - m.SH - m.SY;
    m.RI = m.gw - m.SX - m.SW;
    m.u = engine.m_ui_width;
    m.z = engine.m_ui_pos;
    return m;
}

float toolbarButtonSize(const ScreenMetrics& m) {
    float b = m.inches(0.35f);
    const float n = m.tall ? 7.0f : 9.0f;
    b = std::min(b, 0.95f * m.gw / n);
    b = std::max(b, 0.95f * m.gw / 20);
    float B = std::min({b, m.SW / 7, 2 * m.u});
    if (B < m.inches(0.4f)) B = m.inches(0.4f);
    return B;
}

SliderBand sliderColumnBand(const ScreenMetrics& m, int n, float room, float floor) {
    // The three bands share the column's free height from a margin above its floor to the top
    // of the room, slider 1 lowest, with a gap between neighbours that keeps them apart as
    // three controls.
    const float margin = sliderColumnMargin(m);
    const float gap = sliderColumnGap(m);
    const float length = std::max(0.0f, (room - floor - margin - 2 * gap) / 3);
    const float fn = static_cast<float>(n);
    return {length, floor + margin + fn * length + (fn - 1) * gap};
}

float sliderColumnMargin(const ScreenMetrics& m) { return 0.3f * m.u; }

float sliderColumnGap(const ScreenMetrics& m) { return 0.5f * m.u; }

// [SECTION] relist_ui, in its order -------------------------------------------------------------------

void MainLayout::layoutScreen(bufferTemp& engine) {
    const ScreenMetrics m = ScreenMetrics::current(engine);
    if (m.W <= 0 || m.H <= 0) return;
    m_laidOutFor = platform::screen();
    m_laidOut = true;
    // The toolbars first: the slider column keeps clear of them, and the swatch stands beside
    // the side toolbar.
    m_sideButton = 0;
    const float sideLength = layoutSideToolbar(engine, m);
    layoutMainToolbar(engine, m);
    layoutSliderColumn(engine, m, sideLength);
    layoutPresentationButton(engine, m);
    layoutOverlayButtons(engine, m);
    if (ui_touch* lib = panelOf(engine.scene().find("ui_lib"))) {
        const float v = 0.6f * std::min(m.gw, m.gh);
        lib->m_str = engine.m_filePath;
        lib->m_direction = 0;
        lib->m_type = 0;
        lib->m_rect = {0, 0, v, v};
        if (lib->material_dlg) {
            lib->material_dlg->setTexture("_img", engine.m_ui_texture);
            lib->material_dlg->setFloat("_a", 0);
        }
        if (engine.m_paper_mat) lib->material = std::make_shared<platform::Material>(*engine.m_paper_mat);
        lib->relist();
    }
    layoutSwatch(engine, m);
    refreshSettingRows(engine);
    for (const char* group : {"colors", "tools"})
        if (SceneObject* o = engine.scene().find(group))
            o->transform().setLocalScale({engine.ui_scale, engine.ui_scale, engine.ui_scale});
    layoutSettingsPages(engine);
    // The note text below the safe area's top edge.
    if (auto* toast = engine.object().getComponent<NoteToast>()) toast->placeLine();
    // A plane on screen follows the screen (a resize, a rotation).
    if (engine.showColors != 0)
        if (SceneObject* plane = engine.scene().find("plane"))
            if (auto* p = plane->getComponent<ui_plane>(); p && p->mouse_t < 1 && plane->transform().position().x > -50)
                plane->transform().setPosition(shownPlanePosition(m, p->m_rect.width));
}

// [SECTION] Slider column -----------------------------------------------------------------------------

void MainLayout::layoutSliderColumn(bufferTemp& engine, const ScreenMetrics& m, float sideLength) {
    // Where the column stands. On a wide screen, where width is to spare, beside the side
    // toolbar under the swatch, over the whole height below it; on a tall one, where it is not,
    // at the safe left edge below the side toolbar. Without a side toolbar, the whole safe height
    // at the left edge.
    float left = 0, room = m.SH;
    if (sideLength > 0 && !m.tall) {
        left = m_sideButton + 0.2f * m.u;
        room = m.SH - 2.2f * m.u - sliderColumnGap(m);
    } else if (sideLength > 0) {
        room = m.SH - sideLength - 0.3f * m.u;
    }
    room = std::min(room, m.SH);
    // The column's floor: the safe bottom, or the main toolbar's top where the column would
    // reach down beside it.
    float floor = 0;
    if (ui_touch* bar = panelOf(engine.scene().find("ui_tools")); bar && bar->ui_x > bar->ui_start_x) {
        const float columnRight = bufferTemp::screenXtoGame(m.safe.x) + left + 1.2f * m.u;
        if (bufferTemp::screenXtoGame(bar->ui_start_x * m.W) < columnRight + 0.2f * m.u)
            floor = std::max(0.0f, bufferTemp::screenYtoGame(bar->ui_y * m.H) - bufferTemp::screenYtoGame(m.safe.y));
    }
    const char* names[] = {"slider_size_", "slider_houdu_", "slider_a_"};
    for (int n = 1; n <= 3; ++n) {
        ui_touch* slider = panelOf(engine.scene().find(names[n - 1]));
        if (!slider) continue;
        const SliderBand band = sliderColumnBand(m, n, room, floor);
        // The knob (1.1u across) stands out past the track's sides and, at the values' ends,
        // past its ends: the track is shortened and moved in so that the knob stays inside the
        // column's band and the safe area at every value, and never meets a neighbour's knob.
        const bool upright = !(n == 3 && slider->m_direction == 0);
        // A band too short for a knob of the base size takes a narrower track, whose knob
        // travels at least one and a half times its own side.
        const float across = std::min(m.u, band.length / (2.5f * ui_slider::knobSide(1, 1, 0)));
        const float side = ui_slider::knobSide(1, across, 0);
        const float endClear = upright ? 0.03f : 0.07f;
        float length = (band.length - side) / (1 - 2 * endClear);
        if (length <= 0 || 0.5f * side <= endClear * length) length = band.length;
        const float overEnd = std::max(0.0f, 0.5f * side - endClear * length);
        const float overSide = 0.5f * (side - across);
        slider->m_rect = upright ? platform::Rect{0, 0, across, length} : platform::Rect{0, 0, length, across};
        if (n == 2 && engine.houdu_scale != 0)
            slider->m_speed = std::pow(engine.m_heightMapRate, 1 / engine.houdu_scale);
        const float x = bufferTemp::screenXtoGame(m.safe.x) + left + (upright ? overSide : overEnd);
        const float top = bufferTemp::screenYtoGame(m.safe.y) + band.top - (upright ? overEnd : overSide);
        slider->transform().setPosition({x, top, m.z});
        slider->relist();
    }
}

// [SECTION] Top-right buttons ---------------------------------------------------------------------------

void MainLayout::layoutPresentationButton(bufferTemp& engine, const ScreenMetrics& m) {
    ui_touch* button = panelOf(engine.scene().find("showScene_"));
    if (!button) return;
    button->transform().setPosition({bufferTemp::screenXtoGame(m.W) - 0.2f * m.u - m.RI,
                                     bufferTemp::screenYtoGame(m.H) - 0.2f * m.u - m.TI, m.z - 0.05f});
    button->set_ui_uv(0, 0, button->m_rect.width, button->m_rect.height, button->material_dlg, {1, 1},
                      &button->object());
    replaceMeshCollider(button->object());
    if (button->material_button)
        if (auto icon = iconTexture(engine.scene(), "showScene", m.dpi))
            button->material_button->setTexture("_tex", icon);
    // The icon over the frame's middle (the frame hangs left and down from the position).
    const float w = button->m_rect.width, h = button->m_rect.height;
    button->m_button =
        button->set_ui(0, 0, 0.75f * w, 0.75f * h, button->material_button, {0.5f, 0.5f}, button->m_button);
    button->m_button->setName("showScene_icon");
    if (button->m_button->transform().parent() != &button->transform())
        button->m_button->transform().setParent(&button->transform(), false);
    button->m_button->transform().setLocalPosition({-0.5f * w, -0.5f * h, -0.01f});
    button->m_button->setLayer(button->object().layer());
    pushBackgroundProperties(*button, 0, engine.m_ui_texture, 1, kCornerScale);
}

void MainLayout::layoutOverlayButtons(bufferTemp& engine, const ScreenMetrics& m) {
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay) return;
    // The two buttons stand in a row left of the presentation button, at its height, so that
    // none covers another.
    float right = m.safe.x + m.safe.width - 20;
    float top = m.H - (m.H - m.safe.y - m.safe.height) - 20;
    if (ui_touch* presentation = panelOf(engine.scene().find("showScene_"))) {
        const float width = bufferTemp::gameXtoScreen(presentation->m_rect.width) - bufferTemp::gameXtoScreen(0);
        const float inset = bufferTemp::gameXtoScreen(0.2f * m.u) - bufferTemp::gameXtoScreen(0);
        right = m.safe.x + m.safe.width - inset - width - inset;
        top = m.safe.y + m.safe.height - inset;
    }
    const float scale = engine.ui_scale > 0 ? engine.ui_scale : 1;
    // As large as a toolbar button.
    const float side = (bufferTemp::gameXtoScreen(toolbarButtonSize(m)) - bufferTemp::gameXtoScreen(0)) / scale;
    for (const char* name : {"layer_button", "paintButton"}) {
        platform::Element* button = overlay->find(name);
        if (!button) continue;
        button->setSizeDelta({side, side});
        button->setAnchors({0, 0}, {0, 0});
        button->setPivot({1, 1});
        button->setAnchoredPosition({right, top});
        button->setZ(3);
        button->setScale({scale, scale});
        right -= 1.25f * side * scale;
    }
}

// [SECTION] Toolbars ---------------------------------------------------------------------------------------

void MainLayout::layoutMainToolbar(bufferTemp& engine, const ScreenMetrics& m) {
    SceneObject* o = engine.scene().find("ui_tools");
    auto* bar = o ? o->getComponent<ui_tools>() : nullptr;
    if (!bar) return;
    const float B = toolbarButtonSize(m);
    emptyToolbar(*bar);
    for (auto [name, icon] :
         {std::pair{"showScene", "showScene"}, {"drawType", "drawType"}, {"showImage", "folder"}, {"sys", "system"}})
        addToolButton(*bar, name, icon, B, {0.5f, 0}, m.dpi);
    SceneObject* size = engine.scene().find("slider_size");
    if (!m.tall && size) {
        if (engine.m_canvasType >= 2) {
            addToolButton(*bar, "humidity_left", "left", B, {0.5f, 0}, m.dpi);
            addToolButton(*bar, "humidity_right", "right", B, {0.5f, 0}, m.dpi);
        }
        bar->addButton("slider_size", size, {0, -0.5f, 5 * B, 0.7f * B}, 1);
    }
    const float n = static_cast<float>(bar->m_list.size());
    const float L =
        m.tall ? 0.4f * B + 0.85f * B * n + 0.05f * (n - 1) : 0.4f * B + 5 * B + 0.85f * B * (n - 1) + 0.05f * (n - 2);
    bar->m_rect = {0, 0, L, B};
    bar->transform().setLocalPosition({-L / 2, bufferTemp::screenYtoGame(m.safe.y) + B / 2, m.z});
    selectTool(*bar, engine, true);
    bar->relist();
    showSelection(*bar);
    pushBackgroundProperties(*bar, 0, engine.m_ui_texture, 1, kCornerScale);
}

float MainLayout::layoutSideToolbar(bufferTemp& engine, const ScreenMetrics& m) {
    SceneObject* o = engine.scene().find("ui_tools_ex");
    auto* bar = o ? o->getComponent<ui_tools>() : nullptr;
    if (!bar) return 0;
    engine.m_tools_ex = o;
    const float B = toolbarButtonSize(m);
    emptyToolbar(*bar);
    for (auto [name, icon] : {std::pair{"back", "back"},
                              {"next", "next"},
                              {"picker_image", "picker_image"},
                              {"picker", "picker"},
                              {"draw", "brushes"},
                              {"e", "e"},
                              {"daub", "daub"}})
        addToolButton(*bar, name, icon, B, {0, 0.5f}, m.dpi);
    SceneObject* size = engine.scene().find("slider_size");
    if (m.tall && size && engine.m_canvasType >= 2) {
        addToolButton(*bar, "humidity_left", "left", B, {0, 0.5f}, m.dpi);
        addToolButton(*bar, "humidity_right", "right", B, {0, 0.5f}, m.dpi);
        bar->addButton("slider_size", size, {0.5f, 0, 0.7f * B, 4 * B}, 1);
    }
    const float n = static_cast<float>(bar->m_list.size());
    const float L = m.tall ? 4 * B + B * (n - 1) : B * n;
    bar->m_rect = {0, 0, B, L};
    selectTool(*bar, engine, false);
    bar->transform().setLocalPosition(
        {bufferTemp::screenXtoGame(m.safe.x) + B / 2, bufferTemp::screenYtoGame(m.H) - m.TI, m.z});
    bar->relist();
    showSelection(*bar);
    pushBackgroundProperties(*bar, 1, engine.m_ui_texture, 1, kCornerScale);
    m_sideButton = B;
    return L;
}

// [SECTION] Colour swatch and plane -------------------------------------------------------------------------

void MainLayout::layoutSwatch(bufferTemp& engine, const ScreenMetrics& m) {
    ui_touch* swatch = panelOf(engine.scene().find("color"));
    if (!swatch) return;
    swatch->m_rect = {0, 0, 2 * m.u, 2 * m.u};
    swatch->set_ui(0, 0, 2 * m.u, 2 * m.u, swatch->material_dlg, {0, 1}, &swatch->object());
    replaceMeshCollider(swatch->object());
    const float X = m_sideButton > 0 ? m_sideButton : m.u;
    swatch->transform().setPosition({bufferTemp::screenXtoGame(m.safe.x) + X + 0.2f * m.u,
                                     bufferTemp::screenYtoGame(m.H) - 0.2f * m.u - m.TI, m.z});
    showSwatchColour(engine);
}

void MainLayout::showSwatchColour(bufferTemp& engine) {
    if (ui_touch* swatch = panelOf(engine.scene().find("color")); swatch && swatch->material_dlg) {
        if (engine.m_useImage < 1) {
            swatch->material_dlg->setColor("_Color", engine.m_color);
        } else {
            swatch->material_dlg->setColor("_Color", {0, 0, 0, 0});
            if (engine.m_colorBuffer) swatch->material_dlg->setTexture("_tex", engine.m_colorBuffer);
        }
    }
}

void MainLayout::showEngineColour(bufferTemp& engine) {
    showSwatchColour(engine);
    if (engine.m_useImage >= 1) return;
    const Vec3 hsv = rgbToHsv(engine.m_color);
    if (PointerReceiver* index = bufferTemp::receiverOf(engine.scene().find("index"))) {
        index->setHsv(hsv);
        index->relist(0);
    }
    if (auto* plane = bufferTemp::receiverOf(engine.scene().find("plane"))) {
        plane->setHsv(hsv);
        // The plane's own refresh passes the colour back unchanged, alpha kept.
        plane->relist(0);
    }
}

Vec3 MainLayout::shownPlanePosition(const ScreenMetrics& m, float c) {
    // Below the swatch (which ends 2.2u under the safe top), with a gap of 0.25u to the
    // backdrop, whose top edge stands 0.55c above the plane's centre line.
    // Half a side in from the safe left edge, or less where a narrow safe area would cut the
    // backdrop's right side off.
    const float fromLeft = std::min(0.5f * c, m.SW - (ui_plane::kBackdropWidth - 0.05f) * c);
    return {bufferTemp::screenXtoGame(0) + m.SX + fromLeft,
            bufferTemp::screenYtoGame(m.H) - m.TI - 2.45f * m.u - 0.55f * c, 0.1f};
}

void MainLayout::placeColourPlane(bufferTemp& engine, bool shown) {
    SceneObject* object = engine.scene().find("plane");
    auto* plane = object ? object->getComponent<ui_plane>() : nullptr;
    if (!plane) return;
    const ScreenMetrics m = ScreenMetrics::current(engine);
    const float c = plane->m_rect.width;
    plane->onButton("setPaper");
    SceneObject* rgb = engine.m_colors_rgb_ui;
    auto* panel = rgb ? rgb->getComponent<ColourPanel>() : nullptr;
    if (!shown || (panel && panel->rgbMode)) {
        object->transform().setPosition({-100, bufferTemp::screenYtoGame(m.H) - 2 * m.u - 0.5f * c - m.SY, 0.1f});
        return;
    }
    showEngineColour(engine);
    object->transform().setPosition(shownPlanePosition(m, c));
    // Laid out again where it now stands: its backdrop samples the screen under it.
    plane->onButton("setPaper");
    plane->relist(1);
}

void MainLayout::swapColourPanels(bufferTemp& engine) {
    SceneObject* rgb = engine.m_colors_rgb_ui;
    auto* panel = rgb ? rgb->getComponent<ColourPanel>() : nullptr;
    if (!panel) return;
    panel->rgbMode = !panel->rgbMode;
    // The plane stays in the scene (the picker's commands look it up) and only leaves the
    // screen while the panel stands in its place.
    if (engine.showColors != 0) placeColourPlane(engine, true);
}

// [SECTION] Free area ------------------------------------------------------------------------------------------

std::vector<platform::Rect> MainLayout::fixedPanelBoxes(bufferTemp& engine) {
    const platform::ScreenInfo& screen = platform::screen();
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    std::vector<platform::Rect> boxes;
    auto add = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) boxes.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    platform::Scene& scene = engine.scene();
    for (const char* name : {"ui_tools", "ui_tools_ex", "showScene_"})
        if (ui_touch* p = panelOf(scene.find(name)))
            add(p->ui_start_x * W, p->ui_start_y * H, p->ui_x * W, p->ui_y * H);
    for (const char* name : {"slider_size_", "slider_houdu_", "slider_a_"}) {
        SceneObject* o = scene.find(name);
        if (auto* slider = o ? o->getComponent<ui_slider>() : nullptr) {
            const platform::Rect r = slider->screenBox();
            add(r.x, r.y, r.x + r.width, r.y + r.height);
        }
    }
    // The swatch hangs right and down from its position.
    if (ui_touch* swatch = panelOf(scene.find("color"))) {
        const Vec3 at = swatch->transform().position();
        add(bufferTemp::gameXtoScreen(at.x), bufferTemp::gameYtoScreen(at.y - swatch->m_rect.height),
            bufferTemp::gameXtoScreen(at.x + swatch->m_rect.width), bufferTemp::gameYtoScreen(at.y));
    }
    if (platform::Overlay* overlay = platform::currentOverlay())
        for (const char* name : {"layer_button", "paintButton"})
            if (platform::Element* e = overlay->find(name); e && e->activeInHierarchy()) {
                const platform::Rect r = e->screenRect();
                add(r.x, r.y, r.x + r.width, r.y + r.height);
            }
    return boxes;
}

platform::Rect MainLayout::freeArea(bufferTemp& engine, float aspect) {
    const platform::ScreenInfo& screen = platform::screen();
    if (!m_laidOut || screen.width != m_laidOutFor.width || screen.height != m_laidOutFor.height ||
        screen.dpi != m_laidOutFor.dpi || !(screen.safeArea == m_laidOutFor.safeArea))
        layoutScreen(engine);
    const ScreenMetrics m = ScreenMetrics::current(engine);
    const platform::Rect safe = m.safe;
    if (m.W <= 0 || m.H <= 0 || aspect <= 0) return safe;
    // A gap between the sheet and the panels, a fifth of the base size.
    const float gap = bufferTemp::gameXtoScreen(0.2f * m.u) - bufferTemp::gameXtoScreen(0);
    std::vector<platform::Rect> boxes = fixedPanelBoxes(engine);
    const float right = safe.x + safe.width, top = safe.y + safe.height;
    std::vector<float> xs = {safe.x, right}, ys = {safe.y, top};
    for (platform::Rect& b : boxes) {
        b = {b.x - gap, b.y - gap, b.width + 2 * gap, b.height + 2 * gap};
        xs.push_back(std::clamp(b.x, safe.x, right));
        xs.push_back(std::clamp(b.x + b.width, safe.x, right));
        ys.push_back(std::clamp(b.y, safe.y, top));
        ys.push_back(std::clamp(b.y + b.height, safe.y, top));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    auto clear = [&](float x0, float y0, float x1, float y1) {
        for (const platform::Rect& b : boxes)
            if (x0 < b.x + b.width && b.x < x1 && y0 < b.y + b.height && b.y < y1) return false;
        return true;
    };
    // Of the rectangles between the panels' edges that no panel meets, the one that shows the
    // sheet largest; of equals, the larger, then the one nearer the screen's middle.
    platform::Rect best = safe;
    float bestHeight = -1, bestArea = 0, bestOff = 0;
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = i + 1; j < xs.size(); ++j)
            for (std::size_t k = 0; k < ys.size(); ++k)
                for (std::size_t l = k + 1; l < ys.size(); ++l) {
                    const float x0 = xs[i], x1 = xs[j], y0 = ys[k], y1 = ys[l];
                    const float sheetHeight = std::min(y1 - y0, (x1 - x0) / aspect);
                    const float area = (x1 - x0) * (y1 - y0);
                    const float off = std::abs((x0 + x1 - m.W) / 2) + std::abs((y0 + y1 - m.H) / 2);
                    const bool better = sheetHeight > bestHeight + 0.5f ||
                                        (sheetHeight > bestHeight - 0.5f &&
                                         (area > bestArea + 1 || (area > bestArea - 1 && off < bestOff)));
                    if (!better || !clear(x0, y0, x1, y1)) continue;
                    best = {x0, y0, x1 - x0, y1 - y0};
                    bestHeight = sheetHeight;
                    bestArea = area;
                    bestOff = off;
                }
    platform::logDebug("free area for a sheet of aspect ", aspect, " on ", m.W, " x ", m.H, ": ", best.x, ", ", best.y,
                       ", ", best.width, " x ", best.height);
    return best;
}

// [SECTION] The interface shown and hidden ----------------------------------------------------------------------

void MainLayout::showInterface(bufferTemp& engine, bool shown) {
    if (shown == m_interfaceShown) return;
    m_interfaceShown = shown;
    // A hidden object is not found by name: the layout, the pointer and the free area pass over
    // it until it comes back.
    platform::Scene& scene = engine.scene();
    for (const char* name : {"ui_tools", "ui_tools_ex", "slider_size", "slider_size_", "slider_houdu_", "slider_a_",
                             "color", "showScene_", "plane"})
        if (SceneObject* o = scene.findAny(name)) o->setActive(shown);
    if (platform::Overlay* overlay = platform::currentOverlay())
        for (const char* name : {"layer_button", "paintButton"})
            if (platform::Element* e = overlay->find(name)) e->setActive(shown);
    m_laidOut = false;
}

// [SECTION] Settings pages ------------------------------------------------------------------------------------

void MainLayout::layoutSettingsPages(bufferTemp& engine) {
    const std::pair<const char*, int> pages[] = {{"Image_ui_list_button", 0},
                                                 {"ui_layer_show", 2},
                                                 {"Image_ui_shape_button_info", 1},
                                                 {"Image_ui_grain_button_info", 1},
                                                 {"Image_ui_paint_button_info", 1},
                                                 {"Image_ui_blendType_info", 1},
                                                 {"ui_light_view", 0},
                                                 {"ui_system_show", 1}};
    for (const auto& [name, type] : pages)
        if (SceneObject* page = engine.scene().find(name)) putMenu(engine, page, type);
}

void MainLayout::putMenu(bufferTemp& engine, SceneObject* image, int type) {
    if (!image) return;
    auto* page = image->getComponent<SettingsPage>();
    if (!page || !page->element) return;
    const ScreenMetrics m = ScreenMetrics::current(engine);
    const float s = page->m_scale;
    const float P = static_cast<float>(page->pageSize);
    const float y = m.safe.y + (m.safe.height - s * P * 80) / 2;
    const bool landscape = m.W / m.H > 1;
    float x = 0;
    if (type == 0)
        x = landscape ? m.safe.x + 5 * s + 2 * engine.m_ui_wdith_screen : m.safe.x + engine.m_ui_wdith_screen;
    if (type == 1)
        x = landscape ? m.safe.x + m.safe.width - 50 * s - s * page->width
                      : m.safe.x + m.safe.width - s - s * page->width;
    if (type == 2) x = (m.W - s * page->width) / 2;
    page->element->setAnchors({0, 0}, {0, 0});
    page->element->setPivot({0, 0});
    page->element->setAnchoredPosition({x, y});
    page->element->setScale({s, s});
    if (type == 1 || type == 2) page->element->setZ(page->element->z() + 0.1f);
}

SceneObject* MainLayout::configMenu(bufferTemp& engine, int type) {
    const ScreenMetrics m = ScreenMetrics::current(engine);
    const float a = 0.79f * m.safe.height;
    float s = 0;
    const char* name = nullptr;
    int pageWidth = 1, pageSize = 6;
    if (type > 5 && m.W / m.H > 1) {
        s = a / 320;
        if (360 * s / m.W > 0.4f) s = 0.4f * m.W / 360;
        if (360 * s / m.W < 0.2f) s = 0.2f * m.W / 360;
        name = "Image_ui_width";
        pageWidth = 2;
        pageSize = 4;
    } else {
        s = a / 480;
        name = type == 1 ? "Image_ui_layer" : "Image_ui";
    }
    SceneObject* made = instantiateTemplate(engine.scene(), name);
    if (!made) return nullptr;
    if (auto* page = made->getComponent<SettingsPage>()) {
        page->pageSize = pageSize;
        page->pageWidth = pageWidth;
        page->m_scale = 0.9f * s;
    }
    return made;
}

// [SECTION] Start-up -------------------------------------------------------------------------------------------

void MainLayout::layoutStartupPanels(bufferTemp& engine) {
    platform::Scene& scene = engine.scene();
    // The size sliders start where the brush is (the size is the largest one times the value
    // to the power size_scale): the knob shows the brush as it is, and the first move of the
    // slider goes on from it.
    const float sizeValue =
        engine.m_draw_size > 0 && engine.size_scale > 0
            ? std::clamp(std::pow(static_cast<float>(engine.m_info.size) / engine.m_draw_size, 1 / engine.size_scale),
                         0.0f, 1.0f)
            : 0.5f;
    for (const char* name : {"slider_size", "slider_size_"})
        if (ui_touch* size = panelOf(scene.find(name))) size->m_speed = sizeValue;
    if (ui_touch* houdu = panelOf(scene.find("slider_houdu")); houdu && engine.houdu_scale != 0) {
        houdu->m_speed = std::pow(engine.m_heightMapRate, 1 / engine.houdu_scale);
        houdu->m_direction = 0;
        houdu->relist();
    }
    if (ui_touch* presentation = panelOf(scene.find("showScene_")))
        presentation->m_rect = {0, 0, 1.2f * engine.m_ui_width, 1.2f * engine.m_ui_width};
    // The column's opacity slider starts at the colour's opacity (the alpha is the value to the
    // power color_a_scale).
    if (ui_touch* opacity = panelOf(scene.find("slider_a_")))
        opacity->m_speed = engine.color_a_scale > 0
                               ? std::pow(std::clamp(engine.m_color.a, 0.0f, 1.0f), 1 / engine.color_a_scale)
                               : 1.0f;
    showEngineColour(engine);
    if (auto* plane = panelOf(scene.find("plane"))) {
        const ScreenMetrics m = ScreenMetrics::current(engine);
        plane->transform().setPosition(
            {-100, bufferTemp::screenYtoGame(m.H) - 2.4f * m.u - 0.5f * plane->m_rect.height - engine.screen_rect.y,
             0.1f});
        plane->relist(1);
    }
    // The sheet start-up has fitted takes the free area of the screen as it now stands.
    m_laidOut = false;
    engine.fitView();
}

}  // namespace gesso
