#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/overlay/image_element.h"
#include "platform/text/typesetter.h"

namespace platform {

// Editing keys the overlay passes to the focused text field.
enum class EditKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End };

// One line of editable text on a background picture. A press focuses it and puts the caret
// at the nearest character boundary; typed text goes in at the caret; Backspace and Delete
// remove one whole character (never part of a UTF-8 sequence); Enter, or a press elsewhere,
// ends editing and runs the submit handler; Escape ends editing and restores the text it had
// when editing began. The change handler runs after every edit.
class TextFieldElement : public ImageElement {
public:
    using TextHandler = std::function<void(const std::string&)>;

    explicit TextFieldElement(std::string name = {});

    const std::string& text() const { return m_text; }
    // Replaces the text without running the change handler; the caret moves to the end.
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string text) { m_placeholder = std::move(text); }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    Color textColor() const { return m_textColor; }
    void setTextColor(Color c) { m_textColor = c; }
    void setPlaceholderColor(Color c) { m_placeholderColor = c; }
    HorizontalAlignment alignment() const { return m_alignment; }
    void setAlignment(HorizontalAlignment a) { m_alignment = a; }
    // Longest text in characters; 0 for no limit.
    std::size_t characterLimit() const { return m_limit; }
    void setCharacterLimit(std::size_t limit) { m_limit = limit; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    void setOnChanged(TextHandler handler) { m_onChanged = std::move(handler); }
    void setOnSubmit(TextHandler handler) { m_onSubmit = std::move(handler); }

    bool editing() const { return m_editing; }
    // Caret as a character index, 0..length.
    std::size_t caret() const { return m_caret; }

    // Editing, driven by the overlay while this field has the focus.
    void beginEditing();
    void endEditing(bool submit);
    void insertText(std::string_view utf8);
    void pressKey(EditKey key);

    bool handlesPointer() const override { return m_interactable; }
    void pointerDown(Vec2 p, const ElementFrame& f) override;
    void draw(DrawContext& context, const ElementFrame& f) const override;

private:
    // The text's box inside the field, and where the line starts in it for this text.
    Rect textBox(const ElementFrame& f) const;
    float lineStart(const Rect& box, const std::vector<float>& carets) const;
    void changed();

    std::string m_text;
    std::string m_placeholder;
    std::string m_textBeforeEditing;
    float m_fontSize = 20;
    Color m_textColor{0, 0, 0, 1};
    Color m_placeholderColor{0, 0, 0, 0.4f};
    HorizontalAlignment m_alignment = HorizontalAlignment::Left;
    std::size_t m_limit = 0;
    std::size_t m_caret = 0;
    bool m_editing = false;
    bool m_interactable = true;
    TextHandler m_onChanged;
    TextHandler m_onSubmit;
};

}  // namespace platform
