// slot_saves.h: SlotSaves, the saving of moon slots in the background. A moon
// that is left hands its writes here as an ordered list of steps, so the
// frame goes on while they reach the disk. Steps are queued and waited for on
// the main thread and run, one after another in the order queued, on one
// saving thread. Invariant: nothing opens, resets or reads a slot while a
// step of it is pending (callers wait with WaitFor); a slot whose steps are
// all done is wholly on disk.
#pragma once

#include <functional>

class SlotSaves {
public:
    using Step = std::function<void()>;

    // Runs `step` after every step queued before it.
    static void Queue(int slot, Step step);
    // True while a step of `slot` is queued or running.
    static bool IsSaving(int slot);
    // Blocks until every step of `slot` has run.
    static void WaitFor(int slot);
    // Blocks until every step of every slot has run.
    static void WaitForAll();
};
