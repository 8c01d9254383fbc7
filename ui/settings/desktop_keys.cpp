#include "ui/settings/desktop_keys.h"

#include <algorithm>
#include <cmath>

#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "ui/strings/strings.h"

namespace gesso {

int DesktopKeys::steppedSize(int size, bool larger, float largest) {
    const float s = static_cast<float>(std::max(size, 1));
    float next = larger ? std::max(s * 1.1f, s + 1) : std::min(s * 0.9f, s - 1);
    next = std::clamp(next, 1.0f, std::max(largest, 1.0f));
    return static_cast<int>(std::lround(next));
}

void DesktopKeys::frameStep() {
    if (!engine) return;
    const platform::Input& input = platform::input();
    // Keys typed into a text field are the field's.
    if (platform::Overlay* overlay = platform::currentOverlay(); overlay && overlay->focused()) return;
    const bool ctrl = input.keyHeld(platform::Key::LeftCtrl) || input.keyHeld(platform::Key::RightCtrl);
    auto send = [this](const char* command) {
        // A key is one deliberate press, not a second tap: it passes the cool-down as a row does.
        engine->m_button_t = 0;
        engine->onButton(command);
    };
    if (ctrl && input.keyDown(platform::Key::O)) send("showImage");
    if (ctrl && input.keyDown(platform::Key::E)) send("saveToPNG");
    // Redo as on the desktop, Ctrl+Shift+Z (the canvas undoes on Ctrl+Z without Shift; Y alone is
    // the system menu's key, so Ctrl+Y is not taken).
    const bool shift = input.keyHeld(platform::Key::LeftShift) || input.keyHeld(platform::Key::RightShift);
    if (ctrl && shift && input.keyDown(platform::Key::Z)) send("next");
    for (bool larger : {false, true})
        if (input.keyDown(larger ? platform::Key::RightBracket : platform::Key::LeftBracket)) {
            engine->m_info.size = steppedSize(engine->m_info.size, larger, engine->m_draw_size);
            engine->showText(getString("size") + ": " + std::to_string(engine->m_info.size));
        }
}

}  // namespace gesso
