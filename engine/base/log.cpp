/*
 * Turns printf-style arguments into one string and passes it to the sink, or to stderr when none
 * is set. The sink and the verbose flag live in function statics, so they exist at their first
 * use, even during static initialisation.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

std::function<void(LogLevel, const std::string&)>& sink() {
    static std::function<void(LogLevel, const std::string&)> s;
    return s;
}

// The first pass only measures, on a copy, because reading a va_list uses it up. "abc" measures 3
// and needs 4 bytes with the terminator. A format error or empty text gives an empty string.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

bool& verbose() {
    static bool v = false;
    return v;
}

}  // namespace

void setVerbose(bool v) { verbose() = v; }

void logLine(LogLevel level, const std::string& text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
    if (level == LogLevel::Debug && !verbose()) return;
    // Indexed by LogLevel, so the letters must keep the enum's order.
    static const char kLetters[] = {'D', 'I', 'W', 'E'};
    std::fprintf(stderr, "glimmerpop %c %s\n", kLetters[static_cast<int>(level)], text.c_str());
}

// A macro because va_start must stand in the variadic function itself.
#define GLIMMER_LOG_BODY(level)           \
    va_list args;                         \
    va_start(args, format);               \
    std::string text = vformat(format, args); \
    va_end(args);                         \
    logLine(level, text);

void log(const char* format, ...) { GLIMMER_LOG_BODY(LogLevel::Debug) }
void logWarn(const char* format, ...) { GLIMMER_LOG_BODY(LogLevel::Warn) }
void logError(const char* format, ...) { GLIMMER_LOG_BODY(LogLevel::Error) }

void setLogSink(std::function<void(LogLevel, const std::string&)> s) { sink() = std::move(s); }

}  // namespace engine
