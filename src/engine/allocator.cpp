// allocator.cpp: see allocator.h. mallopt, M_MMAP_THRESHOLD,
// M_TRIM_THRESHOLD and malloc_trim are glibc's (<malloc.h>); on any other C
// library both functions are empty and its allocator keeps its own ways.
#include "allocator.h"

#include <cstdlib>  // on glibc, any of its headers defines __GLIBC__

#if defined(__GLIBC__)

#include <malloc.h>

namespace {

constexpr int OWN_MAPPING_FROM_BYTES = 1 << 20;
constexpr int ARENA_TOP_KEPT_BYTES = 4 << 20;

}  // namespace

void FixAllocatorThresholds() {
    mallopt(M_MMAP_THRESHOLD, OWN_MAPPING_FROM_BYTES);
    mallopt(M_TRIM_THRESHOLD, ARENA_TOP_KEPT_BYTES);
}

void GiveFreedMemoryBack() { malloc_trim(0); }

#else

void FixAllocatorThresholds() {}

void GiveFreedMemoryBack() {}

#endif
