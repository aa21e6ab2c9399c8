#pragma once
// Pictures pass through large pixel buffers (a decoded 3x background is tens of megabytes)
// that live for a moment. glibc keeps such freed buffers in the heap once its adaptive
// threshold has grown, so the process would keep the largest picture's worth of memory for
// good; a fixed threshold maps every buffer above 128 KB on its own and gives it back at once.

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace apps {

inline void returnLargeBuffersEarly() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace apps
