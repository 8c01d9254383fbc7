/*
 * Writes log lines to stderr and, while one is open, to a log file too. The file and the threshold
 * live in one process-wide object that all functions here reach through sinks().
 */
#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace platform {
namespace {

struct LogSinks {
    std::ofstream file;
    LogLevel threshold = LogLevel::Debug;
};

// Created on first use, so logging also works from the initialisers of other static objects.
LogSinks& sinks() {
    static LogSinks instance;
    return instance;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void logLine(LogLevel level, std::string_view text) {
    LogSinks& s = sinks();
    // Relies on the levels being declared in rising order of severity.
    if (level < s.threshold) return;
    std::cerr << '[' << levelName(level) << "] " << text << '\n';
    if (s.file.is_open()) {
        s.file << '[' << levelName(level) << "] " << text << '\n';
        // Flushed line by line so that the last lines survive a crash.
        s.file.flush();
    }
}

bool openLogFile(const std::string& path) {
    LogSinks& s = sinks();
    // Opening a stream that is already open fails, so any earlier file is closed first.
    s.file.close();
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

void closeLogFile() { sinks().file.close(); }

void setLogLevel(LogLevel level) { sinks().threshold = level; }

}  // namespace platform
