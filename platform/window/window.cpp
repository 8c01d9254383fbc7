/*
 * Runs a desktop window with an OpenGL context on top of SDL: its creation, measurements,
 * placement, full screen switching and event polling. Creation starts SDL's subsystems, then makes
 * the window, the context and the tablet listener, and the destructor takes them down in reverse.
 * Polling hands SDL's events to the caller but keeps back close requests until the guard agrees,
 * and dropped files until they are collected. The rectangle saved on entering full screen links
 * the placement calls: it is what gets reported during full screen and restored afterwards.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/gpu/gl.h"
#include "platform/input/input.h"
#include "platform/window/tablet_x11.h"

namespace platform {
namespace {

SDL_Window* sdlWindow(void* w) { return static_cast<SDL_Window*>(w); }

// Only what the window started is stopped: other parts (input devices, sensors) may hold
// subsystems of their own, and SDL counts them.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

// Each failure undoes what the steps before it started, so a failed call leaves no window and no
// subsystem count behind.
Result<std::unique_ptr<Window>> Window::create(const std::string& title, int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touches must not also arrive as mouse events from SDL: the input layer decides that.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) return fail(std::string("no window can be opened: ") + SDL_GetError());
    // SDL reads these attributes when it makes the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#ifndef NDEBUG
    // Debug builds log the driver's own reports of misuse.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        // The message is copied before the cleanup, whose own SDL calls could replace it.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(kSubsystems);
        return fail("no window can be opened: " + error);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(kSubsystems);
        return fail("no OpenGL 4.5 context could be made: " + error);
    }
    SDL_GL_MakeCurrent(window, context);
    // Missing vsync is only logged; the window works without it.
    if (SDL_GL_SetSwapInterval(1) != 0) logDebug("window: no vsync: ", SDL_GetError());
    SDL_StartTextInput();
    std::unique_ptr<Window> result(new Window());
    result->m_window = window;
    result->m_context = context;
    result->m_title = title;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // May be null, which leaves tablets working as mice. It comes after the window exists because
    // it listens on that window.
    result->m_tablet = X11Tablet::attach(window, input());
    logDebug("window GL: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return result;
}

Window::~Window() {
    // The tablet's event watch refers to the SDL window, so it is removed while that window still
    // exists.
    m_tablet.reset();
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(sdlWindow(m_window));
    SDL_QuitSubSystem(kSubsystems);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow(m_window), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow(m_window), &w, &h);
    return h;
}

float Window::pixelScale() const {
    int points = 0, h = 0;
    SDL_GetWindowSize(sdlWindow(m_window), &points, &h);
    // For example, 2560 drawable pixels across 1280 points give 2.0. A width of 0 gives 1.0
    // instead of a division by zero.
    return points > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(points) : 1.0f;
}

float Window::dpi() const {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(sdlWindow(m_window));
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 0;
    return ddpi > 0 ? ddpi : 0;
}

namespace {

std::vector<DesktopRect> usableScreens() {
    std::vector<DesktopRect> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        // The usable bounds leave out areas such as taskbars; when they cannot be read, the full
        // bounds stand in. A display that gives neither is skipped.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.w > 0 && r.h > 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    return screens;
}

}  // namespace

void Window::setTitle(const std::string& title) {
    if (title == m_title) return;
    m_title = title;
    SDL_SetWindowTitle(sdlWindow(m_window), title.c_str());
}

bool Window::fullScreen() const { return (SDL_GetWindowFlags(sdlWindow(m_window)) & SDL_WINDOW_FULLSCREEN) != 0; }

WindowPlacement Window::placement() const {
    WindowPlacement p;
    p.fullScreen = fullScreen();
    // A width of 0 means that no place has been saved yet, so SDL's current values are used even
    // in full screen.
    if (p.fullScreen && m_windowedRect.width > 0) {
        p.rect = m_windowedRect;
        return p;
    }
    SDL_GetWindowPosition(sdlWindow(m_window), &p.rect.x, &p.rect.y);
    SDL_GetWindowSize(sdlWindow(m_window), &p.rect.width, &p.rect.height);
    return p;
}

void Window::place(const WindowPlacement& placement) {
    SDL_Window* window = sdlWindow(m_window);
    // An empty rectangle leaves size and position alone, and only the full screen state is
    // applied.
    if (placement.rect.width > 0 && placement.rect.height > 0) {
        const DesktopRect r = fitOntoScreens(placement.rect, usableScreens());
        SDL_SetWindowSize(window, r.width, r.height);
        SDL_SetWindowPosition(window, r.x, r.y);
        logDebug("window: placed at ", r.x, ",", r.y, " ", r.width, "x", r.height);
    }
    // Entering full screen comes last, because the toggle saves the window's rectangle as the
    // place to return to.
    if (placement.fullScreen != fullScreen()) toggleFullScreen();
}

void Window::toggleFullScreen() {
    SDL_Window* window = sdlWindow(m_window);
    if (!fullScreen()) {
        // Read before the switch, since afterwards SDL would report the full screen rectangle.
        SDL_GetWindowPosition(window, &m_windowedRect.x, &m_windowedRect.y);
        SDL_GetWindowSize(window, &m_windowedRect.width, &m_windowedRect.height);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            logWarning("window: no full screen: ", SDL_GetError());
    } else if (SDL_SetWindowFullscreen(window, 0) != 0) {
        logWarning("window: cannot leave full screen: ", SDL_GetError());
    } else if (m_windowedRect.width > 0) {
        // Back where it was: not every window manager (nor a bare X server) restores it.
        SDL_SetWindowSize(window, m_windowedRect.width, m_windowedRect.height);
        SDL_SetWindowPosition(window, m_windowedRect.x, m_windowedRect.y);
    }
}

std::vector<std::string> Window::takeDroppedFiles() { return std::exchange(m_dropped, {}); }

bool Window::pollEvent(SDL_Event& event) {
    for (;;) {
        // Checked before SDL's queue, so a permitted close goes ahead of other pending events.
        // While the guard refuses, the rest of the loop still delivers events as usual.
        if (m_closeWaiting && (!m_closeGuard || m_closeGuard())) {
            m_closeWaiting = false;
            event = SDL_Event{};
            event.type = SDL_QUIT;
            return true;
        }
        if (SDL_PollEvent(&event) == 0) return false;
        switch (event.type) {
            case SDL_QUIT:
                // Held back until the guard lets it through (at the top of the loop).
                m_closeWaiting = true;
                // Goes back to the top, so the guard is asked within this same call.
                continue;
            case SDL_DROPFILE:
                if (event.drop.file) {
                    m_dropped.emplace_back(event.drop.file);
                    // SDL leaves the path to the receiver to free. The pointer is cleared so that
                    // the event holds no freed memory.
                    SDL_free(event.drop.file);
                    event.drop.file = nullptr;
                }
                continue;
            case SDL_KEYDOWN:
                // Key repeats are ignored, or holding F11 would switch back and forth. The caller
                // still receives the key event.
                if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) toggleFullScreen();
                break;
            case SDL_WINDOWEVENT:
                // On another display the density may differ: the engine reads size and density
                // again as it does for a resize.
                if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
                break;
            default:
                break;
        }
        return true;
    }
}

bool Window::waitEvent(double timeoutSeconds) {
    // The limits keep the conversion to int in range: a negative timeout becomes 0 and an infinite
    // one 1,000,000 ms. A timeout of 0.0021 s is 2.1 ms and waits 3.
    const double ms = std::clamp(timeoutSeconds * 1000.0, 0.0, 1.0e6);
    // Rounded up: waking a little late costs nothing, waking early costs another turn.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(ms))) != 0;
}

void Window::swap() { SDL_GL_SwapWindow(sdlWindow(m_window)); }

}  // namespace platform
