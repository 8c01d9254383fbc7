#include "app/application.h"

#include <csignal>
#include <filesystem>
#include <iostream>

#include "app/painting_scene.h"
#include "canvas/buffer_temp.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/input/input_script.h"
#include "platform/system/runtime_platform.h"
#include "platform/scene/scene.h"
#include "platform/system/system_language.h"

namespace gesso {
namespace {

// Opens the file named on the command line once the canvas has started.
class OpenAtStart : public platform::Component {
public:
    explicit OpenAtStart(std::string path) : m_path(std::move(path)) {}
    void start() override { startTask(openWhenReady()); }

private:
    platform::Task openWhenReady() {
        for (;;) {
            if (platform::SceneObject* buffer = scene().find("buffer"))
                if (auto* canvas = buffer->getComponent<bufferTemp>(); canvas && canvas->startupFinished()) {
                    canvas->openFile(m_path);
                    co_return;
                }
            co_await platform::nextFrame();
        }
    }
    std::string m_path;
};

volatile std::sig_atomic_t g_stopAsked = 0;

void onStopSignal(int) { g_stopAsked = 1; }

}  // namespace

int runApplication(const CommandLine& options) {
    using namespace platform;
    if (!options.logPath.empty() && !openLogFile(options.logPath))
        std::cerr << "gesso: cannot write the log file " << options.logPath << "\n";
    if (!options.dataDir.empty()) setPersistentDataPath(options.dataDir);
    if (!options.cacheDir.empty()) setTemporaryCachePath(options.cacheDir);
    if (!options.platform.empty()) setRuntimePlatform(parseRuntimePlatform(options.platform));
    if (!options.language.empty()) setLanguageOverride(parseLanguageOption(options.language));

    // A script that cannot be read stops the run before anything starts.
    std::optional<InputScript> script;
    if (!options.scriptPath.empty()) {
        auto loaded = loadInputScript(options.scriptPath);
        if (!loaded) {
            std::cerr << "gesso: " << loaded.message() << "\n";
            return 2;
        }
        script = std::move(*loaded);
    }

    EngineConfig config;
    config.headless = options.headless;
    config.screenWidth = options.screenWidth;
    config.screenHeight = options.screenHeight;
    config.dpi = options.dpi;
    auto engine = Engine::create(config);
    if (!engine) {
        std::cerr << "gesso: " << engine.message() << "\n";
        logError(engine.message());
        return 1;
    }
    Engine& e = **engine;
    logInfo("gesso starts: ", options.headless ? "headless " : "window ", options.screenWidth, "x",
            options.screenHeight, ", platform ", runtimePlatformName(runtimePlatform()), ", language ",
            languageName(systemLanguage()));

    buildPaintingScene(e.scene());
    // A scripted command reaches the canvas as a tap on a control would: past the cool-down.
    e.commandHandler = [&e](const std::string& command) {
        if (SceneObject* buffer = e.scene().find("buffer"))
            if (auto* canvas = buffer->getComponent<bufferTemp>()) {
                canvas->m_button_t = 0;
                canvas->onButton(command);
            }
    };
    if (!options.openPath.empty())
        e.scene().create("open at start").addComponent<OpenAtStart>(std::filesystem::absolute(options.openPath).string());
    // A scripted host pen event arrives as the host activity's call would.
    e.hostPenHandler = [&e](const std::string& event) {
        if (SceneObject* buffer = e.scene().find("buffer"))
            if (auto* canvas = buffer->getComponent<bufferTemp>()) canvas->addPoint(event);
    };

    long long frames = options.frames;
    if (script) {
        // Without --frames a scripted run ends one frame after its last event.
        if (frames < 0) frames = static_cast<long long>(script->lastFrame()) + 2;
        e.setScript(std::move(*script));
    }
    e.setFrameLimit(frames);
    if (!options.screenshotPath.empty()) e.setFinalScreenshot(options.screenshotPath);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    e.runUntilDone([] { return g_stopAsked != 0; });

    int exitCode = 0;
    for (const std::string& error : e.screenshotErrors()) {
        std::cerr << "gesso: " << error << "\n";
        exitCode = 1;
    }
    logInfo("gesso stops after ", e.frameIndex(), " frames");
    return exitCode;
}

}  // namespace gesso
