// test_support.h: shared test fixtures. TempDataRoot points the user data root
// at a fresh temporary folder for the lifetime of the object and removes it.
// StepUntil drives frames until what a test waits for has happened.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
