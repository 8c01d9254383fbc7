#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gesso {

// One entry of the artwork library: an artwork file (".img") or an image to import.
struct LibraryEntry {
    std::string path;
    bool artwork;  // false: a PNG or JPEG image
};

// A PNG or JPEG by its name: ".jpg", ".jpeg" or ".png" in any case.
bool isImageFileName(std::string_view name);

// The library's folders in the order they are shown: persistent + "/lib/", cache + "/Impastor/lib/"
// and work + "lib/". The work folder is left out when it is persistent + "/", as it is on the
// platforms whose artworks live in the persistent folder, so that nothing is listed twice.
std::vector<std::string> libraryFolders(const std::string& persistent, const std::string& cache,
                                        const std::string& work);

// The entries of the folders, folder by folder, each folder's files from the last name to the
// first (so the newest numbers come first). Names ending in ".img" (exactly so) are artworks;
// ".jpg", ".jpeg" and ".png" in any case are images; every other file is skipped, as is a folder
// that is missing or cannot be listed.
std::vector<LibraryEntry> libraryEntries(const std::vector<std::string>& folders);

}  // namespace gesso
