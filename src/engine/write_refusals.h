// write_refusals.h: WriteRefusals, whether something the player made waits
// for a disk that refuses it, so the player can be told. The chunk saver (an
// edited chunk's file it keeps) and the entity file writer (a batch that
// could not land) say from their own threads when they start and stop
// holding such work; the moon reads on the main thread how many spells have
// begun and says so once a spell.
// Invariant: a spell lasts while any writer holds refused work and ends once
// all of it has landed, so a file the disk keeps refusing makes one spell
// however many other writes land meanwhile; a refused write of something
// that comes back the same anyway is no part of a spell.
#pragma once

#include <atomic>
#include <cstdint>

class WriteRefusals {
public:
    enum Writer : uint8_t { CHUNK_FILES = 1, ENTITY_FILES = 2 };

    // `writer` holds refused work (true) or has landed all of it (false).
    void SetWaiting(Writer writer, bool waiting) {
        if (!waiting) {
            waiting_.fetch_and(static_cast<uint8_t>(~writer), std::memory_order_acq_rel);
        } else if (waiting_.fetch_or(writer, std::memory_order_acq_rel) == 0) {
            spells_.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    uint64_t SpellsBegun() const { return spells_.load(std::memory_order_acquire); }

private:
    std::atomic<uint8_t> waiting_{0};  // the writers holding refused work
    std::atomic<uint64_t> spells_{0};
};
