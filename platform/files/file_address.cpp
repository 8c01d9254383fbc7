#include "platform/files/file_address.h"

#include <cctype>

#include "platform/codecs/image_decoder.h"
#include "platform/files/file_system.h"

namespace platform {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isDriveSpec(std::string_view text) {
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           (text.size() == 2 || text[2] == '/');
}

}  // namespace

Result<std::string> pathFromFileAddress(std::string_view address) {
    if (!startsWithNoCase(address, "file:")) return fail("not a file address: " + std::string(address));
    std::string_view rest = address.substr(5);

    // The program builds its addresses as "file://" + path without escaping anything, so '?' and
    // '#' are kept as part of the path rather than read as a query or a fragment.
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (isDriveSpec(rest)) {
            // "file://c:/x": a drive written where the host belongs.
        } else if (host.empty() || (host.size() == 9 && startsWithNoCase(host, "localhost"))) {
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        } else {
            return fail("file address names another host: " + std::string(address));
        }
    }
    if (rest.empty()) return fail("file address without a path: " + std::string(address));

    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        int high = i + 2 < rest.size() && rest[i] == '%' ? hexValue(rest[i + 1]) : -1;
        int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (rest[i] == '%' && high >= 0 && low >= 0) {
            path.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            // A '%' without two hex digits is an ordinary character of a path built unescaped.
            path.push_back(rest[i]);
        }
    }
    if (path.find('\0') != std::string::npos) return fail("file address holds a NUL byte: " + std::string(address));
    // "/c:/x" is the drive path "c:/x".
    if (path.size() >= 3 && path[0] == '/' && isDriveSpec(std::string_view(path).substr(1))) path.erase(0, 1);
    return path;
}

Result<Image> loadImageFromAddress(std::string_view address, const ImageLimits& limits) {
    Result<std::string> path = pathFromFileAddress(address);
    if (!path) return path.error();
    Result<Bytes> bytes = readFile(*path);
    if (!bytes) return bytes.error();
    Result<Image> image = decodeImage(*bytes, limits);
    if (!image) return fail(*path + ": " + image.message());
    return image;
}

}  // namespace platform
