#include "app/application.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "app/export_run.h"
#include "app/painting_scene.h"
#include "app/timelapse.h"
#include "canvas/buffer_temp.h"
#include "documents/failure_reason.h"
#include "documents/system_info_file.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/system/runtime_platform.h"
#include "platform/scene/scene.h"
#include "platform/system/application_name.h"
#include "platform/system/system_language.h"
#include "platform/window/window.h"
#include "ui/strings/strings.h"

namespace gesso {
namespace {

// The temporary files that writes of killed runs left in the folders the program writes to: its
// artworks, exports, autosave, brush presets and settings. The folders are the canvas's own,
// known once its settings are read.
void removeAbandonedTemporaries(const bufferTemp& canvas) {
    const std::string data = platform::persistentDataPath();
    std::vector<std::string> folders;
    for (std::string folder : {canvas.artworkFolder(), canvas.exportFolder(), data + "/lib", data + "/draw", data}) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        if (!platform::folderExists(folder)) continue;
        auto removed = platform::removeAbandonedTemporaries(folder);
        if (!removed) {
            platform::logWarning(removed.message());
            continue;
        }
        for (const std::string& path : *removed) platform::logInfo("removed the abandoned temporary file ", path);
    }
}

// Once the canvas has started: tidies what killed runs left behind, then opens the file named on
// the command line, if any.
class AtStart : public platform::Component {
public:
    explicit AtStart(std::string path) : m_path(std::move(path)) {}
    void start() override { startTask(whenReady()); }

private:
    platform::Task whenReady() {
        for (;;) {
            if (platform::SceneObject* buffer = scene().find("buffer"))
                if (auto* canvas = buffer->getComponent<bufferTemp>(); canvas && canvas->startupFinished()) {
                    removeAbandonedTemporaries(*canvas);
                    if (!m_path.empty()) canvas->openFile(m_path);
                    co_return;
                }
            co_await platform::nextFrame();
        }
    }
    std::string m_path;
};

bufferTemp* findCanvas(platform::Scene& scene) {
    platform::SceneObject* buffer = scene.find("buffer");
    return buffer ? buffer->getComponent<bufferTemp>() : nullptr;
}

// The window's title: the artwork's name, marked while it has unsaved strokes.
std::string windowTitle(const bufferTemp& canvas) {
    std::string name =
        canvas.m_filePath.empty() ? getString("New Canvas") : std::filesystem::path(canvas.m_filePath).stem().string();
    if (canvas.hasUnsavedStrokes()) name = "*" + name;
    return name + " - " + kApplicationName;
}

// The desktop side of the painting once the canvas has started: the title follows the artwork,
// and files dropped on the window open.
class DesktopWindow : public platform::Component {
public:
    explicit DesktopWindow(platform::Window& window) : m_window(window) {}
    void frameStep() override {
        bufferTemp* canvas = findCanvas(scene());
        if (!canvas || !canvas->startupFinished()) return;
        m_window.setTitle(windowTitle(*canvas));
        for (const std::string& path : m_window.takeDroppedFiles()) canvas->openDroppedFile(path);
    }

private:
    platform::Window& m_window;
};

// The window's remembered place, read from the settings file before the canvas reads it (a file
// that cannot be read leaves none, and the canvas deals with it as it always does).
std::optional<platform::WindowPlacement> rememberedPlacement() {
    auto text = platform::readTextFile(settingsFilePath());
    if (!text) return std::nullopt;
    auto info = parseSystemInfo(*text, SysInfo{}, "window place: ");
    if (!info || info->window_width <= 0 || info->window_height <= 0) return std::nullopt;
    platform::WindowPlacement p;
    p.rect = {info->window_x, info->window_y, info->window_width, info->window_height};
    p.fullScreen = info->window_full_screen != 0;
    return p;
}

// The window's place into the settings, as the canvas writes them.
void rememberPlacement(platform::Window& window, bufferTemp& canvas) {
    const platform::WindowPlacement p = window.placement();
    if (p.rect.width <= 0 || p.rect.height <= 0) return;
    SysInfo& info = canvas.m_sysInfo;
    info.window_x = p.rect.x;
    info.window_y = p.rect.y;
    info.window_width = p.rect.width;
    info.window_height = p.rect.height;
    info.window_full_screen = p.fullScreen ? 1 : 0;
    canvas.saveSystemInfo();
}

volatile std::sig_atomic_t g_stopAsked = 0;

void onStopSignal(int) { g_stopAsked = 1; }

// A script's messages for the canvas: pen events as the host activity passes them on, and a
// file dropped on the window.
constexpr const char* kHostPenMessage = "host_pen";
constexpr const char* kDropMessage = "drop";

}  // namespace

int runApplication(const CommandLine& options) {
    using namespace platform;
    setApplicationName(kApplicationName);
    if (!options.logPath.empty() && !openLogFile(options.logPath))
        std::cerr << "gesso: cannot write the log file " << options.logPath << "\n";
    if (!options.dataDir.empty()) setPersistentDataPath(options.dataDir);
    if (!options.cacheDir.empty()) setTemporaryCachePath(options.cacheDir);
    if (!options.platform.empty()) setRuntimePlatform(parseRuntimePlatform(options.platform));
    if (!options.language.empty()) setLanguageOverride(parseLanguageOption(options.language));

    // A file to open that is not there: a headless run stops before it starts, since no one would
    // see the note; a window starts and shows it.
    std::string openPath;
    if (!options.openPath.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(options.openPath, error);
        openPath = error ? options.openPath : absolute.string();
        if (const std::string problem = openProblem(openPath);
            options.headless && !options.exporting() && !problem.empty()) {
            std::cerr << "gesso: " << problem << "\n";
            return 2;
        }
    }

    // A recording never replaces a file: one that is there stops the run before it starts.
    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordPath.empty()) {
        auto made = InputRecorder::create(options.recordPath, [] {
            Engine* engine = currentEngine();
            return engine ? engine->frameIndex() : 0LL;
        });
        if (!made) {
            std::cerr << "gesso: " << made.message() << "\n";
            return 2;
        }
        recorder = std::move(*made);
    }

    // A script that cannot be read stops the run before anything starts.
    std::optional<InputScript> script;
    if (!options.scriptPath.empty()) {
        auto loaded = loadInputScript(options.scriptPath, {kHostPenMessage, {kDropMessage, "path"}});
        if (!loaded) {
            std::cerr << "gesso: " << loaded.message() << "\n";
            return 2;
        }
        script = std::move(*loaded);
    }

    EngineConfig config;
    // A conversion opens no window.
    config.headless = options.headless || options.exporting();
    // A recorded window keeps the headless clock, so that its script replays the same run.
    config.fixedFrameTime = !options.recordPath.empty();
    config.screenWidth = options.screenWidth;
    config.screenHeight = options.screenHeight;
    config.dpi = options.dpi;
    // A window comes back where it was, unless the command line gives its size.
    std::optional<WindowPlacement> placement;
    if (!options.headless && !options.screenGiven) placement = rememberedPlacement();
    if (placement) {
        config.screenWidth = placement->rect.width;
        config.screenHeight = placement->rect.height;
    }
    auto engine = Engine::create(config);
    if (!engine) {
        std::cerr << "gesso: " << engine.message() << "\n";
        logError(engine.message());
        return 1;
    }
    Engine& e = **engine;
    logInfo("gesso starts: ", config.headless ? "headless " : "window ", options.screenWidth, "x", options.screenHeight,
            ", platform ", runtimePlatformName(runtimePlatform()), ", language ", languageName(systemLanguage()));

    buildPaintingScene(e.scene());
    // A scripted command reaches the canvas as a tap on a control would: past the cool-down.
    e.commandHandler = [&e](const std::string& command) {
        if (SceneObject* buffer = e.scene().find("buffer"))
            if (auto* canvas = buffer->getComponent<bufferTemp>()) {
                canvas->m_button_t = 0;
                canvas->onButton(command);
            }
    };
    e.scene().create("at start").addComponent<AtStart>(options.exporting() ? std::string() : openPath);
    ExportReport exportReport;
    if (options.exporting()) {
        std::vector<std::string> sources;
        for (const std::string& path : options.openPaths) {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(path, error);
            sources.push_back(error ? path : absolute.string());
        }
        addExportRunner(e.scene(), exportJobs(sources, options.exportPath, options.exportDir), options.exportRelief,
                        exportReport);
    }
    if (!options.timelapseDir.empty())
        if (Status added = addTimelapse(e.scene(), options.timelapseDir, options.timelapseEvery); !added) {
            std::cerr << "gesso: cannot write the time-lapse into " << options.timelapseDir << ": " << added.message()
                      << "\n";
            return 2;
        }
    setInputRecorder(recorder.get());
    // A scripted host pen event arrives as the host activity's call would.
    e.messageHandler = [&e](const std::string& type, const std::string& event) {
        bufferTemp* canvas = findCanvas(e.scene());
        if (!canvas) return;
        if (type == kHostPenMessage) {
            canvas->addPoint(event);
        } else if (type == kDropMessage) {
            // A scripted drop is the same as a file dropped on the window.
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(event, error);
            canvas->openDroppedFile(error ? event : absolute.string());
        }
    };
    // Closing with strokes the autosave does not hold writes it first; the window waits for it.
    auto readyToClose = [&e] {
        bufferTemp* canvas = findCanvas(e.scene());
        return !canvas || canvas->readyToClose();
    };
    if (Window* window = e.window()) {
        if (placement) window->place(*placement);
        window->setCloseGuard(readyToClose);
        e.scene().create("desktop window").addComponent<DesktopWindow>(*window);
    }

    long long frames = options.frames;
    if (script) {
        // Without --frames a scripted run ends one frame after its last event.
        if (frames < 0) frames = static_cast<long long>(script->lastFrame()) + 2;
        e.setScript(std::move(*script));
    }
    e.setFrameLimit(frames);
    if (frames >= 0) e.drawEveryFrame();
    if (!options.screenshotPath.empty()) e.setFinalScreenshot(options.screenshotPath);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    // A stop signal closes as the window's close does.
    e.runUntilDone([&] { return g_stopAsked != 0 && readyToClose(); });
    if (Window* window = e.window())
        if (bufferTemp* canvas = findCanvas(e.scene()); canvas && canvas->startupFinished())
            rememberPlacement(*window, *canvas);

    setInputRecorder(nullptr);
    int exitCode = 0;
    if (recorder && !recorder->error().empty()) {
        std::cerr << "gesso: " << recorder->error() << "\n";
        exitCode = 1;
    }
    if (options.exporting()) {
        for (const std::string& problem : exportReport.problems) std::cerr << "gesso: " << problem << "\n";
        if (!exportReport.finished) std::cerr << "gesso: the export stopped before it finished\n";
        if (!exportReport.problems.empty() || !exportReport.finished) exitCode = 1;
    }
    for (const std::string& error : e.screenshotErrors()) {
        std::cerr << "gesso: " << error << "\n";
        exitCode = 1;
    }
    logInfo("gesso stops after ", e.frameIndex(), " frames, ", e.idleWaits(), " waits for events between them");
    return exitCode;
}

}  // namespace gesso
