#pragma once

#include <memory>
#include <string>

#include "platform/core/result.h"

union SDL_Event;

namespace platform {

class X11Tablet;

// A resizable, high-density aware desktop window with an OpenGL 4.5 core context, made current
// on creation, with vsync on. GL objects (gpu::shutdown() first) must go before the window.
class Window {
public:
    static Result<std::unique_ptr<Window>> create(const std::string& title, int width, int height);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // The window's size in drawable pixels (larger than its size in points on dense screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawable pixels per window point.
    float pixelScale() const;
    // The display's density, or 0 when the system does not say.
    float dpi() const;

    // The next pending SDL event; false when there is none. On X11, a graphics tablet's pen
    // reaches the engine's input while the events are polled (pressure, tilt, the eraser end);
    // its pointer still moves the mouse as well.
    bool pollEvent(SDL_Event& event);
    // Sleeps until an event is pending (left in the queue for pollEvent) or the timeout ends;
    // true when an event is pending.
    bool waitEvent(double timeoutSeconds);
    // Shows the frame drawn into the default framebuffer.
    void swap();

private:
    Window() = default;
    void* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<X11Tablet> m_tablet;
};

}  // namespace platform
