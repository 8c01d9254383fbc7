/*
 * Turns the program's arguments into a CommandLine, or into an exit code and a text to print. The
 * parser writes option values straight into the fields of one CommandLine, except --screen, which
 * is taken as text and split afterwards. Checks on one option, or on a pair declared as needing or
 * excluding each other, happen during the parse; rules that depend on the finished values follow
 * it. A failure of either kind returns code 2 without options, so a half-filled CommandLine never
 * reaches the caller.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "platform/image/image.h"

namespace gesso {
namespace {

// "1280x800" -> width and height, both positive.
bool parseScreenSize(const std::string& text, int& width, int& height) {
    // In "1280x800" the x is at index 4: the width is read from the four characters before it, the
    // height from those after it.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    auto [endW, errW] = std::from_chars(begin, begin + x, width);
    auto [endH, errH] = std::from_chars(begin + x + 1, begin + text.size(), height);
    // Each number must use up its whole part: "1280x800px" fails because the height stops at the
    // p. The width may already be overwritten when the height fails, so the outputs count only
    // after true.
    return errW == std::errc() && errH == std::errc() && endW == begin + x && endH == begin + text.size() &&
           width > 0 && height > 0 && width <= platform::kMaxImageSide && height <= platform::kMaxImageSide;
}

}  // namespace

CommandLineOutcome parseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"gesso: oil painting with relief", "gesso"};
    app.set_version_flag("--version", "gesso 0.1.0");
    CommandLine cl;
    std::string screen;
    app.add_flag("--headless", cl.headless, "Run without a display");
    app.add_option("--screen", screen, "Screen size in pixels, WxH (default 1280x800)");
    // The range tests only a value that was given, so the defaults 0 here and -1 for --frames stay
    // valid though they lie outside it.
    app.add_option("--dpi", cl.dpi, "Screen density in dots per inch")->check(CLI::Range(1.0f, 2000.0f));
    app.add_option("--frames", cl.frames, "Stop after N frames")->check(CLI::Range(0LL, 1LL << 40));
    app.add_option("--script", cl.scriptPath, "Scripted input, JSON Lines")->check(CLI::ExistingFile);
    app.add_option("--screenshot", cl.screenshotPath, "Write a PNG of the final frame");
    app.add_option("--data-dir", cl.dataDir, "Folder for the painter's files and settings");
    app.add_option("--cache-dir", cl.cacheDir, "Folder for temporary files");
    app.add_option("--platform", cl.platform, "Platform the run reports")
        ->check(CLI::IsMember({"android", "ios", "windows", "macos", "linux"}));
    app.add_option("--language", cl.language, "Interface language")->check(CLI::IsMember({"en", "zh"}));
    app.add_option("--log", cl.logPath, "Also write the log to this file");
    auto* exportOne = app.add_option("--export", cl.exportPath, "Export FILE as this PNG without a window, then exit");
    auto* exportMany =
        app.add_option("--export-dir", cl.exportDir, "Export every FILE as NAME.png into this folder, then exit");
    exportOne->excludes(exportMany);
    app.add_flag("--relief", cl.exportRelief, "With --export: also NAME_height.png and NAME_normal.png");
    app.add_option("--record", cl.recordPath, "Write every input event as a script to this new file");
    auto* timelapse = app.add_option("--timelapse", cl.timelapseDir, "Write a numbered PNG after every stroke here");
    app.add_option("--timelapse-every", cl.timelapseEvery, "With --timelapse: a picture every N strokes")
        ->check(CLI::Range(1, 1000000))
        ->needs(timelapse);
    app.add_option("file", cl.openPaths, "An image or artwork file to open (several with --export-dir)");

    // This overload of parse takes its arguments last first, without the program's name: "gesso
    // --frames 5 a.png" becomes a.png, 5, --frames.
    std::vector<std::string> args;
    for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
    // Help and version requests derive from ParseError too, so their handlers must come before it;
    // otherwise they would end with code 2 and the usage text.
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::CallForVersion&) {
        return {std::nullopt, 0, "gesso 0.1.0\n"};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2,
                std::string(e.what()) + "\nusage: " + app.get_name() + " " +
                    "[--headless] [--screen WxH] [--dpi N] [--frames N] [--script FILE] "
                    "[--screenshot FILE] [--data-dir DIR] [--cache-dir DIR] "
                    "[--platform android|ios|windows|macos|linux] [--language en|zh] "
                    "[--log FILE] [--record FILE] [--timelapse DIR [--timelapse-every N]] "
                    "[--export OUT.png [--relief] FILE | --export-dir DIR [--relief] FILE...] "
                    "[FILE]\n"};
    }
    if (!screen.empty()) {
        if (!parseScreenSize(screen, cl.screenWidth, cl.screenHeight))
            return {std::nullopt, 2,
                    "--screen: expected WxH with positive sizes, e.g. 1280x800\nusage: gesso --help\n"};
        // Tells a size that was asked for from the default, even when both are 1280x800; a
        // remembered window place must not override the former.
        cl.screenGiven = true;
    }
    if (cl.exportRelief && !cl.exporting())
        return {std::nullopt, 2, "--relief: needs --export or --export-dir\nusage: gesso --help\n"};
    if (cl.exporting() && cl.openPaths.empty())
        return {std::nullopt, 2, "--export: name the file to export\nusage: gesso --help\n"};
    // An empty exportDir covers both a plain run and --export, each of which uses one file.
    if (cl.openPaths.size() > 1 && cl.exportDir.empty())
        return {std::nullopt, 2, "several files: only --export-dir takes more than one\nusage: gesso --help\n"};
    if (!cl.openPaths.empty()) cl.openPath = cl.openPaths.front();
    return {cl, 0, {}};
}

}  // namespace gesso
