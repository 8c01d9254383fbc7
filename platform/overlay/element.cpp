/*
 * Keeps the tree of overlay elements and turns their anchored placement into screen rectangles. A
 * parent owns its children, while the parent and overlay pointers are plain back references that
 * adopt() and release() keep up to date. frame() climbs to the root canvas, which spans the
 * screen, and frameIn() then applies one level at a time on the way back down. destroy() only
 * marks an element, and the overlay frees it at a later flush.
 */
#include "platform/overlay/element.h"

#include <algorithm>
#include <cassert>

#include "platform/overlay/overlay.h"

namespace platform {

Rect ElementFrame::screenRect() const {
    float x0 = origin.x + local.x * scale.x;
    float x1 = origin.x + (local.x + local.width) * scale.x;
    float y0 = origin.y + local.y * scale.y;
    float y1 = origin.y + (local.y + local.height) * scale.y;
    // A negative scale swaps the edges: origin 100, local 0 to 50 and scale -1 give 100 and 50,
    // which become 50 and 100.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Element::Element(std::string name) : m_name(std::move(name)) {}

Element::~Element() {
    // The children are still alive here; they are destroyed after this body, and each reports
    // itself to the overlay in the same way.
    if (m_overlay) m_overlay->forget(*this);
}

void Element::adopt(std::unique_ptr<Element> child) {
    assert(child && child.get() != this);
    child->m_parent = this;
    // The whole subtree takes over this element's overlay, because destroy() and the destructor
    // reach it through each element's own pointer.
    child->setOverlayRecursive(m_overlay);
    m_children.push_back(std::move(child));
}

void Element::setOverlayRecursive(Overlay* overlay) {
    m_overlay = overlay;
    for (auto& c : m_children) c->setOverlayRecursive(overlay);
}

std::unique_ptr<Element> Element::release(Element& child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == &child; });
    assert(it != m_children.end());
    std::unique_ptr<Element> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    return owned;
}

void Element::setParent(Element& newParent) {
    if (&newParent == m_parent || !m_parent) return;
    // Refuse to hang an element below itself, which would cut the subtree off the tree.
    for (const Element* e = &newParent; e; e = e->m_parent)
        if (e == this) return;
    // The pointer returned by release() owns this element between the two lists, so it is not
    // freed during the move.
    newParent.adopt(m_parent->release(*this));
}

void Element::setAsLastSibling() {
    if (!m_parent) return;
    Element* parent = m_parent;
    parent->adopt(parent->release(*this));
}

Element* Element::findChild(const std::string& name) const {
    for (const auto& c : m_children) {
        if (c->m_name == name) return c.get();
        if (Element* deeper = c->findChild(name)) return deeper;
    }
    return nullptr;
}

void Element::destroy() {
    // The memory stays valid until the flush, so an element can ask for its own end from inside
    // one of its handlers.
    m_destroyPending = true;
    if (m_overlay) m_overlay->scheduleFlush();
}

bool Element::activeInHierarchy() const {
    for (const Element* e = this; e; e = e->m_parent)
        if (!e->m_active || e->m_destroyPending) return false;
    return true;
}

// Example: in an 800x600 parent at the origin with scale 1, centred anchors and pivot, sizeDelta
// 100x100 and anchoredPosition (10, 0) put the pivot at (410, 300). The local rectangle is then
// (-50, -50, 100, 100), which covers x 360 to 460 and y 250 to 350 on screen.
ElementFrame Element::frameIn(const ElementFrame& p) const {
    const Vec2 parentMin{p.local.x, p.local.y};
    const Vec2 parentSize{p.local.width, p.local.height};
    const Vec2 aMin{parentMin.x + m_anchorMin.x * parentSize.x, parentMin.y + m_anchorMin.y * parentSize.y};
    const Vec2 aMax{parentMin.x + m_anchorMax.x * parentSize.x, parentMin.y + m_anchorMax.y * parentSize.y};
    const Vec2 size = aMax - aMin + m_sizeDelta;
    const Vec2 pivotInParent{aMin.x + (aMax.x - aMin.x) * m_pivot.x + m_anchoredPosition.x,
                             aMin.y + (aMax.y - aMin.y) * m_pivot.y + m_anchoredPosition.y};
    ElementFrame f;
    f.origin = Vec2{p.origin.x + pivotInParent.x * p.scale.x, p.origin.y + pivotInParent.y * p.scale.y};
    f.scale = Vec2{p.scale.x * m_scale.x, p.scale.y * m_scale.y};
    f.z = p.z + m_z;
    f.local = Rect{-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    return f;
}

ElementFrame Element::frame() const {
    if (m_parent) return frameIn(m_parent->frame());
    // A root canvas covers the screen; its scale makes its units bigger or smaller than pixels
    // while it still spans the whole screen.
    const Vec2 screen = m_overlay ? m_overlay->screenSize() : Vec2{};
    ElementFrame f;
    f.scale = m_scale;
    f.z = m_z;
    f.local = Rect{0, 0, m_scale.x != 0 ? screen.x / m_scale.x : 0, m_scale.y != 0 ? screen.y / m_scale.y : 0};
    return f;
}

// Solves the pivot equation of frameIn() for anchoredPosition, so the two must change together. A
// root has no parent rectangle to be placed in, and a zero parent scale cannot be inverted; both
// leave the position as it was.
void Element::setScreenPosition(Vec2 screenPoint) {
    if (!m_parent) return;
    const ElementFrame p = m_parent->frame();
    if (p.scale.x == 0 || p.scale.y == 0) return;
    const Vec2 parentMin{p.local.x, p.local.y};
    const Vec2 aMin{parentMin.x + m_anchorMin.x * p.local.width, parentMin.y + m_anchorMin.y * p.local.height};
    const Vec2 aMax{parentMin.x + m_anchorMax.x * p.local.width, parentMin.y + m_anchorMax.y * p.local.height};
    const Vec2 reference{aMin.x + (aMax.x - aMin.x) * m_pivot.x, aMin.y + (aMax.y - aMin.y) * m_pivot.y};
    const Vec2 inParent{(screenPoint.x - p.origin.x) / p.scale.x, (screenPoint.y - p.origin.y) / p.scale.y};
    m_anchoredPosition = inParent - reference;
}

bool Element::hitTest(Vec2 screenPoint, const ElementFrame& f) const { return f.screenRect().contains(screenPoint); }

}  // namespace platform
