// gesso_assets: writes the built-in images that the program generates at build time.
//
//   gesso_assets --color color.png --paper paper.png [--paper-size 512] [--seed 1]
//
// Both are deterministic: the same arguments give the same bytes.

#include <cstdint>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tools/gesso_assets/color_lookup.h"
#include "tools/gesso_assets/paper_grain.h"

namespace {

bool writePng(const platform::Image& image, const std::string& path) {
    platform::Result<platform::Bytes> png = platform::encodePng(image);
    if (!png) {
        std::cerr << "gesso_assets: " << path << ": " << png.message() << "\n";
        return false;
    }
    if (platform::Status written = platform::writeFile(path, *png); !written) {
        std::cerr << "gesso_assets: " << written.message() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes gesso's generated images."};
    std::string colorPath;
    std::string paperPath;
    int paperSize = 512;
    std::uint32_t seed = 1;
    app.add_option("--color", colorPath, "the pigment mixing lookup to write (PNG)");
    app.add_option("--paper", paperPath, "the paper grain to write (PNG)");
    app.add_option("--paper-size", paperSize, "side of the paper grain in pixels")->check(CLI::Range(16, 4096));
    app.add_option("--seed", seed, "seed of the paper grain");
    CLI11_PARSE(app, argc, argv);
    if (colorPath.empty() && paperPath.empty()) {
        std::cerr << "gesso_assets: nothing to write (give --color and/or --paper)\n";
        return 2;
    }
    if (!colorPath.empty() && !writePng(gesso_assets::makeColorLookup(), colorPath)) return 1;
    if (!paperPath.empty() && !writePng(gesso_assets::makePaperGrain(paperSize, seed), paperPath)) return 1;
    return 0;
}
