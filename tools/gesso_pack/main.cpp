// gesso_pack: writes an asset package from a manifest or a folder, optionally enciphered.
//
//   gesso_pack --manifest bundle.json --output image0 [--key-env GESSO_BUNDLE_KEY]
//   gesso_pack --folder brushes/ --output brushesData0
//
// The key is taken from an environment variable, never from the command line, where any user
// of the machine could read it in the process list.

#include <cstdlib>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/cipher/aes_cipher.h"
#include "platform/files/file_system.h"
#include "tools/gesso_pack/pack_sources.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes a gesso asset package."};
    std::string manifest;
    std::string folder;
    std::string output;
    std::string keyVariable;
    auto* manifestOption = app.add_option("--manifest", manifest, "JSON manifest of the entries");
    app.add_option("--folder", folder, "folder whose files become the entries")->excludes(manifestOption);
    app.add_option("--output", output, "package file to write")->required();
    app.add_option("--key-env", keyVariable, "environment variable holding the 32-byte key to encipher with");
    CLI11_PARSE(app, argc, argv);

    if (manifest.empty() == folder.empty()) {
        std::cerr << "gesso_pack: give either --manifest or --folder\n";
        return 2;
    }
    platform::Result<platform::AssetPackage> package =
        manifest.empty() ? gesso_pack::packFolder(folder) : gesso_pack::packManifest(manifest);
    if (!package) {
        std::cerr << "gesso_pack: " << package.message() << "\n";
        return 1;
    }
    if (platform::Status materials = gesso_pack::checkMaterials(*package); !materials) {
        std::cerr << "gesso_pack: " << materials.message() << "\n";
        return 1;
    }
    platform::Result<platform::Bytes> bytes = package->write();
    if (!bytes) {
        std::cerr << "gesso_pack: " << bytes.message() << "\n";
        return 1;
    }
    if (!keyVariable.empty()) {
        const char* key = std::getenv(keyVariable.c_str());
        if (key == nullptr) {
            std::cerr << "gesso_pack: the environment variable " << keyVariable << " is not set\n";
            return 1;
        }
        platform::Result<platform::Bytes> enciphered = platform::AesCipher::encrypt(*bytes, key);
        if (!enciphered) {
            std::cerr << "gesso_pack: " << enciphered.message() << "\n";
            return 1;
        }
        bytes = std::move(enciphered);
    }
    if (platform::Status written = platform::writeFile(output, *bytes); !written) {
        std::cerr << "gesso_pack: " << written.message() << "\n";
        return 1;
    }
    std::cout << "gesso_pack: wrote " << package->entries().size() << " entries to " << output << "\n";
    return 0;
}
