#include "engine/core/FreedMemory.h"

// Any C library header says which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace powder {

bool ReleaseFreedMemory() {
#if defined(__GLIBC__)
    // Past the heap's top, and every whole free page inside it.
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

} // namespace powder
