// The sheet: a new sheet of the canvas size (onSetPaper), clearing it (onPaperMat_f), and the
// fixed sheet sizes of the size commands.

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
#include "ui/strings/strings.h"

namespace gesso {

using platform::RenderTarget;

namespace {


}  // namespace

void bufferTemp::onSetPaper(const std::string& /*unused*/) {
    // 1. 2.
    m_paper_scale = 1;
    const int w0 = m_width, h0 = m_height;
    for (auto* t : {&tempBuffer, &tempBufferHeight, &colorBuffer, &m_colorBuffer, &tex_t, &texture, &texture_t, &layer,
                    &m_paperInfo, &m_paperInfo_t, &m_paperInfo_bak, &m_paperInfo_copy})
        t->reset();
    mat_e.reset();
    texCopy.reset();

    // 3.
    if (auto image = platform::CpuImage::create(w0, h0)) mat_e = *image;
    tempBuffer = makeTarget(w0, h0, false);
    tempBufferHeight = makeTarget(w0, h0, true);
    _rt.assign(4, nullptr);
    _mrt.assign(4, nullptr);
    colorBuffer = makeTarget(240, 240, true);
    m_colorBuffer = makeTarget(240, 240, false);
    texture = makeTarget(w0, h0, true);
    texture_t = makeTarget(w0, h0, true);
    layer = makeTarget(w0, h0, true);
    if (auto image = platform::CpuImage::create(240, 240)) texCopy = *image;
    texCopyHeight = makeTarget(240, 240, false);
    m_paperInfo = makeTarget(w0, h0, true);
    m_paperInfo_t = makeTarget(w0, h0, true);
    m_paperInfo_copy = makeTarget(w0, h0, false);
    m_paperInfo_bak = makeTarget(w0, h0, true);
    buffer_layer = makeTarget(w0, h0, false);

    // 4. 5. 6.
    const platform::ScreenInfo& screen = platform::screen();
    ui_scale = screen.width < screen.height ? static_cast<float>(screen.width) / 700 : static_cast<float>(screen.width) / 1080;
    tex_t = makeTarget(w0, h0, false);
    if (mat_a && texture) platform::copyTexture(*mat_a, *texture);
    m_info.reset_color = 1;
    if (m_target)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>(); r && r->material())
            r->material()->setTexture("_MainTex", texture);

    // 7. 8. 9.
    findKernels();
    freshSheetMaterials();

    // 10. 11. 12.
    firstSheetContents();

    // 13.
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

    // 14. The history and the layers go; the first layer of the new sheet comes.
    for (const auto& l : m_layerList)
        if (l->ui) scene().destroy(l->ui);
    m_layerList.clear();
    m_layerInfoList.clear();
    m_layerListItem.clear();
    m_layerPosList.clear();
    layer_index = 0;
    addLayer();

    // 15. 16.
    m_filePath.clear();
    m_draw_size = drawSizeFor(w0, h0);
    sceneType = 1;
    if (m_layerMat) m_layerMat->setVector("uv", {1, 1, 0, 0});
    m_sysInfo.m_mapLevel = 0;
    removeOwnSurface();
    setSceneForLevel(m_sysInfo.m_mapLevel);

    // 17.
    layer_id = 0;
    onPaperMat_f(0);
    onLoadDraw(m_drawPath);
}

void bufferTemp::removeOwnSurface() {
    // A preview canvas showing at the same time has tiles of the same name under its own object.
    if (m_target) {
        std::vector<platform::SceneObject*> tiles;
        for (platform::Transform* child : m_target->transform().children())
            if (child->object().name() == "mapShow" && tiles.size() < 500) tiles.push_back(&child->object());
        for (platform::SceneObject* tile : tiles) {
            tile->setName("old");
            scene().destroy(tile);
        }
    }
    if (platform::SceneObject* map = scene().find("map")) {
        map->transform().setPosition({0, 0, 0.5f});
        map->transform().setEulerAngles({0, 0, 0});
        map->transform().setLocalScale({1, 1, 1});
    }
}

void bufferTemp::onPaperMat_f(int /*unused*/) {
    for (RenderTarget* t : {tempBuffer.get(), tempBufferHeight.get(), layer.get(), texture.get(), texture_t.get(), tex_t.get()})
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
    // 1.
    if (m_canvasType == 2 && m_map_material_a) {
        m_paper_mat = m_map_material_a;
        m_sysInfo.paper_type = 0;
    } else if (m_map_material_b) {
        m_paper_mat = m_map_material_b;
        m_sysInfo.paper_type = 1;
    }
    sceneType = 1;
    // 2. 3. 4.
    pushPaperTextures();
    rebuildSurface();
    pushPaperSettings();
    // 5.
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
    if (row == "_ambient_occlusion") m_sysInfo._ambient_occlusion = v;
    else if (row == "_paper_grain_scale") m_sysInfo._paper_grain_scale = v;
    else if (row == "_map_scale") m_sysInfo._map_scale = v;
    else if (row == "_paper_ambient") m_sysInfo._map_ambient = v;
    else if (row == "paperScale") m_paper_scale = v;
    else return;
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

std::string bufferTemp::sheetSizeProblem(int width, int height) {
    if (width <= 0 || height <= 0) return "the width and the height must be whole numbers above 0";
    const int side = std::min(platform::gpu::maxTextureSide(), kMaxSheetSide);
    if (width > side || height > side) return "a side may be at most " + std::to_string(side) + " pixels";
    if (static_cast<long long>(width) * height > kMaxSheetPixels)
        return "a sheet may hold at most " + std::to_string(kMaxSheetPixels) + " pixels";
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
    if (const std::string problem = sheetSizeProblem(width, height); !problem.empty()) {
        showText(getString("New Canvas") + ": " + std::to_string(width) + " x " + std::to_string(height) + ": " + problem);
        return;
    }
    m_width = width;
    m_height = height;
    onSetPaper("");
    reDraw(0);
    if (m_ui) m_ui->setActive(false);
    if (DrawLayer* current = currentLayer()) {
        if (m_paperInfo_bak) platform::copyTexture(*current->layer, *m_paperInfo_bak);
        if (m_paperInfo) platform::copyTexture(*current->info, *m_paperInfo);
    }
}

void bufferTemp::newSheetOfSize(int width, int height) {
    onLoadDraw("data:draw0");
    m_width = width;
    m_height = height;
    onSetPaper("");
    reDraw(0);
    if (m_ui) m_ui->setActive(false);
}

}  // namespace gesso
