/*
 * Brings up a headless engine with its own folders and puts the painting scene in it for canvas
 * tests. Each step needs the one before: the constructor makes the engine, buildScene() fills its
 * scene and finds the canvas component, and startPainting() runs frames until that canvas reports
 * its start-up finished. A step that fails returns early and leaves its reason in m_error, so
 * callers check the result before they use the canvas.
 */
#include "tests/canvas/canvas_fixture.h"

#include "app/painting_scene.h"
#include "platform/files/app_folders.h"
#include "platform/gpu/gpu.h"
#include "platform/scene/scene.h"

namespace testing_support {

PaintingRun::PaintingRun(int screenWidth, int screenHeight, float dpi) {
    // Both folders are set before the engine is created, so they are already in place for its
    // creation and for the scene built in it.
    platform::setPersistentDataPath(dataPath());
    platform::setTemporaryCachePath((m_folders.path() / "cache").string());
    platform::EngineConfig config;
    config.headless = true;
    config.screenWidth = screenWidth;
    config.screenHeight = screenHeight;
    config.dpi = dpi;
    auto engine = platform::Engine::create(config);
    if (!engine) {
        m_error = engine.message();
        return;
    }
    m_engine = std::move(*engine);
    gesso::bufferTemp::setCoordinateScene(&m_engine->scene());
}

PaintingRun::~PaintingRun() {
    // The pointer was registered through a static function and would outlive the engine, so it is
    // cleared before the reset destroys the scene it points to.
    gesso::bufferTemp::setCoordinateScene(nullptr);
    m_engine.reset();
}

std::string PaintingRun::dataPath() const { return (m_folders.path() / "data").string(); }

bool PaintingRun::buildScene() {
    if (!m_engine) return false;
    if (m_canvas) return true;
    // The engine's tests put stand-ins of the panels where they need them.
    gesso::buildPaintingScene(m_engine->scene(), gesso::ScreenPanels::None);
    platform::SceneObject* buffer = m_engine->scene().find("buffer");
    m_canvas = buffer ? buffer->getComponent<gesso::bufferTemp>() : nullptr;
    if (!m_canvas) m_error = "the painting scene has no canvas engine";
    return m_canvas != nullptr;
}

bool PaintingRun::startPainting(int maxFrames) {
    if (!buildScene()) return false;
    for (int i = 0; i < maxFrames && !m_canvas->startupFinished(); ++i) m_engine->runFrame();
    if (!m_canvas->startupFinished()) m_error = "start-up did not end";
    return m_canvas->startupFinished();
}

void PaintingRun::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) m_engine->runFrame();
}

platform::Image layerColourOf(gesso::bufferTemp& c, const gesso::DrawLayer& l) {
    if (l.layer) return platform::readTexture(*l.layer);
    platform::Image blank(c.m_width, c.m_height);
    blank.pixels = c.planePixels(nullptr, gesso::bufferTemp::kBlankColour);
    return blank;
}

}  // namespace testing_support
