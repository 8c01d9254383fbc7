/*
 * Destroys the linked object on a close or button call once `time` has counted down to 0; until
 * then both calls do nothing. An object already waiting for destruction is not destroyed again.
 */
#include "ui/dialogs/close_ui.h"

#include "platform/scene/scene.h"

namespace gesso {

void close_ui::frameStep() {
    if (time > 0) --time;
}

void close_ui::onClose(const std::string& /*text*/) {
    if (time > 0) return;
    if (m_ui && !m_ui->destroyPending()) scene().destroy(m_ui);
    m_ui = nullptr;
    scene().destroy(&object());
}

void close_ui::onButton(const std::string& text) {
    if (time > 0) return;
    if (m_ui) {
        if (auto* page = m_ui->getComponent<RowReceiver>()) page->onButton(text);
        if (!m_ui->destroyPending()) scene().destroy(m_ui);
    }
    m_ui = nullptr;
}

}  // namespace gesso
