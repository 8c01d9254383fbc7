/*
 * Shows a note as a picture element with a text label inside it, sized by fitNote. Text and
 * position may be set before attach: they are stored, and attach applies them once the elements
 * exist. Each change of text, and each change of screen size seen by followScreen, runs refit,
 * which measures again and updates the elements.
 */
#include "ui/notes/note_panel.h"

#include "platform/engine/screen.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/scene/scene_object.h"
#include "ui/frosted/config_mat.h"
#include "ui/notes/note_fit.h"

namespace gesso {

void NotePanel::attach(platform::Element& parent) {
    // A second call does nothing, even with another parent, so the pane is never doubled.
    if (m_picture) return;
    auto& picture = parent.add<platform::ImageElement>(object().name());
    picture.setObject(&object());
    // A note never stands in the way of the brush.
    picture.setRaycastTarget(false);
    // Anchor and pivot both sit at the bottom centre, so the stored position is the offset of the
    // pane's lower edge from the middle of the parent's bottom edge.
    picture.setAnchors({0.5f, 0}, {0.5f, 0});
    picture.setPivot({0.5f, 0});
    picture.setColor({1, 1, 1, 1});
    // Without a material the pane falls back to a dark translucent fill, on which the white text
    // stays readable.
    if (m_material)
        picture.setMaterial(m_material);
    else
        picture.setColor({0.1f, 0.1f, 0.11f, 0.85f});
    auto& label = picture.add<platform::TextElement>("noteText");
    label.setRaycastTarget(false);
    // Stretched over the whole pane, so the label follows its size; refit then narrows it by the
    // padding.
    label.setAnchors({0, 0}, {1, 1});
    label.setPivot({0.5f, 0.5f});
    label.setColor({1, 1, 1, 1});
    label.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
    label.setWrap(platform::TextWrap::Wrap);
    m_picture = &picture;
    m_label = &label;
    // The feeder must know the picture before refit, which may call feed at its end.
    if (auto* feeder = object().getComponent<config_mat>()) feeder->m_picture = m_picture;
    refit();
    setAnchoredPosition(m_position);
}

void NotePanel::setText(const std::string& text) {
    m_text = text;
    refit();
}

void NotePanel::setAnchoredPosition(platform::Vec2 p) {
    m_position = p;
    if (m_picture) m_picture->setAnchoredPosition(p);
}

void NotePanel::followScreen() {
    const platform::ScreenInfo& screen = platform::screen();
    if (screen.width != m_fittedWidth || screen.height != m_fittedHeight) refit();
}

// Also runs before attach: without a picture there is no typesetter, the widths are estimated, and
// size() and height() already give usable values. attach repeats the fit once the elements exist.
void NotePanel::refit() {
    const platform::ScreenInfo& screen = platform::screen();
    m_fittedWidth = screen.width;
    m_fittedHeight = screen.height;
    // The same fallback as in fitNote, so the minimum width and the text are scaled by one
    // density.
    const float dpi = screen.dpi > 0 ? screen.dpi : platform::kDefaultDpi;
    platform::Typesetter* typesetter = m_picture && m_picture->overlay() ? m_picture->overlay()->typesetter() : nullptr;
    const NoteFit fit = fitNote(typesetter, m_text, dpi, static_cast<float>(screen.width), m_minWidthInches * dpi);
    m_size = fit.panelSize;
    m_fontSize = fit.fontSize;
    m_lines = fit.lines;
    if (!m_picture) return;
    m_picture->setSizeDelta(m_size);
    m_label->setText(m_text);
    m_label->setFontSize(fit.fontSize);
    // With stretched anchors the size is relative to the pane: a padding of 15 makes the label 30
    // pixels narrower and leaves its height equal to the pane's.
    m_label->setSizeDelta({-2 * fit.padding, 0});
    // The pane's corners follow its new size from this frame on, not from the next fixed step.
    if (auto* feeder = object().getComponent<config_mat>(); feeder && feeder->started()) feeder->feed();
}

void NotePanel::onDestroy() {
    // The label is a child of the picture, so only the picture is destroyed here. Both pointers
    // are cleared so that a later setText or refit does not touch dead elements.
    if (m_picture) m_picture->destroy();
    m_picture = nullptr;
    m_label = nullptr;
}

}  // namespace gesso
