/*
 * Gives panels their flat quads, a scrolling list of items and a glide after a drag. Both quad
 * builders compute vertices and hand them to finishQuad, which puts a fresh mesh and the given
 * material on an object. onMouse and frameStep share mouse_t and m_speed: a press stops the glide,
 * a move records its step as the speed, and after the release frameStep carries the panel on.
 * Material properties belong after start(), since until then the materials may be shared with
 * other panels.
 */
#include "ui/panels/ui_touch.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/render_layers.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::Vec2;
using platform::Vec3;

ui_touch::ui_touch() = default;
ui_touch::~ui_touch() = default;

bufferTemp* ui_touch::buffer() const {
    platform::SceneObject* o = scene().find("buffer");
    return o ? o->getComponent<bufferTemp>() : nullptr;
}

std::shared_ptr<platform::Material> ui_touch::privateCopy(const std::shared_ptr<platform::Material>& m) {
    return m ? std::make_shared<platform::Material>(*m) : nullptr;
}

void ui_touch::putOnPanelLayer(platform::SceneObject& object) { object.setLayer(platform::layerFromName(kPanelLayer)); }

// The quad builders give an object a new mesh each time, so this goes after them, for the collider
// to match the quad drawn.
void replaceMeshCollider(platform::SceneObject& object) {
    object.removeComponent<platform::MeshCollider>();
    object.addComponent<platform::MeshCollider>();
}

void ui_touch::start() {
    // Each panel owns its materials, so a property set on one never shows on another.
    const std::shared_ptr<platform::Material> shared = material_dlg;
    material_dlg = privateCopy(material_dlg);
    material_button = privateCopy(material_button);
    material = privateCopy(material);
    // A frame built before start draws the copy from now on, as the later layouts feed it.
    if (auto* renderer = object().getComponent<platform::MeshRenderer>();
        renderer && shared && renderer->material() == shared)
        renderer->setMaterial(material_dlg);
    putOnPanelLayer(object());
    // The bounds start inverted, maximum below minimum, so the first vertex measured replaces
    // both.
    ui_x = ui_y = kBoundsUnsetMax;
    ui_start_x = ui_start_y = kBoundsUnsetMin;
}

// The speed is added before it decays, so a speed of 1 moves the panel by 1, 0.9, 0.81 and so on,
// about 10 units in all. A press pauses the glide; if no move follows, the kept m_speed resumes it
// on release.
void ui_touch::frameStep() {
    if (mouse_t != 0 || m_speed == 0) return;
    platform::Transform& t = transform();
    Vec3 p = t.localPosition();
    if (m_direction == 0) p.x += m_speed;
    if (m_direction == 1) p.y += m_speed;
    t.setLocalPosition(p);
    // Decays geometrically and is never snapped to zero.
    m_speed *= kGlideDecay;
}

// [SECTION] Quads ------------------------------------------------------------------------------

platform::SceneObject* ui_touch::finishQuad(platform::SceneObject* target, std::vector<Vec3> positions,
                                            std::vector<Vec2> uv0, std::vector<Vec2> uv1,
                                            std::vector<std::uint32_t> triangles,
                                            std::shared_ptr<platform::Material> m) {
    if (!target) {
        target = &scene().create("quad");
        target->transform().setLocalPosition({0, 0, 0});
        target->transform().setLocalScale({1, 1, 1});
    }
    // A target keeps its components through repeated layouts; the mesh and the material are
    // replaced, the latter even by null.
    auto* filter = target->getComponent<platform::MeshFilter>();
    if (!filter) filter = &target->addComponent<platform::MeshFilter>();
    auto* renderer = target->getComponent<platform::MeshRenderer>();
    if (!renderer) renderer = &target->addComponent<platform::MeshRenderer>();
    renderer->setMaterial(std::move(m));
    auto mesh = std::make_shared<platform::Mesh>();
    // Taken before the move below, which gives the contents of positions away; the normals still
    // need the count.
    const std::size_t count = positions.size();
    mesh->setPositions(std::move(positions));
    mesh->setUv0(std::move(uv0));
    if (!uv1.empty()) mesh->setUv1(std::move(uv1));
    mesh->setTriangles(std::move(triangles));
    mesh->setNormals(std::vector<Vec3>(count, Vec3{0, 0, -1}));
    filter->setMesh(std::move(mesh));
    return target;
}

platform::SceneObject* ui_touch::set_ui(float /*xt*/, float /*yt*/, float w, float h,
                                        std::shared_ptr<platform::Material> m, Vec2 pivot,
                                        platform::SceneObject* target) {
    // Vertex (c, r) at index c + 3r, a 3 x 3 grid over the quad.
    std::vector<Vec3> positions;
    std::vector<Vec2> uv;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A width of 2 gives x = -1, 0, 1 with pivot 0.5, and 0, 1, 2 with pivot 0.
            positions.push_back({c * w / 2 - pivot.x * w, r * h / 2 - pivot.y * h, 0});
            uv.push_back({c / 2.0f, r / 2.0f});
        }
    // Two triangles per cell, the cells taken column by column.
    std::vector<std::uint32_t> triangles;
    // Each i is the lowest-numbered vertex of a cell. Cell 0 gives 0, 3, 1 and 1, 3, 4, both
    // clockwise with x to the right and y up; a triangle wound the other way would face away from
    // its neighbours.
    for (std::uint32_t i : {0u, 3u, 1u, 4u}) {
        for (std::uint32_t v : {i, i + 3, i + 1}) triangles.push_back(v);
        for (std::uint32_t v : {i + 1, i + 3, i + 4}) triangles.push_back(v);
    }
    return finishQuad(target, std::move(positions), std::move(uv), {}, std::move(triangles), std::move(m));
}

platform::SceneObject* ui_touch::set_ui_uv(float /*xt*/, float /*yt*/, float w, float h,
                                           std::shared_ptr<platform::Material> m, Vec2 pivot,
                                           platform::SceneObject* target) {
    // Reset first: a smaller quad shrinks the bounds.
    ui_x = ui_y = kBoundsUnsetMax;
    ui_start_x = ui_start_y = kBoundsUnsetMin;
    // Only the world position is added to the local vertices, so the object must already stand in
    // its place, unrotated and unscaled, when the quad is built. Moving it later leaves the uvs
    // and bounds at the old place until the next build.
    const Vec3 P = target ? target->transform().position() : transform().position();
    const platform::ScreenInfo& screen = platform::screen();
    std::vector<Vec3> positions;
    std::vector<Vec2> uv0;
    std::vector<Vec2> uv1;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const Vec3 v{c * w - pivot.x * w, r * h - pivot.y * h, 0};
            positions.push_back(v);
            const float u = bufferTemp::gameXtoScreen(v.x + P.x) / static_cast<float>(screen.width);
            const float s = bufferTemp::gameYtoScreen(v.y + P.y) / static_cast<float>(screen.height);
            uv0.push_back({u, s});
            ui_start_x = std::min(ui_start_x, u);
            ui_x = std::max(ui_x, u);
            ui_start_y = std::min(ui_start_y, s);
            ui_y = std::max(ui_y, s);
            uv1.push_back({static_cast<float>(c), static_cast<float>(r)});
        }
    return finishQuad(target, std::move(positions), std::move(uv0), std::move(uv1), {0, 2, 1, 1, 2, 3}, std::move(m));
}

platform::SceneObject* ui_touch::addButton(const std::string& c_path) {
    const float w = m_rect.width, h = m_rect.height;
    platform::SceneObject* button = set_ui(0, 0, w, h, material_button, {0.5f, 0.5f}, nullptr);
    button->setName(c_path);
    button->transform().setParent(&transform(), false);
    // With h = 2 and m_x starting at 0, the centres fall at y = -1, -3, -5.
    button->transform().setLocalPosition({w / 2, -m_x - h / 2, -0.05f});
    m_list.push_back(button);
    m_x += h;
    putOnPanelLayer(*button);
    button->setTag(kImageButtonTag);
    relist();
    return button;
}

// [SECTION] Pointer ------------------------------------------------------------------------------

void ui_touch::onMouse(float x, float y, int type, int /*tools*/) {
    if (type == kPointerPress) {
        mouse_x = start_x = x;
        mouse_y = start_y = y;
        mouse_t = 1;
        return;
    }
    if (type == kPointerRelease) {
        mouse_x = mouse_y = -1;
        mouse_t = 0;
        return;
    }
    // Moves count only after a press, and stop counting once a removal has reset mouse_t.
    if (type != kPointerMove || mouse_t < 1) return;

    const float d = bufferTemp::screenYtoGame(y) - bufferTemp::screenYtoGame(mouse_y);
    platform::Transform& t = transform();
    Vec3 p = t.localPosition();
    p.y += d;
    t.setLocalPosition(p);
    m_speed = d;

    // The item at the panel's offset, in whole units as the list counts them.
    const int height = static_cast<int>(m_rect.height);
    // Both values are cut to whole numbers: height 2.5 and offset 5.9 give 5 / 2 = 2. A height
    // under 1 becomes 0, which the test below keeps out of the division; a negative offset selects
    // item 0.
    const int offset = static_cast<int>(t.localPosition().y);
    m_index = height == 0 ? 0 : std::max(0, offset / height);
    const int count = static_cast<int>(m_list.size());
    // An empty list ends with -1, and the loop below does nothing.
    if (m_index >= count) m_index = count - 1;

    const float w = m_rect.width, h = m_rect.height;
    for (int i = 0; i < count; ++i) {
        platform::SceneObject* item = m_list[static_cast<std::size_t>(i)];
        platform::Transform& it = item->transform();
        if (i == m_index) {
            // Only a drag to the right counts; the two converters share their scale.
            const float s = x > start_x ? bufferTemp::screenXtoGame(x) - bufferTemp::screenXtoGame(start_x) : 0;
            it.setLocalEulerAngles({0, 0, 0});
            it.setLocalScale({1.1f, 1.1f, 1});
            m_str = item->name();
            it.setLocalPosition({w / 2 + s, -h * i - h / 2, -0.5f});
            if (s > kRemoveDrag) {
                mouse_t = 0;
                mouse_x = mouse_y = -1;
                // The item leaves m_list before it is destroyed, so relist() cannot reach it. The
                // return matters too, as count and i no longer match the list.
                m_list.erase(m_list.begin() + i);
                scene().destroy(item);
                relist();
                return;
            }
        } else {
            it.setEulerAngles({it.localPosition().y, 0, 0});
            it.setLocalScale({1, 1, 1});
            it.setLocalPosition({w / 2, -h * i - h / 2, -0.05f});
        }
    }
    // mouse_y advances with each move, so scrolling adds up single steps, while start_x stays put,
    // so s measures the whole drag since the press.
    mouse_x = x;
    mouse_y = y;
    mouse_t += 1;
}

}  // namespace gesso
