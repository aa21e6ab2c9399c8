#include "engine/host/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/base/log.h"

extern char** environ;

namespace engine {

bool openURL(const std::string& url) {
    // A leading '-' would read as an option of the opener.
    if (url.empty() || url[0] == '-') {
        logWarn("openURL: refused address \"%s\"", url.c_str());
        return false;
    }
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
    log("openURL: %s", url.c_str());
    return true;
}

}  // namespace engine
