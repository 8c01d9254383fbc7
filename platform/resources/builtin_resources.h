#pragma once

#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace platform {

// Resources that ship with the program, addressed by name ("brushesData0", "shape/round",
// "floder"). They are looked for under these roots, in order, the first that holds the name
// winning: <executable folder>/resources, <executable folder>/../share/<name>/resources (an
// installed program, with the program's applicationName()), then the build tree's resource folder. A root set with
// setResourceRoot() replaces all three.
//
// Names are relative paths with "/" between folders; an absolute name or one with a ".."
// component is refused, since some names come from brush files that a user may have been given.
// A resource that is not there fails with a message that begins "resource not found".

void setResourceRoot(std::string root);  // an empty root restores the search
std::vector<std::string> resourceRoots();

// The bytes of the file NAME or NAME.bytes.
Result<Bytes> loadResourceBytes(const std::string& name);

// The image NAME.png, NAME.jpg or NAME.jpeg, decoded.
Result<Image> loadResourceImage(const std::string& name);

struct NamedImage {
    std::string name;  // the file name without its extension
    Image image;
};

// Every PNG and JPEG directly inside the folder, decoded, sorted by file name. Other files are
// ignored; an image that fails to decode is left out with a warning.
Result<std::vector<NamedImage>> loadResourceImageFolder(const std::string& folder);

}  // namespace platform
