// chunk_saver.h: ChunkSaver, one background thread that writes the files of
// chunks leaving the patch, so the main thread never waits for a disk. The
// main thread hands over the blocks as a plain job under a mutex and
// condition variable. A write the disk refuses is kept as the encoded file
// (a few KB) when its blocks hold something neither the old file nor the
// terrain generator gives back, and tried again: a while later, at once
// after any write lands, and a last time when the saver stops; the kept
// files take their turns, so one the disk keeps refusing holds back none of
// the others. A chunk that comes back meanwhile takes its blocks from the
// kept file. A refused write of blocks that come back the same anyway is
// let go (and said once a spell of refusals), so what is kept grows with
// what the player changed, not with the distance travelled.
// WriteChunkFiles writes many chunks at once (leaving a moon) on whatever
// thread calls it.
// Invariants: a path is never read back (WaitForFile) while a first try of a
// write to it is pending; only the saver's thread changes the kept files
// while it runs, and a kept file is dropped only once a write of that path
// has landed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "block.h"
#include "block_array.h"
#include "write_refusals.h"

struct ChunkSaveJob {
    std::filesystem::path path;
    BlockArray blocks;
    // The blocks hold what neither the chunk's file nor the terrain generator
    // gives back (an edit, or blocks the disk refused before): a refused
    // write of them is kept to be tried again.
    bool unsaved = true;
};

// The chunk files kept because the disk refused them, and their bytes.
struct RefusedChunkFiles {
    size_t files = 0;
    size_t bytes = 0;
};

// A copy of a chunk's blocks for a job.
BlockArray CopyOfBlocks(const BlockID* blocks);

// Writes every job's file, several at once, synced as one batch; says on
// standard error which unsaved chunks could not be written (their changes
// are lost), and in one line how many others could not. False when changes
// were lost.
bool WriteChunkFiles(std::vector<ChunkSaveJob> jobs);

class ChunkSaver {
public:
    // `refusals`, when given, hears when kept files start and stop waiting.
    explicit ChunkSaver(std::shared_ptr<WriteRefusals> refusals = nullptr);
    // Stop() unless it was called.
    ~ChunkSaver();
    ChunkSaver(const ChunkSaver&) = delete;
    ChunkSaver& operator=(const ChunkSaver&) = delete;

    // Writes every job handed over, tries every kept file once more and
    // stops. Says on standard error which kept files are still refused:
    // their changes are lost, but for those of `rewritten`, whose chunks'
    // newer blocks the caller writes next. False when changes were lost.
    bool Stop(const std::unordered_set<std::string>& rewritten = {});

    void Submit(ChunkSaveJob job);
    // Blocks until no first try of a write to `path` is pending (never for
    // the retries of a refused one), then returns the file the disk has not
    // taken yet, if any: the chunk's blocks are to come from it.
    std::optional<std::vector<uint8_t>> WaitForFile(const std::filesystem::path& path);
    RefusedChunkFiles Kept();

private:
    using Clock = std::chrono::steady_clock;

    void Loop();
    void WriteNextJob(std::unique_lock<std::mutex>& lock);
    void RetryKeptFiles(std::unique_lock<std::mutex>& lock, bool last_try);
    std::vector<std::string> KeptPathsInTurn() const;
    bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::unique_lock<std::mutex>& lock);
    void ReportRefused(const ChunkSaveJob& job);
    bool RetryDue() const;

    std::shared_ptr<WriteRefusals> refusals_;
    std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable done_cv_;
    std::deque<ChunkSaveJob> jobs_;
    std::unordered_map<std::string, int> pending_;                // path -> first tries not finished
    std::map<std::string, std::vector<uint8_t>> kept_;  // path -> file the disk refused
    std::string last_retried_;  // a round of retries starts after it
    bool retry_now_ = false;   // a write landed: the disk takes writes again
    bool told_of_unchanged_ = false;  // a refused chunk without changes was said this spell
    Clock::time_point next_retry_{};
    bool stop_ = false;
    std::thread thread_;
};
