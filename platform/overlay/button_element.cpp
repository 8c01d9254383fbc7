/*
 * Tracks a press from pointer down to release, fires the click handler if the release is over an
 * interactable button, and picks the tint to draw with.
 */
#include "platform/overlay/button_element.h"

namespace platform {

ButtonElement::ButtonElement(std::string name) : ImageElement(std::move(name)) {}

void ButtonElement::pointerDown(Vec2, const ElementFrame&) { m_held = m_over = true; }

void ButtonElement::pointerDrag(Vec2 p, const ElementFrame& f) { m_over = hitTest(p, f); }

void ButtonElement::pointerUp(Vec2, const ElementFrame&, bool over) {
    // Cleared before the handler runs, while the button surely still exists.
    m_held = m_over = false;
    // The handler may destroy this button; nothing touches it afterwards.
    if (over && m_interactable && m_onClick) m_onClick();
}

void ButtonElement::draw(DrawContext& context, const ElementFrame& f) const {
    drawTinted(context, f, held() ? multiply(color(), m_pressedTint) : color());
}

}  // namespace platform
