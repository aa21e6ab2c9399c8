#pragma once
// Logging to stderr in the style of the platform log: "glimmerpop D <text>".
// log() takes printf-style arguments, as the game's log lines are printf formats.
// Lines go out whole, so tests can capture them with setLogSink(). Debug lines reach stderr
// only after setVerbose(true) (the programs' --verbose); a sink hears every line.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));       // Debug level
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(LogLevel level, const std::string& text);

// Replaces the stderr writer (for tests and the headless runner); an empty sink restores stderr.
void setVerbose(bool verbose);
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);

}  // namespace engine
