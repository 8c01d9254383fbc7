#pragma once

#include <string>
#include <vector>

namespace platform {

// Which drive roots ("c:/", "d:/", ...) exist, as a Windows run asks before choosing its work
// folder. On Windows the system answers; elsewhere no drive exists unless a list was installed
// (by a test or a command-line option), which then answers on every system.
bool driveRootExists(const std::string& root);

// Installs the list of existing roots; an empty list removes it again. Roots compare without
// regard to case and to a missing trailing slash ("E:" is "e:/").
void setDriveRoots(std::vector<std::string> roots);

}  // namespace platform
