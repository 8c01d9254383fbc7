/*
 * Finds resource files by relative name under an ordered list of root folders and loads them as
 * bytes, as one image or as a folder of images. Each load checks the name first, then tries the
 * roots in order and stops at the first hit, so earlier roots shadow later ones. The roots are
 * worked out again on every lookup, so a changed explicit root affects all later loads.
 */
#include "platform/resources/builtin_resources.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/codecs/image_decoder.h"
#include "platform/core/log.h"
#include "platform/files/file_system.h"
#include "platform/system/application_name.h"

namespace platform {

namespace {

std::string g_explicitRoot;

std::string executableFolder() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the empty result makes resourceRoots() leave out both executable-based roots.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Status checkName(const std::string& name) {
    if (name.empty()) return fail("resource not found: empty name");
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return fail("resource name refused: " + name);
    std::size_t start = 0;
    // The <= lets an empty last segment through harmlessly and ends the loop once start passes the
    // size. Only whole segments count: "a/../b" is refused, "a..b" is accepted.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return fail("resource name refused: " + name);
        start = end + 1;
    }
    return {};
}

// The first existing file among the roots and the name's candidate spellings.
Result<std::string> findFile(const std::string& name, std::initializer_list<const char*> suffixes) {
    if (Status valid = checkName(name); !valid) return Error{valid.message()};
    // Roots are the outer loop, so x.jpg in the first root wins over x.png in the second, though
    // .png is tried earlier.
    for (const std::string& root : resourceRoots())
        for (const char* suffix : suffixes) {
            std::string path = root + "/" + name + suffix;
            if (fileExists(path)) return path;
        }
    return fail("resource not found: " + name);
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void setResourceRoot(std::string root) { g_explicitRoot = std::move(root); }

std::vector<std::string> resourceRoots() {
    // An explicit root replaces the default list entirely, with no fallback to it. Setting an
    // empty string restores the defaults.
    if (!g_explicitRoot.empty()) return {g_explicitRoot};
    std::vector<std::string> roots;
    std::string executable = executableFolder();
    if (!executable.empty()) {
        roots.push_back(executable + "/resources");
        roots.push_back(executable + "/../share/" + applicationName() + "/resources");
    }
    roots.emplace_back(GESSO_RESOURCE_DIR);
    return roots;
}

Result<Bytes> loadResourceBytes(const std::string& name) {
    Result<std::string> path = findFile(name, {"", ".bytes"});
    if (!path) return path.error();
    return readFile(*path);
}

Result<Image> loadResourceImage(const std::string& name) {
    // The bare name is not tried, so callers leave the extension off: "a.png" would look for
    // "a.png.png".
    Result<std::string> path = findFile(name, {".png", ".jpg", ".jpeg"});
    if (!path) return path.error();
    Result<Bytes> bytes = readFile(*path);
    if (!bytes) return bytes.error();
    Result<Image> image = decodeImage(*bytes);
    if (!image) return fail(*path + ": " + image.message());
    return image;
}

// Uses only the first root that has the folder and does not merge later ones. A folder without
// images gives an empty list, not an error.
Result<std::vector<NamedImage>> loadResourceImageFolder(const std::string& folder) {
    if (Status valid = checkName(folder); !valid) return Error{valid.message()};
    for (const std::string& root : resourceRoots()) {
        std::string path = root + "/" + folder;
        if (!folderExists(path)) continue;
        Result<std::vector<std::string>> names = listFolder(path, "*", PathForm::Names);
        if (!names) return names.error();
        std::vector<NamedImage> images;
        for (const std::string& fileName : *names) {
            std::size_t dot = fileName.find_last_of('.');
            if (dot == std::string::npos || dot == 0) continue;
            std::string extension = lowerCase(fileName.substr(dot));
            if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") continue;
            Result<Bytes> bytes = readFile(path + "/" + fileName);
            // A read error is carried into the image result, so unreadable and undecodable files
            // both end in the warning below and the rest still load.
            Result<Image> image = bytes ? decodeImage(*bytes) : Result<Image>(bytes.error());
            if (!image) {
                logWarning("skipping the resource image ", folder, "/", fileName, ": ", image.message());
                continue;
            }
            images.push_back({fileName.substr(0, dot), std::move(*image)});
        }
        return images;
    }
    return fail("resource not found: " + folder + "/");
}

}  // namespace platform
