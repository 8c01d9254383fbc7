#include "platform/engine/engine.h"

#include <SDL.h>

#include <chrono>

#include "platform/codecs/png_codec.h"
#include "platform/core/log.h"
#include "platform/engine/frame_clock.h"
#include "platform/engine/screen.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/overlay/overlay.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/system/application_name.h"
#include "platform/timing/delayed_calls.h"
#include "platform/window/window.h"

namespace platform {
namespace {

Engine* g_engine = nullptr;

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Overlay* currentOverlay() { return g_engine ? &g_engine->overlay() : nullptr; }
DelayedCalls* currentDelayedCalls() { return g_engine ? &g_engine->delayedCalls() : nullptr; }
Engine* currentEngine() { return g_engine; }

Engine::Engine(const EngineConfig& config) : m_config(config) {}

Result<std::unique_ptr<Engine>> Engine::create(const EngineConfig& config) {
    if (g_engine) return fail("an engine is running already");
    std::unique_ptr<Engine> engine(new Engine(config));
    int width = config.screenWidth, height = config.screenHeight;
    float dpi = config.dpi;
    if (config.headless) {
        auto context = HeadlessGlContext::create();
        if (!context) return fail(context.message());
        engine->m_headlessContext = std::move(*context);
    } else {
        auto window = Window::create(config.title.empty() ? applicationName() : config.title, width, height);
        if (!window) return fail(window.message());
        engine->m_window = std::move(*window);
        width = engine->m_window->drawableWidth();
        height = engine->m_window->drawableHeight();
        if (dpi <= 0) dpi = engine->m_window->dpi();
    }
    if (Status s = gpu::init(width, height, config.headless); !s) return fail(s.message());
    engine->m_scene = std::make_unique<Scene>();
    engine->m_overlay = std::make_unique<Overlay>();
    engine->m_renderer = std::make_unique<Renderer>();
    engine->m_delayed = std::make_unique<DelayedCalls>();
    if (Status fonts = engine->m_overlay->loadSystemFonts(); !fonts) logWarning("overlay text: ", fonts.message());
    engine->updateScreenSize(width, height, dpi);
    mutableFrameClock() = FrameClock{};
    input() = Input{};
    g_engine = engine.get();
    return engine;
}

Engine::~Engine() {
    // Scene objects hold GPU objects, so they go while the context is still there.
    m_scene.reset();
    m_overlay.reset();
    m_renderer.reset();
    m_delayed.reset();
    gpu::shutdown();
    m_window.reset();
    m_headlessContext.reset();
    if (g_engine == this) g_engine = nullptr;
}

void Engine::updateScreenSize(int width, int height, float dpi) {
    ScreenInfo info = screen();
    info.width = width;
    info.height = height;
    if (dpi > 0) info.dpi = dpi;
    info.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    setScreen(info);
    gpu::resizeScreen(width, height);
    m_overlay->setScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

// The frame, in this order and nowhere else:
//   1. input: the frame's events (window events, or the script's events of this frame)
//   2. the clock advances (headless, or with fixedFrameTime: exactly 1/60 s)
//   3. components that have not started get start()
//   4. the per-frame step of every component
//   5. frame tasks waiting for a frame, for seconds or for another task; then due delayed calls
//   6. the fixed-rate steps due (50 a second, at most 8 a frame), each followed by the frame
//      tasks that wait for a fixed step
//   7. every camera renders: those with a target first, then those that render to the screen
//   8. the overlay: the retained UI, then the immediate-mode pass of every component
//   9. screenshots asked for in this frame, then the frame is presented
//  10. objects destroyed during the frame go
void Engine::runFrame() {
    // 1. Input.
    gatherInput();

    // 2. Clock.
    double dt = FrameClock::kHeadlessFrame;
    if (!m_config.headless && !m_config.fixedFrameTime) {
        double now = monotonicSeconds();
        dt = m_lastFrameSeconds < 0 ? FrameClock::kHeadlessFrame : now - m_lastFrameSeconds;
        m_lastFrameSeconds = now;
    }
    FrameClock& clock = mutableFrameClock();
    int fixedSteps = clock.beginFrame(dt);
    TaskScheduler& tasks = m_scene->tasks();
    tasks.setClock(clock.frameCount(), clock.time(), clock.fixedStepCount());

    // 3. and 4. Start, then the per-frame steps.
    m_scene->startPendingComponents();
    m_scene->forEachActiveComponent([](Component& c) { c.frameStep(); });

    // 5. Frame tasks and delayed calls.
    tasks.resumeFrameTasks();
    m_delayed->advance(clock.time());

    // 6. Fixed-rate steps.
    for (int i = 0; i < fixedSteps; ++i) {
        clock.runFixedStep();
        tasks.setClock(clock.frameCount(), clock.time(), clock.fixedStepCount());
        m_scene->forEachActiveComponent([](Component& c) { c.fixedStep(); });
        tasks.resumeFixedStepTasks();
    }

    // 7. Cameras.
    if (gpu::headless()) {
        gpu::setRenderTarget(nullptr);
        gpu::clearCurrent(Color{0, 0, 0, 1}, true);
    }
    m_renderer->renderCameras(*m_scene);

    // 8. Overlay.
    gpu::setRenderTarget(nullptr);
    m_overlay->drawRetained();
    m_overlay->beginImmediatePass();
    m_scene->forEachActiveComponent([](Component& c) { c.overlayPass(); });
    m_overlay->endImmediatePass();

    // 9. Screenshots and present.
    bool lastFrame = m_quit || (m_frameLimit >= 0 && m_frameIndex + 1 >= m_frameLimit);
    if (lastFrame && !m_finalScreenshot.empty()) m_pendingScreenshots.push_back(m_finalScreenshot);
    for (const std::string& path : m_pendingScreenshots)
        if (Status s = writeScreenshot(path); !s) {
            m_screenshotErrors.push_back("cannot write the screenshot " + path + ": " + s.message());
            logError(m_screenshotErrors.back());
        }
    m_pendingScreenshots.clear();
    if (m_window) m_window->swap();

    // 10. Deferred destruction.
    m_scene->flushDestroyed();
    m_overlay->flushDestroyed();
    ++m_frameIndex;
}

void Engine::gatherInput() {
    Input& in = input();
    in.beginFrame();
    if (m_window) {
        SDL_Event event;
        while (m_window->pollEvent(event)) {
            if (event.type == SDL_QUIT) m_quit = true;
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                  event.window.event == SDL_WINDOWEVENT_RESIZED)) {
                updateScreenSize(m_window->drawableWidth(), m_window->drawableHeight(), m_window->dpi());
            }
            applySdlEvent(in, event, screen().width, screen().height, m_window->pixelScale());
        }
    } else if (m_script) {
        m_script->applyFrame(static_cast<int>(m_frameIndex), in, *this);
    }
    routePointerToOverlay();
}

void Engine::routePointerToOverlay() {
    Input& in = input();
    Vec2 p = in.mousePosition();
    if (in.mouseDown(kMouseLeft)) m_overlay->pointerDown(p);
    if (in.mouseHeld(kMouseLeft) || in.mouseUp(kMouseLeft)) m_overlay->pointerMove(p);
    if (in.mouseUp(kMouseLeft)) m_overlay->pointerUp(p);
    if (!in.typedText().empty()) m_overlay->typeText(in.typedText());
    struct KeyMap {
        Key key;
        EditKey edit;
    };
    static const KeyMap keys[] = {{Key::Backspace, EditKey::Backspace}, {Key::Delete, EditKey::Delete},
                                  {Key::Enter, EditKey::Enter},        {Key::Escape, EditKey::Escape},
                                  {Key::Left, EditKey::Left},           {Key::Right, EditKey::Right},
                                  {Key::Home, EditKey::Home},           {Key::End, EditKey::End}};
    for (const KeyMap& k : keys)
        if (in.keyDown(k.key)) m_overlay->pressKey(k.edit);
}

void Engine::run(long long maxFrames) {
    setFrameLimit(maxFrames);
    runUntilDone();
}

void Engine::runUntilDone(const std::function<bool()>& stop) {
    while (!m_quit && (m_frameLimit < 0 || m_frameIndex < m_frameLimit) && !(stop && stop())) runFrame();
}

Status Engine::writeScreenshot(const std::string& path) {
    Image image = gpu::readScreen();
    if (image.empty()) return fail("nothing on the screen to save");
    auto png = encodePng(image);
    if (!png) return fail(png.message());
    return writeFile(path, *png);
}

void Engine::onMessage(const std::string& type, const std::string& text) {
    if (messageHandler) messageHandler(type, text);
    else logDebug(type, " message with nobody to take it: ", text);
}

void Engine::onCommand(const std::string& text) {
    if (commandHandler) commandHandler(text);
    else logDebug("command with nobody to take it: ", text);
}

void Engine::onScreenshot(const std::string& path) { m_pendingScreenshots.push_back(path); }

void Engine::onQuit() { m_quit = true; }

}  // namespace platform
