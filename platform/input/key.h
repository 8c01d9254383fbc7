#pragma once

#include <optional>
#include <string_view>

namespace platform {

// A physical key, named after its place on a US keyboard whatever the layout: shortcuts stay
// where the hand expects them. The two keys of each modifier are apart, because shortcuts name
// the left-hand ones. Characters a layout produces arrive as typed text, not as keys.
enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Tab,
    Enter,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftCtrl,
    RightCtrl,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    LeftSuper,
    RightSuper,
    CapsLock,
    // The only key that types '+' without Shift on a US keyboard is the keypad's, so "plus"
    // is that key; the '+' of the main row is Shift + Equals.
    Plus,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Comma,
    Period,
    Slash,
    Backslash,
    Semicolon,
    Apostrophe,
    Grave,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadMinus,
    KeypadMultiply,
    KeypadDivide,
    KeypadPeriod,
    KeypadEnter,
    Count  // not a key: the number of keys
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// The lower-case name used in input scripts and settings: "z", "7", "left_ctrl", "space",
// "page_up", "f5", "keypad_enter".
std::string_view keyName(Key key);

// The key of a name, ignoring ASCII case. "return" is accepted for "enter" and "keypad_plus"
// for "plus". Nothing when no key has that name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace platform
