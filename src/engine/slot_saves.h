// slot_saves.h: SlotSaves, the saving of moon slots in the background. A moon
// that is left hands its writes here as an ordered list of steps, so the
// frame goes on while they reach the disk. Steps are queued and waited for on
// the main thread and run, one after another in the order queued, on one
// saving thread. A step that could not write all it had to is remembered
// until the slot's save is over, and the frame then tells the player.
// Invariant: nothing opens, resets or reads a slot while a step of it is
// pending (callers wait with WaitFor); a slot whose steps are all done is
// wholly on disk, unless its save is among those TakeRefusedSaves returns.
#pragma once

#include <functional>
#include <vector>

class SlotSaves {
public:
    // One part of a slot's save; false when something the player made
    // could not be written.
    using Step = std::function<bool()>;

    // Runs `step` after every step queued before it.
    static void Queue(int slot, Step step);
    // The slots whose saves have ended, since the last call, with a step
    // that returned false; in the order they ended, a slot once a save.
    static std::vector<int> TakeRefusedSaves();
    // True while a step of `slot` is queued or running.
    static bool IsSaving(int slot);
    // Blocks until every step of `slot` has run.
    static void WaitFor(int slot);
    // Blocks until every step of every slot has run.
    static void WaitForAll();

    // Keeps the save of a slot going while its steps are queued one by one,
    // so it cannot end between two of them.
    class Open {
    public:
        explicit Open(int slot);
        ~Open();
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        int slot_;
    };
};
