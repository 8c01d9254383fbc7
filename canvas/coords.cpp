// Coordinate spaces of the canvas engine, the screen-to-canvas mapping and the view pivot.
//
// Screen space is pixels with the origin at the bottom left. Game space is the scene's units as
// the orthographic main camera shows them: S is its orthographic size (half the visible height),
// W x H the screen in pixels, (cx, cy) the camera's position.

#include "canvas/buffer_temp.h"

#include <algorithm>

#include "canvas/material_modes.h"
#include "canvas/screen_layout.h"

#include "platform/engine/screen.h"
#include "platform/gpu/gpu.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::Vec2;
using platform::Vec3;

platform::Scene* bufferTemp::s_coordinateScene = nullptr;

void bufferTemp::setCoordinateScene(platform::Scene* scene) { s_coordinateScene = scene; }

namespace {

struct View {
    float S = 5;
    float W = 1280;
    float H = 800;
    float cx = 0;
    float cy = 0;
};

// The main camera's view as the conversions need it, read at every call.
View currentView(platform::Scene* scene) {
    View v;
    v.W = static_cast<float>(platform::screen().width);
    v.H = static_cast<float>(platform::screen().height);
    if (!scene) return v;
    for (platform::SceneObject* o : scene->findWithTag("MainCamera")) {
        if (auto* camera = o->getComponent<platform::Camera>()) {
            v.S = camera->orthographicSize;
            Vec3 p = o->transform().position();
            v.cx = p.x;
            v.cy = p.y;
            break;
        }
    }
    return v;
}

}  // namespace

float bufferTemp::getScreenHeightInGame() { return 2 * currentView(s_coordinateScene).S; }

float bufferTemp::getScreenWidthInGame() {
    View v = currentView(s_coordinateScene);
    return 2 * v.S * v.W / v.H;
}

float bufferTemp::screenXtoGame(float x) {
    View v = currentView(s_coordinateScene);
    float width = 2 * v.S * v.W / v.H;
    return x / v.W * width - 0.5f * width + v.cx;
}

float bufferTemp::screenYtoGame(float y) {
    View v = currentView(s_coordinateScene);
    return 2 * v.S * (y / v.H) - v.S + v.cy;
}

float bufferTemp::gameXtoScreen(float x) {
    View v = currentView(s_coordinateScene);
    return ((2 * v.S * v.W / v.H) * 0.5f + (x - v.cx)) * (v.H / (2 * v.S));
}

float bufferTemp::gameYtoScreen(float y) {
    View v = currentView(s_coordinateScene);
    return (v.S + (y - v.cy)) * (v.H / (2 * v.S));
}

Vec2 bufferTemp::screenToCanvas(float x, float y) const {
    const float W = static_cast<float>(platform::screen().width);
    const float H = static_cast<float>(platform::screen().height);
    Vec3 g{screenXtoGame(x), screenYtoGame(y), 0};
    Vec3 l = m_target ? m_target->transform().worldToLocal().transformPoint(g) : g;
    float px = gameXtoScreen(l.x) * static_cast<float>(m_width) / W;
    // The canvas height is rescaled to the screen's aspect, so the full mesh height maps onto
    // 0..m_height.
    float py = gameYtoScreen(l.y / (static_cast<float>(m_height) / (H / W * static_cast<float>(m_width)))) *
               static_cast<float>(m_height) / H;
    return {px, py};
}

platform::SceneObject& bufferTemp::viewPivot() {
    platform::Scene& s = scene();
    platform::SceneObject* pivot = s.find("mapCon");
    if (!pivot) pivot = &s.create("mapCon");
    pivot->setName("mapCon");
    return *pivot;
}

void bufferTemp::pivotView(Vec3 pivot, const std::function<void(platform::Transform&)>& change, float limitX,
                           float limitY) {
    if (!m_target) return;
    platform::SceneObject* pivotObject = &viewPivot();
    pivotObject->transform().setPosition({pivot.x, pivot.y, 0});
    m_target->transform().setParent(&pivotObject->transform(), true);
    change(pivotObject->transform());
    m_target->transform().setParent(nullptr, true);
    config_scale(m_target->transform().lossyScale());
    Vec3 p = m_target->transform().position();
    p.x = std::clamp(p.x, -limitX, limitX);
    p.y = std::clamp(p.y, -limitY, limitY);
    p.z = 0.5f;
    m_target->transform().setPosition(p);
    backdropRefresh();
}

void bufferTemp::fitView() {
    if (!m_target || draw_image != 0) return;
    // The sheet's extent in the canvas object's own units, from its surface tiles.
    float lowX = 0, highX = 0, lowY = 0, highY = 0;
    bool any = false;
    for (platform::Transform* child : m_target->transform().children()) {
        if (child->object().name() != "mapShow") continue;
        const auto* filter = child->object().getComponent<platform::MeshFilter>();
        if (!filter || !filter->mesh()) continue;
        for (const Vec3& p : filter->mesh()->positions()) {
            if (!any) {
                lowX = highX = p.x;
                lowY = highY = p.y;
                any = true;
            }
            lowX = std::min(lowX, p.x);
            highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y);
            highY = std::max(highY, p.y);
        }
    }
    if (!any || highX <= lowX || highY <= lowY) return;
    // Inside the part of the screen the fixed panels leave free, where the layout has panels.
    const float W = static_cast<float>(platform::screen().width), H = static_cast<float>(platform::screen().height);
    platform::Rect free{0, 0, W, H};
    if (ScreenLayout* layout = object().getComponent<ScreenLayout>())
        free = layout->freeArea(*this, (highX - lowX) / (highY - lowY));
    const float freeWidth = screenXtoGame(free.x + free.width) - screenXtoGame(free.x);
    const float freeHeight = screenYtoGame(free.y + free.height) - screenYtoGame(free.y);
    const float scale = std::min(freeWidth / (highX - lowX), freeHeight / (highY - lowY));
    // The pivot holds the zoom the wheel and the gestures change and clamp; it starts from this one.
    platform::Transform& pivot = viewPivot().transform();
    pivot.setPosition({0, 0, 0});
    pivot.setEulerAngles({0, 0, 0});
    pivot.setLocalScale({scale, scale, scale});
    platform::Transform& canvas = m_target->transform();
    canvas.setParent(nullptr, true);
    canvas.setEulerAngles({0, 0, 0});
    canvas.setLocalScale({scale, scale, scale});
    const float cx = screenXtoGame(free.x + free.width / 2), cy = screenYtoGame(free.y + free.height / 2);
    canvas.setPosition({cx - scale * (lowX + highX) / 2, cy - scale * (lowY + highY) / 2, 0.5f});
    config_scale(canvas.lossyScale());
}

void bufferTemp::backdropRefresh() {
    if (!m_fillMat || !m_ui_buffer || !m_ui_texture) return;
    setMode(*m_fillMat, FillMode::Blur);
    m_fillMat->setFloat("m_rate", 0.2f);
    // Three blur passes, back and forth, leave the soft picture in m_ui_texture.
    platform::gpu::blit(m_ui_buffer.get(), *m_ui_texture, m_fillMat.get());
    platform::gpu::blit(m_ui_texture.get(), *m_ui_buffer, m_fillMat.get());
    platform::gpu::blit(m_ui_buffer.get(), *m_ui_texture, m_fillMat.get());
    setMode(*m_fillMat, FillMode::Fill);
}

}  // namespace gesso
