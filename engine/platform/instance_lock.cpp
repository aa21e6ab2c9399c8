/*
 * Takes one lock file per data directory and uses the same file as a doorbell. acquire keeps the
 * locked descriptor in the returned object; another process appends a byte through its own
 * descriptor, and the holder's poll sees the file grow.
 */
#include "engine/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = (std::filesystem::path(dir) / ".lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot make " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the holder to
    // end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno.
        int e = errno;
        ::close(fd);
        if (error)
            *error = e == EWOULDBLOCK ? "another copy is already running on " + dir
                                      : "cannot lock " + path + ": " + std::strerror(e);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

void InstanceLock::askHolderToRaise(const std::string& dir) {
    std::string path = (std::filesystem::path(dir) / ".lock").string();
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t written = ::write(fd, "r", 1);
    (void)written;  // a lost ask only leaves the window where it is
    ::close(fd);
}

bool InstanceLock::raiseAsked() {
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || st.st_size == 0) return false;
    // Emptying the file merges asks: three bytes written between two polls give a single true.
    return ::ftruncate(fd_, 0) == 0;
}

InstanceLock::~InstanceLock() { ::close(fd_); }

}  // namespace engine
