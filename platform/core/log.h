#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

// Log lines go to standard error and, once openLogFile() succeeded, to that file too.
void logLine(LogLevel level, std::string_view text);
bool openLogFile(const std::string& path);
void closeLogFile();
// Lines below this level are dropped (the default lets everything through).
void setLogLevel(LogLevel level);

namespace detail {
template <class... Args>
std::string joinLogParts(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}
}  // namespace detail

template <class... Args>
void logDebug(const Args&... args) {
    logLine(LogLevel::Debug, detail::joinLogParts(args...));
}
template <class... Args>
void logInfo(const Args&... args) {
    logLine(LogLevel::Info, detail::joinLogParts(args...));
}
template <class... Args>
void logWarning(const Args&... args) {
    logLine(LogLevel::Warning, detail::joinLogParts(args...));
}
template <class... Args>
void logError(const Args&... args) {
    logLine(LogLevel::Error, detail::joinLogParts(args...));
}

}  // namespace platform
