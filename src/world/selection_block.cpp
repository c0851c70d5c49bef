// selection_block.cpp: see selection_block.h. Main thread only.
#include "selection_block.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "box_faces.h"
#include "chunk_manager.h"
#include "coordinates.h"
#include "entity_mesh.h"
#include "storage.h"

namespace {

// The overlay's faces sit just outside the block's own faces.
constexpr float OVERLAY_HALF_SIZE = 0.505f;  // a hair larger than the block
// Each 0.2 of progress moves one crack stage up, and stage 4 is reached from 0.8 onward.
constexpr float PROGRESS_PER_STAGE = 0.2f;
constexpr int LAST_CRACK_STAGE = 4;
// More voxels than a ray can enter within reach (at most reach + 1 per axis).
constexpr int MAX_RAY_STEPS = 3 * (static_cast<int>(PLAYER_REACH) + 2);

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The axis whose next boundary the ray meets first. Ties go to z, then to y;
// at a tie of x and y a farther z boundary is not taken, so the walk never
// leaves the ray.
int NextAxis(glm::vec3 t_max) {
    // Example: t_max (1, 1, 1) ties everywhere and goes to z. (1, 1, 2) goes to x, since z is
    // farther.
    if (t_max.x < t_max.y) return t_max.x < t_max.z ? 0 : 2;
    if (t_max.x > t_max.y) return t_max.y < t_max.z ? 1 : 2;
    return t_max.z <= t_max.x ? 2 : 0;
}

}  // namespace

SelectionHit CastSelectionRay(const ChunkManager& chunks, glm::vec3 origin, glm::vec3 direction) {
    SelectionHit hit;
    if (!IsFinite(origin) || !IsFinite(direction)) return hit;
    constexpr float INF = std::numeric_limits<float>::infinity();
    // Voxels are centred on integers, so their boundaries lie at ±0.5, as the next-boundary
    // formula uses.
    glm::ivec3 voxel = GetNearestVoxel(origin);
    glm::ivec3 step{0};
    glm::vec3 t_max{INF};
    glm::vec3 t_delta{INF};
    for (int axis = 0; axis < 3; ++axis) {
        step[axis] = direction[axis] > 0.0f ? 1 : -1;
        // A zero component leaves t_max infinite, so NextAxis picks it only when every axis is
        // infinite. The distance check then ends the walk.
        if (direction[axis] == 0.0f) continue;  // never crosses a boundary on this axis
        const float inv_dir = 1.0f / direction[axis];
        const float next_boundary = static_cast<float>(voxel[axis]) + 0.5f * static_cast<float>(step[axis]);
        // Example: origin x 0.2 in voxel 0 with direction +1 gives boundary 0.5 and t_max 0.3.
        t_max[axis] = (next_boundary - origin[axis]) * inv_dir;
        // This is the ray length needed to cross one whole voxel on this axis.
        t_delta[axis] = std::fabs(inv_dir);
    }
    glm::ivec3 last_voxel{0};
    for (int i = 0; i < MAX_RAY_STEPS; ++i) {
        // Leaving the world vertically finds nothing.
        if (voxel.y < 0 || voxel.y >= WORLD_HEIGHT_LIMIT) return hit;
        if (chunks.GetBlockAt(voxel) != BlockID::air) {
            hit.found = true;
            hit.voxel = voxel;
            hit.adjacent = last_voxel;
            // At i == 0 the origin voxel itself is solid, so no cell lies in front of it.
            hit.has_adjacent = i > 0;
            return hit;
        }
        const int axis = NextAxis(t_max);
        const float distance = t_max[axis];
        last_voxel = voxel;
        voxel[axis] += step[axis];
        t_max[axis] += t_delta[axis];
        // The check follows the step, so a voxel entered at or beyond reach is never tested. A NaN
        // distance also ends the walk.
        if (!(distance < PLAYER_REACH)) return hit;
    }
    return hit;
}

float MiningSpeed(ItemID held) {
    switch (held) {
        case ItemID::drill_t1: return 0.7f;
        case ItemID::drill_t2: return 1.0f;
        case ItemID::drill_t3: return 1.5f;
        // Any other item mines at the slow rate: 1 / 0.08 = 12.5 s per block.
        default: return 0.08f;
    }
}

int CrackStage(float progress) {
    const float stage = progress / PROGRESS_PER_STAGE;
    // Zero, negative or NaN progress shows no crack.
    if (!(stage > 0.0f)) return 0;
    // For example, 0.5 → 2.5 → stage 2, and 0.95 → 4.75 → capped at 4.
    return stage >= static_cast<float>(LAST_CRACK_STAGE) ? LAST_CRACK_STAGE : static_cast<int>(stage);
}

SelectionBlock::SelectionBlock() = default;
SelectionBlock::~SelectionBlock() = default;

void SelectionBlock::SetMineProgress(float progress) {
    mine_progress_ = progress;
    mine_level_ = CrackStage(progress);
}

void SelectionBlock::Select(const SelectionHit& hit) {
    active_ = hit.found;
    if (!hit.found) return;
    // Progress restarts only when the target changes. A miss keeps position_, so looking away and
    // back at the same block keeps the progress.
    if (hit.voxel != position_) SetMineProgress(0.0f);
    position_ = hit.voxel;
    adjacent_position_ = hit.adjacent;
    has_adjacent_ = hit.has_adjacent;
}

void SelectionBlock::Render(const glm::mat4& view, const glm::mat4& projection) {
    if (!active_) return;
    // The mesh is made at the first draw, so GL work happens only once rendering does.
    if (!overlay_) overlay_ = MakeUnlitMesh(TexturedCube(OVERLAY_HALF_SIZE));
    // The image is reloaded only when the stage changes. overlay_level_ starts at −1, so the first
    // draw always loads one.
    if (overlay_level_ != mine_level_) {
        overlay_->SetTexture(Storage::IMAGES / ("selection_" + std::to_string(mine_level_) + ".png"), GL_NEAREST);
        overlay_level_ = mine_level_;
    }
    RenderUnlit(*overlay_, glm::translate(glm::mat4(1.0f), glm::vec3(position_)), view, projection);
}
