// allocator.h: keeps the C library's allocator (glibc malloc) from holding on
// to memory the game has freed. Left to itself, the allocator raises its
// thresholds each time it frees a large block, after which every thread's
// arena keeps tens of megabytes of free space at its top for good (the chunk
// workers each have one); and free space between live blocks stays resident
// until it is trimmed. Main thread at start-up (the thresholds); the saving
// thread after a moon is left (the trim). Invariant: the thresholds are set
// before the first worker starts and never change afterwards.
#pragma once

// Fixes the thresholds: blocks from 1 MiB up are mapped on their own and
// given back when freed, and an arena gives back the free space at its top
// beyond 4 MiB.
void FixAllocatorThresholds();

// Returns every whole free page of every arena to the system.
void GiveFreedMemoryBack();
