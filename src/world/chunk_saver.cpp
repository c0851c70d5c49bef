// chunk_saver.cpp: see chunk_saver.h. Submit, WaitForFile and Kept run
// on the main thread; Loop and the writes on the saver's own thread, which
// alone changes the kept files.
#include "chunk_saver.h"

#include <cstdio>
#include <cstring>

#include "chunk_file.h"
#include "constants.h"
#include "file_io.h"

namespace {

void ReportUnwritten(const std::filesystem::path& path) {
    std::fprintf(stderr, "Could not write chunk file %s\n", path.c_str());
}

}  // namespace

BlockArray CopyOfBlocks(const BlockID* blocks) {
    BlockArray copy = MakeBlockArray();
    std::memcpy(copy.get(), blocks, BLOCKS_IN_CHUNK);
    return copy;
}

void WriteChunkFiles(std::vector<ChunkSaveJob> jobs) {
    std::vector<FileToWrite> files;
    files.reserve(jobs.size());
    for (const ChunkSaveJob& job : jobs)
        files.push_back({job.path, [&job] { return EncodeChunkFile(job.blocks.get()); }});
    for (const std::filesystem::path& path : WriteFilesAtomically(std::move(files), SAVE_WRITER_THREADS))
        ReportUnwritten(path);
}

ChunkSaver::ChunkSaver(std::shared_ptr<WriteRefusals> refusals)
    : refusals_(std::move(refusals)), thread_(&ChunkSaver::Loop, this) {}

ChunkSaver::~ChunkSaver() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_cv_.notify_all();
    thread_.join();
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
    for (const auto& [path, file] : kept_)
        std::fprintf(stderr, "Could not write chunk file %s; the changes to that chunk are lost\n", path.c_str());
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
        ReportUnwritten(job.path);
        if (job.unsaved) kept_[key] = std::move(bytes);
    }
    if (--pending_[key] == 0) pending_.erase(key);
    done_cv_.notify_all();
}

// Tries the kept files one by one until the disk refuses one (then the rest
// wait for the next round) or a job comes in; the last try goes through them all.
void ChunkSaver::RetryKeptFiles(std::unique_lock<std::mutex>& lock, bool last_try) {
    retry_now_ = false;
    std::vector<std::string> paths;
    for (const auto& [path, file] : kept_) paths.push_back(path);
    for (const std::string& path : paths) {
        if (!last_try && !jobs_.empty()) return;
        const auto kept = kept_.find(path);
        if (kept == kept_.end()) continue;
        const std::vector<uint8_t> bytes = kept->second;
        if (!Write(path, bytes, lock) && !last_try) return;
    }
}

// Writes with the mutex released; afterwards, under it again, a landed write
// drops the path's kept file and has the others tried, and a refused one
// puts the next round off.
bool ChunkSaver::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                       std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const bool landed = WriteFileAtomically(path, bytes.data(), bytes.size());
    lock.lock();
    if (landed) {
        kept_.erase(path.string());
        retry_now_ = !kept_.empty();
        if (refusals_) refusals_->Landed(WriteRefusals::CHUNK_FILES);
    } else {
        next_retry_ = Clock::now() + std::chrono::milliseconds(CHUNK_WRITE_RETRY_MS);
        if (refusals_) refusals_->Refused(WriteRefusals::CHUNK_FILES);
    }
    return landed;
}
