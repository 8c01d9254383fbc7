#pragma once

#include <string>

namespace platform {

// The name of the program that runs on the engine. Its per-user folders, the folder of its
// installed resources and its window are named after it, and its device id is its own. The
// program sets it at start, before any of those is asked for; until then (a test, a tool) it is
// the executable's file name.
void setApplicationName(std::string name);
std::string applicationName();

}  // namespace platform
