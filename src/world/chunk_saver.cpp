// chunk_saver.cpp: see chunk_saver.h. Submit, WaitForFile, Kept and Stop run
// on the main thread (Stop also on a slot's saving thread); Loop and the
// writes on the saver's own thread, which alone changes the kept files until
// it has stopped.
#include "chunk_saver.h"

#include <cstdio>
#include <cstring>

#include "chunk_file.h"
#include "constants.h"
#include "file_io.h"

namespace {

void ReportChangesLost(const std::string& path) {
    std::fprintf(stderr, "Could not write chunk file %s; the changes to that chunk are lost\n", path.c_str());
}

}  // namespace

BlockArray CopyOfBlocks(const BlockID* blocks) {
    BlockArray copy = MakeBlockArray();
    std::memcpy(copy.get(), blocks, BLOCKS_IN_CHUNK);
    return copy;
}

bool WriteChunkFiles(std::vector<ChunkSaveJob> jobs) {
    std::vector<FileToWrite> files;
    std::unordered_set<std::string> unsaved;
    files.reserve(jobs.size());
    for (const ChunkSaveJob& job : jobs) {
        files.push_back({job.path, [&job] { return EncodeChunkFile(job.blocks.get()); }});
        if (job.unsaved) unsaved.insert(job.path.string());
    }
    size_t lost = 0;
    size_t unchanged = 0;
    for (const std::filesystem::path& path : WriteFilesAtomically(std::move(files), SAVE_WRITER_THREADS)) {
        if (unsaved.contains(path.string())) {
            ReportChangesLost(path.string());
            ++lost;
        } else {
            ++unchanged;
        }
    }
    if (unchanged > 0)
        std::fprintf(stderr, "Could not write %zu chunk file(s) without changes; nothing of them is lost\n", unchanged);
    return lost == 0;
}

ChunkSaver::ChunkSaver(std::shared_ptr<WriteRefusals> refusals)
    : refusals_(std::move(refusals)), thread_(&ChunkSaver::Loop, this) {}

ChunkSaver::~ChunkSaver() { Stop(); }

bool ChunkSaver::Stop(const std::unordered_set<std::string>& rewritten) {
    if (!thread_.joinable()) return true;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_cv_.notify_all();
    thread_.join();
    size_t lost = 0;
    for (const auto& [path, file] : kept_) {
        if (rewritten.contains(path)) continue;
        ReportChangesLost(path);
        ++lost;
    }
    return lost == 0;
}

void ChunkSaver::Submit(ChunkSaveJob job) {
    {
        std::lock_guard lock(mutex_);
        ++pending_[job.path.string()];
        jobs_.push_back(std::move(job));
    }
    work_cv_.notify_one();
}

std::optional<std::vector<uint8_t>> ChunkSaver::WaitForFile(const std::filesystem::path& path) {
    const std::string key = path.string();
    std::unique_lock lock(mutex_);
    done_cv_.wait(lock, [&] { return !pending_.contains(key); });
    const auto kept = kept_.find(key);
    if (kept == kept_.end()) return std::nullopt;
    return kept->second;
}

RefusedChunkFiles ChunkSaver::Kept() {
    std::lock_guard lock(mutex_);
    RefusedChunkFiles kept{kept_.size(), 0};
    for (const auto& [path, file] : kept_) kept.bytes += file.size();
    return kept;
}

// Jobs go first; kept files are tried again when due, and once more at the end.
void ChunkSaver::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto woken = [&] { return stop_ || !jobs_.empty() || RetryDue(); };
        if (kept_.empty()) {
            work_cv_.wait(lock, woken);
        } else {
            work_cv_.wait_until(lock, next_retry_, woken);
        }
        if (!jobs_.empty()) {
            WriteNextJob(lock);
        } else if (stop_) {
            break;
        } else if (RetryDue()) {
            RetryKeptFiles(lock, false);
        }
    }
    RetryKeptFiles(lock, true);
}

bool ChunkSaver::RetryDue() const { return !kept_.empty() && (retry_now_ || Clock::now() >= next_retry_); }

// A refused write is kept only when its blocks would not come back anyway.
void ChunkSaver::WriteNextJob(std::unique_lock<std::mutex>& lock) {
    ChunkSaveJob job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    std::vector<uint8_t> bytes = EncodeChunkFile(job.blocks.get());
    job.blocks.reset();
    lock.lock();
    const std::string key = job.path.string();
    if (!Write(job.path, bytes, lock)) {
        ReportRefused(job);
        if (job.unsaved) {
            kept_[key] = std::move(bytes);
            if (refusals_) refusals_->SetWaiting(WriteRefusals::CHUNK_FILES, true);
        }
    }
    if (--pending_[key] == 0) pending_.erase(key);
    done_cv_.notify_all();
}

// Each refused chunk with changes is named; those without, which lose
// nothing, once a spell of refusals.
void ChunkSaver::ReportRefused(const ChunkSaveJob& job) {
    if (job.unsaved) {
        std::fprintf(stderr, "Could not write chunk file %s; its changes are kept and tried again\n",
                     job.path.c_str());
    } else if (!told_of_unchanged_) {
        told_of_unchanged_ = true;
        std::fprintf(stderr,
                     "Could not write chunk file %s, which has no changes, so nothing is lost; such refusals "
                     "go unsaid until the disk takes chunk files again\n",
                     job.path.c_str());
    }
}

// Tries the kept files in turn, from the one after the last tried, until
// the disk refuses one or a job comes in: the rest wait for the next round,
// which starts after the refused one, so every kept file gets its turn. The
// last try goes through them all.
void ChunkSaver::RetryKeptFiles(std::unique_lock<std::mutex>& lock, bool last_try) {
    retry_now_ = false;
    for (const std::string& path : KeptPathsInTurn()) {
        if (!last_try && !jobs_.empty()) return;
        const auto kept = kept_.find(path);
        if (kept == kept_.end()) continue;
        const std::vector<uint8_t> bytes = kept->second;
        last_retried_ = path;
        if (!Write(path, bytes, lock) && !last_try) return;
    }
}

std::vector<std::string> ChunkSaver::KeptPathsInTurn() const {
    std::vector<std::string> paths;
    paths.reserve(kept_.size());
    const auto first = kept_.upper_bound(last_retried_);
    for (auto it = first; it != kept_.end(); ++it) paths.push_back(it->first);
    for (auto it = kept_.begin(); it != first; ++it) paths.push_back(it->first);
    return paths;
}

// Writes with the mutex released; afterwards, under it again, a landed write
// drops the path's kept file and has the others tried, and a refused one
// puts the next round off. Once no kept file is left the spell of refusals
// is over.
bool ChunkSaver::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                       std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const bool landed = WriteFileAtomically(path, bytes.data(), bytes.size());
    lock.lock();
    if (!landed) {
        next_retry_ = Clock::now() + std::chrono::milliseconds(CHUNK_WRITE_RETRY_MS);
        return false;
    }
    kept_.erase(path.string());
    retry_now_ = !kept_.empty();
    if (kept_.empty()) {
        told_of_unchanged_ = false;
        if (refusals_) refusals_->SetWaiting(WriteRefusals::CHUNK_FILES, false);
    }
    return true;
}
