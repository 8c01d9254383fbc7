#pragma once

#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace gesso {

// One file of a headless conversion and the PNG it becomes.
struct ExportJob {
    std::string source;
    std::string target;
};

// The jobs of --export OUT FILE (one) or --export-dir DIR FILE... (DIR/NAME.png for each).
std::vector<ExportJob> exportJobs(const std::vector<std::string>& sources, const std::string& exportPath,
                                  const std::string& exportDir);

// What a conversion came to: the problems, one line each ("FILE: reason"), for standard error.
struct ExportReport {
    bool finished = false;
    std::vector<std::string> problems;
};

// Adds to the scene the object that, once the canvas has started, opens each job's file in turn
// and exports it (with the relief maps when asked), then ends the run. A file that cannot be read
// or exported writes nothing and adds its problem to the report.
void addExportRunner(platform::Scene& scene, std::vector<ExportJob> jobs, bool relief, ExportReport& report);

}  // namespace gesso
