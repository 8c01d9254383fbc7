/*
 * Builds the engine's parts in dependency order, drives them one frame at a time and, in a paced
 * window, sleeps between frames until something is due. runUntilDone alternates waitForWork, which
 * asks frameDemand whether a frame is wanted, with runFrame, which takes input, moves the
 * process-wide clock, steps the scene and draws. Requests to quit or to take a screenshot only set
 * a flag or queue a path, and the frame or the loop acts on them later.
 */
#include "platform/engine/engine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/codecs/png_codec.h"
#include "platform/core/log.h"
#include "platform/engine/frame_clock.h"
#include "platform/engine/raster_threads.h"
#include "platform/engine/screen.h"
#include "platform/files/file_system.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/overlay/overlay.h"
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/application_name.h"
#include "platform/timing/delayed_calls.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Not an owning pointer. create() sets it once nothing can fail any more, and the destructor
// clears it, which lets another engine be created.
Engine* g_engine = nullptr;

// The steady clock, since a change of the system time would otherwise show up as a huge or
// negative frame time.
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
    // Mesa reads its rasteriser's thread count when the context is made.
    const int rasterThreads = chooseRasterThreads(static_cast<long long>(width) * height);
    if (config.headless) {
        auto context = HeadlessGlContext::create();
        if (!context) return fail(context.message());
        engine->m_headlessContext = std::move(*context);
    } else {
        auto window = Window::create(config.title.empty() ? applicationName() : config.title, width, height);
        if (!window) return fail(window.message());
        engine->m_window = std::move(*window);
        // From here on sizes are drawable pixels, which on a high-density display can differ from
        // the size asked for.
        width = engine->m_window->drawableWidth();
        height = engine->m_window->drawableHeight();
        if (dpi <= 0) dpi = engine->m_window->dpi();
        Window* w = engine->m_window.get();
        // The captured pointer stays valid because m_window is released only in the destructor. A
        // headless engine keeps both functions empty, which is what makes it run on fixed 1/60 s
        // frames without waiting.
        engine->m_pacing = {monotonicSeconds, [w](double timeout) { return w->waitEvent(timeout); }};
    }
    // Possible only now that a context exists. If the renderer is not llvmpipe, the thread
    // variable set above is removed again.
    if (const auto* renderer = glGetString(GL_RENDERER))
        settleRasterThreads(rasterThreads, reinterpret_cast<const char*>(renderer));
    if (Status s = gpu::init(width, height, config.headless); !s) return fail(s.message());
    engine->m_scene = std::make_unique<Scene>();
    engine->m_overlay = std::make_unique<Overlay>();
    engine->m_renderer = std::make_unique<Renderer>();
    engine->m_delayed = std::make_unique<DelayedCalls>();
    if (Status fonts = engine->m_overlay->loadSystemFonts(); !fonts) logWarning("overlay text: ", fonts.message());
    // Has to follow gpu::init() and the creation of the overlay, as it passes the size to both.
    engine->updateScreenSize(width, height, dpi);
    // Clock and input outlive an engine, so without this reset a second one would start with the
    // time and input state of the first.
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
    // After the parts that hold GPU objects, but before the window or headless context that the GL
    // calls depend on.
    gpu::shutdown();
    m_window.reset();
    m_headlessContext.reset();
    if (g_engine == this) g_engine = nullptr;
}

// Starts from the current screen info, so a dpi of 0 or less keeps the density known so far. The
// safe area becomes the full screen.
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
// Between frames, a window's loop sleeps while nothing wants a frame (waitForWork).
void Engine::runFrame() {
    m_asleep = false;
    // 1. Input.
    gatherInput();

    // 2. Clock.
    double dt = FrameClock::kHeadlessFrame;
    if (m_pacing.now && !m_config.fixedFrameTime) {
        double now = m_pacing.now();
        // The first frame, and the first after setPacing(), has no earlier frame to measure from
        // and counts as 1/60 s.
        dt = m_lastFrameSeconds < 0 ? FrameClock::kHeadlessFrame : now - m_lastFrameSeconds;
        m_lastFrameSeconds = now;
    }
    FrameClock& clock = mutableFrameClock();
    // On a fresh clock, a frame of 0.05 s makes two steps of 0.02 s due, and the remaining 0.01 s
    // counts towards the next frame.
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
        // Counted before the components run, so the fixed time and step count they read include
        // this step. The tasks need the clock again for the same reason.
        clock.runFixedStep();
        tasks.setClock(clock.frameCount(), clock.time(), clock.fixedStepCount());
        m_scene->forEachActiveComponent([](Component& c) { c.fixedStep(); });
        tasks.resumeFixedStepTasks();
    }

    // 7. Cameras.
    if (gpu::headless()) {
        // Leaves no pixels of the previous frame behind when no camera draws to the screen.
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
    // The index counts from 0 and grows at the end of the frame, so with a limit of 10 the last
    // frame is index 9.
    if (lastFrame && !m_finalScreenshot.empty()) m_pendingScreenshots.push_back(m_finalScreenshot);
    for (const std::string& path : m_pendingScreenshots)
        if (Status s = writeScreenshot(path); !s) {
            // A failed screenshot does not end the run. It is kept for the caller and not tried
            // again, since the list is cleared below.
            m_screenshotErrors.push_back("cannot write the screenshot " + path + ": " + s.message());
            logError(m_screenshotErrors.back());
        }
    m_pendingScreenshots.clear();
    // After the screenshots, because the back buffer's content is undefined once it has been
    // swapped.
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
            // Any window event counts, not just keys and pointer, so a resize also keeps frames
            // coming for a while.
            m_lastInputFrame = m_frameIndex;
            if (event.type == SDL_QUIT) m_quit = true;
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)) {
                // Done before the event is applied, so that it and those after it are converted
                // with the new screen size.
                updateScreenSize(m_window->drawableWidth(), m_window->drawableHeight(), m_window->dpi());
            }
            applySdlEvent(in, event, screen().width, screen().height, m_window->pixelScale());
        }
    } else if (m_script) {
        // The engine is the script's sink: a quit or screenshot it asks for is noted here and
        // handled in phase 9 of this same frame.
        m_script->applyFrame(static_cast<int>(m_frameIndex), in, *this);
    }
    routePointerToOverlay();
}

// Passes on the frame's collected input, not single events. A click pressed and released within
// one frame still gives down, move and up in that order, all at the last position.
void Engine::routePointerToOverlay() {
    Input& in = input();
    Vec2 p = in.mousePosition();
    if (in.mouseDown(kMouseLeft)) m_overlay->pointerDown(p);
    if (in.mouseHeld(kMouseLeft) || in.mouseUp(kMouseLeft)) m_overlay->pointerMove(p);
    if (in.mouseUp(kMouseLeft)) m_overlay->pointerUp(p);
    // Text goes before the editing keys, so an Enter from the same frame acts on the text already
    // typed.
    if (!in.typedText().empty()) m_overlay->typeText(in.typedText());
    struct KeyMap {
        Key key;
        EditKey edit;
    };
    static const KeyMap keys[] = {{Key::Backspace, EditKey::Backspace}, {Key::Delete, EditKey::Delete},
                                  {Key::Enter, EditKey::Enter},         {Key::Escape, EditKey::Escape},
                                  {Key::Left, EditKey::Left},           {Key::Right, EditKey::Right},
                                  {Key::Home, EditKey::Home},           {Key::End, EditKey::End}};
    for (const KeyMap& k : keys)
        if (in.keyDown(k.key)) m_overlay->pressKey(k.edit);
}

// The limit counts from the engine's first frame, not from this call: after run(10), run(15) runs
// five more frames.
void Engine::run(long long maxFrames) {
    setFrameLimit(maxFrames);
    runUntilDone();
}

void Engine::runUntilDone(const std::function<bool()>& stop) {
    auto going = [&] { return !m_quit && (m_frameLimit < 0 || m_frameIndex < m_frameLimit) && !(stop && stop()); };
    while (going()) {
        waitForWork(stop);
        // The wait may have ended because stop() turned true, and a frame must not run then.
        if (!going()) break;
        runFrame();
    }
}

// The first want() fixes the reason, so the order of the checks decides which one is reported. The
// loops stop once a frame is wanted, which spares the remaining callbacks.
FrameDemand Engine::frameDemand() const {
    FrameDemand demand;
    const FrameClock& clock = frameClock();
    if (m_quit) demand.want("quit");
    if (!m_pendingScreenshots.empty()) demand.want("a screenshot");
    if (m_frameIndex == 0) demand.want("the first frame");
    // m_frameIndex already names the next frame here: an event in frame 10 keeps frames 11 to 16
    // coming.
    if (m_lastInputFrame >= 0 && m_frameIndex - m_lastInputFrame <= kFramesAfterInput) demand.want("input");
    if (clock.time() < m_awakeUntil) demand.want("kept awake");
    for (const Component* c : m_scene->components()) {
        if (demand.now) break;
        // Components that are disabled or on inactive objects get no say, even if they have not
        // started.
        if (!c->enabled() || !c->object().activeInHierarchy()) continue;
        if (!c->started())
            demand.want("a component to start on " + c->object().name());
        else if (c->wantsFrames())
            demand.want(c->object().name());
    }
    for (const FrameWanter& w : m_frameWanters) {
        if (demand.now) break;
        if (w.wants && w.wants()) demand.want(w.name);
    }
    const double taskWake = m_scene->tasks().nextWakeTime();
    // Negative infinity means that a task wants the very next frame. Once want() was called, the
    // dueBy() calls below change nothing, and a time of kNever never sets a due time.
    if (taskWake == -FrameDemand::kNever) demand.want("a frame task");
    demand.dueBy(taskWake, "a sleeping frame task");
    demand.dueBy(m_delayed->nextDue(), "a delayed call");
    return demand;
}

// Measured on the frame clock: keepAwake(2) at 10 s and keepAwake(1) at 10.5 s leave the end at 12
// s.
void Engine::keepAwake(double seconds) { m_awakeUntil = std::max(m_awakeUntil, frameClock().time() + seconds); }

// The owner is only compared, never dereferenced. Whatever the callback captures must live until
// removeFrameWanters(), since frameDemand() may call it between any two frames.
void Engine::addFrameWanter(const void* owner, const std::string& name, std::function<bool()> wants) {
    for (FrameWanter& w : m_frameWanters)
        if (w.owner == owner && w.name == name) {
            w.wants = std::move(wants);
            return;
        }
    m_frameWanters.push_back({owner, name, std::move(wants)});
}

void Engine::removeFrameWanters(const void* owner) {
    std::erase_if(m_frameWanters, [owner](const FrameWanter& w) { return w.owner == owner; });
}

// The clock function stays, so frames still advance by measured time; only the sleeping stops.
void Engine::drawEveryFrame() { m_pacing.waitForEvent = nullptr; }

void Engine::setPacing(Pacing pacing) {
    m_pacing = std::move(pacing);
    // The new clock may count from another zero, so a difference from the old reading would mean
    // nothing.
    m_lastFrameSeconds = -1;
}

void Engine::waitForWork(const std::function<bool()>& stop) {
    // A recorded run draws every frame, each 1/60 s, as its headless replay will.
    if (!m_pacing.now || !m_pacing.waitForEvent || m_config.fixedFrameTime) return;
    FrameClock& clock = mutableFrameClock();
    for (;;) {
        const FrameDemand demand = frameDemand();
        const double start = m_pacing.now();
        // The frame clock stands at the time its frame began, so the time since then has to be
        // added. With the clock at 10 s, 0.004 s spent and a call due at 10.1 s, the wait is 0.096
        // s.
        const double sinceFrame = m_lastFrameSeconds < 0 ? 0 : start - m_lastFrameSeconds;
        const double wait = idleWaitSeconds(demand, clock.time(), sinceFrame, kLongestWait);
        if (wait <= 0) return;
        // Logged once per sleep, however many waits it takes, as m_asleep is cleared only by the
        // next frame.
        if (!m_asleep) logDebug("frames: asleep after ", m_frameIndex, " frames");
        m_asleep = true;
        const bool event = m_pacing.waitForEvent(wait);
        // The time slept passes on the clock without fixed steps, and not into the next
        // frame's step: that frame moves on by the time its predecessor took, as always.
        const double slept = std::max(m_pacing.now() - start, 0.0);
        clock.passIdle(slept);
        // For a frame begun at 5.000 and a sleep from 5.004 to 5.300, the start moves to 5.296, so
        // a frame run at 5.300 measures 0.004 s. Without this the sleep would count twice.
        if (m_lastFrameSeconds >= 0) m_lastFrameSeconds += slept;
        ++m_idleWaits;
        // The event itself is left for gatherInput() to poll. A plain timeout goes round again and
        // asks for the demand anew.
        if (event || (stop && stop())) return;
    }
}

Status Engine::writeScreenshot(const std::string& path) {
    Image image = gpu::readScreen();
    if (image.empty()) return fail("nothing on the screen to save");
    auto png = encodePng(image);
    if (!png) return fail(png.message());
    return writeFile(path, *png);
}

void Engine::onMessage(const std::string& type, const std::string& text) {
    if (messageHandler)
        messageHandler(type, text);
    else
        logDebug(type, " message with nobody to take it: ", text);
}

void Engine::onCommand(const std::string& text) {
    if (commandHandler)
        commandHandler(text);
    else
        logDebug("command with nobody to take it: ", text);
}

// Queued because the script runs before anything is drawn; the picture then shows the finished
// frame.
void Engine::onScreenshot(const std::string& path) { m_pendingScreenshots.push_back(path); }

// The current frame still runs to its end and, as the last one, takes the final screenshot.
void Engine::onQuit() { m_quit = true; }

}  // namespace platform
