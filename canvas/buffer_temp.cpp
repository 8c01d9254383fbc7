// Construction of the canvas engine, its calls from the engine, and the start-up values.

#include "canvas/buffer_temp.h"

#include <algorithm>

#include "canvas/note_receiver.h"
#include "platform/core/log.h"
#include "platform/engine/screen.h"
#include "platform/scene/scene.h"

namespace gesso {

bufferTemp::bufferTemp() = default;
bufferTemp::~bufferTemp() = default;

void bufferTemp::start() {
    if (!s_coordinateScene) setCoordinateScene(&scene());
    m_ui_pos = 0.35f;
    m_startTask = startTask(Start1());
}

float bufferTemp::drawSizeFor(int width, int height) {
    float L = static_cast<float>(width + height) * 0.5f * 0.5f;
    return L >= 500 ? 500 : (L >= 200 ? L : 200);
}

void bufferTemp::updateUiUnit() {
    const platform::ScreenInfo& screen = platform::screen();
    const float width = getScreenWidthInGame();
    const float height = getScreenHeightInGame();
    float unit = screenXtoGame(screen.dpi * 0.35f) - screenXtoGame(0);
    unit = std::clamp(unit, 0.025f * width, 0.076f * width);
    unit = std::clamp(unit, 0.025f * height, 0.076f * height);
    m_ui_width = unit;
    m_ui_wdith_screen = unit / width * static_cast<float>(screen.width);
}

void bufferTemp::updateScreenRect() {
    const platform::ScreenInfo& screen = platform::screen();
    const platform::Rect& safe = screen.safeArea;
    screen_rect.x = screenXtoGame(safe.x) - screenXtoGame(0);
    screen_rect.y = screenYtoGame(safe.y) - screenYtoGame(0);
    screen_rect.width = getScreenWidthInGame() * safe.width / static_cast<float>(screen.width);
    screen_rect.height = getScreenHeightInGame() * safe.height / static_cast<float>(screen.height);
}

void bufferTemp::startAutosave() { startTask(OnShow(2)); }
// The notes go to the toast of the interface, which sits on this object; the log keeps them too,
// for headless runs and for a run without an interface.
void bufferTemp::showText(const std::string& text, const std::string& dlg) {
    str = text;
    platform::logInfo(text);
    if (auto* toast = object().getComponent<NoteReceiver>()) toast->showText(text, dlg);
}
void bufferTemp::showNote(const std::string& text) { showText(text, "noteText_show"); }
void bufferTemp::hideText(const std::string& text, const std::string& dlg) {
    if (auto* toast = object().getComponent<NoteReceiver>()) toast->hideText(text, dlg);
}

}  // namespace gesso
