/*
 * Converts files to PNG by driving the canvas of a running scene. exportJobs pairs each source
 * with its target before the run; a component in the scene then waits for the canvas to start, and
 * opens and exports one job after another. The jobs share that canvas, so each step is awaited
 * before the next begins. Problems gather in the caller's report without stopping the later jobs,
 * and the last job is followed by a request to quit.
 */
#include "app/export_run.h"

#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "canvas/buffer_temp.h"
#include "documents/failure_reason.h"
#include "documents/library_walk.h"
#include "platform/codecs/image_decoder.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/files/file_system.h"
#include "platform/scene/scene.h"

namespace gesso {

std::vector<ExportJob> exportJobs(const std::vector<std::string>& sources, const std::string& exportPath,
                                  const std::string& exportDir) {
    std::vector<ExportJob> jobs;
    std::set<std::string> taken;
    for (const std::string& source : sources) {
        // A single target can hold one picture, so the first source is the only one used.
        if (!exportPath.empty()) {
            jobs.push_back({source, exportPath});
            break;
        }
        // Two files of one name (a.img and a.png) do not write over each other's export.
        const std::string stem = std::filesystem::path(source).stem().string();
        std::string name = stem;
        // The insert both tests and reserves a name. For a.img, a.png and a.jpg the targets are
        // a.png, a-2.png and a-3.png.
        for (int k = 2; !taken.insert(name).second; ++k) name = stem + "-" + std::to_string(k);
        jobs.push_back({source, (std::filesystem::path(exportDir) / (name + ".png")).string()});
    }
    return jobs;
}

namespace {

// Why an image file cannot become a sheet, from its bytes; empty when it can.
std::string imageProblem(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return bytes.message();
    // The limits go to the decoder, and the sheet's own size rule is then asked about the decoded
    // width and height.
    auto image = platform::decodeImage(
        *bytes, {static_cast<std::uint32_t>(kMaxSheetSide), static_cast<std::uint64_t>(kMaxSheetPixels)});
    if (!image) return image.message();
    return bufferTemp::sheetSizeProblem(image->width, image->height);
}

class ExportRunner : public platform::Component {
public:
    ExportRunner(std::vector<ExportJob> jobs, bool relief, ExportReport& report)
        : m_jobs(std::move(jobs)), m_relief(relief), m_report(report) {}
    void start() override { startTask(run()); }

private:
    platform::Task run() {
        bufferTemp* canvas = nullptr;
        // Looks again on each frame, as the canvas may exist before its start-up has finished.
        while (!canvas) {
            if (platform::SceneObject* buffer = scene().find("buffer"))
                if (auto* c = buffer->getComponent<bufferTemp>(); c && c->startupFinished()) canvas = c;
            if (!canvas) co_await platform::nextFrame();
        }
        for (const ExportJob& job : m_jobs) {
            // A task returns no value here, so the text is shared: openJob fills it and this loop
            // reads it after the wait.
            auto problem = std::make_shared<std::string>();
            platform::TaskHandle opened = startTask(openJob(*canvas, job.source, problem));
            co_await opened;
            if (!problem->empty()) {
                m_report.problems.push_back(job.source + ": " + *problem);
                continue;
            }
            // A bare target such as out.png has no parent folder, so there is nothing to create. A
            // folder that cannot be made is only logged, and the export is still tried.
            const std::string folder = std::filesystem::path(job.target).parent_path().string();
            if (!folder.empty() && !platform::folderExists(folder))
                if (platform::Status made = platform::createFolder(folder); !made) platform::logWarning(made.message());
            auto outcome = std::make_shared<ExportOutcome>();
            platform::TaskHandle exported = canvas->startTask(canvas->exportImages(job.target, m_relief, outcome));
            co_await exported;
            if (!outcome->error.empty())
                m_report.problems.push_back(job.target + ": " + outcome->error);
            else
                for (const std::string& written : outcome->written) platform::logInfo("exported ", written);
        }
        // Set after the last job even if some failed. A run ended earlier by a signal or a frame
        // limit leaves it false, which the caller reports as a stopped export.
        m_report.finished = true;
        if (platform::Engine* engine = platform::currentEngine()) engine->requestQuit();
    }

    // Opens the file on the canvas; the problem when it cannot be read, and then the painting
    // is as it was.
    platform::Task openJob(bufferTemp& canvas, std::string path, std::shared_ptr<std::string> problem) {
        *problem = openProblem(path);
        if (!problem->empty()) co_return;
        if (isImageFileName(path)) {
            *problem = imageProblem(path);
            // The load's task hands back no outcome, so an unusable image has to be found before
            // the canvas is touched.
            if (!problem->empty()) co_return;
            platform::TaskHandle load = canvas.startTask(canvas.loadImage(path));
            co_await load;
            co_return;
        }
        // Emptied first, so that a message left by an earlier job is not reported as this file's
        // problem.
        canvas.str.clear();
        canvas.m_filePath = path;
        if (!canvas.loadArtwork()) {
            canvas.m_filePath.clear();
            *problem = canvas.str.empty() ? std::string("cannot be read") : canvas.str;
        }
    }

    std::vector<ExportJob> m_jobs;
    bool m_relief;
    // Belongs to the caller and must outlive the running task, which writes to it until the last
    // job ends.
    ExportReport& m_report;
};

}  // namespace

void addExportRunner(platform::Scene& scene, std::vector<ExportJob> jobs, bool relief, ExportReport& report) {
    scene.create("export runner").addComponent<ExportRunner>(std::move(jobs), relief, report);
}

}  // namespace gesso
