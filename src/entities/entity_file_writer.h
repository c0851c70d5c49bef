// entity_file_writer.h: EntityFileWriter, one background thread that lands
// batches of entity file changes in the order they were handed over, so the
// main thread never waits for the disk when the patch moves. A batch reaches
// the disk all or nothing: its files are staged in a folder beside them that
// one rename commits, and a batch a killed run committed is finished (one it
// had not, dropped) when the folder is opened again. The main thread sees
// every file as it will be once the pending work is done.
// Invariant: a path's pending changes land in order, and its latest pending
// content is what the main thread reads back.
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

// One file's new content; nothing: the file is removed.
struct FileChange {
    std::filesystem::path path;
    std::optional<std::vector<uint8_t>> bytes;
};

class EntityFileWriter {
public:
    EntityFileWriter();
    // Lands everything handed over, then stops.
    ~EntityFileWriter();
    EntityFileWriter(const EntityFileWriter&) = delete;
    EntityFileWriter& operator=(const EntityFileWriter&) = delete;

    // Finishes the batch a killed run committed in `folder` and drops the
    // one it had not. Before any batch for that folder is handed over.
    static void Recover(const std::filesystem::path& folder);

    // The changes, all in one folder, land together.
    void Commit(std::vector<FileChange> batch);

    // What the file will hold: the latest pending content, or nothing when
    // its removal is pending; `pending` tells whether the disk is still behind.
    std::optional<std::vector<uint8_t>> PendingContent(const std::filesystem::path& path, bool& pending);
    // Blocks until every batch handed over has landed.
    void Flush();

private:
    struct Latest {
        std::optional<std::vector<uint8_t>> bytes;
        int batches = 0;
    };

    void Loop();

    std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable done_cv_;
    std::deque<std::vector<FileChange>> batches_;
    std::unordered_map<std::string, Latest> latest_;
    bool stop_ = false;
    std::thread thread_;
};
