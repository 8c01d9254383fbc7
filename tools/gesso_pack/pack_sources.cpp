/*
 * Builds an asset package in memory from a JSON manifest or a folder tree, and can then load its
 * materials as a check. Both builders read each file whole, add it under a name and a kind, and
 * stop at the first failure, so a caller gets a complete package or an error, not a partial one. A
 * manifest must state a known kind, while the folder route derives it from the extension and falls
 * back to text.
 */
#include "tools/gesso_pack/pack_sources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/files/file_system.h"
#include "platform/records/json_record.h"

namespace gesso_pack {

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::optional<AssetKind> kindFromName(const std::string& name) {
    if (name == "text") return AssetKind::Text;
    if (name == "image") return AssetKind::Image;
    if (name == "material") return AssetKind::Material;
    if (name == "compute") return AssetKind::ComputeProgram;
    return std::nullopt;
}

AssetKind kindFromExtension(std::string extension) {
    // Lower-casing makes .PNG count as .png. The lambda takes unsigned char because std::tolower
    // is undefined for negative char values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") return AssetKind::Image;
    if (extension == ".material") return AssetKind::Material;
    if (extension == ".comp") return AssetKind::ComputeProgram;
    return AssetKind::Text;
}

}  // namespace

Result<AssetPackage> packManifest(const std::string& manifestPath) {
    Result<std::string> text = readTextFile(manifestPath);
    if (!text) return text.error();
    Result<OrderedJson> manifest = parseJsonObject(*text);
    if (!manifest) return fail(manifestPath + ": " + manifest.message());
    auto entries = manifest->find("entries");
    if (entries == manifest->end() || !entries->is_array()) return fail(manifestPath + ": no \"entries\" array");

    std::string base = fs::path(manifestPath).parent_path().string();
    AssetPackage package;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const OrderedJson& entry = (*entries)[i];
        std::string where = manifestPath + ": entry " + std::to_string(i);
        // A missing field and one of the wrong type both come back empty, so the single test
        // further down rejects either.
        auto stringField = [&](const char* key) -> std::string {
            auto found = entry.find(key);
            return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        if (!entry.is_object()) return fail(where + " is not an object");
        std::string name = stringField("name");
        std::string file = stringField("file");
        std::optional<AssetKind> kind = kindFromName(stringField("kind"));
        if (name.empty() || file.empty() || !kind) return fail(where + " needs a name, a file and a known kind");
        // For assets/bundle.json, the file draw0.json becomes assets/draw0.json. A bare
        // bundle.json has an empty base, and prefixing that would turn the file into /draw0.json,
        // so it is used as it stands.
        std::string path = fs::path(file).is_absolute() || base.empty() ? file : base + "/" + file;
        Result<Bytes> bytes = readFile(path);
        if (!bytes) return fail(where + ": " + bytes.message());
        if (Status added = package.add(name, *kind, std::move(*bytes)); !added)
            return fail(where + ": " + added.message());
    }
    return package;
}

Result<AssetPackage> packFolder(const std::string& folder) {
    std::error_code error;
    std::vector<fs::path> files;
    // Passing the error code makes a failed step end the loop instead of throwing; the check after
    // it tells that apart from a finished walk.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files.push_back(it->path());
    if (error) return fail("cannot read the folder " + folder + ": " + error.message());
    // Directory iteration has no specified order, so sorting keeps the entry order the same for
    // the same tree.
    std::sort(files.begin(), files.end());

    AssetPackage package;
    for (const fs::path& file : files) {
        fs::path relative = file.lexically_relative(folder);
        // Only the last extension goes: a/b.tar.gz becomes a/b.tar. Files differing only in
        // extension, such as draw0.json and draw0.png, therefore ask for the same name.
        std::string name = (relative.parent_path() / relative.stem()).generic_string();
        Result<Bytes> bytes = readFile(file.string());
        if (!bytes) return bytes.error();
        if (Status added = package.add(name, kindFromExtension(file.extension().string()), std::move(*bytes)); !added)
            return fail(file.string() + ": " + added.message());
    }
    return package;
}

// Loads each material only to see whether it succeeds, and returns the first error. A package
// without materials passes.
Status checkMaterials(const AssetPackage& package) {
    for (const std::string& name : package.names(AssetKind::Material))
        if (Result<MaterialDescription> material = package.material(name); !material) return material.error();
    return {};
}

}  // namespace gesso_pack
