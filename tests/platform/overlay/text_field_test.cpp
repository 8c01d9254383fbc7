/*
 * Drives a text field through the overlay's pointer, typing and key calls, and checks its text,
 * caret and callbacks. A press on the field gives it the focus, after which typed text and edit
 * keys reach it until Enter, Escape or a press elsewhere ends the editing. The fixture records
 * what the change and submit callbacks receive, so the tests can check both the values and how
 * often they were reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/overlay/overlay.h"
#include "platform/overlay/text_field_element.h"
#include "platform/text/typesetter.h"

namespace platform {
namespace {

class TextFieldTest : public ::testing::Test {
protected:
    // The field is a reference into the overlay's tree, so overlay must be declared before it. The
    // callbacks append to vectors that are already constructed when this body runs.
    TextFieldTest() : field(overlay.addCanvas("Canvas").add<TextFieldElement>("red")) {
        overlay.setScreenSize({800, 600});
        field.setAnchors({0, 0}, {0, 0});
        field.setPivot({0, 0});
        field.setAnchoredPosition({100, 100});
        field.setSizeDelta({200, 40});
        field.setOnChanged([this](const std::string& t) { changes.push_back(t); });
        field.setOnSubmit([this](const std::string& t) { submits.push_back(t); });
    }

    // The point lies inside the field, which covers x 100..300 and y 100..140.
    void focus() {
        overlay.pointerDown({150, 120});
        overlay.pointerUp({150, 120});
    }

    Overlay overlay;
    TextFieldElement& field;
    std::vector<std::string> changes;
    std::vector<std::string> submits;
};

TEST_F(TextFieldTest, TypingAndBackspaceWorkOnWholeCharacters) {
    overlay.typeText("ignored");  // nothing has the focus yet
    EXPECT_EQ(field.text(), "");
    focus();
    ASSERT_TRUE(field.editing());
    EXPECT_EQ(overlay.focused(), &field);

    overlay.typeText("a");
    overlay.typeText("中文");
    overlay.typeText("\xC3\xA9");
    EXPECT_EQ(field.text(), "a中文é");
    // The caret counts characters, not bytes: these four take 1 + 3 + 3 + 2 = 9 bytes in UTF-8.
    EXPECT_EQ(field.caret(), 4u);
    // Each backspace takes one character, two bytes or three.
    overlay.pressKey(EditKey::Backspace);
    EXPECT_EQ(field.text(), "a中文");
    overlay.pressKey(EditKey::Backspace);
    EXPECT_EQ(field.text(), "a中");
    // Editing in the middle.
    overlay.pressKey(EditKey::Left);
    overlay.typeText("b");
    EXPECT_EQ(field.text(), "ab中");
    overlay.pressKey(EditKey::Delete);
    EXPECT_EQ(field.text(), "ab");
    overlay.pressKey(EditKey::Home);
    overlay.pressKey(EditKey::Backspace);  // nothing before the caret
    EXPECT_EQ(field.text(), "ab");
    // There is one entry per call that changed the text, so typing two characters at once adds
    // one. Caret moves, the Backspace at the start and the text typed without focus add none.
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "a中文", "a中文é", "a中文", "a中", "ab中", "ab"}));

    overlay.pressKey(EditKey::Enter);
    EXPECT_FALSE(field.editing());
    EXPECT_EQ(overlay.focused(), nullptr);
    EXPECT_EQ(submits, (std::vector<std::string>{"ab"}));
    overlay.typeText("x");
    EXPECT_EQ(field.text(), "ab");
}

TEST_F(TextFieldTest, BadBytesAndControlCharactersDoNotGetIn) {
    focus();
    overlay.typeText("1\xFF\n\t2");
    // The bad byte becomes U+FFFD, while the newline and tab are dropped. The literal is split
    // because a hex escape takes in any hex digits that follow, so the 2 would otherwise join
    // \xBD.
    EXPECT_EQ(field.text(),
              "1\xEF\xBF\xBD"
              "2");
    field.setCharacterLimit(4);
    // Three characters are already present, so a limit of 4 leaves room for the 3 alone. Counted
    // in bytes, the text would already be over the limit.
    overlay.typeText("345");
    EXPECT_EQ(field.text(),
              "1\xEF\xBF\xBD"
              "23");
    overlay.typeText("6");
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(TextFieldTest, PressElsewhereSubmitsAndEscapeRestores) {
    field.setText("0.5");
    focus();
    // No typesetter is set here, and the caret is at the end after the focus click, so this
    // removes the 5.
    overlay.pressKey(EditKey::Backspace);
    overlay.typeText("7");
    overlay.pointerDown({700, 500});
    overlay.pointerUp({700, 500});
    EXPECT_FALSE(field.editing());
    EXPECT_EQ(submits, (std::vector<std::string>{"0.7"}));

    focus();
    overlay.typeText("99");
    overlay.pressKey(EditKey::Escape);
    // Escape brings back the text from when editing began and reports it as a change, but does not
    // submit it.
    EXPECT_EQ(field.text(), "0.7");
    EXPECT_EQ(submits.size(), 1u);
    EXPECT_EQ(changes.back(), "0.7");
}

TEST_F(TextFieldTest, ClickPutsTheCaretAtTheNearestCharacter) {
    auto made = Typesetter::createFromSystem();
    ASSERT_TRUE(made.ok()) << made.message();
    // The typesetter must be in place before the clicks, as finding the nearest character needs
    // glyph widths.
    overlay.setTypesetter(std::make_unique<Typesetter>(std::move(*made)));
    field.setText("abcdef");
    focus();
    // The text starts 6 px in; a click at the left edge of the text goes before 'a'.
    overlay.pointerDown({106, 120});
    overlay.pointerUp({106, 120});
    EXPECT_EQ(field.caret(), 0u);
    overlay.pointerDown({299, 120});
    overlay.pointerUp({299, 120});
    EXPECT_EQ(field.caret(), 6u);

    // Focused, the draw list has the caret: a quad in the text colour one line high.
    OverlayDrawList list;
    overlay.buildRetainedDrawList(list);
    // Background, six glyphs, caret.
    EXPECT_EQ(list.quads.size(), 8u);
}

}  // namespace
}  // namespace platform
