/*
 * Maps a pointer position along a track to a value between two bounds, and draws track, fill and
 * handle in that order, so the handle lies on top. Pointer input is worked out as a fraction of
 * the track, which setNormalizedValue turns into a value. Changes of the value end in set, which
 * clamps, ignores repeats and calls the handler.
 */
#include "platform/overlay/slider_element.h"

#include <algorithm>
#include <cmath>

namespace platform {

SliderElement::SliderElement(std::string name) : Element(std::move(name)) {
    setRaycastDefault(true);
    setSizeDelta(Vec2{160, 20});
}

// Both bounds are in place before the current value is clamped again, and the handler runs if that
// moves it: a value of 8 becomes 5 when the range turns into 0..5.
void SliderElement::setRange(float min, float max) {
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    set(m_value, true);
}

void SliderElement::set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, m_min, m_max);
    if (v == m_value) return;
    m_value = v;
    if (notify && m_onChanged) m_onChanged(m_value);
}

void SliderElement::setValue(float v) { set(v, true); }
void SliderElement::setValueWithoutNotify(float v) { set(v, false); }

// An empty range gives 0 instead of a division by zero.
float SliderElement::normalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0; }

void SliderElement::setNormalizedValue(float t) { set(m_min + std::clamp(t, 0.0f, 1.0f) * (m_max - m_min), true); }

AxisTrack SliderElement::trackOf(const ElementFrame& f) const {
    const bool vertical = m_direction == SliderDirection::BottomToTop || m_direction == SliderDirection::TopToBottom;
    // The scale turns the handle size into a screen length; fabs keeps it from going negative on a
    // mirrored element.
    return AxisTrack::of(f.screenRect(), m_direction, m_handleSize * std::fabs(vertical ? f.scale.y : f.scale.x));
}

void SliderElement::pointerDown(Vec2 p, const ElementFrame& f) {
    const AxisTrack t = trackOf(f);
    const float current = normalizedValue();
    // A press off the handle stores 0, which also clears the offset of an earlier grab.
    m_grabOffset = t.onHandle(p, current) ? t.along(p) - t.centreAt(current) : 0;
    setNormalizedValue(t.fractionAt(t.along(p) - m_grabOffset));
}

void SliderElement::pointerDrag(Vec2 p, const ElementFrame& f) {
    const AxisTrack t = trackOf(f);
    setNormalizedValue(t.fractionAt(t.along(p) - m_grabOffset));
}

void SliderElement::draw(DrawContext& context, const ElementFrame& f) const {
    const Rect r = f.screenRect();
    m_track.addTo(context.list, r);
    const AxisTrack t = trackOf(f);
    const float c = t.centreAt(normalizedValue());
    // The fill runs from the minimum end to the handle's centre.
    Rect fill = r;
    // In the reversed case the fill starts at c and reaches the high edge: with r.y 10, height 100
    // and c 70 it is 40 long.
    if (t.vertical) {
        fill = t.reversed ? Rect{r.x, c, r.width, r.y + r.height - c} : Rect{r.x, r.y, r.width, c - r.y};
    } else {
        fill = t.reversed ? Rect{c, r.y, r.x + r.width - c, r.height} : Rect{r.x, r.y, c - r.x, r.height};
    }
    m_fill.addTo(context.list, fill);
    if (t.handle > 0) m_handle.addTo(context.list, t.handleRect(normalizedValue()));
}

}  // namespace platform
