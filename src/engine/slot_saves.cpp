// slot_saves.cpp: see slot_saves.h. The saving thread starts with the first
// step and stops at program exit, after running whatever is still queued.
#include "slot_saves.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace {

class SavingThread {
public:
    // Runs at program exit, when the static in Saver is destroyed; Loop returns only once steps_
    // is empty, so the join waits for every queued step to run.
    ~SavingThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_cv_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void Queue(int slot, SlotSaves::Step step) {
        {
            std::lock_guard lock(mutex_);
            // The thread is started under the mutex on the first queued step, so two callers can
            // never both start one.
            if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
            ++pending_[slot];
            steps_.emplace_back(slot, std::move(step));
        }
        work_cv_.notify_one();
    }

    // Holds the slot's count above zero without a step, so IsSaving stays true and WaitFor keeps
    // blocking until the matching Close.
    void Open(int slot) {
        std::lock_guard lock(mutex_);
        ++pending_[slot];
    }

    void Close(int slot) {
        {
            std::lock_guard lock(mutex_);
            // The save ends here when every step already ran before the hold was dropped.
            if (--pending_[slot] == 0) EndSave(slot);
        }
        done_cv_.notify_all();
    }

    std::vector<int> TakeRefusedSaves() {
        std::lock_guard lock(mutex_);
        // Hands back the list and leaves an empty one, so each ended refused save is returned
        // once.
        return std::exchange(refused_saves_, {});
    }

    bool IsSaving(int slot) {
        std::lock_guard lock(mutex_);
        return pending_.contains(slot);
    }

    void WaitFor(int slot) {
        std::unique_lock lock(mutex_);
        done_cv_.wait(lock, [&] { return !pending_.contains(slot); });
    }

    void WaitForAll() {
        std::unique_lock lock(mutex_);
        done_cv_.wait(lock, [&] { return pending_.empty(); });
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_cv_.wait(lock, [&] { return stop_ || !steps_.empty(); });
            // The queue can only be empty here once stop_ is set, so steps queued before the stop
            // still run.
            if (steps_.empty()) return;
            auto [slot, step] = std::move(steps_.front());
            steps_.pop_front();
            // The step runs without the lock, so the main thread can queue, query and take refused
            // saves meanwhile.
            lock.unlock();
            const bool written = step();
            step = nullptr;  // whatever the step held goes before the slot counts as saved
            lock.lock();
            // Example: slot 2 queues three steps and the second returns false; 2 enters
            // refusing_slots_, and when the third ends the count reaches 0 and EndSave moves 2
            // into refused_saves_.
            if (!written) refusing_slots_.insert(slot);
            if (--pending_[slot] == 0) EndSave(slot);
            done_cv_.notify_all();
        }
    }

    void EndSave(int slot) {
        pending_.erase(slot);
        if (refusing_slots_.erase(slot) > 0) refused_saves_.push_back(slot);
    }

    std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable done_cv_;
    std::deque<std::pair<int, SlotSaves::Step>> steps_;
    std::map<int, int> pending_;  // slot -> steps queued or running, and saves held open
    std::set<int> refusing_slots_;  // slots being saved of which a step returned false
    std::vector<int> refused_saves_;  // ended saves of those slots, not yet taken
    bool stop_ = false;
    std::thread thread_;
};

SavingThread& Saver() {
    static SavingThread saver;
    return saver;
}

}  // namespace

void SlotSaves::Queue(int slot, Step step) { Saver().Queue(slot, std::move(step)); }
std::vector<int> SlotSaves::TakeRefusedSaves() { return Saver().TakeRefusedSaves(); }
bool SlotSaves::IsSaving(int slot) { return Saver().IsSaving(slot); }
void SlotSaves::WaitFor(int slot) { Saver().WaitFor(slot); }
void SlotSaves::WaitForAll() { Saver().WaitForAll(); }

// An Open object adds to the slot's count for its whole lifetime, so the save cannot end while it
// exists.
SlotSaves::Open::Open(int slot) : slot_(slot) { Saver().Open(slot); }
SlotSaves::Open::~Open() { Saver().Close(slot_); }
