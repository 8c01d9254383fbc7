// onButton: every button, row, shortcut and internal request ends here as a command string.

#include "canvas/buffer_temp.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

// Commands the input cool-down never holds back.
bool passesCoolDown(const std::string& c) {
    return c == "draw_temp" || c == "show_image" || c == "listDraw" || c == "showDraw" || c == "saveDraw" ||
           c == "saveSystemInfo" || c == "add_layer";
}

}  // namespace

void bufferTemp::onButton(const std::string& command) {
    if (onDialogCommand(command)) return;
    if (m_button_t >= 2 && !passesCoolDown(command)) return;
    m_button_t = 150;
    if (command != "color") platform::logDebug("onButton: ", command);

    if (command == "reset_") {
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
    } else if (command == "clear_button" || command == "exit_button") {
        clearSheetAndAutosave();
        if (command == "exit_button")
            if (platform::Engine* engine = platform::currentEngine()) engine->requestQuit();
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
    } else if (command == "draw_temp") {
        relist_ui();
    } else if (command == "color") {
        toggleColourPlane();
    } else if (command == "colors_button") {
        swapColourPanels();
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

}  // namespace gesso
