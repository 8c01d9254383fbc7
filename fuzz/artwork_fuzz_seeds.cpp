// artwork_fuzz_seeds FOLDER...: writes a few small, valid artwork files into each folder, the
// first corpus of the artwork fuzz targets. The same files every run.
#include <cstdint>
#include <iostream>
#include <string>

#include "documents/artwork_file.h"
#include "fuzz/artwork_fuzz_inputs.h"
#include "platform/files/file_system.h"

namespace {

// Fills a block with a repeatable pattern, each byte cut to its low 8 bits: seed 1 starts 101,
// 138, and seed 3 starts at 47, from 303 - 256.
platform::Bytes pixels(int width, int height, int seed) {
    platform::Bytes bytes(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + seed * 101);
    return bytes;
}

gesso::Artwork artwork(int width, int height, int layers, int plain) {
    gesso::Artwork a;
    // The values are positional and must follow the field order of the header. None of them comes
    // from layers, which only sets how many layers are added below.
    a.header = {width, height, 1, 0, plain, 0, 0.65f, 0.0f, 0.3f, 0.15f, 1.0f};
    a.preview = pixels(width, height, 1);
    a.thickness = pixels(width, height, 2);
    // The offsets 3, 7 and 11 keep the blocks of up to four layers distinct; a fifth layer's first
    // block would repeat the second block of layer 0.
    for (int i = 0; i < layers; ++i)
        a.layers.push_back(
            {pixels(width, height, 3 + i), pixels(width, height, 7 + i), pixels(width, height, 11 + i), 0.65f, 0.0f});
    return a;
}

}  // namespace

// Exits with 2 for missing arguments and 1 for a folder or file that cannot be written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: artwork_fuzz_seeds FOLDER...\n";
        return 2;
    }
    struct Seed {
        const char* name;
        gesso::Artwork artwork;
    };
    // Built once and written to each folder. plain is 0 for the two saved files and 1 for the
    // autosave, the only one with unequal sides.
    const Seed seeds[] = {
        {"seed-1x1-saved.img", artwork(1, 1, 1, 0)},
        {"seed-4x4-saved-2-layers.img", artwork(4, 4, 2, 0)},
        {"seed-3x2-autosave.img", artwork(3, 2, 1, 1)},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string folder = argv[i];
        if (platform::Status made = platform::createFolder(folder); !made) {
            std::cerr << "artwork_fuzz_seeds: " << made.message() << "\n";
            return 1;
        }
        for (const Seed& seed : seeds) {
            platform::Status written =
                gesso::writeArtworkFile(folder + "/" + seed.name, seed.artwork, gesso_fuzz::kArtworkKey);
            // The first failure ends the run; files already written stay.
            if (!written) {
                std::cerr << "artwork_fuzz_seeds: " << written.message() << "\n";
                return 1;
            }
        }
    }
    return 0;
}
