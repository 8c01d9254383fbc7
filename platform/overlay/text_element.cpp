/*
 * Draws a label by having the typesetter lay out its text at the on-screen size, then turning the
 * resulting glyphs into tinted quads on the draw list. The second step is a free function, which
 * the text field uses as well.
 */
#include "platform/overlay/text_element.h"

#include <cmath>

namespace platform {

TextElement::TextElement(std::string name) : Element(std::move(name)) { setRaycastDefault(true); }

void TextElement::draw(DrawContext& context, const ElementFrame& f) const {
    if (!context.typesetter || m_text.empty() || m_color.a <= 0) return;
    const float size = m_fontSize * std::fabs(f.scale.y);
    if (size < 1) return;
    const TextLayout layout = context.typesetter->layout(m_text, size, f.screenRect(), m_alignment, m_wrap);
    appendTextQuads(context.list, layout, m_color);
}

void appendTextQuads(OverlayDrawList& list, const TextLayout& layout, Color color, const Rect* clip) {
    for (const GlyphQuad& g : layout.quads) {
        // Glyphs are dropped whole, never cut, and only their horizontal extent counts; half a
        // pixel of slack keeps those that barely overhang.
        if (clip && (g.screen.x < clip->x - 0.5f || g.screen.x + g.screen.width > clip->x + clip->width + 0.5f))
            continue;
        OverlayQuad q;
        q.screen = g.screen;
        q.color = color;
        q.atlasPage = g.page;
        q.atlas = g.atlas;
        list.quads.push_back(std::move(q));
    }
}

}  // namespace platform
