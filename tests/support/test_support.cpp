// test_support.cpp: see test_support.h.
#include "test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "slot_saves.h"
#include "storage.h"

namespace fs = std::filesystem;

TempDataRoot::TempDataRoot() {
    std::string pattern = (fs::temp_directory_path() / "dustreach-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        had_old_xdg_ = true;
        old_xdg_ = old;
    }
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
}

TempDataRoot::~TempDataRoot() {
    SlotSaves::WaitForAll();  // moons left in the test write into this root
    if (had_old_xdg_)
        setenv("XDG_DATA_HOME", old_xdg_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TempDataRoot::InitStorage() const { Storage::Init(); }

std::vector<uint8_t> ReadAllBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAllBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

fs::path WaitingBeside(const fs::path& folder) { return fs::path(folder.string() + ".waiting"); }

}  // namespace

void RefuseWritesIn(const fs::path& folder) {
    fs::rename(folder, WaitingBeside(folder));
    WriteAllBytes(folder, {1});
}

void TakeWritesAgainIn(const fs::path& folder) {
    fs::remove(folder);
    fs::rename(WaitingBeside(folder), folder);
}

namespace {

constexpr const char* CHILD_TEST_VARIABLE = "DUSTREACH_CHILD_TEST";

}  // namespace

bool ChildTestRun() { return std::getenv(CHILD_TEST_VARIABLE) != nullptr; }

bool RunChildTestUntil(const std::string& name, const std::function<bool()>& kill_now) {
    // Everything the child needs is made before the fork: between fork and
    // exec only the exec runs.
    const std::string filter = "--gtest_filter=" + name;
    const std::string mark = std::string(CHILD_TEST_VARIABLE) + "=1";
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
    environment.push_back(const_cast<char*>(mark.c_str()));
    environment.push_back(nullptr);
    const char* program = "/proc/self/exe";
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(filter.c_str()), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execve(program, arguments, environment.data());
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int status = 0;
    for (;;) {
        if (waitpid(child, &status, WNOHANG) == child) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " failed in the child";
            return false;
        }
        const bool late = std::chrono::steady_clock::now() > give_up;
        if (late || kill_now()) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            EXPECT_FALSE(late) << name << " did not reach the point to kill it at";
            return true;
        }
        std::this_thread::yield();
    }
}

namespace {

// The parent writes the pause into the data root the child shares; the child
// leaves a mark there once it has stopped.
fs::path PauseFile() { return Storage::USER_DATA / "child_pause"; }
fs::path StoppedMark() { return Storage::USER_DATA / "child_stopped"; }

const char* MomentName(RenameMoment moment) { return moment == RenameMoment::BEFORE ? "before" : "after"; }

struct ChildPause {
    RenamePause where;
    fs::path stopped_mark;
    std::mutex one_rename_at_a_time;
    int renames_done = 0;
};

ChildPause child_pause;

[[noreturn]] void StopForTheKill() {
    std::ofstream{child_pause.stopped_mark};
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The rename hook of a child test. A counted rename holds the lock from just
// before it until just after it.
void CountRename(const fs::path& renamed_to, RenameMoment moment) {
    ChildPause& pause = child_pause;
    if (renamed_to.filename().string().find(pause.where.name_part) == std::string::npos) return;
    const bool stop_here = pause.where.moment == moment;
    if (moment == RenameMoment::BEFORE) {
        pause.one_rename_at_a_time.lock();
        if (stop_here && pause.renames_done == pause.where.index) StopForTheKill();
        return;
    }
    if (stop_here && pause.renames_done == pause.where.index) StopForTheKill();
    ++pause.renames_done;
    pause.one_rename_at_a_time.unlock();
}

}  // namespace

bool RunChildTestUntilPaused(const std::string& name, const RenamePause& pause) {
    std::error_code ec;
    fs::remove(StoppedMark(), ec);
    std::ofstream(PauseFile()) << pause.name_part << ' ' << MomentName(pause.moment) << ' ' << pause.index << '\n';
    const bool killed = RunChildTestUntil(name, [] { return fs::exists(StoppedMark()); });
    const bool stopped = fs::exists(StoppedMark());
    fs::remove(StoppedMark(), ec);
    fs::remove(PauseFile(), ec);
    return killed && stopped;
}

void StopAtPauseOfParent() {
    std::ifstream in(PauseFile());
    std::string moment;
    in >> child_pause.where.name_part >> moment >> child_pause.where.index;
    child_pause.where.moment = moment == MomentName(RenameMoment::BEFORE) ? RenameMoment::BEFORE : RenameMoment::AFTER;
    child_pause.stopped_mark = StoppedMark();
    SetRenameHook(CountRename);
}
