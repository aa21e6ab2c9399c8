#include "engine/host/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/outbound.h"

extern char** environ;

namespace engine {

bool openURL(const std::string& url) {
    // Only web pages: a file:// or custom scheme would let an address open anything.
    if (!outbound::isWebAddress(url)) {
        logWarn("openURL: refused address \"%s\"", url.c_str());
        return false;
    }
    if (!outbound::request("web", url)) return true;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logWarn("openURL: cannot start xdg-open: %s", std::strerror(rc));
        return false;
    }
    // Reaped in the background, so the opener never lingers as a zombie.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace engine
