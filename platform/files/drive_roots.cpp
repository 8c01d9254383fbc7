/*
 * Answers from the installed list whenever it is non-empty, and otherwise from the platform. Both
 * the stored roots and the queried one pass through the same normalisation, so a plain string
 * comparison is enough.
 */
#include "platform/files/drive_roots.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/files/file_system.h"

namespace platform {

namespace {

std::vector<std::string> g_installedRoots;

// Turns "E:\" and "e:" alike into "e:/"; an empty root becomes "/".
std::string normalRoot(std::string root) {
    std::transform(root.begin(), root.end(), root.begin(),
                   [](unsigned char c) { return c == '\\' ? '/' : static_cast<char>(std::tolower(c)); });
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

}  // namespace

bool driveRootExists(const std::string& root) {
    if (!g_installedRoots.empty()) {
        std::string wanted = normalRoot(root);
        return std::find(g_installedRoots.begin(), g_installedRoots.end(), wanted) != g_installedRoots.end();
    }
#ifdef _WIN32
    return folderExists(root);
#else
    return false;
#endif
}

void setDriveRoots(std::vector<std::string> roots) {
    for (std::string& root : roots) root = normalRoot(std::move(root));
    g_installedRoots = std::move(roots);
}

}  // namespace platform
