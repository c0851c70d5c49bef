// chunk_saver.h: ChunkSaver, one background thread that writes the files of
// chunks leaving the patch, so the main thread never waits for a disk. The
// main thread hands over the blocks as a plain job under a mutex and
// condition variable. WriteChunkFiles writes many chunks at once (leaving a
// moon) on whatever thread calls it. Invariant: a path is never read back
// (WaitFor) while a write to it is still pending.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "block.h"
#include "block_array.h"

// Writes one chunk file, saying on standard error when it could not.
void WriteChunkFile(const std::filesystem::path& path, const BlockID* blocks);

struct ChunkSaveJob {
    std::filesystem::path path;
    BlockArray blocks;
};

// A copy of a chunk's blocks for a job.
BlockArray CopyOfBlocks(const BlockID* blocks);

// Writes every job's file, several at once, synced as one batch; says on
// standard error which could not be written.
void WriteChunkFiles(std::vector<ChunkSaveJob> jobs);

class ChunkSaver {
public:
    ChunkSaver();
    // Writes every job handed over, then stops.
    ~ChunkSaver();
    ChunkSaver(const ChunkSaver&) = delete;
    ChunkSaver& operator=(const ChunkSaver&) = delete;

    void Submit(ChunkSaveJob job);
    // Blocks until no write to `path` is pending.
    void WaitFor(const std::filesystem::path& path);

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable done_cv_;
    std::deque<ChunkSaveJob> jobs_;
    std::unordered_map<std::string, int> pending_;  // path -> writes not finished
    bool stop_ = false;
    std::thread thread_;
};
