// stream_driver.h: a headless chunk manager on the workers for streaming and
// edit tests, in a temporary data root, and the loop that drives it the way
// the frame does until every job has run.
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
#include "storage.h"
#include "test_support.h"

class StreamWorld {
    TempDataRoot root_;  // first in, last out: the chunks write into it

public:
    // `entities`, when given, follows the chunks and must outlive the world.
    explicit StreamWorld(uint64_t seed = 20261214, EntityManager* entities = nullptr) {
        root_.InitStorage();
        MoonSettings settings;
        settings.seed = seed;
        chunks.Start(0, settings, entities, 4);
        if (entities) entities->SetChunkManager(&chunks);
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

    std::filesystem::path ChunkFolder() const { return Storage::MoonFolder(0) / "chunks"; }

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
