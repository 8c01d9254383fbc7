#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/math/vec.h"
#include "platform/overlay/draw_list.h"
#include "platform/overlay/element.h"
#include "platform/overlay/text_field_element.h"

namespace platform {

class OverlayRenderer;
class Typesetter;

// One element under a point: its place in drawing order (higher draws later, so it is on
// top) and its accumulated z.
struct OverlayHit {
    Element* element = nullptr;
    int depth = 0;
    float z = 0;
};

// The screen-space overlay: root canvases of retained elements, pointer and keyboard routing
// to their controls, the pointer query, and the immediate-mode pass. Screen space is pixels
// with the origin at the bottom left, except for the immediate calls, whose rectangles have
// their origin at the top left (their y runs down from the top edge).
//
// Index of overlay.cpp:
//   [SECTION] Canvases and the tree
//   [SECTION] Pointer query
//   [SECTION] Pointer and keyboard routing
//   [SECTION] Drawing the retained tree
//   [SECTION] Immediate pass
class Overlay {
public:
    Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    ~Overlay();

    // [SECTION] Canvases and the tree
    // A root element covering the screen; canvases made later draw over earlier ones.
    Element& addCanvas(std::string name);
    const std::vector<std::unique_ptr<Element>>& canvases() const { return m_canvases; }
    // The first element of that name in drawing order, active or not.
    Element* find(const std::string& name) const;
    // The screen the canvases cover; follows the engine's screen unless set here.
    Vec2 screenSize() const;
    void setScreenSize(Vec2 size) { m_screenSize = size; }
    // Frees elements whose destroy() was asked for. Runs by itself before pointer events and
    // draws, so handlers may destroy elements (their own too) safely.
    void flushDestroyed();

    // [SECTION] Text
    Typesetter* typesetter() const { return m_typesetter.get(); }
    void setTypesetter(std::unique_ptr<Typesetter> typesetter);
    // The system's Latin and CJK fonts through fontconfig. Without them the overlay still
    // works and draws no text; the failure is logged and returned.
    Status loadSystemFonts();

    // [SECTION] Pointer query
    // Active raycast-target elements under the point, topmost first; with `under`, only those
    // in that element's subtree (itself included).
    std::vector<OverlayHit> elementsAt(Vec2 screenPoint, const Element* under = nullptr) const;

    // [SECTION] Pointer and keyboard routing
    // A press goes to the topmost element under the point, or the nearest of its parents that
    // is a control; that control keeps every move until the release. Returns true when the
    // press landed on the overlay (a control or not), so that it should not reach the scene.
    bool pointerDown(Vec2 screenPoint);
    void pointerMove(Vec2 screenPoint);
    void pointerUp(Vec2 screenPoint);
    // The control holding the pointer between a press and its release.
    Element* grabbed() const { return m_grabbed; }
    // Text from the input's text entry and editing keys, for the focused text field. Return
    // true when a field took them.
    bool typeText(std::string_view utf8);
    bool pressKey(EditKey key);
    TextFieldElement* focused() const { return m_focused; }
    // Moves the focus; the field losing it ends editing (and submits).
    void setFocus(TextFieldElement* field);

    // [SECTION] Drawing the retained tree
    // What the retained tree draws now, in order (for drawing and for tests).
    void buildRetainedDrawList(OverlayDrawList& list);
    // Draws the retained tree into the current target with alpha blending. Call after the
    // scene. Draws nothing while the GPU is not ready (CPU-only runs and tests).
    void drawRetained();

    // [SECTION] Immediate pass
    // The frame loop brackets the components' overlay calls with these; what was asked for
    // is drawn at the end, over the retained tree.
    void beginImmediatePass();
    void endImmediatePass();
    bool inImmediatePass() const { return m_inImmediatePass; }
    // Rectangles with the origin at the top left. The texture must live until the pass ends.
    void drawTexture(const Rect& topLeftRect, const Texture& texture);
    void drawTexture(const Rect& topLeftRect, std::shared_ptr<const Texture> texture, Color tint = {1, 1, 1, 1});
    // Text wrapped in the rectangle, from its top left corner.
    void drawLabel(const Rect& topLeftRect, std::string_view text, float size, Color color);
    const OverlayDrawList& immediateDrawList() const { return m_immediate; }

    // A top-left rectangle in the bottom-left screen space.
    Rect fromTopLeft(const Rect& topLeftRect) const;

private:
    friend class Element;
    void forget(const Element& element);
    void scheduleFlush() { m_flushPending = true; }
    Element* controlAt(Vec2 screenPoint) const;
    void render(const OverlayDrawList& list);
    bool acceptImmediate(const char* what);

    std::vector<std::unique_ptr<Element>> m_canvases;
    std::unique_ptr<Typesetter> m_typesetter;
    std::unique_ptr<OverlayRenderer> m_renderer;
    bool m_rendererFailed = false;
    Vec2 m_screenSize{-1, -1};
    Element* m_grabbed = nullptr;
    TextFieldElement* m_focused = nullptr;
    bool m_flushPending = false;
    bool m_inImmediatePass = false;
    bool m_warnedOutsidePass = false;
    OverlayDrawList m_retained;
    OverlayDrawList m_immediate;
};

}  // namespace platform
