/*
 * Owns the root canvases and drives everything that happens to them: queries, input, freeing and
 * drawing. Queries and draws walk the tree in the same order, so the last element hit is the
 * topmost one. Input handlers may mark elements for destruction while they run, and
 * flushDestroyed() frees them before and after pointer events. Immediate calls collect quads in a
 * separate list between beginImmediatePass() and endImmediatePass(), and both lists go through
 * render(), which creates the renderer on first use.
 */
#include "platform/overlay/overlay.h"

#include <algorithm>
#include <functional>

#include "platform/core/log.h"
#include "platform/engine/screen.h"
#include "platform/gpu/gpu.h"
#include "platform/overlay/overlay_renderer.h"
#include "platform/overlay/text_element.h"
#include "platform/text/typesetter.h"

namespace platform {

Overlay::Overlay() = default;

Overlay::~Overlay() {
    // Elements report their end to the overlay; let them while its members still exist.
    m_canvases.clear();
}

// [SECTION] Canvases and the tree

Element& Overlay::addCanvas(std::string name) {
    auto canvas = std::make_unique<Element>(std::move(name));
    // Gives the root its link back to the overlay before elements are added, so adopt() can pass
    // it on to them.
    canvas->setOverlayRecursive(this);
    m_canvases.push_back(std::move(canvas));
    return *m_canvases.back();
}

Element* Overlay::find(const std::string& name) const {
    for (const auto& c : m_canvases) {
        if (c->name() == name) return c.get();
        if (Element* e = c->findChild(name)) return e;
    }
    return nullptr;
}

Vec2 Overlay::screenSize() const {
    // A negative component, as in the initial value, means that no size was set and the engine's
    // screen is used.
    if (m_screenSize.x >= 0 && m_screenSize.y >= 0) return m_screenSize;
    const ScreenInfo& s = screen();
    return Vec2{static_cast<float>(s.width), static_cast<float>(s.height)};
}

// Called from the element's destructor, so it only compares addresses. Without it the grabbed and
// focused pointers would dangle after a flush.
void Overlay::forget(const Element& element) {
    if (m_grabbed == &element) m_grabbed = nullptr;
    if (m_focused == &element) m_focused = nullptr;
}

void Overlay::flushDestroyed() {
    if (!m_flushPending) return;
    // Cleared before the sweep, so that a destroy() called while elements are being freed leaves a
    // request for the next flush.
    m_flushPending = false;
    std::function<void(std::vector<std::unique_ptr<Element>>&)> sweep =
        [&](std::vector<std::unique_ptr<Element>>& list) {
            // Erasing an element frees its whole subtree with it, so the recursion below only has
            // to visit the survivors.
            std::erase_if(list, [](const std::unique_ptr<Element>& e) { return e->destroyPending(); });
            for (auto& e : list) sweep(e->m_children);
        };
    sweep(m_canvases);
}

void Overlay::setTypesetter(std::unique_ptr<Typesetter> typesetter) {
    m_typesetter = std::move(typesetter);
    // The old atlas pages are gone with the old typesetter.
    if (m_renderer) m_renderer->forgetAtlas();
}

Status Overlay::loadSystemFonts() {
    auto made = Typesetter::createFromSystem();
    if (!made) {
        logError("overlay: text disabled: ", made.message());
        return made.error();
    }
    setTypesetter(std::make_unique<Typesetter>(std::move(*made)));
    return {};
}

// [SECTION] Pointer query

std::vector<OverlayHit> Overlay::elementsAt(Vec2 p, const Element* under) const {
    std::vector<OverlayHit> hits;
    int order = 0;
    // Walks in drawing order, carrying each parent's frame down so no frame is computed twice.
    std::function<void(const Element&, const ElementFrame&, bool)> visit = [&](const Element& e, const ElementFrame& f,
                                                                               bool inside) {
        if (!e.activeSelf() || e.destroyPending()) return;
        inside = inside || &e == under;
        // Counts each active element visited, hit or not, even outside the wanted subtree. With a
        // canvas, a panel and a button nested in that order, the depths are 0, 1 and 2, and the
        // button comes first once the hits are reversed.
        const int depth = order++;
        if (inside && e.raycastTarget() && e.hitTest(p, f))
            hits.push_back(OverlayHit{const_cast<Element*>(&e), depth, f.z});
        for (const auto& c : e.children()) visit(*c, c->frameIn(f), inside);
    };
    // Without a subtree to search, everything counts as inside from the root on.
    for (const auto& c : m_canvases) visit(*c, c->frame(), under == nullptr);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// [SECTION] Pointer and keyboard routing

Element* Overlay::controlAt(Vec2 p) const {
    const auto hits = elementsAt(p);
    if (hits.empty()) return nullptr;
    // Only the topmost element counts: a panel over a button hides the button.
    for (Element* e = hits.front().element; e; e = e->parent())
        if (e->handlesPointer()) return e;
    return nullptr;
}

bool Overlay::pointerDown(Vec2 p) {
    flushDestroyed();
    // Decided before any handler runs, since a handler may hide or move the element that was
    // pressed.
    const bool onOverlay = !elementsAt(p).empty();
    Element* control = controlAt(p);
    // A press anywhere but on the focused field ends its editing.
    if (m_focused && control != m_focused) setFocus(nullptr);
    // Set before the handler runs, so that forget() can clear it if the control is freed in the
    // flush below.
    m_grabbed = control;
    if (control) control->pointerDown(p, control->frame());
    flushDestroyed();
    return onOverlay;
}

void Overlay::pointerMove(Vec2 p) {
    flushDestroyed();
    // A control hidden during a press stays grabbed but gets no moves until it is active again.
    if (m_grabbed && m_grabbed->activeInHierarchy()) m_grabbed->pointerDrag(p, m_grabbed->frame());
    flushDestroyed();
}

void Overlay::pointerUp(Vec2 p) {
    flushDestroyed();
    Element* control = m_grabbed;
    // Let go before the handler runs, so grabbed() is already null inside it and a new press made
    // there is not overwritten afterwards.
    m_grabbed = nullptr;
    if (control) {
        // A hidden control, or one covered by something else at this point, still gets its
        // release, but with `over` false.
        const bool over = control->activeInHierarchy() && controlAt(p) == control;
        control->pointerUp(p, control->frame(), over);
    }
    flushDestroyed();
}

void Overlay::setFocus(TextFieldElement* field) {
    if (field == m_focused) return;
    TextFieldElement* old = m_focused;
    // The new focus is stored before the old field ends, so a call back into setFocus() from there
    // sees the current state.
    m_focused = field;
    if (old) old->endEditing(true);
    // Ending the old field can move the focus again; the new field starts editing only if it still
    // holds it.
    if (field && m_focused == field) field->beginEditing();
}

bool Overlay::typeText(std::string_view utf8) {
    if (!m_focused || !m_focused->activeInHierarchy()) return false;
    m_focused->insertText(utf8);
    flushDestroyed();
    return true;
}

bool Overlay::pressKey(EditKey key) {
    if (!m_focused || !m_focused->activeInHierarchy()) return false;
    m_focused->pressKey(key);
    flushDestroyed();
    return true;
}

// [SECTION] Drawing the retained tree

void Overlay::buildRetainedDrawList(OverlayDrawList& list) {
    flushDestroyed();
    list.clear();
    DrawContext context{list, m_typesetter.get()};
    std::function<void(const Element&, const ElementFrame&)> visit = [&](const Element& e, const ElementFrame& f) {
        // Leaves out the whole subtree, as the pointer query does, so what is not drawn cannot be
        // hit either.
        if (!e.activeSelf() || e.destroyPending()) return;
        e.draw(context, f);
        for (const auto& c : e.children()) visit(*c, c->frameIn(f));
    };
    for (const auto& c : m_canvases) visit(*c, c->frame());
}

void Overlay::render(const OverlayDrawList& list) {
    if (list.empty()) return;
    if (!gpu::ready()) return;
    // Creation waits for the first list that has quads and a ready GPU.
    if (!m_renderer && !m_rendererFailed) {
        auto made = OverlayRenderer::create();
        if (!made) {
            // Logged once: the overlay then stays invisible instead of failing every frame.
            logError("overlay: cannot draw: ", made.message());
            m_rendererFailed = true;
            return;
        }
        m_renderer = std::move(*made);
    }
    if (!m_renderer) return;
    // Without a typesetter there is no atlas, and the renderer skips glyph quads.
    m_renderer->draw(list, m_typesetter ? &m_typesetter->atlas() : nullptr, screenSize());
}

void Overlay::drawRetained() {
    buildRetainedDrawList(m_retained);
    render(m_retained);
}

// [SECTION] Immediate pass

Rect Overlay::fromTopLeft(const Rect& r) const { return Rect{r.x, screenSize().y - r.y - r.height, r.width, r.height}; }

void Overlay::beginImmediatePass() {
    m_immediate.clear();
    m_inImmediatePass = true;
}

void Overlay::endImmediatePass() {
    // An end without a begin draws nothing.
    if (!m_inImmediatePass) return;
    m_inImmediatePass = false;
    render(m_immediate);
    // Textures given by reference may go once the pass is over; drop every reference now.
    m_immediate.clear();
}

// Tells whether a pass is open. The message is logged once per overlay, not once per ignored call.
bool Overlay::acceptImmediate(const char* what) {
    if (m_inImmediatePass) return true;
    if (!m_warnedOutsidePass) {
        logDebug("overlay: ", what, " outside the overlay pass is ignored");
        m_warnedOutsidePass = true;
    }
    return false;
}

void Overlay::drawTexture(const Rect& topLeftRect, const Texture& texture) {
    // Not owned: the aliasing constructor gives a pointer that frees nothing.
    drawTexture(topLeftRect, std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), &texture));
}

void Overlay::drawTexture(const Rect& topLeftRect, std::shared_ptr<const Texture> texture, Color tint) {
    if (!acceptImmediate("drawTexture") || !texture) return;
    OverlayQuad q;
    // On a screen 600 high, a rectangle at y 10 with height 20 gets a bottom edge at 600 - 10 - 20
    // = 570.
    q.screen = fromTopLeft(topLeftRect);
    q.color = tint;
    q.texture = std::move(texture);
    m_immediate.quads.push_back(std::move(q));
}

void Overlay::drawLabel(const Rect& topLeftRect, std::string_view text, float size, Color color) {
    if (!acceptImmediate("drawLabel") || !m_typesetter || text.empty()) return;
    // The layout works in bottom-left space, so the rectangle is converted before the text is
    // wrapped in it.
    const TextLayout layout = m_typesetter->layout(text, size, fromTopLeft(topLeftRect), TextAlignment{});
    appendTextQuads(m_immediate, layout, color);
}

}  // namespace platform
