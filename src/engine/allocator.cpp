// allocator.cpp: see allocator.h.
#include "allocator.h"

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
