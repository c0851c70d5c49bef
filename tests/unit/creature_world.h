// creature_world.h: a headless moon for creature tests, in a temporary data
// root: the player registered at a chosen place, creatures handed in and
// registered the way the entity manager's housekeeping does it.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "moon.h"
#include "test_support.h"

class CreatureWorld {
    TempDataRoot root_;  // first in, last out: the moon saves into it

public:
    explicit CreatureWorld(bool creative = false, glm::vec3 player_position = {0.0f, 70.0f, 0.0f}) {
        root_.InitStorage();
        MoonSettings settings;
        settings.is_creative = creative;
        settings.wildlife_level = 0.0f;  // nothing but what the test brings
        moon = std::make_unique<Moon>(0, settings);
        player().PlaceAt(player_position);
        Register();
    }

    Player& player() { return *moon->GetPlayer(); }

    // Loads the terrain of a patch around a chunk, the way the frame drives
    // it, and waits until every chunk job has run.
    void LoadGround(glm::ivec3 center_chunk, int render_distance) {
        ChunkManager& chunks = moon->GetChunkManager();
        chunks.CreateInitialPatchAround(center_chunk, render_distance);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!chunks.IsIdle() && std::chrono::steady_clock::now() < give_up) {
            chunks.HandleChunkJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(chunks.IsIdle());
    }
    EntityManager& entities() { return moon->GetEntityManager(); }

    // Hands the entity to the manager and registers it at once.
    template <typename T>
    T* Add(T* entity) {
        entities().AddEntity(entity);
        Register();
        return entity;
    }
    void Register() { entities().SelfUpdate(); }

    std::unique_ptr<Moon> moon;
};
