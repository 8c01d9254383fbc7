#pragma once

#include <string>

#include "platform/core/result.h"

namespace gesso {

// The folder in which artworks ("lib/") and exports go: the persistent data folder + "/", or on
// Windows "<drive>:/Impastor/" on the first of d:, e:, f: that exists, else on c:.
std::string computeWorkFolder();

// Creates, when missing, the work folder with its "/lib/" and "/image/" and the persistent data
// folder's "/lib/". The paths are used as built (the work folder ends in "/", so two of them hold
// "//"). A drive folder whose drive does not exist is not created: on a system without drive
// letters "c:/Impastor/" would otherwise become a folder named "c:" in the current directory.
// Fails with the first folder that could not be made, after trying all of them.
platform::Status createWorkFolders(const std::string& workFolder);

}  // namespace gesso
