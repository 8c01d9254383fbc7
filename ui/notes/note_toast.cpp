#include "ui/notes/note_toast.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"
#include "ui/frosted/config_mat.h"
#include "ui/notes/note_panel.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

namespace {
constexpr const char* kNoteLineTemplate = "noteLine";
}  // namespace

platform::Element* NoteToast::canvasItem() {
    if (!m_canvasItem)
        if (platform::Overlay* overlay = platform::currentOverlay()) m_canvasItem = overlay->find("Canvas_item");
    return m_canvasItem;
}

NotePanel* NoteToast::panel() const {
    platform::SceneObject* o = scene().find(kPanelName);
    return o && !o->destroyPending() ? o->getComponent<NotePanel>() : nullptr;
}

void NoteToast::start() {
    platform::SceneObject* lineObject = instantiateTemplate(scene(), kNoteLineTemplate);
    if (!lineObject) return;
    m_line = lineObject->getComponent<NotePanel>();
    if (m_line && canvasItem()) m_line->attach(*m_canvasItem);
    placeLine();
}

// The note line sits at the top of the screen, below the safe area's top edge, hidden while it is
// empty.
void NoteToast::placeLine() {
    if (!m_line || !m_line->m_picture) return;
    const platform::ScreenInfo& screen = platform::screen();
    const platform::Rect& safe = screen.safeArea;
    const float N = std::min(safe.width / 500, 1.7f);
    const float topInset = static_cast<float>(screen.height) - safe.y - safe.height;
    m_line->m_picture->setAnchors({0.5f, 1}, {0.5f, 1});
    m_line->m_picture->setPivot({0.5f, 1});
    m_line->setAnchoredPosition({0, -70 * std::max(N, 0.5f) - topInset});
    m_line->m_picture->setActive(!m_text.empty());
}

void NoteToast::frameStep() {
    // A resized window fits the notes to the new screen.
    if (NotePanel* p = panel()) p->followScreen();
    if (!m_line) return;
    if (m_text != m_lineShown) {
        m_lineShown = m_text;
        m_line->setText(m_text);
    }
    m_line->followScreen();
    placeLine();
}

void NoteToast::showText(const std::string& text, const std::string& dlg) {
    m_text = text;
    const long long generation = ++m_lineGeneration;
    // The line shows the message in the frame it was asked for.
    frameStep();
    if (dlg.empty()) {
        startTask(plainNote(generation));
        return;
    }
    startTask(panelNote(text, dlg, ++m_panelGeneration));
}

void NoteToast::hideText(const std::string& /*text*/, const std::string& /*dlg*/) {
    m_text.clear();
    ++m_lineGeneration;
    frameStep();
}

// The note line alone: cleared after kHoldSteps fixed steps, unless another message (even one of
// the same text) has taken the line meanwhile.
platform::Task NoteToast::plainNote(long long generation) {
    for (int steps = 0; steps < kHoldSteps; ++steps) {
        co_await platform::nextFixedStep();
        if (m_lineGeneration != generation) co_return;
    }
    m_text.clear();
    frameStep();
}

// The panel: made (or taken over when it is showing), slid in, held and slid out. A newer panel
// message takes the panel over; the older task then ends and leaves it alone, so the newer message
// gets its whole time.
platform::Task NoteToast::panelNote(std::string text, std::string dlg, long long generation) {
    const long long lineGeneration = m_lineGeneration;
    NotePanel* p = panel();
    if (!p) {
        platform::SceneObject* made = instantiateTemplate(scene(), dlg);
        p = made ? made->getComponent<NotePanel>() : nullptr;
        if (!p) {
            // No panel to show: the note line alone tells it, for its usual time.
            if (made) scene().destroy(made);
            startTask(plainNote(lineGeneration));
            co_return;
        }
        made->setName(kPanelName);
        if (canvasItem()) p->attach(*m_canvasItem);
        p->setAnchoredPosition({0, -50 - p->height()});
    }
    p->setText(text);
    p->m_value = kHoldSteps;
    auto current = [&]() -> NotePanel* { return m_panelGeneration == generation ? panel() : nullptr; };

    while ((p = current()) && p->anchoredPosition().y < kShownY) {
        const float y = p->anchoredPosition().y;
        p->setAnchoredPosition({0, y + (kShownTarget - y) * kSlideShare});
        co_await platform::nextFixedStep();
    }
    for (;;) {
        if (!(p = current())) co_return;
        const float before = p->m_value;
        p->m_value -= 1;
        if (before <= 0) break;
        co_await platform::nextFixedStep();
    }
    while ((p = current()) && p->anchoredPosition().y > -50 - p->height()) {
        const float y = p->anchoredPosition().y;
        p->setAnchoredPosition({0, y + (-kShownTarget - p->height() - y) * kSlideShare});
        co_await platform::nextFixedStep();
    }
    if (!(p = current())) co_return;
    scene().destroy(&p->object());
    if (m_lineGeneration == lineGeneration) {
        m_text.clear();
        frameStep();
    }
}

}  // namespace gesso
