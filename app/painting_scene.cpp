#include "app/painting_scene.h"

#include "brushes/settings/brush_menus.h"

#include "canvas/buffer_temp.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/files/bytes.h"
#include "platform/gpu/compute_program.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/overlay.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"
#include "scene/scene0.h"
#include "ui/dialogs/dialog_templates.h"
#include "ui/layout/main_layout.h"
#include "ui/materials/ui_programs.h"
#include "ui/notes/note_toast.h"
#include "ui/panels/toolbar_builder.h"
#include "ui/panels/ui_tools.h"
#include "ui/picker/colour_panel.h"
#include "ui/picker/ui_index.h"
#include "ui/picker/ui_plane.h"
#include "ui/picker/ui_slider.h"
#include "ui/settings/desktop_keys.h"
#include "ui/settings/new_sheet_dialog.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

using namespace platform;

namespace {

std::shared_ptr<ShaderProgram> loadProgram(const std::string& name) {
    return ShaderProgram::fromResource("shaders", name, "program");
}

std::shared_ptr<Material> loadMaterial(const std::string& program) {
    auto p = loadProgram(program);
    if (!p) return nullptr;
    auto m = std::make_shared<Material>(p);
    m->setName(program);
    return m;
}

std::shared_ptr<ComputeProgram> loadCompute(const std::string& name) {
    auto bytes = loadResourceBytes("shaders/" + name + ".comp");
    if (!bytes) {
        logError("compute program ", name, ": ", bytes.message());
        return nullptr;
    }
    auto program = ComputeProgram::fromText(name, textOf(*bytes));
    if (!program) {
        logError(program.message());
        return nullptr;
    }
    return *program;
}

std::shared_ptr<CpuImage> loadImage(const std::string& name, TextureWrap wrap) {
    auto image = loadResourceImage(name);
    if (!image) {
        logError("image ", name, ": ", image.message());
        return nullptr;
    }
    auto texture = CpuImage::fromImage(*image);
    if (!texture) {
        logError("image ", name, ": ", texture.message());
        return nullptr;
    }
    (*texture)->setWrap(wrap);
    return *texture;
}

std::shared_ptr<CpuImage> solidImage(Color c) {
    auto image = CpuImage::create(4, 4);
    if (!image) return nullptr;
    for (std::size_t i = 0; i < (*image)->pixels().pixels.size(); i += 4) {
        auto* p = (*image)->pixels().pixels.data() + i;
        p[0] = static_cast<std::uint8_t>(c.r * 255 + 0.5f);
        p[1] = static_cast<std::uint8_t>(c.g * 255 + 0.5f);
        p[2] = static_cast<std::uint8_t>(c.b * 255 + 0.5f);
        p[3] = static_cast<std::uint8_t>(c.a * 255 + 0.5f);
    }
    (*image)->apply();
    return *image;
}

// "Canvas_item", the overlay element where the note toast puts its line and panel, on a canvas of
// its own: the notes take no presses, so they stay outside "Canvas", whose elements the press step
// asks about. The main layout may give it another place.
void buildOverlayCanvas() {
    Overlay* overlay = currentOverlay();
    if (!overlay || overlay->find("Canvas_item")) return;
    Element& canvas = overlay->addCanvas("notes");
    Element& item = canvas.add<Element>("Canvas_item");
    item.setAnchors({0, 0}, {1, 1});
    item.setSizeDelta({0, 0});
}

// A slider of the screen: the track, and the round knob.
ui_slider& makeSlider(Scene& scene, const std::string& name, Transform* parent, int direction) {
    SceneObject& o = scene.create(name, parent);
    auto& slider = o.addComponent<ui_slider>();
    slider.m_direction = direction;
    slider.material_dlg = makeUiMaterial(scene, kSliderTrackProgram);
    slider.material = makeUiMaterial(scene, kRingProgram);
    if (slider.material) slider.material->setColor("_Color", {1, 1, 1, 0.9f});
    return slider;
}

// An overlay icon button of the top-right corner, sending its name as a command.
void makeOverlayButton(Scene& scene, Element& parent, const std::string& name, bufferTemp& engine) {
    auto& button = parent.add<ButtonElement>(name);
    button.setObject(scene.find("tools"));
    if (auto icon = iconTexture(scene, name, 96)) button.setTexture(icon);
    button.setSizeDelta({40, 40});
    button.setOnClick([&engine, name] { engine.onButton(name); });
}

// The fixed objects of the painting screen: the toolbars, the slider column, the colour swatch
// and picker (plane, hue strip and their sliders, the overlay colour panel), the presentation
// button and the overlay buttons; and the layout that places them.
void buildScreenObjects(Scene& scene, bufferTemp& engine) {
    // At the scene's root, which is the world origin: the layout places them in world units.
    // ("ui", which start-up moves to the screen's left edge, holds the new-sheet dialog.)
    Transform* root = nullptr;
    engine.object().addComponent<MainLayout>();
    // The settings pages, and the new-sheet dialog that the engine shows as m_ui.
    engine.object().addComponent<BrushMenus>();
    engine.m_ui = makeNewSheetDialog(scene, engine);
    engine.object().addComponent<DesktopKeys>().engine = &engine;
    scene.create("tools", root);
    SceneObject& colours = scene.create("colors", root);
    colours.addComponent<ColourPanel>();
    engine.m_colors_rgb_ui = &colours;

    for (auto [name, direction] : {std::pair{"ui_tools", 0}, {"ui_tools_ex", 1}}) makeToolbar(scene, name, direction);

    makeSlider(scene, "slider_size", root, 0);
    for (const char* name : {"slider_size_", "slider_houdu_", "slider_a_"}) makeSlider(scene, name, root, 1);

    SceneObject& swatchObject = scene.create("color", root);
    swatchObject.setTag(kImageButtonTag);
    auto& swatch = swatchObject.addComponent<ui_touch>();
    swatch.material_dlg = makeUiMaterial(scene, kSwatchProgram);

    SceneObject& presentation = scene.create("showScene_", root);
    presentation.setTag(kImageButtonTag);
    auto& showScene = presentation.addComponent<ui_touch>();
    showScene.material_dlg = makeUiMaterial(scene, kPaneProgram);
    showScene.material_button = makeUiMaterial(scene, kIconProgram);
    if (showScene.material_button) {
        showScene.material_button->setColor("_Color", {1, 1, 1, 1});
        showScene.material_button->setFloat("_a", kIconAlphaIdle);
    }

    // The picker: the plane carries its sliders, the hue strip and the swap button.
    SceneObject& planeObject = scene.create("plane", root);
    planeObject.transform().setPosition({-100, 0, 0.1f});
    auto& plane = planeObject.addComponent<ui_plane>();
    plane.material_button = makeUiMaterial(scene, kColourPlaneProgram);
    plane.material = makeUiMaterial(scene, kRingProgram);
    plane.material_dlg = makeUiMaterial(scene, kPaneProgram);
    engine.m_colors_ui = &planeObject;
    for (const char* name : {"slider_a", "slider_houdu", "slider_s"})
        makeSlider(scene, name, &planeObject.transform(), 0);
    SceneObject& indexObject = scene.create("index", &planeObject.transform());
    auto& index = indexObject.addComponent<ui_index>();
    index.material_button = makeUiMaterial(scene, kHueStripProgram);
    index.material = makeUiMaterial(scene, kRingProgram);
    SceneObject& swap = scene.create("colors_button", &planeObject.transform());
    auto swapIcon = makeUiMaterial(scene, kIconProgram);
    if (swapIcon) {
        if (auto icon = iconTexture(scene, "colors_button", platform::screen().dpi)) swapIcon->setTexture("_tex", icon);
        swapIcon->setColor("_Color", {1, 1, 1, 1});
        swapIcon->setFloat("_a", kIconAlphaSelected);
    }
    swap.addComponent<MeshFilter>();
    swap.addComponent<MeshRenderer>().setMaterial(swapIcon);

    if (Overlay* overlay = currentOverlay()) {
        Element* canvas = overlay->find("Canvas");
        if (!canvas) canvas = &overlay->addCanvas("Canvas");
        for (const char* name : {"layer_button", "paintButton"}) makeOverlayButton(scene, *canvas, name, engine);
    }
    buildLayerMenu(scene);
}

}  // namespace

void buildPaintingScene(Scene& scene, ScreenPanels panels) {
    registerInterfaceTemplates(scene);
    registerPresentationScene(scene);
    buildOverlayCanvas();
    // The main camera looks along +z at the canvas; the view moves the canvas, not the camera.
    SceneObject& cameraObject = scene.create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5;
    camera.nearClip = 0.1f;
    camera.farClip = 100;
    camera.backgroundColor = {0.2f, 0.2f, 0.21f, 1};
    camera.cullingMask = layerBit(render_layer::kDefault) | layerBit(render_layer::kUI);
    // The lit sheet is kept between frames: a stroke lights again only what it changed.
    camera.keptLayers = layerBit(render_layer::kDefault);

    // The user interface is also rendered into a small target, whose blurred copy is the
    // frosted backdrop of the panels.
    SceneObject& uiTarget = scene.create("uiTarget");
    uiTarget.transform().setPosition({0, 0, -10});
    Camera& uiCamera = uiTarget.addComponent<Camera>();
    uiCamera.orthographic = true;
    uiCamera.orthographicSize = 5;
    uiCamera.nearClip = 0.1f;
    uiCamera.farClip = 100;
    uiCamera.depth = -1;
    uiCamera.backgroundColor = {0.2f, 0.2f, 0.21f, 1};
    uiCamera.cullingMask = layerBit(render_layer::kDefault);

    SceneObject& lightObject = scene.create("light");
    Light& light = lightObject.addComponent<Light>();
    light.color = {1, 0.97f, 0.92f, 1};
    light.intensity = 1;
    lightObject.transform().setEulerAngles({46.68f, 59.5f, 0});
    scene.create("light_con").transform().setEulerAngles({46, 59, 0});
    scene.setAmbientColor({1, 1, 1, 1});

    scene.create("ui");

    // The canvas object: the surface tiles of the paper hang below it.
    SceneObject& map = scene.create("map");
    map.transform().setPosition({0, 0, 0.5f});
    map.addComponent<MeshFilter>();
    auto canvasMaterial = loadMaterial("canvas");
    map.addComponent<MeshRenderer>().setMaterial(canvasMaterial);

    SceneObject& buffer = scene.create("buffer");
    bufferTemp& engine = buffer.addComponent<bufferTemp>();
    // The engine's notes show in the toast beside it.
    buffer.addComponent<NoteToast>();
    engine.m_target = &map;
    engine.mat = loadMaterial("blendTest_a");
    engine.m_layerMat = loadMaterial("layerBlend");
    engine.m_fillMat = loadMaterial("test");
    engine.m_map_material_a = loadMaterial("map_test");
    engine.m_map_material_b = loadMaterial("map");
    engine.m_map_material_c = loadMaterial("map_test");
    engine.m_shader = loadCompute("NewComputeShader");
    engine.m_colorBlend = loadImage("color", TextureWrap::Clamp);
    engine.m_paper = loadImage("paper", TextureWrap::Repeat);
    engine.mat_a = solidImage({1, 1, 1, 1});
    engine._paper_color = {0.94f, 0.92f, 0.87f, 1};
    for (auto* m : {&engine.m_map_material_a, &engine.m_map_material_b, &engine.m_map_material_c})
        if (*m && engine.m_paper) (*m)->setTexture("_paper", engine.m_paper);
    if (panels == ScreenPanels::Made) buildScreenObjects(scene, engine);
}

}  // namespace gesso
