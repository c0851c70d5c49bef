// entity_file_writer.h: EntityFileWriter, one background thread that lands
// batches of entity file changes in the order they were handed over, so the
// main thread never waits for the disk when the patch moves. A batch reaches
// the disk all or nothing: its files are staged side by side in a folder
// beside them that one rename commits, and a committed batch is moved into
// place file by file; it is removed only once every file is in place, so one
// that cannot be finished (now, or by a killed run) is finished when the
// folder is opened again. A batch that cannot land is reported once and
// waits, with every later one, for the next try; the main thread sees every
// file as it will be once the pending work is done.
// Invariant: a path's pending changes land in order, its latest pending
// content is what the main thread reads back, and no batch is ever dropped
// while the writer runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "write_refusals.h"

// One file's new content; nothing: the file is removed.
struct FileChange {
    std::filesystem::path path;
    std::optional<std::vector<uint8_t>> bytes;
};

class EntityFileWriter {
public:
    // `refusals`, when given, hears when a batch starts and stops waiting.
    explicit EntityFileWriter(std::shared_ptr<WriteRefusals> refusals = nullptr);
    // Lands everything handed over, then stops. A batch that cannot land,
    // whether it stalled the writer before or fails now, is tried once more;
    // if it still cannot, it and every batch after it are reported and
    // dropped, and Stop is false.
    bool Stop();
    // Stop() unless it was called.
    ~EntityFileWriter();
    EntityFileWriter(const EntityFileWriter&) = delete;
    EntityFileWriter& operator=(const EntityFileWriter&) = delete;

    // Finishes the batch a run committed in `folder` (kept when a file of it
    // still cannot be put in place) and drops the one it had not. Before any
    // batch for that folder is handed over.
    static void Recover(const std::filesystem::path& folder);

    // The changes, all in one folder, land together.
    void Commit(std::vector<FileChange> batch);

    // What the file will hold: the latest pending content, or nothing when
    // its removal is pending; `pending` tells whether the disk is still behind.
    std::optional<std::vector<uint8_t>> PendingContent(const std::filesystem::path& path, bool& pending);
    // The latest pending content of every file a pending batch writes.
    std::vector<std::vector<uint8_t>> PendingContents();
    // Blocks until every batch handed over has landed or one fails. A
    // stalled writer first tries its stalled batch once more; a batch that
    // fails while this waits is not tried again here: it stalls the writer
    // until the next Retry or Flush.
    void Flush();
    // Whether a batch could not land and has not landed since: it stays so
    // while a retry runs, until the batch is on disk.
    bool Stalled();
    // Has a stalled writer try again, in the background.
    void Retry();

private:
    struct Latest {
        std::optional<std::vector<uint8_t>> bytes;
        int batches = 0;
    };

    void Loop();
    void Landed(const std::vector<FileChange>& batch);
    void GiveUp();
    void RequestRetry();  // under the mutex

    std::shared_ptr<WriteRefusals> refusals_;
    std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable done_cv_;
    std::deque<std::vector<FileChange>> batches_;  // the front one is landing or stalled
    std::unordered_map<std::string, Latest> latest_;
    bool stalled_ = false;  // the front batch could not land and has not landed since
    bool retry_ = false;    // a stalled front batch is to be tried again
    uint64_t tries_begun_ = 0;  // landings tried, counted when they begin
    uint64_t tries_ended_ = 0;  // and when they end, whatever came of them
    bool reported_ = false;  // the failure that stalled it was printed
    bool gave_up_ = false;   // batches were dropped when stopping
    std::string error_;      // why the last batch could not land
    bool stop_ = false;
    std::thread thread_;
};
