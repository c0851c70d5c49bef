// block_array.h: BlockArray, the heap array of one chunk's BLOCKS_IN_CHUNK
// blocks, as the chunk manager's pool lends it to a chunk and as a save job
// carries it to the disk. Made and freed on any thread. Every array alive is
// counted, so tests and benchmarks can see that leaving a moon gives each one
// back. Invariant: LiveBlockArrays is the number of arrays made by
// MakeBlockArray and not yet freed.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "block.h"
#include "constants.h"

inline std::atomic<size_t> live_block_arrays{0};

struct BlockArrayDeleter {
    void operator()(BlockID* blocks) const {
        delete[] blocks;
        live_block_arrays.fetch_sub(1, std::memory_order_relaxed);
    }
};

using BlockArray = std::unique_ptr<BlockID[], BlockArrayDeleter>;

// A new array, its blocks left unset.
inline BlockArray MakeBlockArray() {
    live_block_arrays.fetch_add(1, std::memory_order_relaxed);
    return BlockArray(new BlockID[BLOCKS_IN_CHUNK]);
}

inline size_t LiveBlockArrays() { return live_block_arrays.load(std::memory_order_relaxed); }
