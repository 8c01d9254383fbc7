/*
 * Builds the library's list in two steps: one function names the folders to look in, the other
 * lists each of them and keeps the files whose names mark them as artworks or images. Only names
 * are judged here; no file is opened.
 */
#include "documents/library_walk.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "platform/core/log.h"
#include "platform/files/file_system.h"

namespace gesso {

namespace {

bool endsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Only the name's characters are lowered, so the suffix must already be lower case. The cast
// matters because tolower is undefined for negative char values.
bool endsWithAnyCase(std::string_view name, std::string_view lowerSuffix) {
    if (name.size() < lowerSuffix.size()) return false;
    std::string_view tail = name.substr(name.size() - lowerSuffix.size());
    return std::equal(tail.begin(), tail.end(), lowerSuffix.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Whether a file is an artwork, an image, or neither (nullopt). Artworks keep the exact case of
// the names the program writes; images come from anywhere, so their extensions are taken in any case.
std::optional<bool> classify(std::string_view name) {
    if (endsWith(name, ".img")) return true;
    if (isImageFileName(name)) return false;
    return std::nullopt;
}

}  // namespace

bool isImageFileName(std::string_view name) {
    for (std::string_view extension : {".jpg", ".jpeg", ".png"})
        if (endsWithAnyCase(name, extension)) return true;
    return false;
}

std::vector<std::string> libraryFolders(const std::string& persistent, const std::string& cache,
                                        const std::string& work) {
    std::vector<std::string> folders = {persistent + "/lib/", cache + "/Impastor/lib/"};
    // The work folder needs its own trailing slash: "/d/" gives "/d/lib/", and is left out when
    // persistent is "/d".
    if (work != persistent + "/") folders.push_back(work + "lib/");
    return folders;
}

std::vector<LibraryEntry> libraryEntries(const std::vector<std::string>& folders) {
    std::vector<LibraryEntry> entries;
    for (const std::string& folder : folders) {
        platform::Result<std::vector<std::string>> files =
            platform::listFolder(folder, "*", platform::PathForm::Names, platform::EntryKind::Files);
        if (!files) {
            platform::logDebug("library: ", files.message());
            continue;
        }
        // An empty folder gets no slash, which would turn a relative name into one at the root.
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        // Nothing is sorted here, so last-to-first order relies on listFolder giving ascending
        // names. The condition tests whether classify gave a value, so an image, whose value is
        // false, is still added.
        for (auto name = files->rbegin(); name != files->rend(); ++name)
            if (std::optional<bool> artwork = classify(*name)) entries.push_back({prefix + *name, *artwork});
    }
    return entries;
}

}  // namespace gesso
