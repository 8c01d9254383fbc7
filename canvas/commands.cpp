// onButton: every button, row, shortcut and internal request ends here as a command string.
//
// [SECTION] The dispatcher
// [SECTION] Brush record commands
// [SECTION] Brush textures
// [SECTION] Tools
// [SECTION] Menus and pages
// [SECTION] Surface level and reset
// [SECTION] Files, import folder and the web note
// [SECTION] Slider handlers (OnColor_)

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "canvas/material_modes.h"
#include "canvas/settings_menus.h"
#include "platform/codecs/image_decoder.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/render/light.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"
#include "platform/system/host_activity.h"
#include "platform/system/runtime_platform.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

// Commands the input cool-down never holds back.
bool passesCoolDown(const std::string& c) {
    return c == "draw_temp" || c == "show_image" || c == "listDraw" || c == "showDraw" || c == "saveDraw" ||
           c == "saveSystemInfo" || c == "add_layer";
}

// A field that cycles 0..n: the next value, or 0 past n.
int cycled(int value, int n) { return value + 1 > n ? 0 : value + 1; }

// The brush record commands that step one mode of the brush, each with its range and whether
// the captions are refreshed before the brush is stored ("type", "blend") or after it.
struct BrushModeCommand {
    int data_info::*field;
    int last;
    bufferTemp::BrushRefresh refresh;
    bool storesBrush;
};

const std::map<std::string, BrushModeCommand, std::less<>>& brushModeCommands() {
    using R = bufferTemp::BrushRefresh;
    static const std::map<std::string, BrushModeCommand, std::less<>> table = {
        {"blendType", {&data_info::m_blendType, 1, R::After, true}},
        {"render", {&data_info::m_renderType, 1, R::After, true}},
        {"m_shapePressureType", {&data_info::m_shapePressureType, 2, R::After, true}},
        {"m_grainPressureType", {&data_info::m_grainPressureType, 4, R::After, true}},
        {"m_paintPressureType", {&data_info::m_paintPressureType, 2, R::After, true}},
        {"shape", {&data_info::m_shapeType, 1, R::None, true}},
        {"grain", {&data_info::m_backButton, 1, R::None, true}},
        {"type", {&data_info::m_paintType, 6, R::Before, true}},
        {"blend", {&data_info::m_layerRenderType, 1, R::Before, true}},
        {"grainType", {&data_info::m_grainType, 1, R::After, false}},
        {"_paintType", {&data_info::_paintType, 2, R::After, false}},
        {"resetColor_button", {&data_info::reset_color, 1, R::After, false}},
    };
    return table;
}

// The commands that open a settings page, and the page each one opens.
bool isMenuCommand(const std::string& c) {
    return c == "listDraw" || c == "listDraw_pro" || c == "sys" || c == "layer_config" || c == "light_ui" ||
           c == "shape_button_info" || c == "grain_button_info" || c == "paint_button_info" || c == "blendType_info";
}

}  // namespace

std::string menuPageName(const std::string& command) {
    if (command == "listDraw" || command == "listDraw_pro") return "Image_ui_list_button";
    if (command == "sys") return "ui_system_show";
    if (command == "layer_config") return "ui_layer_show";
    if (command == "light_ui") return "ui_light_view";
    if (command == "blendType_info") return "Image_ui_blendType_info";
    if (command.ends_with("_button_info")) return "Image_ui_" + command;
    return {};
}

// [SECTION] The dispatcher -------------------------------------------------------------------

void bufferTemp::onButton(const std::string& command) {
    if (onDialogCommand(command)) return;
    if (m_button_t >= 2 && !passesCoolDown(command)) return;
    m_button_t = 150;
    if (command != "color") platform::logDebug("onButton: ", command);

    if (const auto mode = brushModeCommands().find(command); mode != brushModeCommands().end()) {
        stepBrushMode(mode->second.field, mode->second.last, mode->second.refresh, mode->second.storesBrush);
    } else if (command == "tools") {
        const int t = m_info.m_toolsType;
        m_info.m_toolsType = t == kPaintTool ? kSmudgeTool : t == kSmudgeTool ? kEraserTool : kPaintTool;
        onButton("show_image");
    } else if (command == "shape_button" || command == "grain_button" || command == "paint_button") {
        nextBrushTexture(command);
    } else if (command == "draw" || command == "daub" || command == "e" || command == "draw_temp") {
        selectTool(command);
    } else if (isMenuCommand(command)) {
        openMenu(command);
    } else if (command == "size_button") {
        nextSurfaceLevel();
    } else if (command == "reset") {
        runResetCommand();
        if (m_target) config_scale(m_target->transform().localScale());
        onButton("saveSystemInfo");
        reDraw(0);
        relist_ui();
    } else if (command == "loadFromPNG") {
        showImportFolder();
    } else if (command == "web") {
        showWebNote();
    } else if (command == "reset_") {
        runResetCommand();
    } else if (command == "saveSystemInfo") {
        saveSystemInfo();
    } else if (command == "add_layer") {
        addLayer();
    } else if (command.starts_with("layer:")) {
        selectLayer(command);
    } else if (command.starts_with("clear_layer")) {
        clearLayer();
    } else if (command.starts_with("drop_layer")) {
        dropLayer();
    } else if (command == "humidity_left") {
        humidity(-0.07f);
    } else if (command == "humidity_right") {
        humidity(0.07f);
    } else if (command == "back") {
        undo();
    } else if (command == "next") {
        redo();
    } else if (command == "updateLayer") {
        updateLayer();
    } else if (command == "newCanvas") {
        showNewSheetDialog();
    } else if (command == "paper_a") {
        newSheetFromDialog();
    } else if (command == "hide") {
        if (m_ui) m_ui->setActive(false);
    } else if (command == "paperMat_button") {
        onPaperMat();
        onButton("saveSystemInfo");
        relist_ui();
    } else if (command == "light_button" || command == "light_button_y" || command == "autoLight_button") {
        onLightCommand(command);
    } else if (command == "save") {
        startTask(OnShow(1));
    } else if (command == "save_as") {
        m_filePath.clear();
        startTask(OnShow(1));
    } else if (command == "saveToPNG") {
        startTask(OnShow(0));
    } else if (command == "saveReliefPNG") {
        startTask(exportPng(true));
    } else if (command == "load") {
        loadArtwork();
    } else if (command == "paper_screen") {
        resumeAutosave();
    } else if (command == "exit_button" && hasUnsavedStrokes()) {
        // Exit clears the sheet and its autosave only when an artwork file holds the painting;
        // unsaved strokes stay in the autosave, which the next start offers back.
        startTask(exitKeepingUnsavedWork());
    } else if (command == "clear_button" || command == "exit_button") {
        clearSheetAndAutosave();
        if (command == "exit_button")
            if (platform::Engine* engine = platform::currentEngine()) engine->requestQuit();
    } else if (command == "showScene" || command == "showScene_") {
        // The presentation set comes over the painting; its controller takes it from there. The
        // corner button "showScene_" sends its own name, the toolbar's button the command.
        scene().loadSceneAdditive("scene0");
    } else if (command == "showImage") {
        startTask(onShowLib());
    } else if (command == "saveDraw") {
        saveBrushCopy();
    } else if (command == "show_image") {
        saveBrushInPlace();
    } else if (command == "paper_b") {
        newSheetOfSize(600, 1000);
    } else if (command == "paper_c") {
        newSheetOfSize(2000, 1050);
    } else if (command == "paper_d") {
        newSheetOfSize(4000, 2500);
    } else if (command == "drawToolsType") {
        cycleInputType();
    } else if (command == "paintButton") {
        nextPaint();
    } else if (command == "drawType") {
        pressure_type = pressure_type == 0 ? 1 : 0;
        platform::logDebug("pressure_type ", pressure_type);
        relist_ui();
    } else if (command == "draw_system") {
        gpu_draw = gpu_draw == 0 ? 1 : 0;
        relist_ui();
    } else if (command == "color") {
        toggleColourPlane();
    } else if (command == "colors_button") {
        swapColourPanels();
    } else if (command == "hide_interface") {
        toggleInterface();
    } else if (command == "picker" || command == "picker_image") {
        m_act = command == "picker" ? 1 : 2;
        relist_ui();
    } else if (command == "colorShow") {
    } else {
        platform::logDebug("onButton: no command ", command);
    }
}

void bufferTemp::resumeAutosave() {
    const std::string autosave = platform::persistentDataPath() + "/lib/_save.img";
    if (platform::fileExists(autosave)) {
        platform::logDebug("load _save.img");
        m_filePath = autosave;
        m_button_t = 0;
        // Whatever the load did, the painting goes on under its own name, never the autosave's.
        (void)loadArtwork();
        m_filePath = m_sysInfo.m_filePath;
    }
    onLoadDraw("data:draw0");
    reDraw(0);
    if (m_ui) m_ui->setActive(false);
}

void bufferTemp::clearSheetAndAutosave() {
    const std::string lib = platform::persistentDataPath() + "/lib/";
    for (const char* name : {"_save.img", "_save.temp"})
        if (platform::Status removed = platform::deleteFile(lib + name); !removed)
            platform::logWarning(removed.message());
    onPaperMat_f(0);
}

void bufferTemp::nextPaint() {
    if (m_paintList.empty()) return;
    paint_id = paint_id + 1 >= static_cast<int>(m_paintList.size()) ? 0 : paint_id + 1;
    const PaintInfo& paint = m_paintList[static_cast<std::size_t>(paint_id)];
    showText(getString("Paint") + ": " + getString(paint.id));
    m_info.diluteRate = paint.diluteRate;
    m_info.sideRate = 0.7f;
    pushKernelBrushValues();
    m_button_t = 10;
}

void bufferTemp::runResetCommand() {
    platform::Scene& s = scene();
    for (platform::SceneObject* o : {s.find("mapCon"), m_target}) {
        if (!o) continue;
        platform::Vec3 p = o->transform().position();
        o->transform().setPosition(o == m_target ? platform::Vec3{0, 0, p.z} : platform::Vec3{0, 0, 0});
        o->transform().setLocalScale({1, 1, 1});
        o->transform().setEulerAngles({0, 0, 0});
    }
    fitView();
    SysInfo& info = m_sysInfo;
    applyResetValues(info, m_canvasType);
    m_smoothess = info.m_smoothess;
    if (m_paper_mat) {
        m_paper_mat->setFloat("_ambient_occlusion", 1.0f);
        m_paper_mat->setFloat("_paper_grain_scale", info._paper_grain_scale);
        m_paper_mat->setFloat("_map_scale", info._map_scale);
        m_paper_mat->setFloat("_paper_ambient", info._map_ambient);
        m_paper_mat->setFloat("_smoothess", info.m_smoothess);
        m_paper_mat->setFloat("_metallic", info._metallic);
        m_paper_mat->setColor("_paper_color", _paper_color);
    }
    // A preview canvas shares the scene's light with the main canvas and must leave it as it is.
    if (draw_image == 0) {
        aimLight();
        s.setAmbientColor({1, 1, 1, 1});
    }
}

void bufferTemp::aimLight() {
    if (!_light) _light = scene().find("light");
    if (!_light) return;
    _light->transform().setEulerAngles({m_light_con_pos.x + m_light_pos.x + m_sysInfo.light_x,
                                        m_light_con_pos.y + m_light_pos.y + m_sysInfo.light_y, 0});
    if (auto* l = _light->getComponent<platform::Light>()) l->intensity = 1.0f;
}

// [SECTION] Brush record commands ------------------------------------------------------------

void bufferTemp::stepBrushMode(int data_info::*field, int last, BrushRefresh refresh, bool storesBrush) {
    m_info.*field = cycled(m_info.*field, last);
    if (refresh == BrushRefresh::Before) relist_ui();
    if (storesBrush) onButton("show_image");
    if (refresh == BrushRefresh::After) relist_ui();
}

// [SECTION] Brush textures -------------------------------------------------------------------

const std::vector<std::string>& bufferTemp::brushTextureNames(const std::string& set) {
    // The sets are fixed resources: listed (and decoded) once, then only their names are kept.
    static std::map<std::string, std::vector<std::string>> listed;
    auto it = listed.find(set);
    if (it == listed.end()) {
        std::vector<std::string> names;
        if (auto folder = platform::loadResourceImageFolder(set))
            for (const platform::NamedImage& image : *folder) names.push_back(image.name);
        else
            platform::logDebug("brush textures ", set, ": ", folder.message());
        it = listed.emplace(set, std::move(names)).first;
    }
    return it->second;
}

std::string bufferTemp::nextTextureName(const std::vector<std::string>& names, const std::string& current) {
    if (names.empty()) return {};
    const auto at = std::find(names.begin(), names.end(), current);
    if (at == names.end() || at + 1 == names.end()) return names.front();
    return *(at + 1);
}

void bufferTemp::nextBrushTexture(const std::string& command) {
    // Paint-stroke textures come from the grain set.
    const std::vector<std::string>& names = brushTextureNames(command == "shape_button" ? "shape" : "grain");
    if (names.empty()) return;
    std::string& name = command == "shape_button"   ? m_info.m_shapeName
                        : command == "grain_button" ? m_info.m_grainName
                                                    : m_info.m_paintName;
    name = nextTextureName(names, name);
    // The loader checks a shape's corner and converts a light-cornered one (fill mode 15), as it
    // does for a preset's textures.
    loadBrushTextures();
    pushKernelTextures();
    relist_ui();
    onButton("show_image");
}

// [SECTION] Tools ----------------------------------------------------------------------------

void bufferTemp::selectTool(const std::string& command) {
    if (command != "draw_temp" && command == m_button_str) onButton("showDraw");
    const int tool = command == "daub" ? kSmudgeTool : command == "e" ? kEraserTool : kPaintTool;
    if (command != "draw_temp") {
        const std::string& path = command == "daub" ? m_sysInfo.m_daubPath
                                  : command == "e"  ? m_sysInfo.m_eraserPath
                                                    : m_sysInfo.m_drawPath;
        // Choosing a tool ends a pick that was asked for and not made.
        m_act = 0;
        if (!path.empty()) onLoadDraw(path);
    }
    m_info.m_toolsType = tool;
    toolsType = tool;
    m_button_str = command;
    // The layout marks the tool's entry in both toolbars from the brush's tool.
    relist_ui();
}

// [SECTION] Menus and pages ------------------------------------------------------------------

void bufferTemp::openMenu(const std::string& command) {
    platform::Scene& s = scene();
    auto close = [&](const char* page) {
        if (platform::SceneObject* open = s.find(page)) s.destroy(open);
    };
    if (command == "sys")
        if (platform::SceneObject* layers = s.find("layer_button"))
            if (RowReceiver* menu = layers->getComponent<RowReceiver>()) menu->onButton("clear_menu");
    if (command == "listDraw" && m_editor) debug_t = 1;
    const std::string page = menuPageName(command);
    if (!s.find(page))
        if (SettingsMenus* menus = object().getComponent<SettingsMenus>()) menus->buildMenu(*this, command);
    if (command == "listDraw" || command == "listDraw_pro" || command == "light_ui") close("ui_system_show");
    relist_ui();
}

// [SECTION] Surface level and reset ----------------------------------------------------------

void bufferTemp::nextSurfaceLevel() {
    m_sysInfo.m_mapLevel = cycled(m_sysInfo.m_mapLevel, 3);
    m_mapLevel = m_sysInfo.m_mapLevel;
    if (SettingsMenus* menus = object().getComponent<SettingsMenus>())
        menus->setRowCaption(*this, "size_button", getString("Level") + std::to_string(m_mapLevel));
    rebuildSurface();
    relist_ui();
}

// [SECTION] Files, import folder and the web note --------------------------------------------

void bufferTemp::showImportFolder() {
    const platform::RuntimePlatform where = platform::runtimePlatform();
    if (where == platform::RuntimePlatform::Android) {
        platform::callHostMethod("getImage");
        return;
    }
    // Every other platform imports what is put into the artwork folder; the folder is made so
    // that the painter can drop files into it straight away.
    const std::string folder = artworkFolder();
    if (platform::Status made = platform::createFolder(folder); !made) platform::logWarning(made.message());
    const std::string note = getString("把PNG或者JPG格式的文件放入这个文件夹即可导入: ") + folder;
    if (platform::isMac(where))
        showText(note, "noteText_show");
    else
        showText(note);
}

void bufferTemp::showWebNote() {
    showText(getString("web_note"));
    if (platform::isWindows(platform::runtimePlatform())) return;
    if (SettingsMenus* menus = object().getComponent<SettingsMenus>()) menus->showWebPage(*this);
}

platform::Task bufferTemp::exitKeepingUnsavedWork() {
    if (hasUnwrittenStrokes()) {
        platform::TaskHandle saved = startTask(OnShow(2));
        co_await saved;
    }
    if (platform::Engine* engine = platform::currentEngine()) engine->requestQuit();
}

// [SECTION] Slider handlers (OnColor_) -------------------------------------------------------

void bufferTemp::OnColor_houdu(float v) { m_heightMapRate = v; }

void bufferTemp::OnColor_blend(float v) { m_info.y = v; }

void bufferTemp::OnColor_light(float v) {
    if (!_light) _light = scene().find("light");
    if (_light)
        if (auto* l = _light->getComponent<platform::Light>()) l->intensity = v;
    reDraw(0);
    onButton("saveSystemInfo");
}

void bufferTemp::OnColor_spend(float v) { m_info.x = v; }

void bufferTemp::OnColor_size(float v) {
    // The size in pixels is taken whole after scaling: the factor itself runs in fractions.
    m_info.size = integerPart((m_info.m_drawWidthStart + m_info.m_drawWidth * v) * 200);
}

void bufferTemp::OnColor_grain_scale(float v) { m_info.m_shapeScale = v; }

void bufferTemp::OnColor_grain_light(float v) { m_info.m_grainLight = v; }

}  // namespace gesso
