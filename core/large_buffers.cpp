/*
 * Makes allocations of 1 MiB or more get their own mappings, returned to the system when freed.
 */
#include "core/large_buffers.h"

#include <malloc.h>

void ReturnLargeBuffersToTheSystem()
{
    constexpr int Bound = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, Bound);
}
