/*
 * Starts the painting scene on a headless engine, drives it frame by frame and measures where its
 * panels stand in pixels. The constructor sets the folders, creates the engine, adjusts the safe
 * area, builds the scene and runs frames until start-up is finished; a failure on the way leaves
 * the canvas null and a text in the error. Screen size and safe area live in the platform's shared
 * screen state, which both the layout and the measuring read. A resize only changes that state and
 * the overlay's size, so callers must run frames or refresh the interface before they measure
 * again.
 */
#include "tests/ui/layout/screen_fixture.h"

#include "platform/engine/screen.h"
#include "platform/files/app_folders.h"
#include "platform/overlay/element.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"
#include "ui/panels/ui_touch.h"
#include "ui/picker/ui_plane.h"
#include "ui/picker/ui_slider.h"

namespace testing_support {

PaintingScreenRun::PaintingScreenRun(int width, int height, float dpi, std::optional<platform::Rect> safe) {
    // Both paths are set before the engine exists, so that whatever start-up reads or writes goes
    // to this run's temporary folder.
    platform::setPersistentDataPath(m_folders.file("data"));
    platform::setTemporaryCachePath(m_folders.file("cache"));
    platform::EngineConfig config;
    config.headless = true;
    config.screenWidth = width;
    config.screenHeight = height;
    config.dpi = dpi;
    auto made = platform::Engine::create(config);
    if (!made) {
        m_error = "no headless GPU: " + made.message();
        // The engine pointer is still null here, so after a failed start only ok() and error() may
        // be called.
        return;
    }
    m_engine = std::move(*made);
    // The safe area is replaced after the engine has set up the screen and before the scene is
    // built, so the first layout already sees the insets.
    if (safe) {
        platform::ScreenInfo info = platform::screen();
        info.safeArea = *safe;
        platform::setScreen(info);
    }
    // This is set on the class, not on one canvas, so runs should not overlap in time: the one
    // destroyed first would clear it for the other.
    gesso::bufferTemp::setCoordinateScene(&m_engine->scene());
    gesso::buildPaintingScene(m_engine->scene());
    platform::SceneObject* buffer = m_engine->scene().find("buffer");
    m_canvas = buffer ? buffer->getComponent<gesso::bufferTemp>() : nullptr;
    // Stops at the first frame that finds start-up finished, and gives up after 40 so that a stuck
    // start cannot hang the tests.
    for (int i = 0; i < 40 && m_canvas && !m_canvas->startupFinished(); ++i) m_engine->runFrame();
    if (!m_canvas || !m_canvas->startupFinished()) {
        m_error = "start-up did not finish";
        m_canvas = nullptr;
    }
}

PaintingScreenRun::~PaintingScreenRun() {
    // Cleared before the engine goes, since the scene it points to dies with the engine.
    gesso::bufferTemp::setCoordinateScene(nullptr);
    m_engine.reset();
}

void PaintingScreenRun::frames(int n) {
    for (int i = 0; i < n; ++i) m_engine->runFrame();
}

void PaintingScreenRun::resize(int width, int height, float dpi) {
    // What a resized window reports: the new size and density, the whole window safe.
    platform::ScreenInfo info = platform::screen();
    info.width = width;
    info.height = height;
    info.dpi = dpi;
    info.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    platform::setScreen(info);
    // The overlay keeps a size of its own and has to be told separately.
    m_engine->overlay().setScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

// A panel that is missing or hidden gets no entry, so callers test for presence with contains()
// before they use at().
std::map<std::string, PixelBox> PaintingScreenRun::panelBoxes() {
    const platform::ScreenInfo& screen = platform::screen();
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    std::map<std::string, PixelBox> boxes;
    // Panels with a screen-mapped frame know their bounds as shares of the screen.
    auto mapped = [&](const std::string& name, const gesso::ui_touch& p) {
        boxes[name] = {p.ui_start_x * W, p.ui_start_y * H, p.ui_x * W, p.ui_y * H};
    };
    for (const char* name : {"ui_tools", "ui_tools_ex", "showScene_"}) {
        platform::SceneObject* o = scene().find(name);
        if (auto* p = o ? o->getComponent<gesso::ui_touch>() : nullptr) mapped(name, *p);
    }
    // A slider draws its knob past its track's ends and sides.
    for (const char* name : {"slider_size_", "slider_houdu_", "slider_a_"}) {
        platform::SceneObject* o = scene().find(name);
        if (auto* p = o ? o->getComponent<gesso::ui_slider>() : nullptr) {
            const platform::Rect r = p->screenBox();
            boxes[name] = {r.x, r.y, r.x + r.width, r.y + r.height};
        }
    }
    // The swatch hangs right and down from its position.
    if (platform::SceneObject* o = scene().find("color"))
        if (auto* p = o->getComponent<gesso::ui_touch>()) {
            const platform::Vec3 at = o->transform().position();
            // Heights grow upwards, so the position is the top left corner and the lower edge is
            // the position less the height.
            boxes["color"] = {
                gesso::bufferTemp::gameXtoScreen(at.x), gesso::bufferTemp::gameYtoScreen(at.y - p->m_rect.height),
                gesso::bufferTemp::gameXtoScreen(at.x + p->m_rect.width), gesso::bufferTemp::gameYtoScreen(at.y)};
        }
    // The plane when it is on the screen: its backdrop holds it, its strip and its sliders.
    if (platform::SceneObject* o = scene().find("plane"))
        if (auto* plane = o->getComponent<gesso::ui_plane>();
            plane && plane->m_bg && o->transform().position().x > -50) {
            boxes["plane"] = {plane->ui_start_x * W, plane->ui_start_y * H, plane->ui_x * W, plane->ui_y * H};
        }
    if (platform::Overlay* overlay = platform::currentOverlay()) {
        for (const char* name : {"layer_button", "paintButton", "colors_rgb"}) {
            platform::Element* e = overlay->find(name);
            // An element whose parent is switched off counts as hidden too.
            if (!e || !e->activeInHierarchy()) continue;
            const platform::Rect r = e->screenRect();
            boxes[name] = {r.x, r.y, r.x + r.width, r.y + r.height};
        }
    }
    return boxes;
}

}  // namespace testing_support
