/*
 * Translates between key values and their text names, in both directions, through one constant
 * table whose positions are the enum's values. Going from key to name is an index into it; going
 * back is a linear search of the lower-cased input, then of a short list of extra spellings. Those
 * extras are accepted but not given back: "return" reads as Key::Enter, whose name is "enter".
 */
#include "platform/input/key.h"

#include <array>
#include <cstddef>
#include <string>

namespace platform {

namespace {

// Indexed by the enum's value, so the order here is the order of the enum.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "space",
    "tab",
    "enter",
    "escape",
    "backspace",
    "delete",
    "insert",
    "home",
    "end",
    "page_up",
    "page_down",
    "left",
    "right",
    "up",
    "down",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
    "left_ctrl",
    "right_ctrl",
    "left_shift",
    "right_shift",
    "left_alt",
    "right_alt",
    "left_super",
    "right_super",
    "caps_lock",
    "plus",
    "minus",
    "equals",
    "left_bracket",
    "right_bracket",
    "comma",
    "period",
    "slash",
    "backslash",
    "semicolon",
    "apostrophe",
    "grave",
    "keypad_0",
    "keypad_1",
    "keypad_2",
    "keypad_3",
    "keypad_4",
    "keypad_5",
    "keypad_6",
    "keypad_7",
    "keypad_8",
    "keypad_9",
    "keypad_minus",
    "keypad_multiply",
    "keypad_divide",
    "keypad_period",
    "keypad_enter",
};

// A missing name would leave an empty entry at the end; an extra one fails to compile.
static_assert(!kKeyNames.back().empty(), "every key needs a name");

struct KeyAlias {
    std::string_view name;
    Key key;
};

// Names here must be lower case, since they are compared with lowered input.
constexpr KeyAlias kAliases[] = {
    {"return", Key::Enter},
    {"keypad_plus", Key::Plus},
};

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only A to Z change, whatever the locale; other bytes, such as those of UTF-8 characters,
        // pass through.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::string_view keyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // Key::Count or a value outside the enum gives an empty view; a negative one wraps to a huge
    // index and fails the same test.
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view{};
}

std::optional<Key> keyFromName(std::string_view name) {
    const std::string lower = lowerAscii(name);
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        // The position found is the key: "Tab" is lowered to "tab", entry 37, which is Key::Tab.
        if (kKeyNames[i] == lower) return static_cast<Key>(i);
    }
    for (const KeyAlias& alias : kAliases) {
        if (alias.name == lower) return alias.key;
    }
    return std::nullopt;
}

}  // namespace platform
