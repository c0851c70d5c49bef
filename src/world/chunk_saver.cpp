// chunk_saver.cpp: see chunk_saver.h. Submit and WaitFor run on the
// main thread; Loop on the saver's own thread.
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

void WriteChunkFile(const std::filesystem::path& path, const BlockID* blocks) {
    if (!WriteChunkToDisk(path, blocks)) ReportUnwritten(path);
}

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

ChunkSaver::ChunkSaver() : thread_(&ChunkSaver::Loop, this) {}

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

void ChunkSaver::WaitFor(const std::filesystem::path& path) {
    std::unique_lock lock(mutex_);
    done_cv_.wait(lock, [&] { return !pending_.contains(path.string()); });
}

void ChunkSaver::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        ChunkSaveJob job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        WriteChunkFile(job.path, job.blocks.get());
        lock.lock();
        const std::string key = job.path.string();
        if (--pending_[key] == 0) pending_.erase(key);
        done_cv_.notify_all();
    }
}
