// dropped_item.h: DroppedItem, an item stack lying in the world, and
// DroppedItemData, its constructor argument and stored record (32 bytes in
// entity files). The stack falls under the manager's physics, bobs and spins
// at rest, flies to the player when there is room for it, joins the
// inventory on arrival and times out after 120 s. Main thread only.
// Invariant: a stack gives its items to the inventory at most once: it is
// dead from that moment and does nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "entity.h"
#include "entity_mesh.h"
#include "item.h"

class Inventory;

struct DroppedItemData {
    uint64_t id = 0;
    glm::vec3 position{0.0f};
    ItemID item = ItemID::none;
    int32_t amount = 0;
    float lifetime = 0.0f;
};
static_assert(sizeof(DroppedItemData) == 32);
static_assert(offsetof(DroppedItemData, item) == 20 && offsetof(DroppedItemData, amount) == 24);
static_assert(offsetof(DroppedItemData, lifetime) == 28);

class DroppedItem : public Entity {
public:
    explicit DroppedItem(const DroppedItemData& data);
    ~DroppedItem() override;

    void Update(float delta_time) override;
    // Follows the current moon's player (see FollowPlayer).
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    // One physics step of the pull toward a player whose body's eye is at
    // `eye`: a stack older than 0.5 s within 3 blocks, for which `inventory`
    // has room, flies at the eye; within 1 block it joins the inventory.
    void FollowPlayer(glm::vec3 eye, Inventory& inventory);

    ItemID GetItem() const { return item_; }
    int GetAmount() const { return amount_; }
    bool IsMovingTowardPlayer() const { return moving_toward_player_; }
    DroppedItemData GetDroppedItemData() const { return {id_, position_, item_, amount_, lifetime_}; }

private:
    // Flat stacks (sprites and the minilight) show their icon; the rest are
    // small cubes of their block's tiles.
    bool IsFlat() const;
    // Along the ground toward the player, for a sprite to face it; straight
    // +z when the player stands right above the stack or there is none.
    glm::vec3 HorizontalTowardPlayer() const;
    void BuildMesh();

    std::shared_ptr<SharedTexture> atlas_;  // both made at the first draw
    std::unique_ptr<Mesh> mesh_;
    ItemID item_;
    int32_t amount_;
    float lifetime_;
    float bob_time_ = 0.0f;
    float rotate_time_ = 0.0f;
    bool moving_toward_player_ = false;
};

// A new stack at `position` thrown with a small random velocity (x and z
// from -1 to 1, y from 0.5 to 1 blocks per second), for AddEntity.
DroppedItem* NewThrownStack(glm::vec3 position, ItemID item, int amount);

// The cube from -1 to 1 with `block`'s top, side and bottom tiles: 36 unlit
// vertices.
std::vector<float> BlockStackVertices(BlockID block);
// The flat square from (-1, -1) to (1, 1) at z 0, facing +z: 6 vertices.
std::vector<float> FlatStackVertices();
