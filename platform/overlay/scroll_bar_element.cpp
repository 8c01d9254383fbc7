/*
 * Turns presses and drags on a track into a position from 0 to 1 and draws the track with its
 * handle. The pointer methods and draw rebuild the track geometry from the frame they are given,
 * so only the value, the size and the grab offset carry over between calls. A drag reuses the
 * offset stored by pointerDown, so the press has to come first.
 */
#include "platform/overlay/scroll_bar_element.h"

#include <algorithm>
#include <cmath>

namespace platform {

ScrollBarElement::ScrollBarElement(std::string name) : Element(std::move(name)) {
    setRaycastDefault(true);
    setSizeDelta(Vec2{20, 160});
}

void ScrollBarElement::set(float v, bool notify) {
    // NaN has to be turned away here, because clamp would let it through to m_value.
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == m_value) return;
    m_value = v;
    if (notify && m_onChanged) m_onChanged(m_value);
}

void ScrollBarElement::setValue(float v) { set(v, true); }
void ScrollBarElement::setValueWithoutNotify(float v) { set(v, false); }
void ScrollBarElement::setSize(float s) { m_size = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : m_size; }

AxisTrack ScrollBarElement::trackOf(const ElementFrame& f) const {
    const Rect r = f.screenRect();
    const bool vertical = m_direction == SliderDirection::BottomToTop || m_direction == SliderDirection::TopToBottom;
    // With a size of 0.2, a vertical track 160 high asks for a handle 32 long.
    return AxisTrack::of(r, m_direction, m_size * (vertical ? r.height : r.width));
}

void ScrollBarElement::pointerDown(Vec2 p, const ElementFrame& f) {
    const AxisTrack t = trackOf(f);
    m_grabOffset = t.onHandle(p, m_value) ? t.along(p) - t.centreAt(m_value) : 0;
    set(t.fractionAt(t.along(p) - m_grabOffset), true);
}

void ScrollBarElement::pointerDrag(Vec2 p, const ElementFrame& f) {
    const AxisTrack t = trackOf(f);
    set(t.fractionAt(t.along(p) - m_grabOffset), true);
}

void ScrollBarElement::draw(DrawContext& context, const ElementFrame& f) const {
    m_track.addTo(context.list, f.screenRect());
    const AxisTrack t = trackOf(f);
    if (t.handle > 0) m_handle.addTo(context.list, t.handleRect(m_value));
}

}  // namespace platform
