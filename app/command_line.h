#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gesso {

// What the command line asks of a run.
struct CommandLine {
    bool headless = false;
    int screenWidth = 1280;
    int screenHeight = 800;
    bool screenGiven = false;
    float dpi = 0;          // 0: ask the display (headless: the default density)
    long long frames = -1;  // -1: until quit
    std::string scriptPath;
    std::string screenshotPath;
    std::string dataDir;
    std::string cacheDir;
    std::string platform;  // empty: the platform of the build
    std::string language;  // empty: from the environment
    std::string logPath;
    std::string openPath;  // an image or artwork to open at start
    // Headless conversion: the files to export (openPath is the first), to exportPath (one file)
    // or into exportDir (NAME.png for each), with the relief maps beside each when exportRelief.
    std::vector<std::string> openPaths;
    std::string exportPath;
    std::string exportDir;
    bool exportRelief = false;
    // Every input event of the run, as script lines, into a file that must not exist yet.
    std::string recordPath;
    // A numbered PNG of the painting into this folder after every timelapseEvery strokes.
    std::string timelapseDir;
    int timelapseEvery = 1;

    bool exporting() const { return !exportPath.empty() || !exportDir.empty(); }
};

struct CommandLineOutcome {
    std::optional<CommandLine> options;  // set when the program should run
    int exitCode = 0;                    // otherwise: exit with this code
    std::string message;                 // and print this (usage or help)
};

CommandLineOutcome parseCommandLine(int argc, const char* const* argv);

}  // namespace gesso
