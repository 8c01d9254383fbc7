// gesso_look_sheet: the look sheet's scripted runs, its composition and its comparison.
//
//   gesso_look_sheet prepare FOLDER          writes FOLDER/palette.png and one FOLDER/<run>.jsonl
//                                            a run, and prints "<run> <imports the palette: 0|1>"
//                                            a line
//   gesso_look_sheet compose FOLDER OUT.png  cuts the cells from the runs' screenshots in FOLDER
//                                            and writes the labelled sheet
//   gesso_look_sheet compare OLD.png NEW.png prints the mean and largest per-channel difference
//                                            of every cell
//
// scripts/look-sheet.sh drives it; the program itself (gesso --headless) renders the screenshots.

#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/codecs/png_codec.h"
#include "platform/core/log.h"
#include "platform/files/file_system.h"
#include "tools/look_sheet/look_sheet.h"

namespace {

// Prints the failure itself, so callers only have to turn false into an exit code.
bool writeBytes(const std::string& path, platform::ByteView bytes) {
    if (platform::Status written = platform::writeFile(path, bytes); !written) {
        std::cerr << "gesso_look_sheet: " << written.message() << "\n";
        return false;
    }
    return true;
}

// Encodes fully in memory before touching the disk, so a failed encode leaves an existing file at
// the path as it was.
bool writePng(const platform::Image& image, const std::string& path) {
    platform::Result<platform::Bytes> png = platform::encodePng(image);
    if (!png) {
        std::cerr << "gesso_look_sheet: " << path << ": " << png.message() << "\n";
        return false;
    }
    return writeBytes(path, *png);
}

platform::Result<platform::Image> readPng(const std::string& path) {
    platform::Result<platform::Bytes> bytes = platform::readFile(path);
    if (!bytes) return platform::fail(bytes.message());
    platform::Result<platform::Image> image = platform::decodePng(*bytes);
    // The decoder sees only bytes, so the path is added here to tell which of two sheets failed.
    if (!image) return platform::fail(path + ": " + image.message());
    return image;
}

// Stops at the first file that cannot be written and leaves the earlier ones in place. The folder
// is also written into the scripts as the screenshots' destination, so compose has to be given the
// same one.
int prepare(const std::string& folder) {
    if (!writePng(look_sheet::makePalette(), folder + "/palette.png")) return 1;
    for (const look_sheet::Run& run : look_sheet::makeRuns(folder)) {
        // The view points into run.script without a terminating null, and the run outlives the
        // write.
        const auto* text = reinterpret_cast<const std::uint8_t*>(run.script.data());
        if (!writeBytes(folder + "/" + run.name + ".jsonl", platform::ByteView(text, run.script.size()))) return 1;
        // Printed only after the script is written, so a name on standard output always has its
        // file. Errors go to standard error and do not mix with these lines.
        std::cout << run.name << " " << (run.importsPalette ? 1 : 0) << "\n";
    }
    return 0;
}

int compose(const std::string& folder, const std::string& out) {
    platform::Result<platform::Image> sheet = look_sheet::composeSheet(look_sheet::sheetLayout(), folder);
    if (!sheet) {
        std::cerr << "gesso_look_sheet: " << sheet.message() << "\n";
        return 1;
    }
    return writePng(*sheet, out) ? 0 : 1;
}

int compare(const std::string& oldPath, const std::string& newPath) {
    platform::Result<platform::Image> a = readPng(oldPath);
    platform::Result<platform::Image> b = readPng(newPath);
    // Both files have been read by now, but if both failed only the old sheet's error is shown.
    if (!a || !b) {
        std::cerr << "gesso_look_sheet: " << (!a ? a.message() : b.message()) << "\n";
        return 1;
    }
    // Neither PNG carries its layout, so cells are located by the layout built into this program.
    // Sheets composed with a different one would be cut in the wrong places.
    const std::vector<look_sheet::Section> layout = look_sheet::sheetLayout();
    platform::Result<std::vector<look_sheet::CellDifference>> diffs = look_sheet::compareSheets(layout, *a, *b);
    if (!diffs) {
        std::cerr << "gesso_look_sheet: " << diffs.message() << "\n";
        return 1;
    }
    std::printf("per-channel difference of each cell, mean and largest (0 to 255)\n");
    // The differences form one flat list in layout order, so i runs on across sections while k
    // restarts. The first two sections hold five cells each, so the third begins at i = 10.
    std::size_t i = 0;
    for (const look_sheet::Section& section : layout) {
        // Headings and labels go in as arguments, not as the format, because some contain a
        // percent sign, as in Oil(50%).
        std::printf("%s\n", section.heading.c_str());
        for (std::size_t k = 0; k < section.cells.size(); ++k, ++i) {
            const look_sheet::CellDifference& d = (*diffs)[i];
            std::printf("  %-36s mean %7.3f  max %3d\n", d.label.c_str(), d.mean, d.max);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gesso_look_sheet: renders and compares the look sheet"};
    // Exactly one subcommand must be given, which lets the final return assume compare once the
    // other two are ruled out.
    app.require_subcommand(1);
    std::string folder, out, oldPath, newPath;
    CLI::App* prep = app.add_subcommand("prepare", "write the palette and the runs' scripts");
    prep->add_option("folder", folder, "work folder")->required();
    CLI::App* comp = app.add_subcommand("compose", "compose the sheet from the runs' screenshots");
    // Shares its variable with prepare's folder, which works because one call parses just one of
    // the two.
    comp->add_option("folder", folder, "work folder")->required();
    comp->add_option("out", out, "sheet PNG")->required();
    CLI::App* cmp = app.add_subcommand("compare", "difference of two sheets, cell by cell");
    cmp->add_option("old", oldPath, "sheet PNG")->required();
    cmp->add_option("new", newPath, "sheet PNG")->required();
    // Returns from main by itself on bad arguments or a help request, so the code below runs only
    // with the required values filled in.
    CLI11_PARSE(app, argc, argv);
    platform::setLogLevel(platform::LogLevel::Warning);
    if (*prep) return prepare(folder);
    if (*comp) return compose(folder, out);
    return compare(oldPath, newPath);
}
