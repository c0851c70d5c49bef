// write_refusals.h: WriteRefusals, whether the disk refuses a moon's
// background writes, so the player can be told. The chunk saver and the
// entity file writer report every refusal and every landing from their own
// threads; the moon reads on the main thread how many spells of refusals
// have begun and says so once a spell.
// Invariant: a writer refuses from a refusal until its next landing; a spell
// begins when one starts refusing while no other does, so a disk that keeps
// refusing makes one spell however many writes it refuses (even while the
// other writer's small files still land), and a new spell needs every
// refused writer to have landed a write in between.
#pragma once

#include <atomic>
#include <cstdint>

class WriteRefusals {
public:
    enum Writer : uint8_t { CHUNK_FILES = 1, ENTITY_FILES = 2 };

    void Refused(Writer writer) {
        if (refusing_.fetch_or(writer, std::memory_order_acq_rel) == 0) spells_.fetch_add(1, std::memory_order_acq_rel);
    }
    void Landed(Writer writer) { refusing_.fetch_and(static_cast<uint8_t>(~writer), std::memory_order_acq_rel); }
    uint64_t SpellsBegun() const { return spells_.load(std::memory_order_acquire); }

private:
    std::atomic<uint8_t> refusing_{0};  // the writers refused since their last landing
    std::atomic<uint64_t> spells_{0};
};
