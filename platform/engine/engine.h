#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/engine/frame_demand.h"
#include "platform/input/input_script.h"

namespace platform {

class DelayedCalls;
class HeadlessGlContext;
class Input;
class Overlay;
class Renderer;
class Scene;
class Window;

struct EngineConfig {
    bool headless = true;
    int screenWidth = 1280;
    int screenHeight = 800;
    float dpi = 0;      // 0: the display's, or the default density
    std::string title;  // of the window; empty: the applicationName()
    // A window's frames advance the clock by exactly 1/60 s, as headless ones do, instead of by
    // the time they took: a recorded run then replays on the same clock.
    bool fixedFrameTime = false;
};

// Owns everything a running program needs (the GL context and window, the scene, input, the
// overlay, the renderer, delayed calls) and runs the frame loop. One engine runs at a time.
class Engine : private ScriptSink {
public:
    static Result<std::unique_ptr<Engine>> create(const EngineConfig& config);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() override;

    Scene& scene() { return *m_scene; }
    Overlay& overlay() { return *m_overlay; }
    Renderer& renderer() { return *m_renderer; }
    DelayedCalls& delayedCalls() { return *m_delayed; }
    bool headless() const { return m_config.headless; }
    // The desktop window; nullptr in a headless run.
    Window* window() { return m_window.get(); }

    // Headless runs take their input from a script.
    void setScript(InputScript script) { m_script = std::move(script); }
    // Where the script's commands and the program's messages (with their type) go.
    std::function<void(const std::string&)> commandHandler;
    std::function<void(const std::string& type, const std::string& text)> messageHandler;

    // Runs one frame; see engine.cpp for the fixed order of its phases.
    void runFrame();
    // Runs frames until quit, the window closes or maxFrames have run (-1: no limit).
    void run(long long maxFrames);
    void requestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }
    // Frames run so far; the frame being run has this index.
    long long frameIndex() const { return m_frameIndex; }

    // Writes a PNG of the screen as it is now. In a window, call it between drawing and
    // presenting (the screenshots the script or setFinalScreenshot ask for are taken there).
    Status writeScreenshot(const std::string& path);
    // The run ends after this many frames (-1: no limit).
    void setFrameLimit(long long frames) { m_frameLimit = frames; }
    // A screenshot of the last frame: the one at the frame limit or the one in which quit came.
    void setFinalScreenshot(std::string path) { m_finalScreenshot = std::move(path); }
    // Runs frames until quit, the window closes, stop() returns true or the frame limit.
    void runUntilDone(const std::function<bool()>& stop = {});
    // Failures of screenshots asked for by the script, for the caller to report.
    const std::vector<std::string>& screenshotErrors() const { return m_screenshotErrors; }

    // Frames on demand. In a window, frames run only while something wants them; between them
    // the program sleeps until an event comes or the next delayed call or sleeping task is due.
    // Headless runs draw every frame on their exact 1/60 s clock.
    //
    // What wants frames now, and by when otherwise: events of the last few frames, pending
    // screenshots, components that have not started or whose wantsFrames() says so, frame
    // tasks, delayed calls, keepAwake() and the wanters added below.
    FrameDemand frameDemand() const;
    // Keeps frames coming for the next `seconds` (an animation of known length, a note that
    // slides in); a later call with a shorter time does not shorten it.
    void keepAwake(double seconds);
    // A question asked between frames for parts that are no scene component (an element of
    // the overlay that animates): true while it wants frames. One per owner and name; a
    // second add replaces the first.
    void addFrameWanter(const void* owner, const std::string& name, std::function<bool()> wants);
    void removeFrameWanters(const void* owner);
    // How frames wait for work: the real clock and a wait for events that returns true when
    // one is pending. A window paces itself so; a headless engine only when given one (tests).
    struct Pacing {
        std::function<double()> now;
        std::function<bool(double timeoutSeconds)> waitForEvent;
    };
    void setPacing(Pacing pacing);
    // A window that draws every frame on the real clock, never waiting for events: a run bounded
    // by a frame count (automation) then ends after that many frames, as a headless run does.
    void drawEveryFrame();
    // Waits for events while nothing wants a frame (see frameDemand); returns at once without
    // pacing. runUntilDone calls it before every frame.
    void waitForWork(const std::function<bool()>& stop = {});
    // Waits that ended without a frame wanted yet (timeouts of the longest wait) or with one:
    // how often the program slept between frames.
    long long idleWaits() const { return m_idleWaits; }
    // Frames in a row after the last event that still run, so that what the event began
    // (presses and releases, the pointer routed to the overlay) settles on the screen.
    static constexpr int kFramesAfterInput = 6;
    // The longest single sleep; a stop asked for (a signal) is noticed after at most this.
    static constexpr double kLongestWait = 0.5;

private:
    explicit Engine(const EngineConfig& config);
    void onMessage(const std::string& type, const std::string& text) override;
    void onCommand(const std::string& text) override;
    void onScreenshot(const std::string& path) override;
    void onQuit() override;

    void gatherInput();
    void routePointerToOverlay();
    void updateScreenSize(int width, int height, float dpi);

    EngineConfig m_config;
    std::unique_ptr<HeadlessGlContext> m_headlessContext;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<Overlay> m_overlay;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<DelayedCalls> m_delayed;
    std::optional<InputScript> m_script;
    std::vector<std::string> m_pendingScreenshots;
    std::vector<std::string> m_screenshotErrors;
    long long m_frameIndex = 0;
    long long m_frameLimit = -1;
    std::string m_finalScreenshot;
    double m_lastFrameSeconds = -1;
    bool m_quit = false;
    Pacing m_pacing;
    long long m_lastInputFrame = -1;
    double m_awakeUntil = -1;
    long long m_idleWaits = 0;
    bool m_asleep = false;
    struct FrameWanter {
        const void* owner;
        std::string name;
        std::function<bool()> wants;
    };
    std::vector<FrameWanter> m_frameWanters;
};

// The running engine's overlay and delayed calls, for components that use them.
Overlay* currentOverlay();
DelayedCalls* currentDelayedCalls();
Engine* currentEngine();

}  // namespace platform
