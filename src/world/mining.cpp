// mining.cpp: see mining.h. Main thread only.
#include "mining.h"

#include <cmath>

#include <GLFW/glfw3.h>

#include "astronaut.h"
#include "chunk_manager.h"
#include "coordinates.h"
#include "dropped_item.h"
#include "entity_manager.h"
#include "input.h"
#include "minilight.h"
#include "player.h"
#include "rng.h"
#include "selection_block.h"
#include "sound_system.h"
#include "turret.h"

namespace {

constexpr int MINE_BUTTON = GLFW_MOUSE_BUTTON_LEFT;
constexpr int PLACE_BUTTON = GLFW_MOUSE_BUTTON_RIGHT;
constexpr float BEACON_ASTRONAUT_HEIGHT = 20.0f;
constexpr int HIGHEST_TARGET_FOR_PLACING = WORLD_HEIGHT_LIMIT - 2;  // the cell above stays in the world

// Treats the cell's coordinates as the block's centre and adds half a block to PLAYER_BOX_EXTENTS
// on each axis; the test is inclusive, so a block whose face only touches the box counts. With an
// extent of 0.3, a cell at x = 5 touches a player at x = 5.8.
bool TouchesPlayerBoxAt(glm::vec3 position, glm::ivec3 cell) {
    const glm::vec3 gap = glm::abs(glm::vec3(cell) - position);
    const glm::vec3 reach = PLAYER_BOX_EXTENTS + 0.5f;
    return gap.x <= reach.x && gap.y <= reach.y && gap.z <= reach.z;
}

// The body the next physics step starts from may be up to a step ahead of
// where the player is drawn; a block touches neither, or it would wall the
// player in.
bool TouchesPlayer(const Player& player, glm::ivec3 cell) {
    return TouchesPlayerBoxAt(player.GetBodyPosition(), cell) || TouchesPlayerBoxAt(player.GetDrawnPosition(), cell);
}

// Takes one item from the stack; the slot is emptied at 0.
void SpendOne(ItemStack& stack) {
    // A stack of 1 becomes the empty ItemStack rather than being left at amount 0.
    if (--stack.amount <= 0) stack = ItemStack{};
}

// A beacon calls a friendly astronaut of a random level down from 20 blocks above.
void SummonFriendlyAstronaut(EntityManager& entities, glm::ivec3 beacon) {
    AstronautData data{};
    // The astronaut starts 20 blocks straight above the beacon's cell.
    data.position = glm::vec3(beacon) + glm::vec3(0.0f, BEACON_ASTRONAUT_HEIGHT, 0.0f);
    data.health = 100;
    data.level = RNG().Range(0, 4);
    data.action = Astronaut::NONE;
    data.friendly = true;
    entities.AddEntity(new Astronaut(data));
    SoundSystem::Play(SoundSystem::MEDKIT, false);
}

}  // namespace

ItemID BrokenBlockDrop(BlockID block) {
    switch (block) {
        case BlockID::topsoil: return ItemID::dirt;
        case BlockID::beacon: return ItemID::none;
        default: return BlockIDToItemID(block);
    }
}

// Each frame mining adds MiningSpeed(held) * delta_time; at speed 2 and 0.016 s a frame that is
// 0.032, so progress reaches 1 after about 32 frames. It is reset only when not already 0, and
// layer 0 is never mined.
void UpdateSelection(SelectionBlock& selection, const ChunkManager& chunks, const Player& player, float delta_time) {
    const Camera& camera = player.GetCamera();
    selection.Select(CastSelectionRay(chunks, camera.position, camera.forward));
    const ItemID held = player.GetInventory().GetSelectedItem();
    const bool mining = player.CanAct() && Input::IsMouseButtonHeld(MINE_BUTTON) && !ItemIsPistol(held) &&
                        selection.GetPosition().y > 0;
    if (mining)
        selection.SetMineProgress(selection.GetMineProgress() + MiningSpeed(held) * delta_time);
    else if (selection.GetMineProgress() != 0.0f)
        selection.SetMineProgress(0.0f);
}

bool BreakSelectedBlock(SelectionBlock& selection, ChunkManager& chunks, EntityManager& entities) {
    // The block is read before air is written, because the drop and the minilight check need the
    // old id.
    if (!selection.IsActive() || selection.GetMineProgress() < 1.0f) return false;
    const glm::ivec3 voxel = selection.GetPosition();
    const BlockID block = chunks.GetBlockAt(voxel);
    chunks.HandlePlayerModification(voxel, BlockID::air);
    if (block == BlockID::minilight) entities.DestroyMinilightAt(voxel);
    const ItemID drop = BrokenBlockDrop(block);
    if (drop != ItemID::none) entities.AddEntity(NewThrownStack(glm::vec3(voxel), drop, 1));
    SoundSystem::PlayAt(SoundSystem::BLOCK_BREAK, glm::vec3(voxel), false);
    // Progress goes back to 0 so the next target starts from nothing.
    selection.SetMineProgress(0.0f);
    return true;
}

bool CanPlaceAt(const ChunkManager& chunks, const Player& player, glm::ivec3 cell) {
    // Checks run from cheapest to dearest: the height range, then whether the chunk is loaded
    // (null blocks), the eye's voxel, and last both player boxes.
    if (cell.y < 1 || cell.y >= WORLD_HEIGHT_LIMIT) return false;
    if (chunks.LoadedBlocks(VoxelToChunk(cell)) == nullptr) return false;
    if (cell == GetNearestVoxel(player.GetCamera().position)) return false;
    return !TouchesPlayer(player, cell);
}

bool PlaceHeldItem(const SelectionBlock& selection, ChunkManager& chunks, EntityManager& entities, Player& player,
                   bool creative) {
    // A selection whose progress has reached 1 is breaking this frame, so placing waits.
    if (!selection.IsActive() || selection.GetMineProgress() >= 1.0f || !selection.HasAdjacent()) return false;
    if (!player.CanAct() || !Input::IsMouseButtonPressed(PLACE_BUTTON)) return false;
    if (selection.GetPosition().y > HIGHEST_TARGET_FOR_PLACING) return false;
    const glm::ivec3 cell = selection.GetAdjacentPosition();
    if (!CanPlaceAt(chunks, player, cell)) return false;

    Inventory& inventory = player.GetInventory();
    const ItemID item = inventory.GetSelectedItem();
    if (item == ItemID::none) return false;
    ItemStack& stack = inventory.inventory[0][inventory.selected_hotbar_slot];
    if (stack.amount <= 0) return false;
    // A non-negative level marks a turret item; it is spent and returns before any block
    // conversion.
    if (const int level = Turret::LevelOfItem(item); level >= 0) {
        entities.AddEntity(new Turret(Turret::Placed(cell, level)));  // a turret stands in the cell, no block
        if (!creative) SpendOne(stack);
        return true;
    }
    const BlockID block = ItemIDToBlockID(item);
    // Items that are not blocks, or that map to air, are refused before anything is spent.
    if (!ItemIsBlock(item) || block == BlockID::air) return false;
    if (!creative) SpendOne(stack);
    chunks.HandlePlayerModification(cell, block);
    if (block == BlockID::minilight)
        entities.AddEntity(new Minilight({0, cell, glm::vec3(cell - selection.GetPosition())}));
    if (block == BlockID::beacon) SummonFriendlyAstronaut(entities, cell);
    SoundSystem::PlayAt(SoundSystem::BLOCK_PLACE, glm::vec3(cell), false);
    return true;
}
