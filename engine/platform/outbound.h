#pragma once
// Leaving the game: every request to open something outside it (a web page, the store's
// rating page, the more-games page, a mail or share program) passes through here first.
// A sandboxed run (the headless runner, tests) starts no outside program: the request is
// only recorded and logged, and the run's album, share and camera files stay below its
// data folder. Each request logs one line: "outbound: KIND TARGET". Main thread only.

#include <string>
#include <vector>

namespace engine::outbound {

struct Request {
    std::string kind;    // "web", "rating", "more-games", "share"
    std::string target;  // the address, file or page name
};

void setSandboxed(bool sandboxed);  // default false: requests really launch
bool isSandboxed();

// Records and logs the request. True when the caller should really start the outside
// program; false in a sandboxed run.
bool request(const std::string& kind, const std::string& target);

const std::vector<Request>& recorded();  // every request since start (or the last clear)
void clearRecorded();

// Whether `url` may be handed to a browser: http:// or https:// with a host, nothing else.
bool isWebAddress(const std::string& url);

}  // namespace engine::outbound
