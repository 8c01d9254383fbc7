#include "scene/scene0.h"

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/math/quat.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/slider_element.h"
#include "platform/overlay/text_element.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "scene/set_meshes.h"
#include "scene/set_programs.h"
#include "scene/show_scene_script.h"
#include "ui/materials/ui_programs.h"
#include "ui/panels/ui_touch.h"

namespace gesso {

using platform::Color;
using platform::SceneObject;
using platform::Transform;
using platform::Vec2;
using platform::Vec3;

namespace {

// Quiet materials: a warm grey plaster, a lighter side wall, mid oak boards, a white skirting.
constexpr Color kWallColour{0.66f, 0.64f, 0.6f, 1};
constexpr Color kSideWallColour{0.86f, 0.84f, 0.8f, 1};
constexpr Color kFloorColour{0.5f, 0.39f, 0.29f, 1};
constexpr Color kSkirtingColour{0.86f, 0.85f, 0.82f, 1};
constexpr Color kLinenColour{0.88f, 0.85f, 0.78f, 1};

// The key light rakes across the picture from the upper left, so the relief catches it; the fill
// comes from the front right, dimmer and cooler.
constexpr Vec3 kKeyDirection{0.62f, -0.48f, 0.62f};
constexpr Color kKeyColour{1.0f, 0.95f, 0.86f, 1};
constexpr Vec3 kFillDirection{-0.45f, -0.12f, 0.88f};
constexpr Color kFillColour{0.3f, 0.32f, 0.38f, 1};

SceneObject& setMesh(platform::Scene& scene, const std::string& name, Transform* parent,
                     std::shared_ptr<platform::Mesh> mesh, std::shared_ptr<platform::Material> material) {
    SceneObject& o = scene.create(name, parent);
    o.setLayer(kSetLayer);
    o.addComponent<platform::MeshFilter>().setMesh(std::move(mesh));
    o.addComponent<platform::MeshRenderer>().setMaterial(std::move(material));
    return o;
}

std::shared_ptr<platform::Material> litMaterial(platform::Scene& scene, Color colour, SetPattern pattern,
                                                float roughness, float specular) {
    auto m = makeSetMaterial(scene, kSetLitProgram);
    if (!m) return nullptr;
    m->setColor("_Color", colour);
    m->setInt("_pattern", static_cast<int>(pattern));
    m->setFloat("_roughness", roughness);
    m->setFloat("_specular", specular);
    m->setFloat("_floor_y", kFloorY);
    m->setFloat("_wall_z", kWallZ);
    m->setFloat("_corner_x", kCornerX);
    return m;
}

std::shared_ptr<platform::Material> shadowMaterial(platform::Scene& scene, Vec2 quad, Vec2 shape, float softness,
                                                   float strength) {
    auto m = makeSetMaterial(scene, kSetShadowProgram);
    if (!m) return nullptr;
    m->setVector("_quad_size", {quad.x, quad.y, 0, 0});
    m->setVector("_shape_size", {shape.x, shape.y, 0, 0});
    m->setFloat("_softness", softness);
    m->setFloat("_strength", strength);
    platform::RenderState& state = m->state();
    state.blend = platform::BlendMode::Alpha;
    state.transparent = true;
    state.depthWrite = false;
    return m;
}

void buildRoom(platform::Scene& scene, Transform* set) {
    // The back wall runs from the side wall at the left to far to the right.
    const float right = 8, front = -9, top = 4.5f;
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    setMesh(scene, "scene_wall", set,
            quadMesh({(kCornerX + right) / 2, (kFloorY + top) / 2, kWallZ}, x, y, right - kCornerX, top - kFloorY),
            litMaterial(scene, kWallColour, SetPattern::Plaster, 0.9f, 0.02f));
    setMesh(scene, "scene_side_wall", set,
            quadMesh({kCornerX, (kFloorY + top) / 2, (front + kWallZ) / 2}, z, y, kWallZ - front, top - kFloorY),
            litMaterial(scene, kSideWallColour, SetPattern::Plaster, 0.9f, 0.02f));
    setMesh(scene, "scene_floor", set,
            quadMesh({(kCornerX + right) / 2, kFloorY, (front + kWallZ) / 2}, x, z * -1.0f, right - kCornerX,
                     kWallZ - front),
            litMaterial(scene, kFloorColour, SetPattern::Boards, 0.55f, 0.12f));
    // Skirting boards along both walls.
    const float h = 0.09f, d = 0.016f;
    setMesh(scene, "scene_skirting", set, boxMesh({kCornerX + d, kFloorY, kWallZ - d}, {right, kFloorY + h, kWallZ}),
            litMaterial(scene, kSkirtingColour, SetPattern::Plain, 0.6f, 0.08f));
    setMesh(scene, "scene_skirting_side", set, boxMesh({kCornerX, kFloorY, front}, {kCornerX + d, kFloorY + h, kWallZ}),
            litMaterial(scene, kSkirtingColour, SetPattern::Plain, 0.6f, 0.08f));
}

// The artwork: its front (the controller gives it the picture), the stretcher's wrapped sides,
// and its shadows on the wall.
SceneObject& buildArtwork(platform::Scene& scene, Transform* set) {
    SceneObject& artwork = scene.create("scene_artwork", set);
    artwork.transform().setLocalPosition({0, kArtworkY, 0});
    const float w = kArtworkWidth, h = kArtworkHeight;
    setMesh(scene, "scene_stretcher", &artwork.transform(),
            boxMesh({-w / 2, -h / 2, 0}, {w / 2, h / 2, kStretcherDepth}, true),
            litMaterial(scene, kLinenColour, SetPattern::Linen, 0.85f, 0.03f));
    SceneObject& front =
        setMesh(scene, "scene_canvas", &artwork.transform(), quadMesh({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, w, h),
                makeSetMaterial(scene, kSetCanvasProgram));
    // Cast by the key light: the picture stands off the wall by the stretcher's depth and a
    // little more, so its shadow falls down and to the right of it.
    const float gap = kWallZ - kStretcherDepth * 0.5f;
    const Vec3 key = kKeyDirection.normalized();
    const Vec2 offset{key.x / key.z * gap, key.y / key.z * gap};
    auto shadow = [&](const char* name, float softness, float strength, float lift) {
        const Vec2 quad{w + 4 * softness, h + 4 * softness};
        setMesh(scene, name, &artwork.transform(),
                quadMesh({offset.x, offset.y, kWallZ - lift}, {1, 0, 0}, {0, 1, 0}, quad.x, quad.y),
                shadowMaterial(scene, quad, {w, h}, softness, strength));
    };
    shadow("scene_shadow_soft", 0.22f, 0.22f, 0.002f);
    shadow("scene_shadow_contact", 0.05f, 0.45f, 0.001f);
    return front;
}

platform::Light& makeLight(platform::Scene& scene, const std::string& name, Transform* parent, Vec3 direction,
                           Color colour) {
    SceneObject& o = scene.create(name, parent);
    o.transform().setRotation(platform::Quat::lookRotation(direction.normalized()));
    auto& light = o.addComponent<platform::Light>();
    light.color = colour;
    light.intensity = 0;
    return light;
}

platform::Camera& makeSetCamera(SceneObject& o) {
    auto& camera = o.addComponent<platform::Camera>();
    camera.orthographic = false;
    camera.fieldOfView = kFieldOfView;
    camera.nearClip = 0.05f;
    camera.farClip = 40;
    camera.backgroundColor = {0.09f, 0.09f, 0.1f, 1};
    camera.cullingMask = platform::layerBit(kSetLayer);
    return camera;
}

// A quad button of the set's controls with its icon; config_ui gives them their size and place.
void makeQuadButton(platform::Scene& scene, const std::string& name, Transform* parent) {
    SceneObject& o = scene.create(name, parent);
    o.setLayer(platform::render_layer::kTransparentFX);
    auto& button = o.addComponent<ui_touch>();
    button.material_dlg = makeUiMaterial(scene, kPaneProgram);
    SceneObject& icon = scene.create(name + "_image", parent);
    icon.setLayer(platform::render_layer::kTransparentFX);
    auto& iconPanel = icon.addComponent<ui_touch>();
    iconPanel.material_dlg = makeUiMaterial(scene, kIconProgram);
    if (iconPanel.material_dlg) {
        if (auto texture = iconTexture(scene, name, platform::screen().dpi))
            iconPanel.material_dlg->setTexture("_tex", texture);
        iconPanel.material_dlg->setColor("_Color", {1, 1, 1, 1});
        iconPanel.material_dlg->setFloat("_a", kIconAlphaSelected);
    }
}

// The frosted overlay panels with their texts and sliders, on the overlay canvas of the set.
void buildOverlayControls(SceneObject& controller) {
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay) return;
    platform::Element& canvas = overlay->addCanvas(showSceneScript::kOverlayCanvas);
    canvas.setActive(false);
    // "Image" holds the panels in units of a 700-unit screen; start-up scales it to the screen.
    auto& image = canvas.add<platform::Element>("Image");
    image.setAnchors({0, 0}, {0, 0});
    image.setPivot({0, 0});
    image.setSizeDelta({700, 700});
    struct Row {
        const char* panel;
        const char* text;
        const char* label;
        const char* slider;
        float min, max;
    };
    const Row rows[] = {
        {"scene_image_light", "scene_image_light_text", "Light", "slider_light", 0.0f, 1.5f},
        {"scene_image_houdu", "scene_image_houdu_text", "Thickness", "slider_scale", 0.0f, 1.0f},
        {"scene_image", "scene_image_text", "Gloss", "slider_smoothess", 0.0f, 1.0f},
    };
    const float panelW = 250, panelH = 42, gap = 8;
    float y = 16 + 2 * (panelH + gap);
    for (const Row& row : rows) {
        auto& panel = image.add<platform::ImageElement>(row.panel);
        panel.setAnchors({0, 0}, {0, 0});
        panel.setPivot({0, 0});
        panel.setSizeDelta({panelW, panelH});
        panel.setAnchoredPosition({16, y});
        panel.setRaycastTarget(true);
        panel.setObject(&controller);
        y -= panelH + gap;
        auto& text = panel.add<platform::TextElement>(row.text);
        text.setText(row.label);
        text.setFontSize(15);
        text.setColor({1, 1, 1, 1});
        text.setWrap(platform::TextWrap::NoWrap);
        text.setAlignment({platform::HorizontalAlignment::Left, platform::VerticalAlignment::Middle});
        text.setAnchors({0, 0}, {0, 1});
        text.setPivot({0, 0.5f});
        text.setSizeDelta({86, 0});
        text.setAnchoredPosition({14, 0});
        auto& slider = panel.add<platform::SliderElement>(row.slider);
        slider.setRange(row.min, row.max);
        slider.setAnchors({0, 0.5f}, {0, 0.5f});
        slider.setPivot({0, 0.5f});
        slider.setSizeDelta({136, 18});
        slider.setAnchoredPosition({100, 0});
        slider.setHandleSize(12);
        slider.track() = {Color{1, 1, 1, 0.25f}, nullptr};
        slider.fill() = {Color{0.92f, 0.92f, 0.92f, 0.95f}, nullptr};
        slider.handle() = {Color{1, 1, 1, 1}, nullptr};
        slider.setObject(&controller);
    }
}

void buildScene0(platform::Scene& scene) {
    SceneObject& set = scene.create("scene_set");
    set.setActive(false);
    Transform* root = &set.transform();
    buildRoom(scene, root);
    buildArtwork(scene, root);
    makeLight(scene, "scene_key_light", root, kKeyDirection, kKeyColour);
    makeLight(scene, "scene_fill_light", root, kFillDirection, kFillColour);

    // The frosted controls' backdrop: the set seen from the rig, at a quarter of the screen.
    SceneObject& itemTex = scene.create("item_tex", root);
    platform::Camera& backdrop = makeSetCamera(itemTex);
    backdrop.depth = -2;

    // The controls: an orthographic camera far from everything else, over the set's picture.
    SceneObject& controls = scene.create("scene_controls", root);
    controls.transform().setPosition({1000, 0, -10});
    SceneObject& itemUi = scene.create("item_ui", &controls.transform());
    itemUi.transform().setLocalPosition({0, 0, 0});
    auto& uiCamera = itemUi.addComponent<platform::Camera>();
    uiCamera.orthographic = true;
    uiCamera.orthographicSize = 1;
    uiCamera.nearClip = 0.1f;
    uiCamera.farClip = 100;
    uiCamera.depth = 12;
    uiCamera.clear = platform::CameraClear::DepthOnly;
    // Panels put themselves on "UI" when they start; nothing else is near this camera.
    uiCamera.cullingMask =
        platform::layerBit(platform::render_layer::kTransparentFX) | platform::layerBit(platform::render_layer::kUI);
    // The overlay sliders show and hide with this group.
    scene.create("scene_sliders", root);
    SceneObject& buttons = scene.create("scene_buttons", &controls.transform());
    for (const char* name : {"scene_light_left", "scene_light_right", "scene_back"})
        makeQuadButton(scene, name, &buttons.transform());

    // The rig: the view the painter moves, drawn over the painting screen.
    SceneObject& rig = scene.create("item0");
    rig.setActive(false);
    rig.transform().setPosition(kRigStart);
    // A little from the right, so the stretcher's side and the room's corner show.
    rig.transform().setRotation(platform::Quat::lookRotation(Vec3{0, kArtworkY, 0} - kRigStart));
    platform::Camera& view = makeSetCamera(rig);
    view.depth = 10;

    SceneObject& controller = scene.create("showSceneScript");
    buildOverlayControls(controller);
    controller.addComponent<showSceneScript>();
}

}  // namespace

void registerPresentationScene(platform::Scene& scene) { scene.registerScene("scene0", buildScene0); }

}  // namespace gesso
