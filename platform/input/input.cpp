/*
 * Collects input events into state that the rest of the program polls during a frame. The event
 * functions set held states and one-frame edges, and beginFrame clears those edges, so it must run
 * once a frame before that frame's events are fed in. Touches keep their own list, while the first
 * contact of a gesture can also drive the left mouse button through the same functions a real
 * mouse uses. All callers of input() share one instance, and nothing here locks it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

namespace platform {

namespace {

bool validButton(int button) { return button >= 0 && button < kMouseButtonCount; }

bool live(const Touch& touch) { return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Cancelled; }

}  // namespace

// Completes releases that were held back, then clears what lasts one frame. Positions, held
// buttons and the pen state carry over.
void Input::beginFrame() {
    auto startFrame = [](ButtonState& b) {
        b.down = b.up = false;
        if (!b.releaseNextFrame) return;
        b.releaseNextFrame = false;
        b.held = false;
        b.up = true;
    };
    for (ButtonState& b : m_mouse) startFrame(b);
    for (ButtonState& k : m_keys) startFrame(k);
    m_wheel = 0;
    m_text.clear();

    // Finished touches stay listed for the frame they ended in and go here. This must precede the
    // loop below, which would otherwise mark them Stationary and bring them back to life.
    std::erase_if(m_touches, [](const Touch& t) { return !live(t); });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }

    m_penTipPressed = m_penTipReleased = false;
}

// A repeated press of a held button changes nothing, so key repeat does not raise down again.
void Input::press(ButtonState& state) {
    if (state.held) return;
    state.held = true;
    state.down = true;
}

void Input::release(ButtonState& state) {
    if (!state.held) return;
    // A press and release within one frame would leave held false for readers polling later. The
    // button stays held this frame, and beginFrame reports up in the next.
    if (state.down) {
        state.releaseNextFrame = true;
        return;
    }
    state.held = false;
    state.up = true;
}

// --- Mouse ---------------------------------------------------------------------------------

void Input::pressMouse(int button) {
    assert(validButton(button));
    if (!validButton(button)) return;
    ButtonState& state = m_mouse[static_cast<std::size_t>(button)];
    // Recorded before press sets held, so a repeated press cannot move the starting point.
    if (!state.held) state.pressedAt = m_mousePosition;
    press(state);
}

void Input::releaseMouse(int button) {
    assert(validButton(button));
    if (!validButton(button)) return;
    ButtonState& state = m_mouse[static_cast<std::size_t>(button)];
    // Stored at the time of the event, so a release reported one frame late still gives the place
    // where the button was let go.
    if (state.held) state.releasedAt = m_mousePosition;
    release(state);
}

Vec2 Input::mousePressPosition(int button) const {
    // Without a press this frame, or for an invalid button, the answer is the current position.
    // The mouseDown check also keeps the index in range.
    return mouseDown(button) ? m_mouse[static_cast<std::size_t>(button)].pressedAt : m_mousePosition;
}

Vec2 Input::mouseReleasePosition(int button) const {
    return mouseUp(button) ? m_mouse[static_cast<std::size_t>(button)].releasedAt : m_mousePosition;
}

void Input::moveMouse(Vec2 position) { m_mousePosition = position; }

void Input::scroll(float notches) { m_wheel += notches; }

bool Input::mouseHeld(int button) const {
    return validButton(button) && m_mouse[static_cast<std::size_t>(button)].held;
}

bool Input::mouseDown(int button) const {
    return validButton(button) && m_mouse[static_cast<std::size_t>(button)].down;
}

bool Input::mouseUp(int button) const { return validButton(button) && m_mouse[static_cast<std::size_t>(button)].up; }

// --- Keys ----------------------------------------------------------------------------------

void Input::pressKey(Key key) {
    if (key != Key::Count) press(m_keys[static_cast<std::size_t>(key)]);
}

void Input::releaseKey(Key key) {
    if (key != Key::Count) release(m_keys[static_cast<std::size_t>(key)]);
}

bool Input::keyHeld(Key key) const { return key != Key::Count && m_keys[static_cast<std::size_t>(key)].held; }

bool Input::keyDown(Key key) const { return key != Key::Count && m_keys[static_cast<std::size_t>(key)].down; }

bool Input::keyUp(Key key) const { return key != Key::Count && m_keys[static_cast<std::size_t>(key)].up; }

// --- Text ----------------------------------------------------------------------------------

void Input::typeText(std::string_view utf8) { m_text.append(utf8); }

// --- Touches -------------------------------------------------------------------------------

Touch* Input::findLiveTouch(int id) {
    // An ended touch may share its id with a new contact until the next beginFrame, so finished
    // entries are skipped. The pointer is good only until m_touches changes size.
    for (Touch& t : m_touches) {
        if (t.id == id && live(t)) return &t;
    }
    return nullptr;
}

void Input::beginTouch(const TouchSample& sample) {
    // A known id counts as a move, which lets setTouches pass every current contact through here.
    if (findLiveTouch(sample.id)) {
        moveTouch(sample);
        return;
    }
    // Only the first contact of a gesture acts as the mouse, so the fingers of a pinch do
    // not click, and lifting the first of two fingers does not hand the mouse to the second.
    const bool firstContact = std::none_of(m_touches.begin(), m_touches.end(), live);

    Touch touch;
    touch.id = sample.id;
    touch.position = sample.position;
    touch.pressure = sample.pressure;
    touch.kind = sample.kind;
    touch.phase = TouchPhase::Began;
    m_touches.push_back(touch);

    // The pointer moves before the press, so the press position is the contact point and not where
    // the mouse was before.
    if (m_touchesDriveMouse && firstContact && !m_mouseTouchId) {
        m_mouseTouchId = sample.id;
        moveMouse(sample.position);
        pressMouse(kMouseLeft);
    }
}

void Input::moveTouch(const TouchSample& sample) {
    Touch* touch = findLiveTouch(sample.id);
    if (!touch) return;
    if (!(sample.position == touch->position)) {
        // Movement adds up over the frame: samples at x = 10, 12 and 15 give a delta of 5.
        touch->delta += sample.position - touch->position;
        touch->position = sample.position;
        // A new touch keeps Began for its whole first frame, so readers do not miss the start when
        // it also moves.
        if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
    }
    touch->pressure = sample.pressure;
    touch->kind = sample.kind;
    if (m_mouseTouchId == sample.id) moveMouse(sample.position);
}

void Input::endTouch(int id, Vec2 position) {
    Touch* touch = findLiveTouch(id);
    if (!touch) return;
    touch->delta += position - touch->position;
    touch->position = position;
    touch->phase = TouchPhase::Ended;
    touchEnded(*touch);
}

void Input::cancelTouches() {
    for (Touch& t : m_touches) {
        if (!live(t)) continue;
        t.phase = TouchPhase::Cancelled;
        touchEnded(t);
    }
}

// Gives up the mouse if this touch was driving it. The move comes first so that the release is
// recorded at the touch's last position.
void Input::touchEnded(const Touch& touch) {
    if (m_mouseTouchId != touch.id) return;
    m_mouseTouchId.reset();
    moveMouse(touch.position);
    releaseMouse(kMouseLeft);
}

// Takes the full set of contacts and works out the events. With 1 and 2 live and a list of 2 and
// 3, touch 1 ends where it was last seen, 2 moves and 3 begins.
void Input::setTouches(const std::vector<TouchSample>& current) {
    // Ends first, so that an id missing now and a new contact in the same call do not meet.
    std::vector<std::pair<int, Vec2>> gone;
    for (const Touch& t : m_touches) {
        if (!live(t)) continue;
        const bool stillDown =
            std::any_of(current.begin(), current.end(), [&](const TouchSample& s) { return s.id == t.id; });
        if (!stillDown) gone.emplace_back(t.id, t.position);
    }
    for (const auto& [id, position] : gone) endTouch(id, position);
    for (const TouchSample& sample : current) beginTouch(sample);
}

// --- Pen -----------------------------------------------------------------------------------

void Input::setPen(const PenState& state) {
    const bool wasTip = m_pen.tip;
    // The tip edges below compare stored states, so an absent pen counts as a default one whatever
    // else its report held. They are only set here, so a quick tap can show both in one frame.
    m_pen = state.present ? state : PenState{};
    if (!wasTip && m_pen.tip) m_penTipPressed = true;
    if (wasTip && !m_pen.tip) m_penTipReleased = true;
}

// --- Gyroscope -----------------------------------------------------------------------------

Quat Input::gyroAttitude() const { return m_gyro.present && m_gyroEnabled ? m_gyro.attitude : Quat::identity(); }

Input& input() {
    static Input instance;
    return instance;
}

}  // namespace platform
