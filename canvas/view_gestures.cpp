// View gestures and the key-held drags: pan, zoom and turn of the canvas by the right button,
// the Z and X keys, two fingers and the wheel, and the value drags of T, S, H, V and F.
//
// Every view change moves the canvas object through the pivot "mapCon" (pivotView); the
// camera never moves. The gestures keep their pointer history in m_posBak:
//
//   gesture             [0] [1]                      [2] [3]         [4]          [5]
//   right-button drag   last mouse, screen pixels    -               -            -
//   Z pan               last pointer, game units     -               -            -
//   X turn and zoom     last pointer, game units     pivot           last angle   2 once out of
//                                                                                 the dead zone
//   two fingers         first finger, game units     second finger   -            -
//   value drag          last pointer, screen pixels  -               -            -
//
// [0] = 0 means that the gesture has taken no sample yet (a press and a release clear it).
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Right-button drag
//   [SECTION] Key-held drags (Z, X)
//   [SECTION] Colour plane at the pointer (F) and value drags (T, S, H, V), in the key-held drags
//   [SECTION] Two fingers
//   [SECTION] Mouse wheel

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::Input;
using platform::Key;
using platform::Vec2;
using platform::Vec3;

// [SECTION] Helpers ---------------------------------------------------------------------------

namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// A stored game x of exactly 0 (the pointer on the screen's centre column) would read as "no
// sample yet" and restart the gesture on every frame; the smallest normal float stands for it.
float storedX(float x) { return x == 0 ? std::numeric_limits<float>::min() : x; }
float readX(float stored) { return stored == std::numeric_limits<float>::min() ? 0 : stored; }

// An angle difference in degrees brought into [-180, 180): crossing the 0/360 line is a small
// turn, not a turn of almost a full circle.
float shortestTurn(float degrees) {
    float t = std::fmod(degrees + 180.0f, 360.0f);
    if (t < 0) t += 360.0f;
    return t - 180.0f;
}

void clampScale(platform::Transform& t, float lo, float hi) {
    const Vec3 s = t.localScale();
    t.setLocalScale({std::clamp(s.x, lo, hi), std::clamp(s.y, lo, hi), std::clamp(s.z, lo, hi)});
}

void turnAboutViewAxis(platform::Transform& t, float degrees) {
    t.setRotation(platform::Quat::axisAngle({0, 0, 1}, degrees) * t.rotation());
}

// Hue, saturation and value (each 0..1) of a colour: what the colour plane shows of the brush
// colour.
Vec3 hsvOf(platform::Color c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    const float range = hi - lo;
    float h = 0;
    if (range > 0) {
        if (hi == c.r)
            h = (c.g - c.b) / range;
        else if (hi == c.g)
            h = 2 + (c.b - c.r) / range;
        else
            h = 4 + (c.r - c.g) / range;
        h /= 6;
        if (h < 0) h += 1;
    }
    return {h, hi > 0 ? range / hi : 0, hi};
}

// One frame's step of a value drag: at most 0.05, 0.01 per pixel.
float dragStep(float from, float to) { return std::clamp((to - from) * 0.01f, -0.05f, 0.05f); }

}  // namespace

// [SECTION] Right-button drag -------------------------------------------------------------------

// The canvas follows the mouse along the screen's axes, whatever its turn; no zoom clamp, no
// position limit.
void bufferTemp::rightDragContinue() {
    if (m_rightMouse_t != 1 || draw_image != 0 || !m_target) return;
    const Vec2 mouse = platform::input().mousePosition();
    const Vec3 offset{screenXtoGame(mouse.x) - screenXtoGame(m_posBak[0]),
                      screenYtoGame(mouse.y) - screenYtoGame(m_posBak[1]), 0};
    platform::Transform& canvas = m_target->transform();
    canvas.setPosition(canvas.position() + offset);

    // The pivot stands where the pointer is, so that the next gesture finds it there.
    platform::SceneObject& pivot = viewPivot();
    pivot.transform().setPosition({screenXtoGame(mouse.x), screenYtoGame(mouse.y), 0});
    canvas.setParent(&pivot.transform(), true);
    canvas.setParent(nullptr, true);

    backdropRefresh();
    m_posBak[0] = mouse.x;
    m_posBak[1] = mouse.y;
}

void bufferTemp::rightDragStartStop() {
    const Input& input = platform::input();
    const Vec2 mouse = input.mousePosition();
    if (input.mouseDown(platform::kMouseRight)) {
        m_posBak[0] = mouse.x;
        m_posBak[1] = mouse.y;
        m_rightMouse_t = 1;
    }
    if (input.mouseUp(platform::kMouseRight)) {
        m_posBak[0] = mouse.x;
        m_posBak[1] = mouse.y;
        m_rightMouse_t = 0;
    }
}

// [SECTION] Key-held drags (Z, X) --------------------------------------------------------------
//
//   m_mouse_temp  Z/X held and press   release      each frame
//   0             -> 1 (Z), 2 (X)      -            -
//   1             -                    -> 0         pan with the pointer, scale in [0.3, 4]
//   2             -                    -> 0         zoom by the drag, turn about the pivot
//
// A press is mouse button 0 going down (input type 0) or the pen's tip touching with pressure
// (type 1); a release is button 0 going up, or the tip lifted with no pressure.

bool bufferTemp::keyHeldViewDrags() {
    // Ctrl+0: the whole sheet again, as it opened.
    const Input& keys = platform::input();
    if ((keys.keyHeld(Key::LeftCtrl) || keys.keyHeld(Key::RightCtrl)) && keys.keyDown(Key::Digit0)) fitView();
    endOrStartKeyHeldDrag();
    if (m_mouse_temp == 1 && panWithPointer()) return true;
    if (m_mouse_temp == 2 && turnAndZoomWithPointer()) return true;
    if (placeColourPlaneAtPointer()) return true;
    return valueDrags();
}

void bufferTemp::endOrStartKeyHeldDrag() {
    Input& input = platform::input();
    const platform::PenState& pen = input.pen();

    if (m_mouse_temp > 0) {
        const bool released = (m_drawToolsType == 0 && input.mouseUp(platform::kMouseLeft)) ||
                              (m_drawToolsType == 1 && !pen.tip && pen.pressure <= 0);
        if (released) {
            m_posBak[0] = 0;
            m_mouse_temp = 0;
        }
    }

    const bool pressed = (m_drawToolsType == 0 && input.mouseDown(platform::kMouseLeft)) ||
                         (m_drawToolsType == 1 && pen.tip && pen.pressure > 0);
    if (m_mouse_temp == 0 && pressed) {
        if (input.keyHeld(Key::Z)) {
            m_posBak[0] = 0;
            m_mouse_temp = 1;
        } else if (input.keyHeld(Key::X)) {
            m_posBak[0] = 0;
            m_mouse_temp = 2;
        }
    }
}

bool bufferTemp::panWithPointer() {
    m_msgList.clear();
    mouse_t = 0;
    const Vec2 at = pointerPosition(PointerUse::Move);
    const Vec3 g{screenXtoGame(at.x), screenYtoGame(at.y), 0};
    if (m_posBak[0] == 0) {
        m_posBak[0] = storedX(g.x);
        m_posBak[1] = g.y;
        return true;
    }
    const Vec3 prev{readX(m_posBak[0]), m_posBak[1], 0};
    m_posBak[0] = storedX(g.x);
    m_posBak[1] = g.y;
    pivotView(
        g,
        [&](platform::Transform& pivot) {
            clampScale(pivot, 0.3f, 4);
            pivot.setPosition(pivot.position() + (g - prev));
        },
        5, 5);
    return false;
}

// The turn and the zoom go about the point where the drag began.
bool bufferTemp::turnAndZoomWithPointer() {
    m_msgList.clear();
    mouse_t = 0;
    const Vec2 at = pointerPosition(PointerUse::Move);
    const Vec3 g{screenXtoGame(at.x), screenYtoGame(at.y), 0};
    if (m_posBak[0] == 0) {
        m_posBak[0] = storedX(g.x);
        m_posBak[1] = g.y;
        m_posBak[2] = g.x;
        m_posBak[3] = g.y;
        m_posBak[4] = 0;
        m_posBak[5] = 0;
        platform::SceneObject& pivot = viewPivot();
        pivot.transform().setPosition(g);
        pivot.transform().setEulerAngles({0, 0, 0});
        return true;
    }
    const Vec3 prev{readX(m_posBak[0]), m_posBak[1], 0};
    const Vec3 q{m_posBak[2], m_posBak[3], 0};
    const float d = getLineLen(q.x, q.y, g.x, g.y);
    const float a = getRotate(q.x, q.y, g.x, g.y);
    float turn = shortestTurn(a - m_posBak[4]);
    m_posBak[0] = storedX(g.x);
    m_posBak[1] = g.y;
    // Near the pivot the angle is unsteady: there the drag only zooms. The angle kept
    // before the pointer first leaves that zone may be the start value 0, so that frame
    // does not turn either.
    if (d <= 2) turn = 0;
    if (d > 2 && m_posBak[5] < 1) {
        m_posBak[5] = 2;
        turn = 0;
    }
    m_posBak[4] = a;
    const float zoom = ((g.x - prev.x) + (g.y - prev.y)) * 0.25f;
    pivotView(
        q,
        [&](platform::Transform& pivot) {
            const Vec3 s = pivot.localScale();
            pivot.setLocalScale({s.x + zoom, s.y + zoom, s.z + zoom});
            clampScale(pivot, 0.3f, 4);
            turnAboutViewAxis(pivot, turn);
        },
        15, 15);
    return false;
}

// [SECTION] Colour plane at the pointer (F) and value drags (T, S, H, V) -------------------------
//
// A press with one of these keys held sets the cool-down to 100 (the press goes no further);
// while the key stays held each frame keeps it there, and the release drops it to 3, which
// ends the drag.

bool bufferTemp::placeColourPlaneAtPointer() {
    if (!platform::input().keyHeld(Key::F) || m_button_t <= 3) return false;
    m_button_t = 100;
    const Vec2 at = pointerPosition(PointerUse::Move);
    if (platform::SceneObject* plane = scene().find("plane")) {
        m_useImage = 0;
        plane->transform().setPosition({screenXtoGame(at.x), screenYtoGame(at.y), 0.4f});
        showColors = 1;
    }
    return true;
}

bool bufferTemp::valueDrags() {
    const Input& input = platform::input();
    const bool t = input.keyHeld(Key::T), sz = input.keyHeld(Key::S);
    const bool h = input.keyHeld(Key::H), v = input.keyHeld(Key::V);
    if (!(t || sz || h || v)) return false;
    if (input.keyHeld(Key::LeftAlt) || input.keyHeld(Key::LeftCtrl)) return false;
    if (input.touchCount() > 1 || m_button_t <= 3) return false;

    // A press with the mouse leaves no previous position (0, 0): the first frame is no motion.
    m_button_t = 100;
    const Vec2 at = pointerPosition(PointerUse::Move);
    Vec2 prev{m_posBak[0], m_posBak[1]};
    if (prev.x == 0 && prev.y == 0) prev = at;
    m_posBak[0] = at.x;
    m_posBak[1] = at.y;

    platform::Scene& s = scene();
    platform::SceneObject* planeObject = s.find("plane");
    PointerReceiver* houdu = receiverOf(s.find("slider_houdu"));
    PointerReceiver* sizeSlider = receiverOf(s.find("slider_size"));
    PointerReceiver* plane = receiverOf(planeObject);
    PointerReceiver* index = receiverOf(s.find("index"));
    if (houdu && !houdu->isSlider()) houdu = nullptr;
    if (sizeSlider && !sizeSlider->isSlider()) sizeSlider = nullptr;

    // The plane comes up at the top left of the safe area while its colour is dragged.
    const auto showPlane = [&] {
        showColors = 1;
        const Vec2 e = plane->extent();
        const platform::ScreenInfo& screen = platform::screen();
        planeObject->transform().setPosition(
            {screenXtoGame(0) + screen_rect.x + 2 * e.x,
             screenYtoGame(static_cast<float>(screen.height)) - 2.4f * m_ui_width - 0.5f * e.y - screen_rect.y, 0.1f});
    };

    // Horizontal motion drives A, vertical motion drives B. Each key reads its panel; one whose
    // panel is missing leaves A and B as they are.
    float A = 0, B = 0;
    if (t && houdu) A = houdu->value();
    if (sz && sizeSlider) A = sizeSlider->value();
    if (v && plane) {
        A = plane->hsv().y;
        B = plane->hsv().z;
        showPlane();
    }
    if (h && plane) A = plane->hsv().x;
    if (h && index) B = index->hsv().x;
    if (h && plane) showPlane();

    A = std::clamp(A + dragStep(prev.x, at.x), 0.0f, 1.0f);
    B = std::clamp(B + dragStep(prev.y, at.y), 0.0f, 1.0f);

    // Without its panel a value does not move, and the status shows it as it stands.
    if (t) dragThickness(houdu, A);
    if (sz) dragBrushSize(sizeSlider, A);
    if (v) dragSaturationAndBrightness(plane, A, B);
    if (h) dragHue(plane, index, A, B);
    return true;
}

void bufferTemp::dragThickness(PointerReceiver* slider, float A) {
    if (slider) {
        slider->setValue(A);
        slider->relist(0);
        m_heightMapRate = std::pow(A, houdu_scale);
    }
    showText(getString("Thickness") + ": " + twoDecimals(m_heightMapRate));
}

void bufferTemp::dragBrushSize(PointerReceiver* slider, float A) {
    float shown = m_draw_size > 0 ? static_cast<float>(m_info.size) / m_draw_size : 0;
    if (slider) {
        slider->setValue(A);
        slider->relist(0);
        shown = std::pow(A, size_scale);
        m_info.size = static_cast<int>(m_draw_size * shown);
    }
    showText(getString("Size") + ": " + twoDecimals(shown) + "(" + std::to_string(m_info.size) + ")");
}

void bufferTemp::dragSaturationAndBrightness(PointerReceiver* plane, float A, float B) {
    Vec3 colour = hsvOf(m_color);
    if (plane) {
        colour = plane->hsv();
        colour.y = A;
        colour.z = B;
        plane->setHsv(colour);
        plane->relist(1);
    }
    showText(getString("Brightness") + ": " + twoDecimals(colour.z) + getString("Saturation") + ": " +
             twoDecimals(colour.y));
}

void bufferTemp::dragHue(PointerReceiver* plane, PointerReceiver* index, float A, float B) {
    float hue = hsvOf(m_color).x;
    if (index) {
        Vec3 strip = index->hsv();
        strip.x = B;
        index->setHsv(strip);
        index->relist(0);
        hue = B;
    }
    if (plane) {
        Vec3 colour = plane->hsv();
        colour.x = A;
        plane->setHsv(colour);
        plane->relist(1);
    }
    showText(getString("Hue") + ": " + twoDecimals(hue));
}

// [SECTION] Two fingers ------------------------------------------------------------------------
//
// A pinch zooms about the first finger, a turn of the pair turns the canvas, and the first
// finger's motion pans it. A frame whose change is too large to be a gesture (a finger lifted
// and put down elsewhere) moves nothing, but its positions are kept for the next frame.

bool bufferTemp::twoFingerGesture() {
    const auto& touches = platform::input().touches();
    if (touches.size() != 2) return false;
    m_msgList.clear();
    mouse_t = 0;
    const Vec3 a{screenXtoGame(touches[0].position.x), screenYtoGame(touches[0].position.y), 0};
    const Vec3 b{screenXtoGame(touches[1].position.x), screenYtoGame(touches[1].position.y), 0};

    // The first frame of a pair keeps its positions only. A pair just put down starts afresh too:
    // when both fingers lift in one frame no single touch is left to clear the history of the last pair.
    const bool fresh =
        touches[0].phase == platform::TouchPhase::Began || touches[1].phase == platform::TouchPhase::Began;
    if (m_posBak[0] == 0 || fresh) {
        m_posBak[0] = storedX(a.x);
        m_posBak[1] = a.y;
        m_posBak[2] = b.x;
        m_posBak[3] = b.y;
        return true;
    }

    // The change of spread and of angle since the last frame.
    const Vec3 prevA{readX(m_posBak[0]), m_posBak[1], 0};
    const Vec3 prevB{m_posBak[2], m_posBak[3], 0};
    m_posBak[0] = storedX(a.x);
    m_posBak[1] = a.y;
    m_posBak[2] = b.x;
    m_posBak[3] = b.y;
    const float before = getLineLen(prevA.x, prevA.y, prevB.x, prevB.y);
    const float dd = getLineLen(a.x, a.y, b.x, b.y) - before;
    const float turn = shortestTurn(getRotate(a.x, a.y, b.x, b.y) - getRotate(prevA.x, prevA.y, prevB.x, prevB.y));

    // A change too large to be a gesture moves nothing.
    if (dd < -2 || dd > 2 || turn < -50 || turn > 50) return true;

    // Zoom, pan and turn together. Two fingers on one spot have no spread to zoom by.
    const float zoom = before > 0 ? dd / before : 0;
    pivotView(
        a,
        [&](platform::Transform& pivot) {
            const Vec3 s = pivot.localScale();
            pivot.setLocalScale({s.x + zoom, s.y + zoom, s.z + zoom});
            clampScale(pivot, 0.3f, 8.5f);
            pivot.setPosition(pivot.position() + (a - prevA));
            turnAboutViewAxis(pivot, turn);
        },
        5, 5);
    mouse_t = 0;
    return false;
}

// [SECTION] Mouse wheel ------------------------------------------------------------------------
//
// Runs in the fixed-rate step: each step that sees wheel motion zooms by one factor about the
// pointer, whatever the amount.

void bufferTemp::wheelZoom() {
    if (draw_image != 0 || !m_target) return;
    const Input& input = platform::input();
    // The wheel of the frames since the last fixed step: each notch zooms once, whether a
    // frame runs no fixed step or several.
    const float wheel = m_wheelPending;
    m_wheelPending = 0;
    if (wheel == 0) return;
    const Vec2 mouse = input.mousePosition();
    const float factor = wheel > 0 ? 1.1f : 0.9f;
    pivotView(
        {screenXtoGame(mouse.x), screenYtoGame(mouse.y), 0},
        [&](platform::Transform& pivot) {
            pivot.setLocalScale(pivot.localScale() * factor);
            clampScale(pivot, 0.1f, 8.5f);
        },
        kNoLimit, kNoLimit);
    const platform::ScreenInfo& screen = platform::screen();
    const float width = static_cast<float>(sheetWidth());
    const float height = static_cast<float>(sheetHeight());
    m_posBak[0] = mouse.x / static_cast<float>(screen.width) * width;
    m_posBak[1] = mouse.y / static_cast<float>(screen.height) * height;
}

}  // namespace gesso
