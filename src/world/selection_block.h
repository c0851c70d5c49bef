// selection_block.h: the block the player is looking at. CastSelectionRay
// walks the voxels along the view ray; SelectionBlock keeps the target, the
// cell in front of it and the mining progress, and draws the enlarged crack
// cube over the target. Main thread only; the overlay's OpenGL objects are
// made at its first draw, so selection and mining run without a display.
// Invariant: the crack stage shown is always CrackStage(mine progress).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "item.h"

class ChunkManager;
class Mesh;

// How far the player reaches along the view ray, in blocks.
constexpr float PLAYER_REACH = 9.0f;

struct SelectionHit {
    bool found = false;
    glm::ivec3 voxel{0};     // the first non-air block along the ray
    glm::ivec3 adjacent{0};  // the voxel the ray crossed just before it
    bool has_adjacent = false;  // false when the ray starts inside the block
};

// Walks the voxels from `origin` along `direction` (unit length) and returns
// the first one whose block is not air, entered less than PLAYER_REACH blocks
// along the ray. A zero component never steps its axis; a direction that is
// not finite finds nothing.
SelectionHit CastSelectionRay(const ChunkManager& chunks, glm::vec3 origin, glm::vec3 direction);

// Mining progress per second with `held` in the hand (1 breaks the block).
float MiningSpeed(ItemID held);
// Crack stage 0..4 shown for a mining progress.
int CrackStage(float progress);

class SelectionBlock {
public:
    SelectionBlock();
    ~SelectionBlock();
    SelectionBlock(const SelectionBlock&) = delete;
    SelectionBlock& operator=(const SelectionBlock&) = delete;

    void SetPosition(const glm::ivec3& position) { position_ = position; }
    glm::ivec3 GetPosition() const { return position_; }
    void SetAdjacentPosition(const glm::ivec3& position) { adjacent_position_ = position; }
    glm::ivec3 GetAdjacentPosition() const { return adjacent_position_; }
    bool HasAdjacent() const { return has_adjacent_; }
    float GetMineProgress() const { return mine_progress_; }
    int GetMineLevel() const { return mine_level_; }
    void SetMineProgress(float progress);
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }

    // Takes this frame's ray result: a new target restarts the mining.
    void Select(const SelectionHit& hit);
    // Draws the crack cube over the target while one is selected.
    void Render(const glm::mat4& view, const glm::mat4& projection);

private:
    std::unique_ptr<Mesh> overlay_;  // made at the first draw
    int overlay_level_ = -1;         // crack stage whose image the overlay holds
    glm::ivec3 position_{0};
    glm::ivec3 adjacent_position_{0};
    bool has_adjacent_ = false;
    float mine_progress_ = 0.0f;
    int mine_level_ = 0;
    bool active_ = false;
};
