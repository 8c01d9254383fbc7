// The menus of the painting screen, row by row.
//
// [SECTION] Building a page
// [SECTION] Brush pages
// [SECTION] System, layer and light pages

#include "brushes/settings/brush_menus.h"

#include <algorithm>

#include "canvas/buffer_temp.h"
#include "platform/engine/screen.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "ui/layout/settings_page.h"
#include "ui/settings/draw_ui.h"
#include "ui/settings/ui_group.h"
#include "ui/settings/web_note.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

// Rows added the way the pages list them: a slider with its value and range, a button with its
// title or template, and optionally the object name of a row that differs from its id.
struct RowAdder {
    // Both members are references, so an adder must not outlive the page and engine it was made
    // from; each row function makes its own on the stack.
    draw_ui& page;
    bufferTemp& engine;
    // A value beyond its row's range (a preset may hold one) widens the range to it: the slider
    // shows where the value is, and its first move does not throw the value back into the range.
    void slider(const std::string& id, float value, float end) {
        // Only the upper end moves: a value of 12 in a row that ends at 10 gives the range 0 to
        // 12, while 4 keeps 0 to 10. The lower end is 0 whatever the value.
        page.onSet("", &engine, id, value, 0, std::max(end, value), "", "");
    }
    void button(const std::string& id, const std::string& title = "", const std::string& templateName = "",
                const std::string& objectName = "") {
        // onSet takes the template before the title, the reverse of this method's own parameters;
        // both are strings, so a swap would still compile.
        ui_group* row = page.onSet("button", &engine, id, 0, 0, 0, templateName, title);
        // setRowCaption looks a row up by its object name, not its id, so a renamed row has to be
        // addressed by the new name.
        if (row && !objectName.empty()) row->object().setName(objectName);
    }
    bool dev() const { return engine.debug_t == 1; }
};

}  // namespace

// [SECTION] Building a page ------------------------------------------------------------------------

platform::SceneObject* BrushMenus::buildMenu(bufferTemp& engine, const std::string& command) {
    // An empty page name marks a command that opens no page; returning here leaves the scene
    // untouched.
    const std::string name = menuPageName(command);
    if (name.empty()) return nullptr;
    platform::SceneObject* made = engine.config_menu(nullptr, command == "layer_config" ? 1 : 10);
    if (!made) return nullptr;
    auto* page = made->getComponent<draw_ui>();
    // The object already exists at this point, so it is destroyed before giving up; otherwise a
    // nameless page without rows would stay in the scene.
    if (!page) {
        engine.scene().destroy(made);
        return nullptr;
    }
    made->setName(name);
    // Without an object named "Canvas" the page keeps the parent it was made with, and the build
    // goes on.
    if (platform::SceneObject* canvas = engine.scene().find("Canvas"))
        made->transform().setParent(&canvas->transform());
    // The layout's measures go to draw_ui before any row is added, since the column check further
    // down compares the row count with pageSize and pageWidth. Without a SettingsPage, draw_ui
    // keeps its own values.
    if (const auto* view = made->getComponent<SettingsPage>()) {
        page->pageSize = view->pageSize;
        page->pageWidth = view->pageWidth;
        page->m_scale = view->m_scale;
    }
    if (command == "sys") {
        // Two columns only on a screen at least twice as wide as it is high.
        const platform::ScreenInfo& screen = platform::screen();
        // Integer division drops the fraction: 2400 x 1080 gives 2 and so two columns, 1920 x 1080
        // gives 1, and a portrait screen gives 0. A height of 0 also counts as 0 instead of
        // dividing by it.
        const int ratio = screen.height > 0 ? screen.width / screen.height : 0;
        page->pageWidth = ratio > 1 ? 2 : 1;
        // The column count is held by both components, so each change to it is written to both.
        if (auto* view = made->getComponent<SettingsPage>()) view->pageWidth = page->pageWidth;
    }
    // The command equals at most one of these names, so one set of rows is added at most; a page
    // whose command is not listed here stays without rows.
    if (command == "listDraw") addBrushRows(*page, engine);
    if (command == "listDraw_pro") addExtendedBrushRows(*page, engine);
    if (command == "shape_button_info") addShapeRows(*page, engine);
    if (command == "grain_button_info") addGrainRows(*page, engine);
    if (command == "paint_button_info") addPaintRows(*page, engine);
    if (command == "blendType_info") addMixingRows(*page, engine);
    if (command == "sys") addSystemRows(*page, engine);
    if (command == "layer_config") addLayerRows(*page, engine);
    if (command == "light_ui") addLightRows(*page, engine);
    // Rows that fit in one column take one: a second, empty column would only widen the page.
    if (static_cast<int>(page->rows().size()) <= page->pageSize && page->pageWidth > 1) {
        // This can undo the two columns chosen for "sys", so it has to follow the adding of rows.
        // With a pageSize of 8, 8 rows drop to one column and 9 keep two.
        page->pageWidth = 1;
        if (auto* view = made->getComponent<SettingsPage>()) view->pageWidth = 1;
    }
    // Comes last, once the rows and the column count are final.
    page->update_menu();
    return made;
}

void BrushMenus::showWebPage(bufferTemp& engine) { showWebNotePage(engine.scene()); }

void BrushMenus::setRowCaption(bufferTemp& engine, const std::string& row, const std::string& text) {
    // A row that is not in the scene, for instance because its page is not open, or an object
    // without a ui_group is passed over silently.
    if (platform::SceneObject* o = engine.scene().find(row))
        if (auto* group = o->getComponent<ui_group>()) group->setButtonText(text);
}

// [SECTION] Brush pages ------------------------------------------------------------------------------

void BrushMenus::addBrushRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const data_info& B = engine.m_info;
    const int canvasType = engine.m_canvasType;
    // The tip's size in pixels, up to the largest the sheet allows, first: it is the setting a
    // painter reaches for most.
    add.slider("size", static_cast<float>(B.size), std::max(engine.m_draw_size, 1.0f));
    add.button("shape_button", "Basic Model", "button_group");
    add.button("grain_button", "Grain", "button_group");
    add.button("paint_button", "Paint", "button_group");
    if (canvasType != 2) add.button("blendType", "Blend Type", "button_group");
    add.button("resetColor_button", "Pen Washing");
    // This test is narrower than the ones around it: a canvas type above 2 gets the blend and
    // relief rows but not this one.
    if (canvasType == 0 || canvasType == 1) add.button("render", "Paint Type");
    if (canvasType != 2) add.slider("m_useHeightMapDraw", B.m_useHeightMapDraw, 1);
    add.button("saveDraw");
}

void BrushMenus::addExtendedBrushRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const data_info& B = engine.m_info;
    if (add.dev())
        for (const char* info : {"shape_button_info", "grain_button_info", "paint_button_info"}) add.button(info);
    add.button("resetColor_button");
    // The row "blendRate" shows the field y, here up to 1 but on the mixing page up to 0.5. A
    // value of 0.8 keeps the range 0 to 1 here and widens the other to 0.8.
    add.slider("blendRate", B.y, 1);
    add.button("render");
    if (add.dev()) {
        add.button("blendType");
        add.button("type");
    }
    add.button("_paintType");
    add.button("grainType");
    add.slider("grainScale", B.m_grainScale, 10);
    add.slider("grainLight", B.m_grainLight, 1);
    add.slider("p", B.p, 1);
    // The paint page gives this same row a range up to 20, so 15 widens the range here but not
    // there.
    add.slider("m_paintScale", B.m_paintScale, 10);
    add.slider("_paintTypeRate", B._paintTypeRate, 10);
    add.slider("m_drawWidthStart", B.m_drawWidthStart, 1);
    add.slider("m_drawWidth", B.m_drawWidth, 1);
    add.button("saveDraw");
}

void BrushMenus::addShapeRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const data_info& B = engine.m_info;
    add.button("m_shapePressureType");
    if (add.dev()) {
        add.slider("shapeRotate", B.m_shapeRotate, 1);
        add.slider("shapeScale", B.m_shapeScale, 5);
    }
    add.slider("m_drawWidthStart", B.m_drawWidthStart, 1);
    add.slider("m_drawWidth", B.m_drawWidth, 1);
}

void BrushMenus::addGrainRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const data_info& B = engine.m_info;
    add.button("m_grainPressureType");
    if (add.dev()) add.slider("grainRotate", B.m_grainRotate, 1);
    add.slider("grainScale", B.m_grainScale, 10);
    // The title is Chinese for "scaling type"; the extended page adds the same id without a title.
    add.button("grainType", "缩放类型");
    add.slider("grainLight", B.m_grainLight, 1);
}

void BrushMenus::addPaintRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const data_info& B = engine.m_info;
    add.button("m_paintPressureType");
    add.slider("paintRotate", B.m_paintRotate, 1);
    add.slider("m_paintScale", B.m_paintScale, 20);
    add.slider("sideRate", B.sideRate, 1);
    add.slider("p", B.p, 1);
    // The value may come from the selected paint rather than the brush, as takeDiluteRateFromPaint
    // overwrites the brush's rate with the preset's.
    if (engine.m_canvasType != 2) add.slider("diluteRate", B.diluteRate, 1);
    // Three rows share the title "Paint Type" under different ids: "type" here, "_paintType" on
    // the mixing page and "render" in the brush menu. Tell them apart by id.
    add.button("type", "Paint Type");
}

void BrushMenus::addMixingRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const data_info& B = engine.m_info;
    add.slider("blendRate", B.y, 0.5f);
    add.slider("rate_a", B.m_rate_a, 1);
    if (add.dev()) add.slider("rate_b", B.m_rate_b, 1);
    add.slider("rate_width", B.m_rate_width, 0.5f);
    add.button("_paintType", "Paint Type");
    add.slider("thicknessRate", B.thicknessRate, 1.5f);
    add.slider("_paintTypeRate", B._paintTypeRate, 10);
}

// [SECTION] System, layer and light pages --------------------------------------------------------

void BrushMenus::addSystemRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const SysInfo& S = engine.m_sysInfo;
    if (add.dev()) add.button("size_button");
    add.button("newCanvas");
    // The id stays "draw_system", but the object is named "Engine", the name under which
    // rowCaption knows this row.
    add.button("draw_system", "Engine", "", "Engine");
    add.button("save");
    add.button("save_as", "", "", "save as");
    add.button("listDraw");
    add.button("light_ui");
    add.slider("pressure_scale", S.pressure_scale, 6);
    add.slider("pressure_start", S.pressure_start, 0.5f);
    add.button("drawToolsType", "Input Type");
    add.button("saveToPNG");
    // The relief export: the painting with its height and normal maps beside it.
    add.button("saveReliefPNG");
    // The object name is the localised text, so it changes with the interface language and a fixed
    // name will not find this row in each of them.
    add.button("loadFromPNG", "", "", getString("loadFromPNG"));
    add.button("web");
    add.button("clear_button", "", "", "clear");
    add.button("exit_button", "", "", "exit");
    add.button("reset");
}

void BrushMenus::addLayerRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    add.button("add_layer");
    if (add.dev()) add.slider("layer_a", engine.m_sysInfo.pressure_scale, 1);
    add.button("layer_type", "Type");
    add.button("clear_layer");
    add.button("drop_layer");
}

void BrushMenus::addLightRows(draw_ui& page, bufferTemp& engine) {
    RowAdder add{page, engine};
    const SysInfo& S = engine.m_sysInfo;
    // Shown when the scene has no object "light" or that object has no Light component, so the row
    // still appears, in the middle of its range.
    float intensity = 1;
    if (platform::SceneObject* light = engine.scene().find("light"))
        if (auto* l = light->getComponent<platform::Light>()) intensity = l->intensity;
    add.slider("paperScale", engine.m_paper_scale, 2);
    add.slider("light", intensity, 2);
    add.button("autoLight_button", "auto light", "", "auto light");
    // Maps an angle of -30 to 30 onto 0 to 1, with 0 in the middle: 15 / 60 + 0.5 = 0.75. The
    // inverse is (v - 0.5) * 60, so a change to the span here must be matched where the slider's
    // value is turned back into an angle.
    add.slider("light_button", S.light_x / 60 + 0.5f, 1);
    add.slider("light_button_y", S.light_y / 60 + 0.5f, 1);
    // Smoothness is read from the engine itself, unlike the rows after it, which read the settings
    // record.
    add.slider("m_smoothess", engine.m_smoothess, 1);
    add.slider("_metallic", S._metallic, 1);
    add.slider("_ambient_occlusion", S._ambient_occlusion, 1);
    add.slider("_paper_grain_scale", S._paper_grain_scale, 1);
    add.slider("_map_scale", S._map_scale, 1);
    // The row id and the field differ: "_paper_ambient" shows the setting _map_ambient.
    add.slider("_paper_ambient", S._map_ambient, 1);
}

}  // namespace gesso
