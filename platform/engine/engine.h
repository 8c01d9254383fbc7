#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"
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
    float dpi = 0;  // 0: the display's, or the default density
    std::string title;  // of the window; empty: the applicationName()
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
};

// The running engine's overlay and delayed calls, for components that use them.
Overlay* currentOverlay();
DelayedCalls* currentDelayedCalls();
Engine* currentEngine();

}  // namespace platform
