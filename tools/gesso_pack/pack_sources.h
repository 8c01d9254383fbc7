#pragma once

#include <string>

#include "platform/core/result.h"
#include "platform/resources/asset_package.h"

namespace gesso_pack {

// A package from a manifest, a JSON object
//   { "entries": [ { "name": "draw0", "kind": "text", "file": "draw0.json" }, ... ] }
// with kinds "text", "image", "material" and "compute" and files relative to the manifest.
platform::Result<platform::AssetPackage> packManifest(const std::string& manifestPath);

// A package of every file below a folder, in name order. The entry name is the path below the
// folder without the last extension ("brushes/draw0.json" -> "brushes/draw0"); the kind comes from
// the extension: .png .jpg .jpeg image, .material material, .comp compute, anything else text.
platform::Result<platform::AssetPackage> packFolder(const std::string& folder);

// Every material must parse and name a program and images that the package holds.
platform::Status checkMaterials(const platform::AssetPackage& package);

}  // namespace gesso_pack
