// gesso_assets: writes the built-in images that the program generates at build time.
//
//   gesso_assets --color color.png --paper paper.png [--paper-size 512] [--seed 1]
//   gesso_assets --brush-textures <resources> [--brush-seed 1] [--expect shape/round_soft ...]
//   gesso_assets --pointlist <resources>/pointlist
//
// The brush textures go to <resources>/shape/ and <resources>/grain/. --pointlist writes the sample
// stroke that brush previews replay, as its raw 12-byte records. --expect names the files the
// build declares as its outputs; the run fails when they are not exactly the generator's textures,
// so the build's list cannot drift from the table. Everything is deterministic: the same arguments
// give the same bytes.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tools/gesso_assets/brush_textures.h"
#include "tools/gesso_assets/color_lookup.h"
#include "tools/gesso_assets/paper_grain.h"
#include "tools/gesso_assets/sample_stroke_data.h"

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

bool matchesTable(std::vector<std::string> expected) {
    std::vector<std::string> actual;
    for (const gesso_assets::BrushTexture& texture : gesso_assets::brushTextures())
        actual.push_back(gesso_assets::brushTextureResource(texture));
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    if (expected == actual) return true;
    std::cerr << "gesso_assets: the build expects other brush textures than the generator makes\n  generator:";
    for (const std::string& name : actual) std::cerr << " " << name;
    std::cerr << "\n  build:    ";
    for (const std::string& name : expected) std::cerr << " " << name;
    std::cerr << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes gesso's generated images."};
    std::string colorPath;
    std::string paperPath;
    std::string brushTextureRoot;
    std::string pointListPath;
    std::vector<std::string> expectedBrushTextures;
    int paperSize = 512;
    std::uint32_t seed = 1;
    std::uint32_t brushSeed = 1;
    app.add_option("--color", colorPath, "the pigment mixing lookup to write (PNG)");
    app.add_option("--paper", paperPath, "the paper grain to write (PNG)");
    app.add_option("--paper-size", paperSize, "side of the paper grain in pixels")->check(CLI::Range(16, 4096));
    app.add_option("--seed", seed, "seed of the paper grain");
    app.add_option("--brush-textures", brushTextureRoot, "resource folder to write the brush textures into");
    app.add_option("--brush-seed", brushSeed, "seed of the brush textures");
    app.add_option("--pointlist", pointListPath, "the sample stroke resource to write");
    app.add_option("--expect", expectedBrushTextures, "the brush textures (folder/name) the build expects");
    CLI11_PARSE(app, argc, argv);
    if (colorPath.empty() && paperPath.empty() && brushTextureRoot.empty() && pointListPath.empty()) {
        std::cerr << "gesso_assets: nothing to write (give --color, --paper, --brush-textures and/or --pointlist)\n";
        return 2;
    }
    if (!expectedBrushTextures.empty() && !matchesTable(expectedBrushTextures)) return 2;
    if (!colorPath.empty() && !writePng(gesso_assets::makeColorLookup(), colorPath)) return 1;
    if (!paperPath.empty() && !writePng(gesso_assets::makePaperGrain(paperSize, seed), paperPath)) return 1;
    if (!brushTextureRoot.empty()) {
        if (platform::Status written = gesso_assets::writeBrushTextures(brushTextureRoot, brushSeed); !written) {
            std::cerr << "gesso_assets: " << written.message() << "\n";
            return 1;
        }
    }
    if (!pointListPath.empty()) {
        platform::Bytes records = gesso::writeStrokeRecords(gesso_assets::makeSampleStroke());
        if (platform::Status written = platform::writeFile(pointListPath, records); !written) {
            std::cerr << "gesso_assets: " << written.message() << "\n";
            return 1;
        }
    }
    return 0;
}
