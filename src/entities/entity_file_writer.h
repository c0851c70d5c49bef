// entity_file_writer.h: EntityFileWriter, one background thread that writes
// and removes the entity files of stored chunks in the order they were
// handed over, so the main thread never waits for the disk when the patch
// moves. The main thread sees every file as it will be once the pending work
// is done. Invariant: a path's pending jobs run in order, and its latest
// pending content is what the main thread reads back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class EntityFileWriter {
public:
    EntityFileWriter();
    // Writes everything handed over, then stops.
    ~EntityFileWriter();
    EntityFileWriter(const EntityFileWriter&) = delete;
    EntityFileWriter& operator=(const EntityFileWriter&) = delete;

    void Write(const std::filesystem::path& path, std::vector<uint8_t> bytes);
    void Remove(const std::filesystem::path& path);

    // What the file will hold: the latest pending content, or nothing when
    // its removal is pending; `pending` tells whether the disk is still behind.
    std::optional<std::vector<uint8_t>> PendingContent(const std::filesystem::path& path, bool& pending);
    // Blocks until every job handed over is done.
    void Flush();

private:
    struct Job {
        std::filesystem::path path;
        std::optional<std::vector<uint8_t>> bytes;  // nothing: remove the file
    };
    struct Latest {
        std::optional<std::vector<uint8_t>> bytes;
        int jobs = 0;
    };

    void Submit(Job job);
    void Loop();

    std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable done_cv_;
    std::deque<Job> jobs_;
    std::unordered_map<std::string, Latest> latest_;
    bool stop_ = false;
    std::thread thread_;
};
