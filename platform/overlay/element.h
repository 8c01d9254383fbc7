#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/overlay/draw_list.h"

namespace platform {

class Overlay;
class SceneObject;
class Typesetter;

// Where an element is on screen: the screen position of its pivot, the scale from its own
// units to pixels, and its rectangle in its own units relative to the pivot.
struct ElementFrame {
    Vec2 origin;
    Vec2 scale{1, 1};
    float z = 0;
    Rect local;

    // The rectangle in screen pixels (bottom-left origin), with a positive size even under a
    // negative scale.
    Rect screenRect() const;
};

// What an element needs while it adds its quads to a pass.
struct DrawContext {
    OverlayDrawList& list;
    Typesetter* typesetter;
};

// A node of the retained overlay: an anchored rectangle in its parent's rectangle, drawn after
// its parent and its earlier siblings (draw order is tree order).
//
// Layout follows the usual anchor model. With the parent's rectangle P, the anchors pick two
// points in it (anchorMin, anchorMax in 0..1 of P); the element's size is the span between
// them plus sizeDelta, so equal anchors give a fixed size and spread anchors stretch with the
// parent. The pivot (0..1 of the element's own rectangle) sits at the anchor point chosen by
// the pivot between the two anchors, moved by anchoredPosition. Scale applies about the pivot
// and to everything below.
class Element {
public:
    explicit Element(std::string name = {});
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element();

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // [SECTION] Tree
    Element* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Element>>& children() const { return m_children; }
    Overlay* overlay() const { return m_overlay; }

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        adopt(std::move(owned));
        return ref;
    }
    // Moves this element, with its children, to the end of another parent's children. Local
    // placement values are kept (as when a page is handed to a new canvas).
    void setParent(Element& newParent);
    // Drawn over its siblings.
    void setAsLastSibling();
    // A direct or deeper child by name, active or not.
    Element* findChild(const std::string& name) const;
    // Goes at the overlay's next safe point; until then it is neither drawn nor hit.
    void destroy();
    bool destroyPending() const { return m_destroyPending; }

    // [SECTION] State
    bool activeSelf() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool activeInHierarchy() const;
    // Whether the pointer query can return it; plain containers default to no.
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool on) { m_raycastTarget = on; }
    // Optional scene object that this element stands for, so that a pointer query result can
    // reach the object's components. Not owned.
    SceneObject* object() const { return m_object; }
    void setObject(SceneObject* object) { m_object = object; }

    // [SECTION] Placement
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    void setAnchors(Vec2 min, Vec2 max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    Vec2 pivot() const { return m_pivot; }
    void setPivot(Vec2 pivot) { m_pivot = pivot; }
    Vec2 anchoredPosition() const { return m_anchoredPosition; }
    void setAnchoredPosition(Vec2 p) { m_anchoredPosition = p; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    void setSizeDelta(Vec2 s) { m_sizeDelta = s; }
    Vec2 scale() const { return m_scale; }
    void setScale(Vec2 s) { m_scale = s; }
    // Depth, for callers that order overlapping results themselves; it does not change the
    // drawing order.
    float z() const { return m_z; }
    void setZ(float z) { m_z = z; }

    ElementFrame frame() const;
    ElementFrame frameIn(const ElementFrame& parentFrame) const;
    Rect screenRect() const { return frame().screenRect(); }
    // Moves the pivot to a screen point (changing anchoredPosition).
    void setScreenPosition(Vec2 screenPoint);

    // [SECTION] Behaviour, for the kinds that have it
    virtual bool hitTest(Vec2 screenPoint, const ElementFrame& f) const;
    // True for elements that take a press and keep it until the release.
    virtual bool handlesPointer() const { return false; }
    virtual void pointerDown(Vec2 /*screenPoint*/, const ElementFrame& /*f*/) {}
    virtual void pointerDrag(Vec2 /*screenPoint*/, const ElementFrame& /*f*/) {}
    // `over` tells whether the release happened over this element.
    virtual void pointerUp(Vec2 /*screenPoint*/, const ElementFrame& /*f*/, bool /*over*/) {}
    virtual void draw(DrawContext& /*context*/, const ElementFrame& /*f*/) const {}

protected:
    void setRaycastDefault(bool on) { m_raycastTarget = on; }

private:
    friend class Overlay;
    void adopt(std::unique_ptr<Element> child);
    void setOverlayRecursive(Overlay* overlay);
    std::unique_ptr<Element> release(Element& child);

    std::string m_name;
    Element* m_parent = nullptr;
    Overlay* m_overlay = nullptr;
    std::vector<std::unique_ptr<Element>> m_children;
    SceneObject* m_object = nullptr;
    bool m_active = true;
    bool m_raycastTarget = false;
    bool m_destroyPending = false;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition;
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_scale{1, 1};
    float m_z = 0;
};

}  // namespace platform
