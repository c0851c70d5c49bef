// entity_file_writer.cpp: see entity_file_writer.h. Jobs are handed over and
// their results looked up under one mutex; the disk work runs outside it.
#include "entity_file_writer.h"

#include <cstdio>

#include "file_io.h"

EntityFileWriter::EntityFileWriter() : thread_([this] { Loop(); }) {}

EntityFileWriter::~EntityFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_cv_.notify_one();
    thread_.join();
}

void EntityFileWriter::Write(const std::filesystem::path& path, std::vector<uint8_t> bytes) {
    Submit({path, std::move(bytes)});
}

void EntityFileWriter::Remove(const std::filesystem::path& path) { Submit({path, std::nullopt}); }

void EntityFileWriter::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        Latest& latest = latest_[job.path.string()];
        latest.bytes = job.bytes;
        ++latest.jobs;
        jobs_.push_back(std::move(job));
    }
    work_cv_.notify_one();
}

std::optional<std::vector<uint8_t>> EntityFileWriter::PendingContent(const std::filesystem::path& path,
                                                                     bool& pending) {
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
        work_cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping with nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        if (job.bytes) {
            if (!WriteFileAtomically(job.path, job.bytes->data(), job.bytes->size()))
                std::fprintf(stderr, "Could not store the entities in %s\n", job.path.c_str());
        } else {
            std::error_code ec;
            std::filesystem::remove(job.path, ec);
        }
        lock.lock();
        const auto it = latest_.find(job.path.string());
        if (it != latest_.end() && --it->second.jobs == 0) latest_.erase(it);
        if (latest_.empty()) done_cv_.notify_all();
    }
}
