// entity_file_writer.cpp: see entity_file_writer.h. Batches are handed over
// and their results looked up under one mutex; the disk work runs outside it.
// A batch of several files is staged in "<folder>/staged", committed by
// renaming that folder to "<folder>/committed", then moved into place file
// by file (an empty staged file stands for a removal: no entity file is ever
// empty) and the committed folder removed.
#include "entity_file_writer.h"

#include <cstdio>
#include <system_error>

#include "file_io.h"

namespace fs = std::filesystem;

namespace {

fs::path StagedFolder(const fs::path& folder) { return folder / "staged"; }
fs::path CommittedFolder(const fs::path& folder) { return folder / "committed"; }

// Moves a committed batch into place; safe to repeat after a kill midway.
void FinishCommitted(const fs::path& folder) {
    const fs::path committed = CommittedFolder(folder);
    std::error_code ec;
    if (!fs::is_directory(committed, ec)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(committed, ec)) {
        const fs::path target = folder / entry.path().filename();
        std::error_code op;
        if (entry.file_size(op) == 0) {
            fs::remove(target, op);
        } else {
            fs::rename(entry.path(), target, op);
        }
        if (op) std::fprintf(stderr, "Could not put %s in place (%s)\n", target.c_str(), op.message().c_str());
    }
    SyncFolder(folder);
    fs::remove_all(committed, ec);
}

bool LandOne(const FileChange& change) {
    if (change.bytes) return WriteFileAtomically(change.path, change.bytes->data(), change.bytes->size());
    std::error_code ec;
    fs::remove(change.path, ec);
    return !ec;
}

bool LandBatch(const std::vector<FileChange>& batch) {
    if (batch.size() == 1) return LandOne(batch.front());
    const fs::path folder = batch.front().path.parent_path();
    const fs::path staged = StagedFolder(folder);
    std::error_code ec;
    fs::remove_all(staged, ec);
    fs::create_directory(staged, ec);
    bool ok = !ec;
    for (const FileChange& change : batch) {
        if (!ok) break;
        const fs::path path = staged / change.path.filename();
        ok = change.bytes ? WriteFileAtomically(path, change.bytes->data(), change.bytes->size())
                          : WriteFileAtomically(path, nullptr, 0);
    }
    if (ok) {
        SyncFolder(staged);
        fs::rename(staged, CommittedFolder(folder), ec);  // the batch is in from here on
        ok = !ec;
    }
    if (!ok) {
        fs::remove_all(staged, ec);
        return false;
    }
    SyncFolder(folder);
    FinishCommitted(folder);
    return true;
}

}  // namespace

EntityFileWriter::EntityFileWriter() : thread_([this] { Loop(); }) {}

EntityFileWriter::~EntityFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_cv_.notify_one();
    thread_.join();
}

void EntityFileWriter::Recover(const fs::path& folder) {
    FinishCommitted(folder);
    std::error_code ec;
    fs::remove_all(StagedFolder(folder), ec);
}

void EntityFileWriter::Commit(std::vector<FileChange> batch) {
    if (batch.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (const FileChange& change : batch) {
            Latest& latest = latest_[change.path.string()];
            latest.bytes = change.bytes;
            ++latest.batches;
        }
        batches_.push_back(std::move(batch));
    }
    work_cv_.notify_one();
}

std::optional<std::vector<uint8_t>> EntityFileWriter::PendingContent(const fs::path& path, bool& pending) {
    std::lock_guard lock(mutex_);
    const auto it = latest_.find(path.string());
    pending = it != latest_.end();
    return pending ? it->second.bytes : std::nullopt;
}

void EntityFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    done_cv_.wait(lock, [this] { return latest_.empty(); });
}

void EntityFileWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_cv_.wait(lock, [this] { return stop_ || !batches_.empty(); });
        if (batches_.empty()) return;  // stopping with nothing left to land
        std::vector<FileChange> batch = std::move(batches_.front());
        batches_.pop_front();
        lock.unlock();
        if (!LandBatch(batch))
            std::fprintf(stderr, "Could not store the entities in %s\n", batch.front().path.parent_path().c_str());
        lock.lock();
        for (const FileChange& change : batch) {
            const auto it = latest_.find(change.path.string());
            if (it != latest_.end() && --it->second.batches == 0) latest_.erase(it);
        }
        if (latest_.empty()) done_cv_.notify_all();
    }
}
