// Pen events forwarded by the host activity (input type "System"), the host's "test" call, the
// brush's side rate and the cycle of the input-type choice.

#include "canvas/buffer_temp.h"

#include "canvas/host_pen_event.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/system/host_activity.h"
#include "platform/system/runtime_platform.h"

namespace gesso {

void bufferTemp::addPoint(const std::string& c_str) {
    // 1.
    if (m_sysInfo.manualToolsType == 0)
        m_drawToolsType = 2;
    else if (m_drawToolsType != 2)
        return;
    // 2.
    std::optional<HostPenEvent> read = readHostPenEvent(c_str);
    if (!read) {
        platform::logWarning("addPoint: not a pen event: ", clippedForLog(c_str));
        return;
    }
    auto e = std::make_shared<DrawPoint>(DrawPoint{read->what, read->x, read->y, read->p});
    // 3. 4.
    if (m_button_t > 3 && e->what == 5) m_button_t = 3;
    const float x = static_cast<float>(static_cast<int>(e->x));
    const float y = static_cast<float>(platform::screen().height - static_cast<int>(e->y));

    if (e->what == 1) {
        // 5. A pen-down goes to a pick, a control or a collider before it can start a stroke.
        m_pointList.clear();
        if (m_act == 2) {
            imagePick({x, y});
            onButton("draw_temp");
            return;
        }
        if (m_act == 1) {
            colourPick({x, y});
            onButton("draw_temp");
            return;
        }
        m_xBakDraw = 0;
        m_yBakDraw = 0;
        draw_update = 0;
        // On the interface only a row takes a pen-down; closers are for the pointer.
        if (const std::vector<platform::OverlayHit> hits = interfaceHits({x, y}); !hits.empty()) {
            pressOnInterface(hits, false);
            m_drawTools_t = 1;
            return;
        }
        const float gx = screenXtoGame(x), gy = screenYtoGame(y);
        if (auto hit =
                platform::segmentCast(scene(), {gx, gy, -10}, {gx, gy, 10}, platform::layerMask({"UI", "Default"}))) {
            // As a device press on it, but a touch area then belongs to the host's strokes.
            const bool touchArea = hit->object->tag() == "touch";
            pressOnCollider(*hit->object, {x, y});
            if (touchArea) mouse_t = 50;
            return;
        }
    } else if (e->what == 6) {
        // 6.
        PointerReceiver* dialog = receiverOf(m_ui_dlg);
        PointerReceiver* panel = receiverOf(m_ui_touch);
        if (dialog) dialog->onMouse(x, y, 6, 0);
        if (panel) {
            panel->onMouse(x, y, 6, 0);
            applySliderEffects(*m_ui_touch);
        }
        if (dialog || panel) return;
    } else if (e->what == 5) {
        // 7.
        if (PointerReceiver* dialog = receiverOf(m_ui_dlg)) {
            dialog->onMouse(x, y, 5, 0);
            m_ui_dlg = nullptr;
            return;
        }
        if (PointerReceiver* panel = receiverOf(m_ui_touch)) {
            panel->onMouse(x, y, 5, 0);
            m_ui_touch = nullptr;
            return;
        }
    }

    // 8. The stroke queue.
    if (e->what != 1 && m_xBakDraw <= 0 && m_yBakDraw <= 0) return;
    if (platform::input().touchCount() > 1) return;
    if (e->what == 1) m_pointList.clear();
    e->x = x;
    e->y = y;
    m_pointList.push_back(e);
    mouse_t = 50;
    postMessage(e, e->what);
    if (m_info.m_shapeType != 0 && !m_pointList.empty()) {
        const std::shared_ptr<DrawPoint>& first = m_pointList.front();
        first->p = 0.9f;
        if (m_pointList.size() <= 29) {
            m_msgList.push_back(MsgClass{10, first});
            if (draw_t == 0) startTask(camMove(0));
        }
    }
}

void bufferTemp::OnPen(float /*unused*/) { platform::callHostMethod("test"); }

void bufferTemp::onSide(float c_value) { m_info.sideRate = c_value; }

void bufferTemp::cycleInputType() {
    int choice = m_sysInfo.manualToolsType + 1;
    if (choice >= 6) choice = 0;
    if (choice == 3 && platform::runtimePlatform() != platform::RuntimePlatform::Android) choice = 4;
    m_sysInfo.manualToolsType = choice;
    m_drawToolsType = std::max(choice - 1, 0);
    onButton("saveSystemInfo");
    relist_ui();
}

}  // namespace gesso
