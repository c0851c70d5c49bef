// entity_file_writer.cpp: see entity_file_writer.h. Batches are handed over
// and their results looked up under one mutex; the disk work runs outside it.
// A batch of several files is staged in "<folder>/staged" (written side by
// side, made durable by one sync of their file system), committed by renaming that folder to
// "<folder>/committed", then moved into place file by file (an empty staged
// file stands for a removal: no entity file is ever empty) and the committed
// folder removed once every file is in place. A committed batch left over is
// finished before the next batch lands, so batches land in order.
#include "entity_file_writer.h"

#include <cstdio>
#include <set>
#include <system_error>

#include "file_io.h"

namespace fs = std::filesystem;

namespace {

fs::path StagedFolder(const fs::path& folder) { return folder / "staged"; }
fs::path CommittedFolder(const fs::path& folder) { return folder / "committed"; }

std::string Failure(const fs::path& path, const std::error_code& ec) { return path.string() + ": " + ec.message(); }

// Moves a committed batch into place; safe to repeat after a failure or a
// kill midway. The committed folder goes only once every file is in place.
bool FinishCommitted(const fs::path& folder, std::string& error) {
    const fs::path committed = CommittedFolder(folder);
    std::error_code ec;
    if (!fs::is_directory(committed, ec)) return true;
    bool all_in_place = true;
    for (const fs::directory_entry& entry : fs::directory_iterator(committed, ec)) {
        const fs::path target = folder / entry.path().filename();
        std::error_code op;
        if (entry.file_size(op) == 0) {
            fs::remove(target, op);
        } else {
            RenameFile(entry.path(), target, op);
        }
        if (op) {
            all_in_place = false;
            error = Failure(target, op);
        }
    }
    if (ec) {
        all_in_place = false;
        error = Failure(committed, ec);
    }
    SyncFolder(folder);
    if (!all_in_place) return false;
    fs::remove_all(committed, ec);
    if (ec) error = Failure(committed, ec);
    return !ec;
}

bool LandOne(const FileChange& change, std::string& error) {
    std::error_code ec;
    if (change.bytes) {
        if (WriteFileAtomically(change.path, change.bytes->data(), change.bytes->size())) return true;
        error = change.path.string() + ": could not be written";
        return false;
    }
    fs::remove(change.path, ec);
    if (ec) error = Failure(change.path, ec);
    return !ec;
}

// Writes the batch's files side by side into the staged folder, made
// durable by one sync.
bool Stage(const std::vector<FileChange>& batch, const fs::path& staged, std::string& error) {
    std::error_code ec;
    fs::remove_all(staged, ec);
    fs::create_directory(staged, ec);
    if (ec) {
        error = Failure(staged, ec);
        return false;
    }
    std::vector<FileToWrite> files;
    for (const FileChange& change : batch) {
        files.push_back({staged / change.path.filename(), [&change] {
                             return change.bytes ? *change.bytes : std::vector<uint8_t>{};
                         }});
    }
    const std::vector<fs::path> failed = WriteFilesSyncedOnce(std::move(files));
    if (failed.empty()) return true;
    error = failed.front().string() + ": could not be written";
    return false;
}

bool LandBatch(const std::vector<FileChange>& batch, std::string& error) {
    const fs::path folder = batch.front().path.parent_path();
    if (!FinishCommitted(folder, error)) return false;  // the batch before this one comes first
    if (batch.size() == 1) return LandOne(batch.front(), error);
    const fs::path staged = StagedFolder(folder);
    std::error_code ec;
    if (Stage(batch, staged, error)) {
        RenameFile(staged, CommittedFolder(folder), ec);  // the batch is in from here on
        if (!ec) {
            SyncFolder(folder);
            return FinishCommitted(folder, error);
        }
        error = Failure(CommittedFolder(folder), ec);
    }
    fs::remove_all(staged, ec);
    return false;
}

size_t CountFiles(const std::deque<std::vector<FileChange>>& batches) {
    std::set<fs::path> paths;
    for (const std::vector<FileChange>& batch : batches)
        for (const FileChange& change : batch) paths.insert(change.path);
    return paths.size();
}

}  // namespace

EntityFileWriter::EntityFileWriter(std::shared_ptr<WriteRefusals> refusals)
    : refusals_(std::move(refusals)), thread_([this] { Loop(); }) {}

EntityFileWriter::~EntityFileWriter() { Stop(); }

bool EntityFileWriter::Stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_cv_.notify_one();
        thread_.join();
    }
    return !gave_up_;
}

void EntityFileWriter::Recover(const fs::path& folder) {
    std::string error;
    if (!FinishCommitted(folder, error))
        std::fprintf(stderr, "Kept the entity files committed in %s for the next opening (%s)\n",
                     CommittedFolder(folder).c_str(), error.c_str());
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

std::vector<std::vector<uint8_t>> EntityFileWriter::PendingContents() {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<uint8_t>> contents;
    for (const auto& [path, latest] : latest_) {
        if (latest.bytes) contents.push_back(*latest.bytes);
    }
    return contents;
}

void EntityFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    // A stalled writer is done once a try begun after this call has ended;
    // any other once a batch fails.
    uint64_t done_after = 0;
    if (stalled_) {
        RequestRetry();
        done_after = tries_begun_ + 1;
    }
    done_cv_.wait(lock, [&] { return batches_.empty() || (stalled_ && tries_ended_ >= done_after); });
}

bool EntityFileWriter::Stalled() {
    std::lock_guard lock(mutex_);
    return stalled_;
}

void EntityFileWriter::Retry() {
    std::lock_guard lock(mutex_);
    if (stalled_) RequestRetry();
}

void EntityFileWriter::RequestRetry() {
    retry_ = true;
    work_cv_.notify_one();
}

// A batch that fails stays at the front and the writer stalls until it
// lands; a stalled batch is tried again on request and, when stopping, once
// more before the writer gives up.
void EntityFileWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_cv_.wait(lock, [this] { return stop_ || (!batches_.empty() && (!stalled_ || retry_)); });
        if (batches_.empty()) return;  // stopping with nothing left to land
        const bool last_try = stop_ && stalled_;
        retry_ = false;
        ++tries_begun_;
        const std::vector<FileChange>& batch = batches_.front();  // stays put while later ones are queued
        lock.unlock();
        std::string error;
        const bool landed = LandBatch(batch, error);
        lock.lock();
        ++tries_ended_;
        if (landed) {
            Landed(batch);
            batches_.pop_front();
            stalled_ = false;
            reported_ = false;
            if (refusals_) refusals_->SetWaiting(WriteRefusals::ENTITY_FILES, false);
        } else {
            if (!reported_)
                std::fprintf(stderr, "Could not store the entities in %s (%s); trying again later\n",
                             batch.front().path.parent_path().c_str(), error.c_str());
            reported_ = true;
            error_ = error;
            stalled_ = true;
            if (refusals_) refusals_->SetWaiting(WriteRefusals::ENTITY_FILES, true);
            if (last_try) GiveUp();
        }
        done_cv_.notify_all();
        if (last_try && !landed) return;
    }
}

void EntityFileWriter::Landed(const std::vector<FileChange>& batch) {
    for (const FileChange& change : batch) {
        const auto it = latest_.find(change.path.string());
        if (it != latest_.end() && --it->second.batches == 0) latest_.erase(it);
    }
}

void EntityFileWriter::GiveUp() {
    gave_up_ = true;
    std::fprintf(stderr, "Could not store %zu entity file(s) in %s (%s)\n", CountFiles(batches_),
                 batches_.front().front().path.parent_path().c_str(), error_.c_str());
    batches_.clear();
    latest_.clear();
}
