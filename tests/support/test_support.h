// test_support.h: shared test fixtures. TempDataRoot points the user data root
// at a fresh temporary folder for the lifetime of the object and removes it.
// StepUntil drives frames until what a test waits for has happened. Kill
// tests run a child test and kill it, where it stopped at a chosen rename.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_io.h"

class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    const std::filesystem::path& Path() const { return root_; }
    // Storage::Init against this root.
    void InitStorage() const;

private:
    std::filesystem::path root_;
    std::string old_xdg_;
    bool had_old_xdg_ = false;
};

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);
void WriteAllBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A disk that refuses every file of a folder: a file stands where the folder
// goes, and the folder waits beside it until TakeWritesAgainIn puts it back.
void RefuseWritesIn(const std::filesystem::path& folder);
void TakeWritesAgainIn(const std::filesystem::path& folder);

// Runs `step` until `done` holds; gives up after `limit` of wall time, far
// beyond what the chunk workers need even on a busy machine. Returns whether
// `done` held.
template <class Done, class Step>
bool StepUntil(Done done, Step step, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        step();
    }
    return true;
}

// Kill tests. A child test is a test of this program that does its part only
// when run as a child (ChildTestRun; it skips otherwise). RunChildTestUntil
// runs the test `name` ("Suite.Test") in a new process of this program, with
// the same environment (so the same data root), and kills it outright
// (SIGKILL) as soon as `kill_now` returns true; `kill_now` is polled until
// the child ends. Returns whether the child was killed before it ended; a
// child that runs for minutes is killed and fails the calling test.
bool ChildTestRun();
bool RunChildTestUntil(const std::string& name, const std::function<bool()>& kill_now);

// Where a child stops for good, to be killed there: at a rename of the game's
// file writing (its rename hook). The renames counted are those of a file or
// folder to a name containing `name_part`; the child stops just before or after
// the one numbered `index` (from 0). Counted renames run one at a time, so
// when the child stops exactly `index` of them (before) or `index + 1`
// (after) are done.
struct RenamePause {
    std::string name_part;
    RenameMoment moment;
    int index;
};
// Runs the child test `name` until it stops at `pause`, then kills it.
// Returns whether it was killed there (false when it ended first).
bool RunChildTestUntilPaused(const std::string& name, const RenamePause& pause);
// In the child test: stops at the pause its parent asked for.
void StopAtPauseOfParent();
