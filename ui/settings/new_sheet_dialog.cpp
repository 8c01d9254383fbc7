/*
 * Builds the overlay dialog that asks for the size of a new sheet and passes each choice to the
 * engine as a command string. The host object runs frameStep, while a separate child object serves
 * only as the visibility switch: whoever holds it sets it active, and frameStep copies that state
 * to the pane. Clicks and the Enter and Escape keys all go through send. The pane lives in the
 * overlay, not under the host, so onDestroy removes it explicitly.
 */
#include "ui/settings/new_sheet_dialog.h"

#include <string>

#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/overlay/text_field_element.h"
#include "platform/scene/scene.h"
#include "ui/frosted/config_mat.h"
#include "ui/materials/ui_programs.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

constexpr platform::Color kText{1, 1, 1, 0.95f};

// Places text from the parent's top left corner, so a position further down has a negative y. It
// takes no raycasts, which leaves presses to the element beneath.
platform::TextElement& label(platform::Element& parent, const char* name, const std::string& text, float size,
                             platform::Vec2 at, platform::Vec2 extent, platform::HorizontalAlignment h) {
    auto& t = parent.add<platform::TextElement>(name);
    t.setRaycastTarget(false);
    t.setAnchors({0, 1}, {0, 1});
    t.setPivot({0, 1});
    t.setAnchoredPosition(at);
    t.setSizeDelta(extent);
    t.setFontSize(size);
    t.setColor(kText);
    t.setAlignment({h, platform::VerticalAlignment::Middle});
    t.setWrap(platform::TextWrap::NoWrap);
    t.setText(text);
    return t;
}

}  // namespace

void NewSheetDialog::build() {
    platform::Overlay* overlay = platform::currentOverlay();
    // Building twice would leave a second pane behind. Without an overlay nothing is made, and
    // frameStep tries again.
    if (!overlay || m_pane) return;
    platform::Element* canvas = overlay->find("Canvas");
    if (!canvas) canvas = &overlay->addCanvas("Canvas");
    auto& pane = canvas->add<platform::ImageElement>("new_sheet_dialog");
    pane.setAnchors({0, 0}, {0, 0});
    pane.setPivot({0, 0});
    // Laid out in units of 1.6 pixels of the dialog's frame, whose scale the frosting sets for a
    // dialog of about 850 pixels.
    constexpr float kUnit = 1.6f;
    // 520 * 1.6 = 832 by 330 * 1.6 = 528. The content element below is 520 by 330 with a scale of
    // 1.6, so it fills the pane exactly and its children can use the smaller units.
    pane.setSizeDelta({520 * kUnit, 330 * kUnit});
    pane.setObject(&object());
    pane.setRaycastTarget(true);
    if (auto material = makeUiMaterial(scene(), kOverlayPaneProgram)) {
        pane.setMaterial(material);
        auto& feeder = object().addComponent<config_mat>();
        feeder.m_type = 1;
        feeder.m_id = "dlg";
        feeder.m_scale = 0.1f;
        feeder.m_picture = &pane;
    } else {
        pane.setColor({0.12f, 0.12f, 0.13f, 0.94f});
    }
    m_pane = &pane;
    auto& content = pane.add<platform::Element>("content");
    content.setAnchors({0, 0}, {0, 0});
    content.setPivot({0, 0});
    content.setSizeDelta({520, 330});
    content.setScale({kUnit, kUnit});
    label(content, "title", getString("New Canvas"), 30, {30, -20}, {460, 44}, platform::HorizontalAlignment::Left);
    // caption serves as both the label's element name and the key of its translated text. top is a
    // distance downwards, negated for the anchored position.
    auto field = [&](const char* name, const char* caption, float top) {
        label(content, caption, getString(caption), 22, {30, -top}, {150, 44}, platform::HorizontalAlignment::Left);
        auto& f = content.add<platform::TextFieldElement>(name);
        f.setAnchors({0, 1}, {0, 1});
        f.setPivot({0, 1});
        f.setAnchoredPosition({190, -top});
        f.setSizeDelta({300, 44});
        f.setFontSize(24);
        f.setColor({1, 1, 1, 0.92f});
        f.setTextColor({0.05f, 0.05f, 0.06f, 1});
        f.setCharacterLimit(6);
        f.setRaycastTarget(true);
    };
    field("paper_width_ui", "Width", 80);
    field("paper_height_ui", "Height", 136);
    // The callers choose x and width so that each row ends at 490, as the fields do: 344 + 146,
    // 350 + 140 and 190 + 300, leaving a margin of 30 on the right.
    auto button = [&](const char* name, const std::string& text, float x, float top, float width, const char* command) {
        auto& b = content.add<platform::ButtonElement>(name);
        b.setAnchors({0, 1}, {0, 1});
        b.setPivot({0, 1});
        b.setAnchoredPosition({x, -top});
        b.setSizeDelta({width, 44});
        b.setColor({1, 1, 1, 0.16f});
        b.setRaycastTarget(true);
        // Copies the command pointer, which outlives build because the callers pass string
        // literals.
        b.setOnClick([this, command] { send(command); });
        auto& t = b.add<platform::TextElement>("text");
        t.setRaycastTarget(false);
        t.setAnchors({0, 0}, {1, 1});
        t.setSizeDelta({0, 0});
        t.setFontSize(20);
        t.setColor(kText);
        t.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
        t.setText(text);
    };
    // The fixed sizes, then Cancel and OK.
    button("paper_b", "600 x 1000", 30, 200, 146, "paper_b");
    button("paper_c", "2000 x 1050", 187, 200, 146, "paper_c");
    button("paper_d", "4000 x 2500", 344, 200, 146, "paper_d");
    button("hide", getString("Cancel"), 190, 262, 140, "hide");
    button("paper_a", getString("OK"), 350, 262, 140, "paper_a");
    // Starts hidden; frameStep shows it once the switch object is active.
    pane.setActive(false);
}

void NewSheetDialog::send(const char* command) {
    if (!engine) return;
    // A tap on the dialog, or its keys, pass the input cool-down as a row tap does.
    engine->m_button_t = 0;
    engine->onButton(command);
}

void NewSheetDialog::frameStep() {
    if (!m_pane) build();
    if (!m_pane) return;
    const bool on = shown && shown->activeSelf();
    m_pane->setActive(on);
    // The frosting is fed once, on the frame the dialog opens, after the pane has become active.
    if (on && !m_wasShown)
        if (auto* feeder = object().getComponent<config_mat>()) feeder->feed();
    // Keys count only from the second visible frame, so the key press that opened the dialog
    // cannot also confirm or cancel it.
    if (on && m_wasShown) {
        platform::Input& input = platform::input();
        const char* command = input.keyDown(platform::Key::Enter)    ? "paper_a"
                              : input.keyDown(platform::Key::Escape) ? "hide"
                                                                     : nullptr;
        if (command) {
            send(command);
            // The cool-down keeps a second tap from repeating a tap; a key leaves no tap behind
            // it, and the painter's next tap must not be lost to it.
            if (engine) engine->m_button_t = 0;
        }
    }
    // Stored last, because both checks above compare with the previous frame's state.
    m_wasShown = on;
}

void NewSheetDialog::onDestroy() {
    if (m_pane) m_pane->destroy();
    m_pane = nullptr;
}

// Returns the switch object, not the host. The host has to stay active, since its frameStep is
// what notices the switch changing. The engine is kept as a plain pointer and has to outlive the
// dialog.
platform::SceneObject* makeNewSheetDialog(platform::Scene& scene, bufferTemp& engine) {
    platform::SceneObject& host = scene.create("new_sheet");
    auto& dialog = host.addComponent<NewSheetDialog>();
    platform::SceneObject& shown = scene.create("m_ui", &host.transform());
    shown.setActive(false);
    dialog.shown = &shown;
    dialog.engine = &engine;
    dialog.build();
    return &shown;
}

}  // namespace gesso
