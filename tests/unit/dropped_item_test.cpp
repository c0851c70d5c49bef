// Dropped items: when they fly to the player and are picked up, that a full
// inventory leaves them lying, their lifetime, slugs, and the flight through
// real physics on a hand-built patch.
#include <gtest/gtest.h>

#include "creature_world.h"
#include "dropped_item.h"
#include "entity_world.h"
#include "inventory.h"
#include "minilight.h"
#include "mining.h"

namespace {

constexpr glm::vec3 SPOT{10.0f, GROUND_TOP + 0.625f, 10.0f};

DroppedItem MakeStack(float lifetime, ItemID item = ItemID::rock, int amount = 3) {
    return DroppedItem({0, SPOT, item, amount, lifetime});
}

int CountOf(const Inventory& inventory, ItemID item) {
    int count = 0;
    for (const auto& row : inventory.inventory)
        for (const ItemStack& stack : row)
            if (stack.item == item) count += stack.amount;
    return count;
}

TEST(DroppedItemPull, AgeAndDistanceDecideTheFlightAndThePickup) {
    struct Case {
        const char* name;
        float lifetime;
        glm::vec3 camera_offset;
        bool flies, picked_up;
    };
    const Case cases[] = {
        {"too fresh", 0.4f, {0.0f, 0.5f, 0.0f}, false, false},
        {"exactly half a second", 0.5f, {0.0f, 0.5f, 0.0f}, false, false},
        {"under the eye", 0.6f, {0.0f, 0.5f, 0.0f}, true, true},
        {"just within reach", 0.6f, {0.0f, 0.0f, 0.99f}, true, true},
        {"drawn, not yet taken", 0.6f, {2.9f, 0.0f, 0.0f}, true, false},
        {"out of reach", 5.0f, {3.01f, 0.0f, 0.0f}, false, false},
    };
    for (const Case& c : cases) {
        DroppedItem stack = MakeStack(c.lifetime);
        stack.SetGrounded(true);
        Inventory inventory;
        const glm::vec3 camera = SPOT + c.camera_offset;
        stack.FollowPlayer(camera, inventory);
        EXPECT_EQ(stack.IsMovingTowardPlayer(), c.flies) << c.name;
        EXPECT_EQ(stack.IsDead(), c.picked_up) << c.name;
        EXPECT_EQ(CountOf(inventory, ItemID::rock), c.picked_up ? 3 : 0) << c.name;
        if (c.flies) {
            const glm::vec3 aim = camera - glm::vec3(0.0f, 0.3f, 0.0f) - SPOT;
            EXPECT_NEAR(glm::length(stack.GetVelocity()), 5.0f, 1e-4f) << c.name;
            EXPECT_GT(glm::dot(stack.GetVelocity(), aim), 0.0f) << c.name;
        } else {
            EXPECT_EQ(stack.GetVelocity(), glm::vec3(0.0f)) << c.name;
        }
    }
}

TEST(DroppedItemPull, AStackIsAddedOnceHoweverManyStepsFollow) {
    DroppedItem stack = MakeStack(1.0f, ItemID::gold, 4);
    Inventory inventory;
    for (int step = 0; step < 5; ++step) stack.FollowPlayer(SPOT, inventory);
    EXPECT_EQ(CountOf(inventory, ItemID::gold), 4);
}

TEST(DroppedItemPull, AFullInventoryLeavesTheStackLyingUntilItTimesOut) {
    Inventory inventory;
    for (auto& row : inventory.inventory)
        for (ItemStack& slot : row) slot = {ItemID::camera, 1};
    DroppedItem stack = MakeStack(1.0f);
    stack.SetGrounded(true);
    stack.SetVelocity({1.0f, 0.0f, 1.0f});
    stack.FollowPlayer(SPOT, inventory);
    EXPECT_FALSE(stack.IsMovingTowardPlayer());
    EXPECT_FALSE(stack.IsDead());
    EXPECT_EQ(stack.GetVelocity(), glm::vec3(0.0f)) << "a resting stack does not slide";
    stack.Update(119.0f);  // 120 s in the world
    EXPECT_FALSE(stack.IsDead()) << "120 s is not more than 120";
    stack.Update(0.01f);
    EXPECT_TRUE(stack.IsDead());
}

TEST(DroppedItemPull, AnySlugDestroysAStack) {
    DroppedItem stack = MakeStack(0.0f);
    stack.Damage(1);
    EXPECT_TRUE(stack.IsDead());
}

// A real flight: the stack lies 2.5 blocks from the player's eye on the
// ground, flies up to it under gravity and joins the inventory.
using DroppedItemFlight = EntityWorld;

TEST_F(DroppedItemFlight, AStackFliesToThePlayerAndJoinsTheInventory) {
    DroppedItem* stack = Add(new DroppedItem({0, SPOT, ItemID::titanium, 2, 0.0f}));
    Steps(30);
    ASSERT_TRUE(stack->IsGrounded());
    stack->Update(1.0f);
    Inventory inventory;
    const glm::vec3 camera = SPOT + glm::vec3(2.0f, 1.5f, 0.0f);
    int steps = 0;
    for (; steps < 60 && !stack->IsDead(); ++steps) {
        stack->FollowPlayer(camera, inventory);
        Steps(1);
    }
    EXPECT_TRUE(stack->IsDead());
    EXPECT_LT(steps, 30);
    EXPECT_EQ(CountOf(inventory, ItemID::titanium), 2);
    entities_.SelfUpdate();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
}

}  // namespace

namespace {

TEST(DroppedItemThrow, AThrownStackStartsFreshWithASmallHop) {
    DroppedItem* thrown = NewThrownStack({1, 70, 1}, ItemID::rock, 2);
    const glm::vec3 v = thrown->GetVelocity();
    EXPECT_TRUE(v.x >= -1.0f && v.x < 1.0f && v.y >= 0.5f && v.y < 1.0f && v.z >= -1.0f && v.z < 1.0f);
    EXPECT_EQ(thrown->GetDroppedItemData().lifetime, 0.0f);
    delete thrown;
}

using CraterDrops = EntityWorld;

// A crater drops what mining would: no beacon, dirt for topsoil, and the
// plates of the minilights it blasts go with their blocks.
TEST_F(CraterDrops, ACraterDropsWhatMiningWould) {
    const glm::ivec3 center(20, GROUND_TOP, 20);
    SetBlock(center, BlockID::beacon);
    SetBlock(center + glm::ivec3(1, 0, 0), BlockID::topsoil);
    SetBlock(center + glm::ivec3(0, 1, 0), BlockID::minilight);
    SetBlock({40, GROUND_TOP + 1, 40}, BlockID::minilight);
    Add(new Minilight({0, center + glm::ivec3(0, 1, 0), {0, 1, 0}}));
    Minilight* untouched = Add(new Minilight({0, {40, GROUND_TOP + 1, 40}, {0, 1, 0}}));

    const std::vector<CraterDrop> drops = manager_.HandleBrownMobExplosion(center);
    ASSERT_FALSE(drops.empty());
    entities_.TakeCrater(drops);
    entities_.SelfUpdate();

    int expected_total = 0;
    for (const CraterDrop& drop : drops)
        if (BrokenBlockDrop(drop.block) != ItemID::none) expected_total += drop.count;
    int total = 0;
    int minilights = 0;
    const size_t registered = entities_.GetEntityTotal();
    for (uint64_t id = 1; id <= entities_.GetEntityCount(); ++id) {
        Entity* entity = entities_.GetEntityByID(id);
        if (!entity) continue;
        if (entity->GetType() == EntityType::MINILIGHT) {
            ++minilights;
            continue;
        }
        const auto* stack = static_cast<DroppedItem*>(entity);
        EXPECT_NE(stack->GetItem(), ItemID::beacon);
        EXPECT_NE(stack->GetItem(), ItemID::topsoil);
        EXPECT_NE(stack->GetItem(), ItemID::none);
        total += stack->GetAmount();
    }
    EXPECT_EQ(total, expected_total);
    EXPECT_EQ(minilights, 1) << "only the plate whose block still stands";
    EXPECT_EQ(entities_.GetEntityByID(untouched->GetID()), untouched);
    EXPECT_GT(registered, 1u);
}

}  // namespace

namespace {

// The physics step reaches the current moon's player: a stack at its feet
// joins the player's own inventory.
TEST(DroppedItemMoon, AStackBesideTheMoonsPlayerJoinsItsInventory) {
    CreatureWorld world(false, {3.0f, 70.0f, 3.0f});
    world.player().Update(0.0f);
    const glm::vec3 eye = world.player().GetCamera().position;
    const int before = CountOf(world.player().GetInventory(), ItemID::quartz_ore);  // the starting kit's
    DroppedItem* stack = world.Add(new DroppedItem({0, eye - glm::vec3(0.0f, 0.8f, 0.0f), ItemID::quartz_ore, 5, 1.0f}));
    double accumulator = FIXED_DELTA_TIME;
    world.entities().RunPhysics(accumulator);
    EXPECT_TRUE(stack->IsDead());
    EXPECT_EQ(CountOf(world.player().GetInventory(), ItemID::quartz_ore), before + 5);
}

}  // namespace
