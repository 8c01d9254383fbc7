#pragma once

#include <functional>

#include "platform/overlay/axis_track.h"
#include "platform/overlay/control_part.h"
#include "platform/overlay/element.h"

namespace platform {

// A scroll position 0..1 with a handle whose length is the visible share of the content
// (size 0..1 of the track). Dragging the handle keeps the grab offset; a press on the track
// outside the handle centres the handle there and drags from that point.
class ScrollBarElement : public Element {
public:
    using ChangeHandler = std::function<void(float)>;

    explicit ScrollBarElement(std::string name = {});

    float value() const { return m_value; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return m_size; }
    void setSize(float s);
    SliderDirection direction() const { return m_direction; }
    void setDirection(SliderDirection d) { m_direction = d; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    void setOnValueChanged(ChangeHandler handler) { m_onChanged = std::move(handler); }

    ControlPart& track() { return m_track; }
    ControlPart& handle() { return m_handle; }

    bool handlesPointer() const override { return m_interactable; }
    void pointerDown(Vec2 p, const ElementFrame& f) override;
    void pointerDrag(Vec2 p, const ElementFrame& f) override;
    void draw(DrawContext& context, const ElementFrame& f) const override;

private:
    AxisTrack trackOf(const ElementFrame& f) const;
    void set(float v, bool notify);

    float m_value = 0;
    float m_size = 0.2f;
    float m_grabOffset = 0;
    SliderDirection m_direction = SliderDirection::TopToBottom;
    bool m_interactable = true;
    ChangeHandler m_onChanged;
    ControlPart m_track{Color{0.2f, 0.2f, 0.2f, 0.5f}, nullptr};
    ControlPart m_handle{Color{0.85f, 0.85f, 0.85f, 0.9f}, nullptr};
};

}  // namespace platform
