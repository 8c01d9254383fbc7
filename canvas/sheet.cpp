// The sheet: the targets of a sheet, a new sheet (newSheet, onSetPaper), clearing it
// (onPaperMat_f), the paper material, the light, and the sheet size commands.
//
// Index of this file:
//   [SECTION] Sheet targets
//   [SECTION] New sheet
//   [SECTION] Paper material
//   [SECTION] Light
//   [SECTION] Sheet size commands

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/engine.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_field_element.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "ui/strings/english.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::RenderTarget;

// [SECTION] Sheet targets ------------------------------------------------------------------

bool bufferTemp::SheetTargets::complete() const {
    for (const auto* t : {&tempBuffer, &tempBufferHeight, &colorBuffer, &m_colorBuffer, &texture, &texture_t, &tex_t,
                          &layer, &buffer_layer, &m_paperInfo, &m_paperInfo_t, &m_paperInfo_copy, &m_paperInfo_bak})
        if (!*t) return false;
    return texCopy != nullptr;
}

namespace {

// A target of makeSheetTargets, or nullptr once the tests' allocation limit is spent.
std::shared_ptr<RenderTarget> sheetTarget(int width, int height, bool randomWrite) {
    if (bufferTemp::s_sheetTargetsLeft == 0) {
        platform::logError("render target ", width, " x ", height, ": no memory (test limit)");
        return nullptr;
    }
    if (bufferTemp::s_sheetTargetsLeft > 0) --bufferTemp::s_sheetTargetsLeft;
    return bufferTemp::makeTarget(width, height, randomWrite);
}

std::shared_ptr<platform::CpuImage> sheetImage(int width, int height) {
    auto image = platform::CpuImage::create(width, height);
    if (!image) {
        platform::logError("canvas image ", width, " x ", height, ": ", image.message());
        return nullptr;
    }
    return *image;
}

}  // namespace

bufferTemp::SheetTargets bufferTemp::makeSheetTargets(int w, int h) {
    SheetTargets t;
    t.texCopy = sheetImage(240, 240);
    t.tempBufferHeight = sheetTarget(w, h, true);
    t.colorBuffer = sheetTarget(240, 240, true);
    t.m_colorBuffer = sheetTarget(240, 240, false);
    t.texture = sheetTarget(w, h, true);
    t.texture_t = sheetTarget(w, h, true);
    t.tex_t = sheetTarget(w, h, false);
    t.layer = sheetTarget(w, h, true);
    t.buffer_layer = sheetTarget(w, h, false);
    // The stroke colour (blank between strokes) and the scratch of the drying spread and of a
    // recomposite of several passes share one target: the scratch passes leave it blank again,
    // and while a stroke holds paint there they take a target made for them. The overlap
    // merge's source is never read.
    t.tempBuffer = s_sharedScratchTargets ? t.buffer_layer : sheetTarget(w, h, false);
    t.m_paperInfo = sheetTarget(w, h, true);
    t.m_paperInfo_t = sheetTarget(w, h, true);
    // The info of a segment's region: the dab renderer makes it of the region's size.
    t.m_paperInfo_copy = sheetTarget(240, 240, false);
    t.m_paperInfo_bak = sheetTarget(w, h, true);
    return t;
}

void bufferTemp::useSheetTargets(SheetTargets&& made) {
    m_uploadStaging.reset();
    texCopy = std::move(made.texCopy);
    tempBuffer = std::move(made.tempBuffer);
    tempBufferHeight = std::move(made.tempBufferHeight);
    colorBuffer = std::move(made.colorBuffer);
    m_colorBuffer = std::move(made.m_colorBuffer);
    texture = std::move(made.texture);
    texture_t = std::move(made.texture_t);
    tex_t = std::move(made.tex_t);
    layer = std::move(made.layer);
    buffer_layer = std::move(made.buffer_layer);
    m_paperInfo = std::move(made.m_paperInfo);
    m_paperInfo_t = std::move(made.m_paperInfo_t);
    m_paperInfo_copy = std::move(made.m_paperInfo_copy);
    m_paperInfo_bak = std::move(made.m_paperInfo_bak);
    // The work-region scratch targets follow the first segment's size.
    _rt.assign(4, nullptr);
    _mrt.assign(4, nullptr);
}

// [SECTION] New sheet ----------------------------------------------------------------------

bool bufferTemp::onSetPaper(const std::string& /*unused*/) { return newSheet(m_width, m_height); }

bool bufferTemp::newSheet(int width, int height, std::string_view noteTitle) {
    std::optional<NewSheet> made = makeNewSheet(width, height, noteTitle);
    if (!made) return false;
    replaceSheet(std::move(*made));
    return true;
}

std::optional<bufferTemp::NewSheet> bufferTemp::makeNewSheet(int width, int height, std::string_view noteTitle) {
    NewSheet made{makeSheetTargets(width, height), std::make_shared<DrawLayer>(), nullptr, width, height};
    // The first layer is blank: it gets its targets with the first paint.
    if (!s_storageOnDemand) {
        made.firstLayer->layer = sheetTarget(width, height, true);
        made.firstLayer->data = sheetTarget(width, height, true);
        made.firstLayer->info = sheetTarget(width, height, true);
    }
    made.heightScratch = sheetTarget(240, 240, false);
    const DrawLayer& first = *made.firstLayer;
    if (made.targets.complete() && (s_storageOnDemand || first.hasStorage()) && made.heightScratch) return made;
    platform::logError("new sheet ", width, " x ", height, ": no memory for its targets; the painting stays as it is");
    showText(getString(noteTitle) + ": " + std::to_string(width) + " x " + std::to_string(height) + ": " +
             getString("reason_memory"));
    return std::nullopt;
}

void bufferTemp::replaceSheet(NewSheet&& made) {
    const int w0 = made.width, h0 = made.height;
    m_width = w0;
    m_height = h0;
    m_paper_scale = 1;
    useSheetTargets(std::move(made.targets));
    texCopyHeight = std::move(made.heightScratch);

    // The first contents: the paper colour image on the canvas object, the materials of the sheet.
    const platform::ScreenInfo& screen = platform::screen();
    ui_scale =
        screen.width < screen.height ? static_cast<float>(screen.width) / 700 : static_cast<float>(screen.width) / 1080;
    if (mat_a && texture) platform::copyTexture(*mat_a, *texture);
    m_info.reset_color = 1;
    if (m_target)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>(); r && r->material())
            r->material()->setTexture("_MainTex", texture);
    findKernels();
    freshSheetMaterials();
    firstSheetContents();

    // The paper material shows the new targets at the sheet's size.
    if (m_paper_mat) {
        m_paper_mat->setTexture("_Texture2D", texture);
        m_paper_mat->setTexture("_paint", m_paperInfo);
        m_paper_mat->setTexture("_tex", gpu_draw == 1 ? texture_t : tex_t);
        m_paper_mat->setFloat("_paper_uv_x", static_cast<float>(w0) / 1000);
        m_paper_mat->setFloat("_paper_uv_y", static_cast<float>(h0) / 1000);
        m_paper_mat->setFloat("_paper_offset_x", 0);
        m_paper_mat->setFloat("_paper_offset_y", 0);
    }
    draw_r = 0;
    pressure = 0;
    if (m_layerMat) {
        m_layerMat->setFloat("light_x", 30);
        m_layerMat->setFloat("light_y", 30);
    }

    // The history and the layers go; the first layer of the new sheet comes.
    for (const auto& l : m_layerList)
        if (l->ui) scene().destroy(l->ui);
    m_layerList.clear();
    m_layerInfoList.clear();
    m_layerListItem.clear();
    m_layerPosList.clear();
    layer_index = 0;
    pushLayer(made.firstLayer);

    // The surface of the sheet's shape at the first level, the brush size limit of its size.
    m_filePath.clear();
    m_strokesInFile = m_strokesInAutosave = m_strokesEnded;
    m_draw_size = drawSizeFor(w0, h0);
    sceneType = 1;
    if (m_layerMat) m_layerMat->setVector("uv", {1, 1, 0, 0});
    m_sysInfo.m_mapLevel = 0;
    removeOwnSurface();
    setSceneForLevel(m_sysInfo.m_mapLevel);

    // A blank sheet, the brush loaded again.
    layer_id = 0;
    onPaperMat_f(0);
    onLoadDraw(m_drawPath);
}

void bufferTemp::removeOwnSurface() {
    // A preview canvas showing at the same time has tiles of the same name under its own object.
    // A canvas without an object of its own builds its tiles at the scene's root (setScene).
    std::vector<platform::SceneObject*> tiles;
    if (m_target) {
        for (platform::Transform* child : m_target->transform().children())
            if (child->object().name() == "mapShow" && tiles.size() < 500) tiles.push_back(&child->object());
    } else {
        for (const auto& object : scene().objects())
            if (object->name() == "mapShow" && !object->transform().parent() && tiles.size() < 500)
                tiles.push_back(object.get());
    }
    for (platform::SceneObject* tile : tiles) {
        tile->setName("old");
        scene().destroy(tile);
    }
    if (platform::SceneObject* map = scene().find("map")) {
        map->transform().setPosition({0, 0, 0.5f});
        map->transform().setEulerAngles({0, 0, 0});
        map->transform().setLocalScale({1, 1, 1});
    }
}

void bufferTemp::onPaperMat_f(int /*unused*/) {
    for (RenderTarget* t :
         {tempBuffer.get(), tempBufferHeight.get(), layer.get(), texture.get(), texture_t.get(), tex_t.get()})
        fillTarget(t, kBlankColour);
    if (m_paper_mat) m_paper_mat->setColor("_paper_color", _paper_color);
    fillTarget(buffer_layer.get(), kBlankColour);
    fillTarget(texCopyHeight.get(), kBlankColour);
    if (texCopy && texCopyHeight) platform::copyTexture(*texCopyHeight, *texCopy);
    if (draw_image != 0) m_color = {0.76f, 0.76f, 0.76f, 1};
    fillTarget(colorBuffer.get(), m_color);
    fillTarget(m_colorBuffer.get(), m_color);
    fillTarget(m_paperInfo_copy.get(), kBlankInfo);
    fillTarget(m_paperInfo.get(), kBlankInfo);
    fillTarget(m_paperInfo_bak.get(), kBlankColour);
    fillTarget(m_paperInfo_t.get(), kBlankHeight);
    m_filePath.clear();
    for (const auto& l : m_layerList) {
        fillTarget(l->layer.get(), kBlankColour);
        fillTarget(l->data.get(), kBlankHeight);
        fillTarget(l->info.get(), kBlankInfo);
    }
    reDraw(0);
    if (draw_image == 0) startTask(clear());
}

// [SECTION] Paper material -----------------------------------------------------------------

void bufferTemp::pushPaperTextures() {
    if (!m_paper_mat) return;
    m_paper_mat->setTexture("_MainTex", texture);
    m_paper_mat->setTexture("_Texture2D", texture);
    m_paper_mat->setTexture("_tex", gpu_draw == 1 ? texture_t : tex_t);
    m_paper_mat->setTexture("_paint", m_paperInfo);
    pushPaperPlacement(m_paper_mat.get());
}

void bufferTemp::onPaperMat() {
    // The paper material of the canvas type.
    if (m_canvasType == 2 && m_map_material_a) {
        m_paper_mat = m_map_material_a;
        m_sysInfo.paper_type = 0;
    } else if (m_map_material_b) {
        m_paper_mat = m_map_material_b;
        m_sysInfo.paper_type = 1;
    }
    sceneType = 1;
    // The surface built again with it, the paper values on it, its relief for the zoom.
    pushPaperTextures();
    rebuildSurface();
    pushPaperSettings();
    if (m_target) config_scale(m_target->transform().lossyScale());
    pushPaperTextures();
    reDraw(0);
}

void bufferTemp::onPaperMat_smoothess(float v) {
    if (m_paper_mat) m_paper_mat->setFloat("_smoothess", v);
    m_smoothess = v;
    m_sysInfo.m_smoothess = v;
    reDraw(0);
    onButton("saveSystemInfo");
}

void bufferTemp::onPaperMat_metallic(float v) {
    if (m_paper_mat) m_paper_mat->setFloat("_metallic", v);
    m_sysInfo._metallic = v;
    reDraw(0);
    onButton("saveSystemInfo");
}

void bufferTemp::onPaper_smoothess(float v) {
    if (m_paper_mat) m_paper_mat->setFloat("_smoothess", v);
}

void bufferTemp::onDiluteRate(float v) { m_info.diluteRate = v; }

void bufferTemp::onPaperRow(const std::string& row, float v) {
    if (row == "_ambient_occlusion")
        m_sysInfo._ambient_occlusion = v;
    else if (row == "_paper_grain_scale")
        m_sysInfo._paper_grain_scale = v;
    else if (row == "_map_scale")
        m_sysInfo._map_scale = v;
    else if (row == "_paper_ambient")
        m_sysInfo._map_ambient = v;
    else if (row == "paperScale")
        m_paper_scale = v;
    else
        return;
    if (m_paper_mat && row != "paperScale") m_paper_mat->setFloat(row, v);
    reDraw(0);
    onButton("saveSystemInfo");
}

// [SECTION] Light ----------------------------------------------------------------------------

void bufferTemp::applyLight(bool manualOnly) {
    if (!_light) _light = scene().find("light");
    if (!_light) return;
    const bool automatic = !manualOnly && m_sysInfo.light_auto == 1 && platform::input().gyroPresent();
    if (automatic) {
        gyroscopeLight();
        return;
    }
    _light->transform().setEulerAngles(
        {m_light_con_pos.x + m_sysInfo.light_x, m_light_con_pos.y + m_sysInfo.light_y, m_light_con_pos.z});
}

void bufferTemp::onLightCommand(const std::string& command) {
    auto step = [](float& angle) {
        angle += 1;
        if (angle > 60) angle = -30;
    };
    if (command == "light_button") step(m_sysInfo.light_x);
    if (command == "light_button_y") step(m_sysInfo.light_y);
    if (command == "autoLight_button") m_sysInfo.light_auto = m_sysInfo.light_auto == 1 ? 0 : 1;
    applyLight(false);
    onButton("saveSystemInfo");
    relist_ui();
}

void bufferTemp::onLightRow(const std::string& row, float v) {
    if (row == "light") {
        if (!_light) _light = scene().find("light");
        if (_light)
            if (auto* l = _light->getComponent<platform::Light>()) l->intensity = v;
        reDraw(0);
    } else {
        (row == "light_button" ? m_sysInfo.light_x : m_sysInfo.light_y) = (v - 0.5f) * 30;
        applyLight(true);
    }
    onButton("saveSystemInfo");
}

// [SECTION] Sheet size commands -------------------------------------------------------------

namespace {

platform::TextFieldElement* sizeField(const char* name) {
    platform::Overlay* overlay = platform::currentOverlay();
    return overlay ? dynamic_cast<platform::TextFieldElement*>(overlay->find(name)) : nullptr;
}

// Parses a whole number as the dialog's fields hold it; 0 when it is none.
int parseSize(const std::string& text) {
    std::size_t used = 0;
    try {
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < INT_MIN || v > INT_MAX) return 0;
        return static_cast<int>(v);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::string bufferTemp::sheetSizeProblem(int width, int height, Wording wording) {
    const auto say = [wording](std::string_view key) {
        return wording == Wording::Log ? english::getString(key) : getString(key);
    };
    if (width <= 0 || height <= 0) return say("sheet_size_whole");
    const int side = std::min(platform::gpu::maxTextureSide(), kMaxSheetSide);
    if (width > side || height > side)
        return say("sheet_side_limit") + " " + std::to_string(side) + " " + say("pixels");
    if (static_cast<long long>(width) * height > kMaxSheetPixels)
        return say("sheet_pixel_limit") + " " + std::to_string(kMaxSheetPixels) + " " + say("pixels");
    return {};
}

void bufferTemp::showNewSheetDialog() {
    const platform::ScreenInfo& screen = platform::screen();
    if (m_ui) m_ui->setActive(true);
    if (platform::TextFieldElement* w = sizeField("paper_width_ui")) w->setText(std::to_string(screen.width / 2));
    if (platform::TextFieldElement* h = sizeField("paper_height_ui")) h->setText(std::to_string(screen.height / 2));
    if (platform::SceneObject* panel = scene().find("ui_system_show")) {
        if (CloseReceiver* closer = panel->getComponent<CloseReceiver>()) closer->onClose("");
        scene().destroy(panel);
    }
}

void bufferTemp::newSheetFromDialog() {
    platform::TextFieldElement* w = sizeField("paper_width_ui");
    platform::TextFieldElement* h = sizeField("paper_height_ui");
    const int width = w ? parseSize(w->text()) : 0;
    const int height = h ? parseSize(h->text()) : 0;
    // A size the GPU or the memory cannot hold keeps the painting as it is.
    if (const std::string problem = sheetSizeProblem(width, height, Wording::Interface); !problem.empty()) {
        platform::logInfo("new sheet ", width, " x ", height, ": ", sheetSizeProblem(width, height));
        showText(getString("New Canvas") + ": " + std::to_string(width) + " x " + std::to_string(height) + ": " +
                 problem);
        return;
    }
    if (!newSheet(width, height)) return;
    reDraw(0);
    if (m_ui) m_ui->setActive(false);
    if (DrawLayer* current = currentLayer()) {
        copyPlane(current->layer, m_paperInfo_bak.get(), kBlankColour);
        copyPlane(current->info, m_paperInfo.get(), kBlankInfo);
    }
}

void bufferTemp::newSheetOfSize(int width, int height) {
    std::optional<NewSheet> made = makeNewSheet(width, height, "New Canvas");
    if (!made) return;
    // The default brush comes with the new sheet, which loads the brush again as it ends.
    onLoadDraw("data:draw0");
    replaceSheet(std::move(*made));
    reDraw(0);
    if (m_ui) m_ui->setActive(false);
}

}  // namespace gesso
