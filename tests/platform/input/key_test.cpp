/*
 * Pins the two-way mapping between keys and their text names: keyName gives a key's canonical
 * spelling and keyFromName reads a name back. A table fixes chosen spellings, a walk over the
 * enum's range checks that names are distinct and read back, and the last test covers what the
 * reading side alone accepts or refuses.
 */
#include "platform/input/key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace platform;

TEST(KeyNames, NamesAndKeysBothWays) {
    struct Case {
        Key key;
        const char* name;
    };
    const Case cases[] = {
        {Key::A, "a"},
        {Key::Z, "z"},
        {Key::Digit0, "0"},
        {Key::Digit9, "9"},
        {Key::Space, "space"},
        {Key::Tab, "tab"},
        {Key::Enter, "enter"},
        {Key::Escape, "escape"},
        {Key::Backspace, "backspace"},
        {Key::Delete, "delete"},
        {Key::PageDown, "page_down"},
        {Key::Left, "left"},
        {Key::Down, "down"},
        {Key::F1, "f1"},
        {Key::F12, "f12"},
        {Key::LeftCtrl, "left_ctrl"},
        {Key::RightCtrl, "right_ctrl"},
        {Key::LeftShift, "left_shift"},
        {Key::RightShift, "right_shift"},
        {Key::LeftAlt, "left_alt"},
        {Key::RightAlt, "right_alt"},
        {Key::LeftSuper, "left_super"},
        {Key::RightSuper, "right_super"},
        {Key::Plus, "plus"},
        {Key::Minus, "minus"},
        {Key::Equals, "equals"},
        {Key::LeftBracket, "left_bracket"},
        {Key::RightBracket, "right_bracket"},
        {Key::Comma, "comma"},
        {Key::Period, "period"},
        {Key::Slash, "slash"},
        {Key::Grave, "grave"},
        {Key::Keypad0, "keypad_0"},
        {Key::KeypadEnter, "keypad_enter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyName(c.key), c.name);
        // keyFromName gives an optional, and an empty one compares unequal to every key, so an
        // unknown name fails here without being dereferenced.
        EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
    }
}

TEST(KeyNames, EveryKeyHasOneDistinctNameThatReadsBack) {
    std::set<std::string> seen;
    // The cast relies on keys being numbered from 0 to kKeyCount - 1; a key outside that range
    // would go untested.
    for (int i = 0; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        const std::string name(keyName(key));
        EXPECT_FALSE(name.empty()) << "key " << i;
        EXPECT_TRUE(seen.insert(name).second) << name << " is taken twice";
        EXPECT_EQ(keyFromName(name), key) << name;
    }
}

TEST(KeyNames, AliasesCaseAndUnknownNames) {
    // Reading accepts more than keyName writes: "return" becomes Key::Enter, whose own name is
    // "enter".
    EXPECT_EQ(keyFromName("return"), Key::Enter);
    EXPECT_EQ(keyFromName("keypad_plus"), Key::Plus);
    EXPECT_EQ(keyFromName("Z"), Key::Z);
    EXPECT_EQ(keyFromName("Left_Ctrl"), Key::LeftCtrl);
    for (const char* bad : {"", "ctrl", "left ctrl", "f13", "zz", " z"}) {
        EXPECT_FALSE(keyFromName(bad).has_value()) << '"' << bad << '"';
    }
}
