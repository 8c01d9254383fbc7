/*
 * Chooses the folder for artworks and creates the folders the program writes to. computeWorkFolder
 * only builds a path and creates nothing; createWorkFolders takes such a path and checks its drive
 * again before touching the disk.
 */
#include "documents/work_folder.h"

#include <array>

#include "platform/core/log.h"
#include "platform/files/app_folders.h"
#include "platform/files/drive_roots.h"
#include "platform/files/file_system.h"
#include "platform/system/runtime_platform.h"

namespace gesso {

namespace {

// Tried in this order, so with both e: and f: present the result is "e:/Impastor/".
constexpr std::array<const char*, 3> kPreferredDrives = {"d:/", "e:/", "f:/"};
constexpr const char* kFallbackDrive = "c:/";
constexpr const char* kFolderOnDrive = "Impastor/";

// "x:/" when the path begins with a drive letter, else empty.
std::string driveRootOf(const std::string& path) {
    // "d:/Impastor/" gives "d:/"; a path such as "/data/app/" gives an empty root, and the drive
    // check is then skipped.
    if (path.size() >= 3 && path[1] == ':' && path[2] == '/') return path.substr(0, 3);
    return {};
}

}  // namespace

std::string computeWorkFolder() {
    if (!platform::isWindows(platform::runtimePlatform())) return platform::persistentDataPath() + "/";
    for (const char* root : kPreferredDrives)
        if (platform::driveRootExists(root)) return std::string(root) + kFolderOnDrive;
    // c: is not probed here; createWorkFolders finds out whether it exists.
    return std::string(kFallbackDrive) + kFolderOnDrive;
}

platform::Status createWorkFolders(const std::string& workFolder) {
    const std::array<std::string, 4> folders = {workFolder, workFolder + "/lib/", workFolder + "/image/",
                                                platform::persistentDataPath() + "/lib/"};
    platform::Status first;
    for (const std::string& folder : folders) {
        std::string root = driveRootOf(folder);
        if (!root.empty() && !platform::driveRootExists(root)) {
            platform::logWarning("the folder ", folder, " is not created: the drive ", root, " does not exist");
            // A missing drive is logged but does not count as a failure, so a success status does
            // not prove that each folder exists.
            continue;
        }
        if (platform::Status made = platform::createFolder(folder); !made) {
            platform::logWarning("cannot create the folder ", folder, ": ", made.message());
            // Only the first error is kept; later ones appear in the log alone.
            if (first) first = made;
        }
    }
    return first;
}

}  // namespace gesso
