#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/window/window_geometry.h"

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

    // The title bar's text; the system is asked only when it changes.
    void setTitle(const std::string& title);
    // Where the window is and how large, in points (outside full screen: the place it goes back
    // to), and whether it is full screen.
    WindowPlacement placement() const;
    // Puts the window at a remembered place, brought onto the screens there are now.
    void place(const WindowPlacement& placement);
    // F11 toggles this too, from the events the window polls.
    void toggleFullScreen();
    bool fullScreen() const;
    // A close request (the window's close button, the window manager's close, the last window
    // gone) reaches the engine as SDL_QUIT only once the guard says the program may close; until
    // then the request waits, and the guard is asked again at every poll. A second request while
    // one waits is the same request. Without a guard a close passes at once.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    // Files dropped on the window since the last call, in the order they came.
    std::vector<std::string> takeDroppedFiles();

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
    std::string m_title;
    // The place outside full screen, kept while full screen.
    DesktopRect m_windowedRect;
    std::function<bool()> m_closeGuard;
    bool m_closeWaiting = false;
    std::vector<std::string> m_dropped;
    std::unique_ptr<X11Tablet> m_tablet;
};

}  // namespace platform
