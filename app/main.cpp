/*
 * Parses the arguments, then runs the application or prints the parser's message, using standard
 * error for failures.
 */
#include <iostream>

#include "app/application.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
    gesso::CommandLineOutcome parsed = gesso::parseCommandLine(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    return gesso::runApplication(*parsed.options);
}
