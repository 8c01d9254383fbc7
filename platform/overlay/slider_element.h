#pragma once

#include <functional>

#include "platform/overlay/axis_track.h"
#include "platform/overlay/control_part.h"
#include "platform/overlay/element.h"

namespace platform {

// A value between a minimum and a maximum (0..1 by default), set by dragging. A press on the
// handle keeps the offset between the pointer and the handle's centre, so grabbing does not
// make it jump; a press elsewhere on the track moves the handle there first. The change
// handler runs whenever the value changes, by the pointer or by setValue.
class SliderElement : public Element {
public:
    using ChangeHandler = std::function<void(float)>;

    explicit SliderElement(std::string name = {});

    float value() const { return m_value; }
    // Clamped to the range; runs the change handler when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    // A range with max < min is taken the other way round.
    void setRange(float min, float max);
    SliderDirection direction() const { return m_direction; }
    void setDirection(SliderDirection d) { m_direction = d; }
    // Length of the handle along the track, in the element's units.
    float handleSize() const { return m_handleSize; }
    void setHandleSize(float s) { m_handleSize = s; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    void setOnValueChanged(ChangeHandler handler) { m_onChanged = std::move(handler); }

    ControlPart& track() { return m_track; }
    ControlPart& fill() { return m_fill; }
    ControlPart& handle() { return m_handle; }

    bool handlesPointer() const override { return m_interactable; }
    void pointerDown(Vec2 p, const ElementFrame& f) override;
    void pointerDrag(Vec2 p, const ElementFrame& f) override;
    void draw(DrawContext& context, const ElementFrame& f) const override;

private:
    AxisTrack trackOf(const ElementFrame& f) const;
    void set(float v, bool notify);

    float m_value = 0;
    float m_min = 0;
    float m_max = 1;
    float m_handleSize = 20;
    float m_grabOffset = 0;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    bool m_interactable = true;
    ChangeHandler m_onChanged;
    ControlPart m_track{Color{0.25f, 0.25f, 0.25f, 0.8f}, nullptr};
    ControlPart m_fill{Color{0.55f, 0.55f, 0.6f, 0.9f}, nullptr};
    ControlPart m_handle{Color{0.95f, 0.95f, 0.95f, 1}, nullptr};
};

}  // namespace platform
