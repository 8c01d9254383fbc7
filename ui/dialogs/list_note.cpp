/*
 * Builds the pane with its text and confirm button as overlay elements, hands position and scale
 * through to the pane and takes it down again. The three element pointers are set together at the
 * end of attach and cleared together in onDestroy; while they are null, the setters do nothing and
 * the getters return a zero position and scale 1. A tap on the button sends "drop" to the engine
 * on the object "buffer".
 */
#include "ui/dialogs/list_note.h"

#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/text_element.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

void ListNote::attach(platform::Element& parent) {
    if (m_pane) return;
    auto& pane = parent.add<platform::ImageElement>("noteImage");
    pane.setObject(&object());
    // Anchors and pivot sit at the lower left, so a position is the pane's lower left corner
    // counted from the parent's.
    pane.setAnchors({0, 0}, {0, 0});
    pane.setPivot({0, 0});
    pane.setSizeDelta({kWidth, kHeight});
    pane.setColor({0.1f, 0.1f, 0.11f, 0.88f});
    // Off screen below until a drag brings it in.
    pane.setAnchoredPosition({0, -2 * kHeight});

    auto& text = pane.add<platform::TextElement>("noteText");
    text.setRaycastTarget(false);
    text.setAnchors({0, 0}, {1, 1});
    text.setSizeDelta({-40, -20});
    text.setColor({1, 1, 1, 1});
    text.setFontSize(34);
    text.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
    text.setWrap(platform::TextWrap::Wrap);

    auto& button = pane.add<platform::ButtonElement>("noteButton");
    button.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    button.setSizeDelta({360, 96});
    button.setColor({0.78f, 0.22f, 0.2f, 1});
    auto& label = button.add<platform::TextElement>("noteButtonText");
    label.setRaycastTarget(false);
    label.setAnchors({0, 0}, {1, 1});
    label.setSizeDelta({0, 0});
    label.setColor({1, 1, 1, 1});
    label.setFontSize(38);
    label.setText(getString("Discard"));
    label.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
    // The handler holds the scene and looks the engine up at the tap, so it keeps no pointer to
    // the engine or to this note.
    platform::Scene* s = &scene();
    // The confirmation of an armed discard: the dispatcher's "drop".
    button.setOnClick([s] {
        platform::SceneObject* o = s->find("buffer");
        if (auto* engine = o ? o->getComponent<bufferTemp>() : nullptr) engine->onButton("drop");
    });
    button.setActive(false);

    m_pane = &pane;
    m_text = &text;
    m_button = &button;
}

platform::Vec2 ListNote::anchoredPosition() const { return m_pane ? m_pane->anchoredPosition() : platform::Vec2{}; }

void ListNote::setAnchoredPosition(platform::Vec2 p) {
    if (m_pane) m_pane->setAnchoredPosition(p);
}

void ListNote::setScale(float k) {
    if (m_pane) m_pane->setScale({k, k});
}

float ListNote::scale() const { return m_pane ? m_pane->scale().x : 1; }

void ListNote::onDestroy() {
    // A window that rests between events shows the screen without the note too.
    if (platform::Engine* engine = platform::currentEngine()) engine->keepAwake(0.1);
    // The pane hangs in the overlay and not below the scene object, so it has to be destroyed
    // here.
    if (m_pane) m_pane->destroy();
    m_pane = nullptr;
    m_text = nullptr;
    m_button = nullptr;
}

}  // namespace gesso
