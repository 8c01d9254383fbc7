#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace platform {

// Mouse buttons are numbered as the application reads them.
constexpr int kMouseLeft = 0;
constexpr int kMouseRight = 1;
constexpr int kMouseMiddle = 2;
constexpr int kMouseButtonCount = 3;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
enum class TouchKind { Finger, Stylus };

// One contact on the touch screen as the application reads it this frame.
struct Touch {
    int id = 0;
    Vec2 position;  // pixels, origin at the bottom left
    Vec2 delta;     // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1;  // 0..maxPressure
    float maxPressure = 1;
    TouchKind kind = TouchKind::Finger;
};

// One contact as a source reports it; the phases and deltas are Input's to work out.
struct TouchSample {
    int id = 0;
    Vec2 position;
    float pressure = 1;
    TouchKind kind = TouchKind::Finger;
    bool operator==(const TouchSample&) const = default;
};

// A pressure pen (graphics tablet or active stylus that the system reports as a pen).
struct PenState {
    bool present = false;
    Vec2 position;       // pixels, origin at the bottom left
    float pressure = 0;  // 0..1
    // Lean of the pen, -1..1 on each screen axis: 0 upright, +-1 lying flat towards +-x or +-y.
    Vec2 tilt;
    bool tip = false;      // the tip touches the surface
    bool inRange = false;  // the tablet senses the pen (hovering or touching)
    bool eraser = false;   // it is the pen's eraser end that the tablet senses
    bool operator==(const PenState&) const = default;
};

struct GyroState {
    bool present = false;
    // The device's orientation in space as a unit rotation.
    Quat attitude;
};

// The input devices as the application reads them in one frame.
//
// A frame starts with beginFrame(), which clears what was true only for the last frame; the
// frame's events are applied after it (SDL events, script lines), and the application reads
// the result for the rest of the frame. So an event applied in frame N is visible in all of
// frame N and not in N + 1. A release that follows its press within one frame (a quick click
// while frames are slow) waits for the next frame, so that every reader sees the press with the
// button held before it sees the release:
//
//   events in the frame        down  up  held (after the frame's events)
//   press                      yes   no  yes
//   release                    no    yes no
//   press, release             yes   no  yes, and in the next frame: up, not held
//   release, press (was held)  yes   yes yes
//   none                       no    no  as before
//
// A press of something already held is not a new press (keyboard auto-repeat is one long
// hold), and a release of something not held is nothing.
//
// Touches arrive as the mouse as well: the first contact of a gesture drives mouse button 0
// (press where it lands, moves, release where it lifts) until it lifts, unless
// setTouchesDriveMouse(false). Sources report touches once, as touches; Input makes the
// mouse of them, so a window and a headless script behave alike and nothing is counted twice.
class Input {
public:
    // Starts a frame: down/up flags, the wheel and typed text are cleared, touches that ended
    // or were cancelled are removed, the others become stationary with no delta, and the pen's
    // tip flags are cleared.
    void beginFrame();

    // --- Mouse -----------------------------------------------------------------------------
    // Buttons outside 0..2 are a programmer error (they assert and are ignored).
    void pressMouse(int button);
    void releaseMouse(int button);
    void moveMouse(Vec2 position);
    // Wheel motion in notches; positive is away from the user (scroll up), which zooms in.
    // Fractions come from precise wheels and touchpads. Several calls in a frame add up.
    void scroll(float notches);
    // A real mouse is attached. Sources set it when they see one; touches do not.
    void setMousePresent(bool present) { m_mousePresent = present; }

    bool mouseHeld(int button) const;
    bool mouseDown(int button) const;
    bool mouseUp(int button) const;
    Vec2 mousePosition() const { return m_mousePosition; }
    // Where this frame's press (release) of the button happened, which moves later in the same
    // frame leave behind; the pointer's position when the button was not pressed (released)
    // in this frame.
    Vec2 mousePressPosition(int button) const;
    Vec2 mouseReleasePosition(int button) const;
    float wheelDelta() const { return m_wheel; }
    bool mousePresent() const { return m_mousePresent; }

    // --- Keys --------------------------------------------------------------------------------
    void pressKey(Key key);
    void releaseKey(Key key);
    bool keyHeld(Key key) const;
    bool keyDown(Key key) const;
    bool keyUp(Key key) const;

    // --- Text entry --------------------------------------------------------------------------
    // UTF-8 characters typed this frame, in order, for the focused text field.
    void typeText(std::string_view utf8);
    const std::string& typedText() const { return m_text; }

    // --- Touches -----------------------------------------------------------------------------
    // Contact by contact, as a windowing system reports them. An id is live from its begin to
    // its end; a begin of a live id is a move, a move or end of an unknown id is ignored.
    // Within a frame a contact that began stays Began whatever follows except its end; an
    // ended contact is reported Ended for the rest of the frame, and an id that ended may
    // begin again in the same frame as a new contact.
    void beginTouch(const TouchSample& sample);
    void moveTouch(const TouchSample& sample);
    void endTouch(int id, Vec2 position);
    // The system took the contacts away (the window lost focus): all live ones end as
    // Cancelled.
    void cancelTouches();
    // The whole set of contacts now down: new ids begin, known ids move (or stay), and live
    // ids missing from the set end where they were. An empty set lifts all.
    void setTouches(const std::vector<TouchSample>& current);

    // This frame's contacts in the order they began, including those that ended this frame.
    const std::vector<Touch>& touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    void setTouchesDriveMouse(bool drive) { m_touchesDriveMouse = drive; }
    bool touchesDriveMouse() const { return m_touchesDriveMouse; }

    // --- Pen ---------------------------------------------------------------------------------
    // The pen's whole state now; a state with present false takes the pen away.
    void setPen(const PenState& state);
    const PenState& pen() const { return m_pen; }
    bool penPresent() const { return m_pen.present; }
    bool penTipPressedThisFrame() const { return m_penTipPressed; }
    bool penTipReleasedThisFrame() const { return m_penTipReleased; }

    // --- Gyroscope ---------------------------------------------------------------------------
    void setGyro(const GyroState& state) { m_gyro = state; }
    bool gyroPresent() const { return m_gyro.present; }
    // The application turns the sensor on when it wants the attitude; it is off at first.
    void setGyroEnabled(bool enabled) { m_gyroEnabled = enabled; }
    bool gyroEnabled() const { return m_gyroEnabled; }
    // The identity while the sensor is absent or off: an idle sensor reports no turn.
    Quat gyroAttitude() const;

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releaseNextFrame = false;  // released in the frame of its press
        // The pointer's position at the last press and release (mouse buttons only).
        Vec2 pressedAt;
        Vec2 releasedAt;
    };
    void press(ButtonState& state);
    void release(ButtonState& state);
    Touch* findLiveTouch(int id);
    void touchEnded(const Touch& touch);

    std::array<ButtonState, kMouseButtonCount> m_mouse{};
    Vec2 m_mousePosition;
    float m_wheel = 0;
    bool m_mousePresent = false;

    std::array<ButtonState, kKeyCount> m_keys{};
    std::string m_text;

    std::vector<Touch> m_touches;
    bool m_touchesDriveMouse = true;
    // The contact that holds mouse button 0, while one does.
    std::optional<int> m_mouseTouchId;

    PenState m_pen;
    bool m_penTipPressed = false;
    bool m_penTipReleased = false;

    GyroState m_gyro;
    bool m_gyroEnabled = false;
};

// The engine's input, fed by the window or the headless script and read by every component.
Input& input();

}  // namespace platform
