// allocator.h: keeps the C library's allocator from holding on to memory the
// game has freed. Left to itself, glibc's malloc raises its thresholds each
// time it frees a large block, after which every thread's arena keeps tens of
// megabytes of free space at its top for good (the chunk workers each have
// one); and free space between live blocks stays resident until it is
// trimmed. The calls that prevent this (mallopt with M_MMAP_THRESHOLD and
// M_TRIM_THRESHOLD, malloc_trim) are glibc's own: built against another C
// library, both functions do nothing. Main thread at start-up (the
// thresholds); the saving thread after a moon is left (the trim). Invariant:
// the thresholds are set before the first worker starts and never change
// afterwards.
#pragma once

// Fixes the thresholds: blocks from 1 MiB up are mapped on their own and
// given back when freed, and an arena gives back the free space at its top
// beyond 4 MiB. Does nothing without glibc.
void FixAllocatorThresholds();

// Returns every whole free page of every arena to the system. Does nothing
// without glibc.
void GiveFreedMemoryBack();
