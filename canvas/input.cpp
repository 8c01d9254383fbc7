// The per-frame step: which input type is active, where a press goes (a control of the
// interface or the canvas), and presses, drags and releases on the canvas as the stroke queue.
// Move samples of a stroke in progress are taken by the fixed-rate step (fixed_step.cpp) with
// moveSampling() below, so that every producer of the queue stands in this file.
//
// Index of this file:
//   [SECTION] Queue and pointer
//   [SECTION] The per-frame step
//   [SECTION] Keyboard shortcuts
//   [SECTION] Press, stroke start, release
//   [SECTION] Move sampling
//   [SECTION] Colour and image pick
//   [SECTION] Gyroscope light

#include "canvas/buffer_temp.h"

#include <cmath>
#include <cstdio>

#include "canvas/material_modes.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/system/runtime_platform.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::Input;
using platform::Key;
using platform::Vec2;

namespace {

int truncated(float v) { return static_cast<int>(v); }

const platform::Touch* stylusTouch(const Input& input) {
    const platform::Touch* stylus = nullptr;
    for (const platform::Touch& t : input.touches())
        if (t.kind == platform::TouchKind::Stylus) stylus = &t;
    return stylus;
}

}  // namespace

std::string bufferTemp::twoDecimals(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// [SECTION] Queue and pointer ------------------------------------------------------------------

void bufferTemp::postMessage(const std::shared_ptr<DrawPoint>& point, int code) {
    point->what = code;
    m_msgList.push_back(MsgClass{code, point});
    if (draw_t == 0) startTask(camMove(0));
}

void bufferTemp::postPoint(float x, float y, float p, int code) {
    auto point = std::make_shared<DrawPoint>();
    point->x = x;
    point->y = y;
    point->p = p;
    if (code == 1) m_pointList.clear();
    m_pointList.push_back(point);
    postMessage(point, code);
}

Vec2 bufferTemp::pointerPosition(PointerUse use) const {
    const Input& input = platform::input();
    // A press and a release are taken where they happened: the pointer may have moved on in the
    // same frame (a slow frame, a quick flick), and the stroke must start and end where the
    // painter put the brush down and lifted it.
    Vec2 mouse = input.mousePosition();
    if (use == PointerUse::Press || use == PointerUse::StrokeStart)
        mouse = input.mousePressPosition(platform::kMouseLeft);
    // A move sampled in the frame of the release, before the release is taken, stops there too.
    if (use == PointerUse::Release || (use == PointerUse::Move && !input.mouseHeld(platform::kMouseLeft)))
        mouse = input.mouseReleasePosition(platform::kMouseLeft);
    Vec2 p{static_cast<float>(truncated(mouse.x)), static_cast<float>(truncated(mouse.y))};
    const platform::PenState& pen = input.pen();
    if (m_drawToolsType == 1 && pen.present && (pen.tip || use == PointerUse::Release))
        p = {static_cast<float>(truncated(pen.position.x)), static_cast<float>(truncated(pen.position.y))};
    if (m_drawToolsType == 3 && use != PointerUse::StrokeStart)
        if (const platform::Touch* stylus = stylusTouch(input))
            p = {static_cast<float>(truncated(stylus->position.x)), static_cast<float>(truncated(stylus->position.y))};
    return p;
}

PointerReceiver* bufferTemp::receiverOf(platform::SceneObject* object) {
    return object ? object->getComponent<PointerReceiver>() : nullptr;
}

// [SECTION] The per-frame step -----------------------------------------------------------------

// Runs from the first frame on, also while start-up is still waiting: until it has filled them,
// the fields have their construction values and every step copes with what is missing.
void bufferTemp::frameStep() {
    Input& input = platform::input();
    const platform::RuntimePlatform runtime = platform::runtimePlatform();
    m_wheelPending += input.wheelDelta();

    updateLayerThumbnails();

    // Gestures of three fingers, or of a finger and a stylus, are none of ours.
    const auto& touches = input.touches();
    if (touches.size() > 2) return;
    if (touches.size() == 2 && touches[0].kind != touches[1].kind) return;

    // The dynamic tip follows the pen model.
    const platform::PenState& pen = input.pen();
    if (m_info.m_shapePressureType == 3 && m_canvasType > 0 && m_drawToolsType == 1 && pen.present &&
        pen.pressure != 0) {
        if (m_draw_shape_pos)
            m_draw_shape_pos->transform().setPosition(
                {screenXtoGame(pen.position.x), screenYtoGame(pen.position.y), 0});
        if (m_draw_shape) {
            m_draw_shape->transform().setLocalPosition({0, 0, 1 - pen.pressure});
            m_draw_shape->transform().setLocalEulerAngles({-70 * pen.tilt.y, 70 * pen.tilt.x, 0});
        }
        if (m_shape_buffer && m_shape) platform::copyTexture(*m_shape_buffer, *m_shape);
    }

    // The pen present, a pen touching with pressure taking the input type, a stylus touch.
    m_drawTools = input.penPresent();
    if (m_sysInfo.manualToolsType == 0 && pen.present && pen.pressure > 0) m_drawToolsType = 1;
    stylusScan();
    mouseTakesInputBack(pen, touches.empty());
    followPenEnd();

    rightDragContinue();

    // Input cool-down: a release while it is 5 or more drops it to 3.
    if (m_button_t >= 1) {
        const int before = m_button_t;
        m_button_t -= 1;
        bool released = false;
        if (m_drawToolsType == 0) released = input.mouseUp(platform::kMouseLeft);
        if (m_drawToolsType == 1) released = !pen.present || (pen.pressure <= 0 && !pen.tip);
        if (m_drawToolsType == 3) released = touches.empty();
        if (before >= 5 && released) m_button_t = 3;
    }

    // On the development host the move sampling runs here too, without its status text.
    if (runtime == platform::RuntimePlatform::WindowsDevelopmentHost) moveSampling(false);

    // The brush preview takes no input.
    if (object().name() == "show_image") return;

    if (keyboardShortcuts()) return;

    // On the desktop player Right Shift held makes the dab amount the taper of the stroke's
    // first points instead of the pressure.
    if (runtime == platform::RuntimePlatform::WindowsPlayer) pressure_type = input.keyHeld(Key::RightShift) ? 1 : 0;

    if (m_drawToolsType != 2 && pressAndStrokeStart()) return;

    // The release and the gestures, then the right button, the light and the held shortcut keys.
    if (releaseAndGesture()) return;
    rightDragStartStop();
    gyroscopeLight();
    if (input.keyHeld(Key::R)) onButton("showDraw");
    if (input.keyHeld(Key::Y)) onButton("sys");
    if (input.keyHeld(Key::M)) onButton("listDraw");
}

// With the input type chosen automatically, a left press of the mouse while no pen is near the
// tablet and nothing touches the screen gives the input back to the mouse: a painter who put the
// pen down paints with the mouse again without a trip to the settings.
void bufferTemp::mouseTakesInputBack(const platform::PenState& pen, bool noTouches) {
    if (m_sysInfo.manualToolsType != 0 || mouse_t != 0) return;
    if (m_drawToolsType != 1 && m_drawToolsType != 3) return;
    if (pen.present || pen.inRange || !noTouches) return;
    if (!platform::input().mouseDown(platform::kMouseLeft)) return;
    m_drawToolsType = 0;
}

void bufferTemp::stylusScan() {
    use_touch_pressure = 0;
    for (const platform::Touch& t : platform::input().touches()) {
        if (t.kind != platform::TouchKind::Stylus) continue;
        if (m_sysInfo.manualToolsType == 0 || m_drawToolsType == 0) {
            m_drawToolsType = 3;
            m_sysInfo.manualToolsType = 0;
        }
        use_touch_pressure = 1;
    }
}

// Turning the pen round picks the eraser: while the tablet senses the eraser end, the brush's
// tool is the eraser, and the tip coming back gives the tool before it back (unless the painter
// chose another one meanwhile). A stroke in progress keeps its tool until it ends.
void bufferTemp::followPenEnd() {
    const platform::PenState& pen = platform::input().pen();
    if (!pen.present || m_drawTools_t != 0) return;
    if (pen.eraser && !m_toolBeforeEraser) {
        m_toolBeforeEraser = m_info.m_toolsType;
        m_info.m_toolsType = kEraserTool;
        toolsType = kEraserTool;
    } else if (!pen.eraser && m_toolBeforeEraser) {
        if (m_info.m_toolsType == kEraserTool) m_info.m_toolsType = *m_toolBeforeEraser;
        toolsType = m_info.m_toolsType;
        m_toolBeforeEraser.reset();
    }
}

// [SECTION] Keyboard shortcuts -----------------------------------------------------------------

bool bufferTemp::keyboardShortcuts() {
    const Input& input = platform::input();
    const bool ctrl = input.keyHeld(Key::LeftCtrl);
    const bool alt = input.keyHeld(Key::LeftAlt);
    if (input.keyHeld(Key::N)) onButton("humidity_left");
    if (input.keyHeld(Key::M)) onButton("humidity_right");
    if (ctrl && input.keyHeld(Key::N)) m_info.diluteRate = std::max(m_info.diluteRate - 0.1f, 0.0f);
    if (ctrl && input.keyHeld(Key::M)) m_info.diluteRate = std::min(m_info.diluteRate + 0.1f, 1.0f);
    if (ctrl && input.keyHeld(Key::S)) onButton("save");
    // Ctrl+Shift+Z is the desktop's redo (the interface's keys).
    const bool shift = input.keyHeld(Key::LeftShift) || input.keyHeld(Key::RightShift);
    if (ctrl && !shift && input.keyHeld(Key::Z)) onButton("back");
    if (alt && input.keyHeld(Key::S)) onButton("saveToPNG");
    if (input.keyHeld(Key::L) && m_button_t <= 1 && !m_layerList.empty()) {
        // The next layer, taken as the layer menu takes it: the next stroke starts from it.
        int next = layer_id + 1;
        if (next >= static_cast<int>(m_layerList.size()) || next < 0) next = 0;
        makeLayerCurrent(next);
        showText(getString("Layer: ") + std::to_string(layer_id));
        m_button_t = 50;
    }
    if (input.keyHeld(Key::Tab) && m_button_t <= 1) {
        m_button_t = 0;
        onButton("paintButton");
        m_button_t = 10;
    }
    if (input.keyHeld(Key::I)) {
        m_act = 1;
        relist_ui();
    }
    if (input.keyHeld(Key::P)) {
        m_act = 2;
        relist_ui();
    }
    return keyHeldViewDrags();
}

// [SECTION] Press, stroke start, release --------------------------------------------------------

bool bufferTemp::pressAndStrokeStart() {
    Input& input = platform::input();
    const platform::PenState& pen = input.pen();
    const platform::Touch* stylus = stylusTouch(input);
    const int touchCount = input.touchCount();
    const bool mouseDown = input.mouseDown(platform::kMouseLeft);

    if (draw_image == 0 && mouse_t == 0) {
        const bool press = (touchCount <= 1 && mouseDown && !stylus) ||
                           (pen.present && m_drawTools_t == 0 && pen.tip && pen.pressure > 0) ||
                           (m_drawToolsType == 3 && m_drawTools_t == 0 && stylus);
        if (press && handlePress()) return true;
    }

    // The pressure touch ("3D Touch", type 4) starts as the mouse does: its touches arrive as the
    // mouse, and the first touch's pressure goes with every point.
    const bool start = ((m_drawToolsType == 0 || m_drawToolsType == 4) && touchCount <= 1 && mouseDown && !stylus) ||
                       (m_drawToolsType == 1 && pen.present && m_drawTools_t == 0 && pen.tip && mouse_t == 0) ||
                       (m_drawToolsType == 3 && m_drawTools_t == 0 && mouse_t == 0 && stylus);
    if (!start) return false;
    for (int i = 0; i < 4; ++i) m_posBak[static_cast<std::size_t>(i)] = 0;
    m_drawTools_t = 1;
    const Vec2 at = pointerPosition(PointerUse::StrokeStart);
    if (mouse_t > 49) return true;
    float p = -1;
    if (m_drawToolsType == 4 && touchCount > 0 && input.touches()[0].pressure > 0) p = input.touches()[0].pressure / 5;
    if (m_drawToolsType == 3 && stylus) p = 0.5f * stylus->pressure;
    if (m_drawToolsType == 1 && pen.present && pen.pressure != 0) p = pen.pressure;
    draw_update = 0;
    postPoint(at.x, at.y, p, 1);
    mouse_t = 1;
    return false;
}

// Returns true when the press was taken (by a key, a control, a collider or a pick) and the
// step ends.
bool bufferTemp::handlePress() {
    Input& input = platform::input();
    const Vec2 at = pointerPosition(PointerUse::Press);
    for (int i = 0; i < 4; ++i) m_posBak[static_cast<std::size_t>(i)] = 0;
    m_rightMouse_t = 0;

    for (Key k : {Key::T, Key::S, Key::H, Key::V, Key::F}) {
        if (!input.keyHeld(k)) continue;
        const platform::PenState& pen = input.pen();
        if (m_drawToolsType == 1 && pen.tip) {
            m_posBak[0] = pen.position.x;
            m_posBak[1] = pen.position.y;
        }
        m_button_t = 100;
        return true;
    }

    const PressHits hits = hitTest(at);
    if (!hits.overlay.empty()) {
        pressOnInterface(hits.overlay, true);
        m_drawTools_t = 1;
        return true;
    }
    if (platform::SceneObject* hit = hits.collider) {
        pressOnCollider(*hit, at);
        m_drawTools_t = 1;
        return true;
    }
    if (m_act == 1) {
        colourPick(at);
        onButton("draw_temp");
        return true;
    }
    if (m_act == 2) {
        imagePick(at);
        onButton("draw_temp");
        return true;
    }
    return false;
}

void bufferTemp::pressOnInterface(const std::vector<platform::OverlayHit>& hits, bool withClosers) {
    if (hits.empty()) return;
    auto rowOf = [](const platform::OverlayHit& h) {
        platform::SceneObject* o = h.element ? h.element->object() : nullptr;
        return o ? o->getComponent<RowReceiver>() : nullptr;
    };
    auto closerOf = [](const platform::OverlayHit& h) {
        platform::SceneObject* o = h.element ? h.element->object() : nullptr;
        return o ? o->getComponent<CloseReceiver>() : nullptr;
    };
    // The topmost result wins unless a row, or a closer, stands above it.
    const platform::OverlayHit* choice = &hits.front();
    for (const platform::OverlayHit& h : hits) {
        if (h.z > choice->z && rowOf(h)) choice = &h;
        if (withClosers && h.z > choice->z && closerOf(h)) choice = &h;
    }
    m_button_t = 0;
    if (RowReceiver* row = rowOf(*choice)) row->onButton(row->m_id);
    if (withClosers)
        if (CloseReceiver* closer = closerOf(*choice)) closer->onClose("");
}

void bufferTemp::pressOnCollider(platform::SceneObject& object, Vec2 at) {
    platform::SceneObject* hit = &object;
    const std::string tag = hit->tag();
    if (tag == "background") {
        if (CloseReceiver* closer = hit->getComponent<CloseReceiver>()) {
            closer->time = 0;
            closer->onClose("");
        } else if (m_button_t < 1) {
            scene().destroy(hit);
        }
    } else if (tag == "touch") {
        if (PointerReceiver* receiver = receiverOf(hit)) {
            // A list dialog always becomes the dialog of the drag; a panel only while it is not
            // busy with a drag of its own.
            if (!receiver->isPanel()) {
                m_ui_dlg = hit;
                if (receiver->mouse_t < 1) receiver->onMouse(at.x, at.y, 1, 0);
            } else if (receiver->mouse_t < 1) {
                m_ui_touch = hit;
                receiver->onMouse(at.x, at.y, 1, 0);
                applySliderEffects(*hit);
            }
        }
    } else if (tag == "draw_button") {
        platform::SceneObject* dialog = scene().find("ui_showDraw");
        if (!dialog) dialog = scene().find("ui_lib");
        if (PointerReceiver* receiver = receiverOf(dialog)) {
            m_ui_dlg = dialog;
            if (receiver->mouse_t < 1) receiver->onMouse(at.x, at.y, 1, 0);
        }
    } else {
        onButton(hit->name());
    }
}

bufferTemp::PressHits bufferTemp::hitTest(Vec2 at) {
    PressHits hits;
    const float gx = screenXtoGame(at.x), gy = screenYtoGame(at.y);
    if (auto hit = platform::segmentCast(scene(), {gx, gy, -10}, {gx, gy, 10}, platform::layerMask({"UI", "Default"})))
        hits.collider = hit->object;
    hits.overlay = interfaceHits(platform::input().mousePosition());
    return hits;
}

std::vector<platform::OverlayHit> bufferTemp::interfaceHits(Vec2 screenPoint) {
    platform::Overlay* overlay = platform::currentOverlay();
    const platform::Element* canvas = overlay ? overlay->find("Canvas") : nullptr;
    if (!canvas) return {};
    return overlay->elementsAt(screenPoint, canvas);
}

bool bufferTemp::releaseAndGesture() {
    Input& input = platform::input();
    const platform::PenState& pen = input.pen();
    const platform::Touch* stylus = stylusTouch(input);
    const int touchCount = input.touchCount();

    if (touchCount <= 1 && mouse_t <= 49) {
        const bool release = input.mouseUp(platform::kMouseLeft) ||
                             (m_drawToolsType == 1 && pen.present && m_drawTools_t == 1 && pen.pressure <= 0) ||
                             (m_drawToolsType == 3 && m_drawTools_t == 1 && !stylus);
        if (release) {
            const Vec2 at = pointerPosition(PointerUse::Release);
            m_drawTools_t = 0;
            m_posBak[0] = 0;
            if (PointerReceiver* dialog = receiverOf(m_ui_dlg)) {
                dialog->onMouse(at.x, at.y, 5, 0);
                m_ui_dlg = nullptr;
                return true;
            }
            m_ui_dlg = nullptr;
            if (PointerReceiver* panel = receiverOf(m_ui_touch)) {
                panel->onMouse(at.x, at.y, 5, 0);
                m_ui_touch = nullptr;
                return true;
            }
            m_ui_touch = nullptr;
            // A release over a control or a touch area leaves a device stroke open: the next
            // release on the canvas ends it.
            const PressHits hits = hitTest(input.mousePosition());
            if (!hits.overlay.empty() || (hits.collider && hits.collider->tag() == "touch")) return true;
            if (mouse_t == 0) return true;
            mouse_t = 0;
            postPoint(at.x, at.y, -1, 5);
            for (int i = 0; i < 4; ++i) m_posBak[static_cast<std::size_t>(i)] = 0;
        }
    }
    if (touchCount == 1) {
        for (int i = 0; i < 4; ++i) m_posBak[static_cast<std::size_t>(i)] = 0;
        return true;
    }
    if (touchCount == 2 && draw_image == 0) return twoFingerGesture();
    return false;
}

// [SECTION] Move sampling ----------------------------------------------------------------------

void bufferTemp::moveSampling(bool withStatus) {
    Input& input = platform::input();
    const int touchCount = input.touchCount();
    if (touchCount > 1) return;
    const Vec2 at = pointerPosition(PointerUse::Move);
    PointerReceiver* dialog = receiverOf(m_ui_dlg);
    PointerReceiver* panel = receiverOf(m_ui_touch);
    if (dialog || panel) {
        if (dialog) dialog->onMouse(at.x, at.y, 6, 0);
        if (panel) {
            panel->onMouse(at.x, at.y, 6, 0);
            applySliderEffects(*m_ui_touch);
            if (withStatus) showSliderStatus(*m_ui_touch);
        }
        return;
    }
    if (mouse_t != 1 || m_button_t >= 1) return;
    float p = -1;
    const platform::PenState& pen = input.pen();
    const platform::Touch* stylus = stylusTouch(input);
    if (m_drawToolsType == 4 && touchCount > 0 && input.touches()[0].pressure > 0) p = input.touches()[0].pressure / 5;
    if (m_drawToolsType == 3 && stylus) p = 0.5f * stylus->pressure;
    if (m_drawToolsType == 1 && pen.present && pen.pressure != 0) p = pen.pressure;
    postPoint(at.x, at.y, p, 6);
}

// The left-edge column's sliders ("slider_size_", "slider_houdu_", "slider_a_") set what their
// namesakes set.
std::string bufferTemp::settingSliderName(const std::string& name) {
    if (name == "slider_size_" || name == "slider_houdu_" || name == "slider_a_")
        return name.substr(0, name.size() - 1);
    return name;
}

void bufferTemp::applySliderEffects(platform::SceneObject& sliderObject) {
    PointerReceiver* slider = receiverOf(&sliderObject);
    if (!slider || !slider->isSlider()) return;
    const float v = slider->value();
    const std::string name = settingSliderName(sliderObject.name());
    if (name == "slider_size") m_info.size = static_cast<int>(m_draw_size * std::pow(v, size_scale));
    if (name == "slider_s") m_info.diluteRate = v;
    if (name == "slider_houdu") m_heightMapRate = std::pow(v, houdu_scale);
    if (name == "slider_a") {
        m_color.a = std::pow(v, color_a_scale);
        relist_ui();
    }
}

void bufferTemp::showSliderStatus(platform::SceneObject& sliderObject) {
    PointerReceiver* slider = receiverOf(&sliderObject);
    if (!slider || !slider->isSlider()) return;
    const float v = slider->value();
    const std::string name = settingSliderName(sliderObject.name());
    if (name == "slider_size")
        showText(getString("Size") + ": " + twoDecimals(std::pow(v, size_scale)) + "(" + std::to_string(m_info.size) +
                 ")");
    if (name == "slider_s") showText(getString("diluteRate") + ": " + twoDecimals(m_info.diluteRate));
    if (name == "slider_houdu") showText(getString("Thickness") + ": " + twoDecimals(m_heightMapRate));
    if (name == "slider_a") showText(getString("Transparency") + ": " + twoDecimals(m_color.a));
}

// [SECTION] Colour and image pick ----------------------------------------------------------------

void bufferTemp::colourPick(Vec2 at) {
    m_useImage = 0;
    m_act = 0;
    if (!texture) return;
    const Vec2 c = screenToCanvas(at.x, at.y);
    const int left = std::max(truncated(c.x - 5), 0);
    const int width = left + 10 > m_width ? m_width - left - 1 : 10;
    const int bottom = std::max(truncated(c.y - 5), 0);
    const int height = bottom + 10 > m_height ? m_height - bottom - 1 : 10;
    if (width <= 0 || height <= 0) return;
    std::shared_ptr<platform::RenderTarget> region = makeTarget(10, 10);
    auto sample = platform::CpuImage::create(10, 10);
    if (!region || !sample) return;
    platform::copyTextureRegion(*texture, left, bottom, width, height, *region, 0, 0);
    (*sample)->readPixels(*region, {0, 0, 10, 10}, 0, 0);
    const std::uint8_t* centre = (*sample)->pixels().at(5, 5);
    if (centre[3] == 0) return;
    (*sample)->apply();
    if (m_layerMat && colorBuffer && m_colorBuffer) {
        setMode(*m_layerMat, LayerMode::Blend);
        platform::gpu::blit(sample->get(), *colorBuffer, m_layerMat.get());
        platform::gpu::blit(colorBuffer.get(), *m_colorBuffer, m_layerMat.get());
    }
    m_color = {centre[0] / 255.0f, centre[1] / 255.0f, centre[2] / 255.0f, m_color.a};
    showBrushColour();
}

void bufferTemp::imagePick(Vec2 at) {
    m_act = 0;
    if (!texture) return;
    int s = truncated((m_info.m_drawWidthStart + (m_info.m_drawWidth - m_info.m_drawWidthStart) * 0.5f) *
                      static_cast<float>(m_info.size) * 0.9f);
    if (s <= 10) s = 10;
    const Vec2 c = screenToCanvas(at.x, at.y);
    const int left = std::max(truncated(c.x - static_cast<float>(s) / 2), 0);
    const int width = left + s > m_width ? m_width - left - 1 : s;
    const int bottom = std::max(truncated(c.y - static_cast<float>(s) / 2), 0);
    const int height = bottom + s > m_height ? m_height - bottom - 1 : s;
    auto sample = platform::CpuImage::create(s, s);
    if (!sample) return;
    if (width > 0 && height > 0) (*sample)->readPixels(*texture, {left, bottom, width, height}, 0, 0);
    (*sample)->apply();
    if (m_layerMat && colorBuffer && m_colorBuffer) {
        setMode(*m_layerMat, LayerMode::Copy);
        platform::gpu::blit(sample->get(), *colorBuffer, m_layerMat.get());
        platform::gpu::blit(colorBuffer.get(), *m_colorBuffer, m_layerMat.get());
        setMode(*m_layerMat, LayerMode::Blend);
    }
    m_useImage = 1;
    showBrushColour();
}

// [SECTION] Gyroscope light ------------------------------------------------------------------------

void bufferTemp::gyroscopeLight() {
    const Input& input = platform::input();
    if (!input.gyroPresent() || m_sysInfo.light_auto != 1) return;
    const platform::Quat a = input.gyroAttitude();
    m_light_pos = {std::clamp(105 * a.x, -105.0f, 105.0f), std::clamp(105 * a.y, -105.0f, 105.0f), 0};
    if (!_light) _light = scene().find("light");
    if (!_light_con) _light_con = scene().find("light_con");
    if (_light)
        _light->transform().setEulerAngles(
            {m_light_pos.x + m_light_con_pos.x, m_light_con_pos.y + m_light_pos.y, m_light_con_pos.z});
    if (_light_con) _light_con->transform().setEulerAngles({0, 0, 0});
}

}  // namespace gesso
