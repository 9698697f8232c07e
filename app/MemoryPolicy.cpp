// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryPolicy.h"

#include <cstdlib> // says whether this is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrik {

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // glibc's own starting value; setting it at all keeps it from moving.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace tavrik
