#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;  // -1: did not start, or was killed
    int signal = 0;     // the signal that ended it, when one did
    bool timedOut = false;
    std::string output;  // standard output and standard error together
};

// Runs a program with arguments (no shell), waits at most timeoutSeconds, and returns what it
// printed. extraEnv entries are "NAME=value" added to the environment.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, int timeoutSeconds = 120,
                      const std::vector<std::string>& extraEnv = {});

// The gesso executable of this build.
std::string gessoExecutable();

}  // namespace testing_support
