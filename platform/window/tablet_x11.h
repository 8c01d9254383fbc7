#pragma once

#include <memory>

namespace platform {

class Input;

// Pressure and tilt of graphics tablets on X11, read through the server's input extension
// (version 2) next to SDL's own event loop: the window's tablet devices are asked for their
// motion, button and proximity events, which arrive as SDL system events while SDL pumps, and
// become the engine's pen state. Mice, touch screens and keyboards stay SDL's.
class X11Tablet {
public:
    // Starts listening on an SDL window; nothing when the window is not an X11 one (Wayland and
    // the other systems keep the mouse path) or the server lacks the extension.
    static std::unique_ptr<X11Tablet> attach(void* sdlWindow, Input& input);
    X11Tablet(const X11Tablet&) = delete;
    X11Tablet& operator=(const X11Tablet&) = delete;
    ~X11Tablet();

private:
    struct State;
    explicit X11Tablet(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace platform
