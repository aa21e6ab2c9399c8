#pragma once
// One program per data directory: an exclusive lock on the file ".lock" inside it, held
// while the InstanceLock lives. The system drops it when the process ends in any way, so a
// killed program never leaves a stale lock behind. A second start that finds the lock held
// can ask the holder to show itself: it writes into the lock file, the holder notices.

#include <memory>
#include <string>

namespace engine {

class InstanceLock {
public:
    // The lock on `dir` (made when missing); null when another process holds it or the
    // lock file cannot be made (`error` then says which).
    static std::unique_ptr<InstanceLock> acquire(const std::string& dir, std::string* error);
    // Asks the program holding `dir`'s lock to bring its window to the front.
    static void askHolderToRaise(const std::string& dir);
    // True once for every ask since the last call (the holder polls it).
    bool raiseAsked();

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
