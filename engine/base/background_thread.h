#pragma once
// Background work yields to the game thread: on a phone with two cores a worker decoding a
// picture or making a texture at the same weight as the game thread takes its CPU for
// milliseconds in the middle of a frame.

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine {

// Lowers the calling thread's priority (Linux and Android set it per thread); a refusal
// leaves it as it was.
inline void lowerThisThreadsPriority() {
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
}

}  // namespace engine
