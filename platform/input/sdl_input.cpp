#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/input/input_recorder.h"

// Devices SDL 2.26 cannot deliver here, so they stay absent in a window:
// - Pen: SDL 2.26 has no pen API. On X11 the window reads tablets itself (window/tablet_x11),
//   next to these events; elsewhere a graphics tablet works as a mouse (the system moves the
//   pointer with it), only without pressure or tilt. Either way the pen's pointer arrives here
//   as the mouse too, for the interface's controls; the canvas starts its strokes from the
//   pen while one is in use.
// - Gyroscope: SDL's sensor API reports angular rates of game controllers and phones, not an
//   attitude, and a desktop has no such sensor to turn a painting's light with.

namespace platform {

namespace {

std::optional<Key> keyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_RETURN2:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_LGUI:
            return Key::LeftSuper;
        case SDL_SCANCODE_RGUI:
            return Key::RightSuper;
        case SDL_SCANCODE_CAPSLOCK:
            return Key::CapsLock;
        case SDL_SCANCODE_KP_PLUS:
            return Key::Plus;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        // The key left of Enter on ISO keyboards sits where US keyboards have the backslash.
        case SDL_SCANCODE_NONUSHASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Apostrophe;
        case SDL_SCANCODE_GRAVE:
            return Key::Grave;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        case SDL_SCANCODE_KP_MINUS:
            return Key::KeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY:
            return Key::KeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE:
            return Key::KeypadDivide;
        case SDL_SCANCODE_KP_PERIOD:
            return Key::KeypadPeriod;
        case SDL_SCANCODE_KP_ENTER:
            return Key::KeypadEnter;
        default:
            return std::nullopt;
    }
}

std::optional<int> mouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return kMouseLeft;
        case SDL_BUTTON_RIGHT:
            return kMouseRight;
        case SDL_BUTTON_MIDDLE:
            return kMouseMiddle;
        default:
            return std::nullopt;  // side buttons have no use here
    }
}

// SDL finger ids are unique per touch device; folding the device in keeps two devices apart
// in the one id space the application sees.
int touchIdFromSdl(SDL_TouchID device, SDL_FingerID finger) {
    const auto mixed =
        static_cast<std::uint64_t>(finger) ^ (static_cast<std::uint64_t>(device) * 0x9E3779B97F4A7C15ull);
    return static_cast<int>(static_cast<std::uint32_t>(mixed ^ (mixed >> 32)));
}

struct PixelSpace {
    int width;
    int height;
    float scale;

    Vec2 fromWindow(Sint32 x, Sint32 y) const {
        const auto h = static_cast<float>(height);
        return {static_cast<float>(x) * scale, h - static_cast<float>(y) * scale};
    }
    Vec2 fromNormalized(float x, float y) const {
        const auto h = static_cast<float>(height);
        return {x * static_cast<float>(width), h - y * h};
    }
};

// What the event did to the input, for the recording of the run (when one is made).
void recordEvent(ScriptEvent::Type type, Vec2 position = {}, int button = kMouseLeft) {
    if (InputRecorder* recorder = inputRecorder()) {
        ScriptEvent event;
        event.type = type;
        event.position = position;
        event.button = button;
        recorder->record(event);
    }
}

}  // namespace

void applySdlEvent(Input& input, const SDL_Event& event, int screenWidthPixels, int screenHeightPixels,
                   float pixelScale) {
    const PixelSpace space{screenWidthPixels, screenHeightPixels, pixelScale};
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            input.setMousePresent(true);
            input.moveMouse(space.fromWindow(event.motion.x, event.motion.y));
            recordEvent(ScriptEvent::Type::MouseMove, input.mousePosition());
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            input.setMousePresent(true);
            input.moveMouse(space.fromWindow(event.button.x, event.button.y));
            const std::optional<int> button = mouseButtonFromSdl(event.button.button);
            if (!button) {
                recordEvent(ScriptEvent::Type::MouseMove, input.mousePosition());
                return;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.pressMouse(*button);
            else
                input.releaseMouse(*button);
            recordEvent(event.type == SDL_MOUSEBUTTONDOWN ? ScriptEvent::Type::MouseDown : ScriptEvent::Type::MouseUp,
                        input.mousePosition(), *button);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            input.setMousePresent(true);
            // The precise amount carries the fractions of touchpads; older drivers leave it 0.
            float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
            // With "natural" scrolling SDL reports the flipped amount and says so; undo it so
            // that away from the user stays positive.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            input.scroll(notches);
            if (InputRecorder* recorder = inputRecorder()) {
                ScriptEvent recorded;
                recorded.type = ScriptEvent::Type::Wheel;
                recorded.wheelDelta = notches;
                recorder->record(recorded);
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = keyFromScancode(event.key.keysym.scancode);
            if (!key) return;
            if (event.type == SDL_KEYUP)
                input.releaseKey(*key);
            else if (!event.key.repeat)
                input.pressKey(*key);
            else
                return;
            if (InputRecorder* recorder = inputRecorder()) {
                ScriptEvent recorded;
                recorded.type = event.type == SDL_KEYUP ? ScriptEvent::Type::KeyUp : ScriptEvent::Type::KeyDown;
                recorded.key = *key;
                recorder->record(recorded);
            }
            return;
        }
        case SDL_TEXTINPUT:
            input.typeText(event.text.text);
            if (InputRecorder* recorder = inputRecorder()) {
                ScriptEvent recorded;
                recorded.type = ScriptEvent::Type::Text;
                recorded.text = event.text.text;
                recorder->record(recorded);
            }
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;
            // SDL tells no stylus from a finger.
            const TouchSample sample{touchIdFromSdl(f.touchId, f.fingerId), space.fromNormalized(f.x, f.y), f.pressure,
                                     TouchKind::Finger};
            if (event.type == SDL_FINGERDOWN)
                input.beginTouch(sample);
            else if (event.type == SDL_FINGERMOTION)
                input.moveTouch(sample);
            else
                input.endTouch(sample.id, sample.position);
            if (InputRecorder* recorder = inputRecorder()) recorder->recordTouches(input);
            return;
        }
        case SDL_QUIT:
            // The engine ends the run on it; a replay of the recording ends in the same frame.
            recordEvent(ScriptEvent::Type::Quit);
            return;
        case SDL_WINDOWEVENT:
            // The contacts now go elsewhere and their ends will not come here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                const bool hadTouches = input.touchCount() > 0;
                input.cancelTouches();
                if (InputRecorder* recorder = inputRecorder(); recorder && hadTouches) recorder->recordTouches(input);
            }
            return;
        default:
            return;
    }
}

}  // namespace platform
