#pragma once

#include <string>

#include "platform/overlay/element.h"
#include "platform/text/typesetter.h"

namespace platform {

// A label: UTF-8 text at a size in the element's units, wrapped to its width and aligned in
// its rectangle. The element's vertical scale sets the size on screen.
class TextElement : public Element {
public:
    explicit TextElement(std::string name = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment a) { m_alignment = a; }
    TextWrap wrap() const { return m_wrap; }
    void setWrap(TextWrap w) { m_wrap = w; }

    void draw(DrawContext& context, const ElementFrame& f) const override;

private:
    std::string m_text;
    float m_fontSize = 20;
    Color m_color{0, 0, 0, 1};
    TextAlignment m_alignment;
    TextWrap m_wrap = TextWrap::Wrap;
};

// Appends the glyph quads of a layout, tinted; glyphs reaching outside `clip` (when given) are
// left out, which is how a text field keeps long text inside itself.
void appendTextQuads(OverlayDrawList& list, const TextLayout& layout, Color color, const Rect* clip = nullptr);

}  // namespace platform
