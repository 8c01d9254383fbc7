/*
 * Edits a single line of text that is stored as UTF-8 while the caret counts decoded characters,
 * so an edit decodes the text, changes it and encodes it again. insertText and pressKey do nothing
 * unless beginEditing has run and endEditing has not. Placing the caret by pointer and drawing the
 * text both go through textBox and lineStart, which keeps a click lined up with the glyphs on
 * screen.
 */
#include "platform/overlay/text_field_element.h"

#include <algorithm>
#include <cmath>

#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/text/utf8.h"

namespace platform {

namespace {

// Space between the field's edge and its text, in the field's units.
constexpr float kPadding = 6;
// Caret width in the field's units.
constexpr float kCaretWidth = 2;

// Keeps control characters out of typed input, among them tab and newline, which do not belong in
// a single line. Only insertText applies it; setText does not.
bool isTypeable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

}  // namespace

TextFieldElement::TextFieldElement(std::string name) : ImageElement(std::move(name)) { setSizeDelta(Vec2{200, 36}); }

void TextFieldElement::setText(std::string text) {
    // Stored as valid UTF-8, so editing never meets a broken sequence.
    m_text = encodeUtf8(decodeUtf8(text));
    m_caret = decodeUtf8(m_text).size();
}

void TextFieldElement::changed() {
    if (m_onChanged) m_onChanged(m_text);
}

void TextFieldElement::beginEditing() {
    if (m_editing) return;
    m_editing = true;
    // Escape puts this copy back. The early return above stops a second call from overwriting it
    // in the middle of an edit.
    m_textBeforeEditing = m_text;
    m_caret = decodeUtf8(m_text).size();
}

// The editing flag is cleared before the focus is released, so a call back into this method from
// setFocus returns at once and the submit handler cannot run twice. That handler comes last, when
// the field has already left editing.
void TextFieldElement::endEditing(bool submit) {
    if (!m_editing) return;
    m_editing = false;
    if (overlay() && overlay()->focused() == this) overlay()->setFocus(nullptr);
    if (submit && m_onSubmit) m_onSubmit(m_text);
}

void TextFieldElement::insertText(std::string_view utf8) {
    if (!m_editing) return;
    std::u32string text = decodeUtf8(m_text);
    std::u32string typed;
    for (char32_t c : decodeUtf8(utf8))
        if (isTypeable(c)) typed.push_back(c);
    // Cuts the input to the room left: with a limit of 10 and 8 characters present, 5 typed ones
    // shrink to 2. The inner min keeps the unsigned subtraction from wrapping when the text is
    // already longer than the limit; the room is then 0.
    if (m_limit > 0) typed.resize(std::min(typed.size(), m_limit - std::min(m_limit, text.size())));
    if (typed.empty()) return;
    // insert throws for a position past the end, so the caret is brought into range first.
    m_caret = std::min(m_caret, text.size());
    text.insert(m_caret, typed);
    m_caret += typed.size();
    m_text = encodeUtf8(text);
    changed();
}

void TextFieldElement::pressKey(EditKey key) {
    if (!m_editing) return;
    std::u32string text = decodeUtf8(m_text);
    m_caret = std::min(m_caret, text.size());
    switch (key) {
        case EditKey::Backspace:
            if (m_caret == 0) return;
            text.erase(m_caret - 1, 1);
            --m_caret;
            m_text = encodeUtf8(text);
            changed();
            return;
        case EditKey::Delete:
            if (m_caret >= text.size()) return;
            text.erase(m_caret, 1);
            m_text = encodeUtf8(text);
            changed();
            return;
        case EditKey::Enter:
            endEditing(true);
            return;
        case EditKey::Escape: {
            const bool differs = m_text != m_textBeforeEditing;
            m_text = m_textBeforeEditing;
            // The change handler hears of the restored text only if it differs from the edited
            // one, and runs while the field still counts as editing. Submit is not called on this
            // path.
            if (differs) changed();
            endEditing(false);
            return;
        }
        case EditKey::Left:
            // The index is unsigned, so stepping left from 0 would wrap to a huge value.
            m_caret = m_caret > 0 ? m_caret - 1 : 0;
            return;
        case EditKey::Right:
            m_caret = std::min(m_caret + 1, text.size());
            return;
        case EditKey::Home:
            m_caret = 0;
            return;
        case EditKey::End:
            m_caret = text.size();
            return;
    }
}

Rect TextFieldElement::textBox(const ElementFrame& f) const {
    const Rect r = f.screenRect();
    const float pad = kPadding * std::fabs(f.scale.x);
    // A field narrower than its two paddings gets a box of width 0, not a negative one: 10 wide at
    // scale 1 would otherwise give -2.
    return Rect{r.x + pad, r.y, std::max(r.width - 2 * pad, 0.0f), r.height};
}

float TextFieldElement::lineStart(const Rect& box, const std::vector<float>& carets) const {
    // The entries are offsets of the character boundaries from the line's start, so the last one
    // is the full width. The list must hold at least one entry, even for empty text.
    const float width = carets.back();
    if (width > box.width) {
        // Longer than the box: scroll so that the caret stays in view.
        const float caretX = carets[std::min(m_caret, carets.size() - 1)];
        return box.x - std::max(0.0f, caretX - box.width);
    }
    switch (m_alignment) {
        case HorizontalAlignment::Center:
            return box.x + (box.width - width) * 0.5f;
        case HorizontalAlignment::Right:
            return box.x + box.width - width;
        case HorizontalAlignment::Left:
            break;
    }
    return box.x;
}

void TextFieldElement::pointerDown(Vec2 p, const ElementFrame& f) {
    if (!overlay()) return;
    // Focus is taken before the caret is placed, because beginEditing moves the caret to the end
    // and would undo the placement if it ran later.
    overlay()->setFocus(this);
    Typesetter* ts = overlay()->typesetter();
    if (!ts) return;
    const std::u32string text = decodeUtf8(m_text);
    const auto carets = ts->caretPositions(text, m_fontSize * std::fabs(f.scale.y));
    const float start = lineStart(textBox(f), carets);
    // Looks for the boundary closest to the pointer; on a tie the earlier one stays, as the
    // comparison is strict.
    std::size_t best = 0;
    for (std::size_t i = 1; i < carets.size(); ++i)
        if (std::fabs(start + carets[i] - p.x) < std::fabs(start + carets[best] - p.x)) best = i;
    m_caret = best;
}

void TextFieldElement::draw(DrawContext& context, const ElementFrame& f) const {
    ImageElement::draw(context, f);
    Typesetter* ts = context.typesetter;
    if (!ts) return;
    const float size = m_fontSize * std::fabs(f.scale.y);
    if (size < 1) return;
    const Rect box = textBox(f);
    const bool showPlaceholder = m_text.empty();
    const std::string& shown = showPlaceholder ? m_placeholder : m_text;
    const std::u32string text = decodeUtf8(shown);
    const auto carets = ts->caretPositions(text, size);
    const float start = showPlaceholder ? box.x : lineStart(box, carets);

    const TextAlignment align{HorizontalAlignment::Left, VerticalAlignment::Middle};
    // The start already includes alignment and scrolling, so the layout is left-aligned in a box
    // as wide as the text, and at least 1 wide when there is none.
    const Rect lineBox{start, box.y, std::max(carets.back(), 1.0f), box.height};
    const TextLayout layout = ts->layout(shown, size, lineBox, align, TextWrap::NoWrap);
    appendTextQuads(context.list, layout, showPlaceholder ? m_placeholderColor : m_textColor, &box);

    if (m_editing) {
        const float x = showPlaceholder ? box.x : start + carets[std::min(m_caret, carets.size() - 1)];
        OverlayQuad caret;
        // Rounding puts the caret's left edge on a whole pixel, and the minimum width of 1 keeps
        // it visible when the field is scaled down.
        caret.screen =
            Rect{std::round(x), layout.bounds.y, std::max(kCaretWidth * std::fabs(f.scale.x), 1.0f), layout.lineHeight};
        caret.color = m_textColor;
        context.list.quads.push_back(std::move(caret));
    }
}

}  // namespace platform
