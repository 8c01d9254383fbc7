#pragma once

#include <functional>

#include "platform/overlay/image_element.h"

namespace platform {

// A picture that runs its click handler when a press and the release that ends it are both
// on it; dragging off before the release cancels the click. While held it is drawn darker.
class ButtonElement : public ImageElement {
public:
    using ClickHandler = std::function<void()>;

    explicit ButtonElement(std::string name = {});

    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    // Multiplies the colour while the button is held with the pointer over it.
    void setPressedTint(Color tint) { m_pressedTint = tint; }
    bool held() const { return m_held && m_over; }

    bool handlesPointer() const override { return m_interactable; }
    void pointerDown(Vec2 p, const ElementFrame& f) override;
    void pointerDrag(Vec2 p, const ElementFrame& f) override;
    void pointerUp(Vec2 p, const ElementFrame& f, bool over) override;
    void draw(DrawContext& context, const ElementFrame& f) const override;

private:
    ClickHandler m_onClick;
    Color m_pressedTint{0.78f, 0.78f, 0.78f, 1};
    bool m_interactable = true;
    bool m_held = false;
    bool m_over = false;
};

}  // namespace platform
