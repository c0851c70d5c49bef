// stream_driver.h: a headless chunk manager on the workers for streaming and
// edit tests, in a temporary data root, the loop that drives it the way the
// frame does until every job has run, and leaving and entering its slot
// again the way a moon does.
#pragma once

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "chunk_manager.h"
#include "coordinates.h"
#include "entity_manager.h"
#include "slot_saves.h"
#include "storage.h"
#include "test_support.h"

class StreamWorld {
    TempDataRoot root_;  // first in, last out: the chunks write into it
    MoonSettings settings_;
    EntityManager* entities_;

public:
    static constexpr int SLOT = 0;

    // `entities`, when given, follows the chunks and must outlive the world.
    explicit StreamWorld(uint64_t seed = 20261214, EntityManager* entities = nullptr) : entities_(entities) {
        root_.InitStorage();
        settings_.seed = seed;
        Enter();
    }

    // Leaves the slot as a moon does (the workers stop, every chunk is taken
    // for saving and the slot's saver writes them) and returns once every
    // write is on disk. The manager is empty afterwards.
    void Leave() {
        chunks.StopWorkerPool();
        SlotSaves::Queue(SLOT, chunks.TakeChunksForSaving());
        SlotSaves::WaitFor(SLOT);
    }

    // Starts the emptied manager on the slot again, as entering it does.
    void Enter() {
        chunks.Start(SLOT, settings_, entities_, 4);
        if (entities_) entities_->SetChunkManager(&chunks);
    }

    // Runs the frame's dispatch until nothing is queued, running or leaving.
    // Returns false when that takes unreasonably long.
    bool DriveUntilIdle() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            chunks.HandleChunkJobs();
            if (chunks.IsIdle()) return true;
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::filesystem::path ChunkFolder() const { return Storage::MoonFolder(SLOT) / "chunks"; }

    // Chunk coordinates (x, z) of every chunk file in the slot.
    std::set<std::pair<int, int>> StoredChunks() const {
        std::set<std::pair<int, int>> stored;
        for (const auto& entry : std::filesystem::directory_iterator(ChunkFolder())) {
            if (entry.path().extension() != ".chunk") continue;
            const glm::ivec3 c = ChunkIDToCoords(std::stoull(entry.path().stem().string()));
            stored.insert({c.x, c.z});
        }
        return stored;
    }

    ChunkManager chunks;
};
