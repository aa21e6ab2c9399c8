/*
 * Gates requests to leave the program and checks web addresses. One process-wide state holds the
 * sandbox flag and the request list; request adds to the list in both modes, and only its return
 * value tells the caller whether to launch. isWebAddress is separate: request does not call it.
 */
#include "engine/platform/outbound.h"

#include <cctype>

#include "engine/base/log.h"

namespace engine::outbound {
namespace {

struct State {
    bool sandboxed = false;
    std::vector<Request> recorded;
};

State& state() {
    static State s;
    return s;
}

// `prefix` must be in lower case, because only the characters of `s` are lowered.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

void setSandboxed(bool sandboxed) { state().sandboxed = sandboxed; }
bool isSandboxed() { return state().sandboxed; }

bool request(const std::string& kind, const std::string& target) {
    State& s = state();
    s.recorded.push_back({kind, target});
    logLine(LogLevel::Info, "outbound: " + kind + " " + target +
                                (s.sandboxed ? " (recorded, nothing opened)" : ""));
    return !s.sandboxed;
}

const std::vector<Request>& recorded() { return state().recorded; }
void clearRecorded() { state().recorded.clear(); }

bool isWebAddress(const std::string& url) {
    size_t rest = 0;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (url.size() <= rest) return false;
    // Blanks and control characters have no place in an address and could split arguments.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    char first = url[rest];
    return first != '/' && first != '@' && first != ':';
}

}  // namespace engine::outbound
