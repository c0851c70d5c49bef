// player_rig.h: the player of a moon (no display) standing on a flat rock
// floor of nine chunks made by hand, driven the way the frame drives it: the
// real Input state filled by window events, then the moon's order of
// housekeeping, physics steps and the frame update. Input is a set of
// statics, so the rig releases every key and button it knows on both ends.
#pragma once

#include <GLFW/glfw3.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "chunk_manager.h"
#include "constants.h"
#include "coordinates.h"
#include "entity_manager.h"
#include "input.h"
#include "moon.h"
#include "player.h"
#include "test_support.h"

class PlayerRig {
    TempDataRoot root_;  // first in, last out

public:
    static constexpr int FLOOR_TOP = 60;  // the highest rock layer
    static constexpr float STANDING_Y = FLOOR_TOP + 0.5f + PLAYER_BOX_EXTENTS.y;

    explicit PlayerRig(BlockID floor = BlockID::rock, bool creative = false)
        : moon_(MakeMoon(root_, creative)),
          chunks(moon_->GetChunkManager()),
          entities(moon_->GetEntityManager()),
          player(moon_->GetPlayer()) {
        for (int cx = -1; cx <= 1; ++cx)
            for (int cz = -1; cz <= 1; ++cz) MakeFloorChunk(cx, cz, floor);
        player->PlaceAt({16.0f, STANDING_Y, 16.0f});
        entities.SelfUpdate();
        ReleaseEverything();
        Frames(10);  // settle on the floor
    }
    ~PlayerRig() { ReleaseEverything(); }
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    static void ReleaseEverything() {
        for (int key : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D, GLFW_KEY_SPACE, GLFW_KEY_Q})
            Input::KeyInputCallback(nullptr, key, 0, GLFW_RELEASE, 0);
        for (int button : {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT})
            Input::MouseButtonCallback(nullptr, button, GLFW_RELEASE, 0);
        Input::BeginFrame();
    }

    // Events arrive with the next frame, as from the window's event poll.
    void Press(int key) { events_.push_back({true, key, GLFW_PRESS}); }
    void Release(int key) { events_.push_back({true, key, GLFW_RELEASE}); }
    void PressButton(int button) { events_.push_back({false, button, GLFW_PRESS}); }
    void ReleaseButton(int button) { events_.push_back({false, button, GLFW_RELEASE}); }

    void Frame(float dt = FIXED_DELTA_TIME) {
        Input::BeginFrame();
        for (const Event& e : events_) {
            if (e.is_key)
                Input::KeyInputCallback(nullptr, e.code, 0, e.action, 0);
            else
                Input::MouseButtonCallback(nullptr, e.code, e.action, 0);
        }
        events_.clear();
        player->UpdateCamera();
        accumulator_ += dt;
        if (accumulator_ >= static_cast<double>(FIXED_DELTA_TIME)) entities.SelfUpdate();
        entities.RunPhysics(accumulator_);
        entities.Update(dt);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Puts a block by hand (no rebuild jobs).
    void SetBlock(glm::ivec3 voxel, BlockID block) {
        Chunk* chunk = chunks.GetChunk(VoxelToChunk(voxel));
        ASSERT_NE(chunk, nullptr);
        const glm::ivec3 local = GlobalToLocalVoxel(voxel);
        chunk->GetBlocks()[GetChunkIndex(local.x, local.y, local.z)] = block;
    }

    // Hotbar slot 0 holds `stack` and is selected.
    void Hold(ItemStack stack) {
        Inventory& inventory = player->GetInventory();
        inventory.inventory[0][0] = stack;
        inventory.selected_hotbar_slot = 0;
    }

    // The live entities of one kind, those still queued registered first.
    template <typename T>
    std::vector<T*> Spawned(EntityType type) {
        entities.SelfUpdate();
        std::vector<T*> found;
        for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
            Entity* e = entities.GetEntityByID(id);
            if (e != nullptr && e->GetType() == type && !e->IsDead()) found.push_back(static_cast<T*>(e));
        }
        return found;
    }

private:
    static std::unique_ptr<Moon> MakeMoon(TempDataRoot& root, bool creative) {
        root.InitStorage();
        MoonSettings settings;
        settings.is_creative = creative;
        settings.wildlife_level = 0.0f;
        return std::make_unique<Moon>(0, settings);
    }

    std::unique_ptr<Moon> moon_;

public:
    ChunkManager& chunks;
    EntityManager& entities;
    Player* player;  // owned by the moon's entities

private:
    struct Event {
        bool is_key;
        int code;
        int action;
    };

    void MakeFloorChunk(int cx, int cz, BlockID floor) {
        Chunk* chunk = chunks.CreateChunk({cx, 0, cz}, false);
        BlockID* blocks = chunk->GetBlocks();
        for (int x = 0; x < CHUNK_SIZE; ++x)
            for (int z = 0; z < CHUNK_SIZE; ++z)
                for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y)
                    blocks[GetChunkIndex(x, y, z)] = y < FLOOR_TOP ? BlockID::rock : y == FLOOR_TOP ? floor : BlockID::air;
        chunk->SetState(ChunkState::INTERNAL_DONE);
    }

    std::vector<Event> events_;
    double accumulator_ = 0.0;
};
