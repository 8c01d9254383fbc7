#pragma once

#include "app/command_line.h"

namespace gesso {

// The program's name: its per-user folders, its installed resources and its window go by it.
inline constexpr const char* kApplicationName = "gesso";

// Runs the program as the command line asks and returns its exit code: 0 on success, 1 when
// it cannot run (no OpenGL 4.5 context, a screenshot that cannot be written), 2 for bad input.
int runApplication(const CommandLine& options);

}  // namespace gesso
