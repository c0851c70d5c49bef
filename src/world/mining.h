// mining.h: what the player's hands do to the blocks each frame: the
// selection ray feeding the mining progress, breaking a fully mined block
// with its drop, and placing the held item against the face in front of the
// target. Main thread only. Nothing here touches OpenGL, so it runs on a
// chunk manager without a display. Invariants: nothing is mined, broken or
// placed unless the player can act; a placement that would write nothing
// spends nothing and creates nothing.
#pragma once

#include <glm/glm.hpp>

#include "block.h"
#include "item.h"

class ChunkManager;
class EntityManager;
class Player;
class SelectionBlock;

// The item a broken block leaves (none when it leaves nothing): topsoil
// gives dirt, a beacon nothing, every other block itself. Craters follow it.
ItemID BrokenBlockDrop(BlockID block);

// Casts the ray from the player's eye and raises the mining progress while
// the left button is held (not with a slug pistol, not in layer 0); it
// falls back to 0 otherwise.
void UpdateSelection(SelectionBlock& selection, const ChunkManager& chunks, const Player& player, float delta_time);

// Breaks the selected block once its progress has reached 1: air is
// written, the drop thrown (BrokenBlockDrop), a minilight's plate removed,
// BLOCK_BREAK played. Returns whether it broke.
bool BreakSelectedBlock(SelectionBlock& selection, ChunkManager& chunks, EntityManager& entities);

// Whether a block may go into `cell`: a loaded, editable voxel that is
// neither the eye's voxel nor touching the player's box.
bool CanPlaceAt(const ChunkManager& chunks, const Player& player, glm::ivec3 cell);

// On a right click, puts the held item against the selected face: a block
// (a minilight with its plate, a beacon with a friendly astronaut above), or
// a turret standing in the cell.
// Outside creative mode one item is spent. Returns whether anything was placed.
bool PlaceHeldItem(const SelectionBlock& selection, ChunkManager& chunks, EntityManager& entities, Player& player,
                   bool creative);
