// The blue mob: its chase reach per level, the theft of one hotbar stack, the
// teleport's height and range onto loaded ground, the message only for a real
// theft, and the stolen stack dropped once at death.
#include <memory>

#include <gtest/gtest.h>

#include "blue_mob.h"
#include "coordinates.h"
#include "creature_world.h"
#include "dropped_item.h"

namespace {

// Builds a value-initialised record with the given position, level and stolen stack and a health
// of 30. Fields such as id and yaw stay zero unless a test sets them.
BlueMobData ThiefRecord(glm::vec3 position, int level = 0, ItemStack stolen = {}) {
    BlueMobData data{};
    data.position = position;
    data.stolen_item = stolen;
    data.health = 30;
    data.level = level;
    return data;
}

// Slot n of hotbar row 0 gets n + 1 rocks, so a stack's size identifies its slot. Slot 3, for
// example, holds 4 rocks.
void FillHotbar(Player& player) {
    for (int slot = 0; slot < INVENTORY_COLUMNS; ++slot)
        player.GetInventory().inventory[0][slot] = ItemStack{ItemID::rock, slot + 1};
}

}  // namespace

TEST(BlueMob, AWalkBecomesAChaseWithinTheReachOfItsLevel) {
    struct Case {
        int level;
        float distance;
        bool creative;
        bool carrying;
        BlueMob::BlueMobAction action;
    };
    // At level 0 the mob chases below 25 blocks and walks at exactly 25; at level 2 the edge is
    // 49. Creative mode, or loot already carried, keeps it walking even at 3 blocks.
    const Case cases[] = {
        {0, 24.9f, false, false, BlueMob::CHASE}, {0, 25.0f, false, false, BlueMob::WALK},
        {2, 48.9f, false, false, BlueMob::CHASE}, {2, 49.0f, false, false, BlueMob::WALK},
        {0, 3.0f, true, false, BlueMob::WALK},    {0, 3.0f, false, true, BlueMob::WALK},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps the player and mobs from carrying over between cases.
        CreatureWorld world(c.creative);
        const ItemStack stolen = c.carrying ? ItemStack{ItemID::gold, 2} : ItemStack{};
        BlueMob* mob = world.Add(new BlueMob(ThiefRecord({0.0f, 70.0f, c.distance}, c.level, stolen)));
        DrawScript draws{0.0, 0.0};  // the walk row, 5 s
        mob->Update(0.01f);
        EXPECT_EQ(mob->GetAction(), c.action) << "level " << c.level << " at " << c.distance;
        // The next action comes at 5 s whether the roll became a chase or stayed a walk.
        EXPECT_FLOAT_EQ(mob->GetNextActionTime(), 5.0f);
    }
}

TEST(BlueMob, TheftEmptiesOneSlotAndTeleportsOntoLoadedGround) {
    CreatureWorld world(false, {8.0f, 90.0f, 8.0f});
    world.LoadGround({0, 0, 0}, 2);
    FillHotbar(world.player());
    BlueMob* mob = world.Add(new BlueMob(ThiefRecord({8.5f, 90.0f, 8.0f})));
    // Only a hit by the player's id starts the chase that the next FixedUpdate turns into a theft.
    mob->NotifyOfAttacker(world.player().GetID());
    ASSERT_EQ(mob->GetAction(), BlueMob::CHASE);

    DrawScript draws{0.35, 0.0, 0.0};  // slot 3; along +X, 48 blocks
    mob->FixedUpdate();
    // Draw 0.35 picks slot 3, which holds 4 rocks. The whole stack is taken, and only that slot
    // empties.
    EXPECT_EQ(mob->GetStolenItem(), (ItemStack{ItemID::rock, 4}));
    for (int slot = 0; slot < INVENTORY_COLUMNS; ++slot) {
        const ItemStack expected = slot == 3 ? ItemStack{} : ItemStack{ItemID::rock, slot + 1};
        EXPECT_EQ(world.player().GetInventory().inventory[0][slot], expected) << slot;
    }
    EXPECT_EQ(mob->GetAction(), BlueMob::NONE);
    // The landing keeps z and moves 48 along +X from 8.5 to 56.5 and 40 up from 90 to 130.
    EXPECT_EQ(mob->GetDrawnPosition(), glm::vec3(56.5f, 130.0f, 8.0f)) << "48 away, 40 up";
    // Setting the previous body position equal to the drawn one keeps interpolation from drawing a
    // slide between the two spots.
    EXPECT_EQ(mob->GetPrevBodyPosition(), mob->GetDrawnPosition()) << "no sliding through the air";
    EXPECT_EQ(world.moon->PopPendingMessage(), "An item was stolen!");
}

TEST(BlueMob, ATeleportNeverLeavesTheLoadedChunks) {
    CreatureWorld world(false, {8.0f, 90.0f, 8.0f});
    world.LoadGround({0, 0, 0}, 2);  // loaded up to about 96 blocks out
    // From the patch's edge most directions lead out of it; whatever is
    // drawn, the thief comes down over ground that is loaded.
    for (glm::vec3 start : {glm::vec3(80.0f, 90.0f, 80.0f), glm::vec3(-90.0f, 90.0f, 5.0f)}) {
        for (int trial = 0; trial < 20; ++trial) {
            world.player().PlaceAt(start + glm::vec3(0.3f, 0.0f, 0.0f));
            BlueMob* mob = world.Add(new BlueMob(ThiefRecord(start)));
            mob->NotifyOfAttacker(world.player().GetID());
            mob->FixedUpdate();
            // The landing point is rounded to a voxel and then to its chunk. A non-null
            // LoadedBlocks shows that chunk is loaded.
            const glm::ivec3 chunk = VoxelToChunk(GetNearestVoxel(mob->GetDrawnPosition()));
            EXPECT_NE(world.moon->GetChunkManager().LoadedBlocks(chunk), nullptr) << trial;
            // Whatever direction is drawn, the height is the start's 90 plus 40.
            EXPECT_FLOAT_EQ(mob->GetDrawnPosition().y, 130.0f);
            mob->SetIsDead(true);
        }
    }
}

TEST(BlueMob, AnEmptySlotIsNoTheftAndPostsNoMessage) {
    CreatureWorld world;
    // Draw 0.0 picks slot 0, which is emptied here, so the theft takes nothing.
    world.player().GetInventory().inventory[0][0] = ItemStack{};
    BlueMob* mob = world.Add(new BlueMob(ThiefRecord({0.0f, 70.0f, 0.5f})));
    mob->NotifyOfAttacker(world.player().GetID());
    DrawScript draws{0.0};
    mob->FixedUpdate();
    EXPECT_TRUE(mob->GetStolenItem().IsEmpty());
    // With no ground loaded, the mob goes straight up 40, from 70 to 110, keeping x and z.
    EXPECT_EQ(mob->GetDrawnPosition(), glm::vec3(0.0f, 110.0f, 0.5f)) << "nothing loaded: straight up";
    // An empty string from PopPendingMessage means no message was posted.
    EXPECT_EQ(world.moon->PopPendingMessage(), "");
}

TEST(BlueMob, OnlyThePlayersHitStartsAChaseAndOnlyWithoutLoot) {
    CreatureWorld world(true);
    BlueMob* empty = world.Add(new BlueMob(ThiefRecord({5.0f, 70.0f, 0.0f})));
    // 12345 is not the player's id, so the hit starts nothing.
    empty->NotifyOfAttacker(12345);
    EXPECT_EQ(empty->GetAction(), BlueMob::NONE);
    empty->NotifyOfAttacker(world.player().GetID());
    EXPECT_EQ(empty->GetAction(), BlueMob::CHASE) << "even in creative mode";

    // A mob that already carries loot ignores even the player's hit.
    BlueMob* carrying = world.Add(new BlueMob(ThiefRecord({5.0f, 70.0f, 0.0f}, 0, {ItemID::gold, 1})));
    carrying->NotifyOfAttacker(world.player().GetID());
    EXPECT_EQ(carrying->GetAction(), BlueMob::NONE);
}

TEST(BlueMob, TheChaseRunsAtThePlayerAndFacesThem) {
    // The player sits at offset (3, -4) from the mob, length 5, so the unit direction is (0.6,
    // -0.8). The velocity (2.4, -3.2) is that direction at speed 4.
    CreatureWorld world(false, {3.0f, 70.0f, -4.0f});
    BlueMob* mob = world.Add(new BlueMob(ThiefRecord({0.0f, 70.0f, 0.0f})));
    mob->NotifyOfAttacker(world.player().GetID());
    mob->FixedUpdate();
    EXPECT_NEAR(mob->GetVelocity().x, 2.4f, 1e-5f);
    EXPECT_NEAR(mob->GetVelocity().z, -3.2f, 1e-5f);
    // The heading from the yaw matches the unit direction to the player, so the mob faces them.
    const glm::vec3 facing = HeadingForward(mob->GetYaw());
    EXPECT_NEAR(facing.x, 0.6f, 1e-5f);
    EXPECT_NEAR(facing.z, -0.8f, 1e-5f);
}

TEST(BlueMob, ADeadThiefDropsItsLootOnceAndNeverStealsAgain) {
    CreatureWorld world;
    FillHotbar(world.player());
    BlueMob* mob = world.Add(new BlueMob(ThiefRecord({0.0f, 70.0f, 0.3f}, 1, {ItemID::gold, 3})));
    // 100 damage is more than the record's 30 health, so the mob dies at once.
    mob->Damage(100);
    ASSERT_TRUE(mob->IsDead());
    mob->NotifyOfAttacker(world.player().GetID());
    EXPECT_EQ(mob->GetAction(), BlueMob::NONE);
    // Five rounds of Update and FixedUpdate give repeated chances to drop or steal; exactly one
    // drop must come of them.
    for (int step = 0; step < 5; ++step) {
        mob->Update(0.1f);
        mob->FixedUpdate();
    }
    EXPECT_TRUE(mob->GetStolenItem().IsEmpty());
    // The dropped stack is only queued here; Register adds it to the entity list scanned below.
    EXPECT_EQ(world.entities().GetQueuedTotal(), 1u) << "one stack thrown out";
    world.Register();
    int gold_stacks = 0;
    // Non-item entities fail the dynamic_cast and are skipped. A match must be the record's gold
    // stack of 3.
    for (uint64_t id = 0; id < world.entities().GetEntityCount() + 1; ++id) {
        auto* item = dynamic_cast<DroppedItem*>(world.entities().GetEntityByID(id));
        if (item && item->GetItem() == ItemID::gold && item->GetAmount() == 3) ++gold_stacks;
    }
    EXPECT_EQ(gold_stacks, 1);
    // Slot 0 still holds its single rock, so the dead mob stole nothing.
    EXPECT_EQ(world.player().GetInventory().inventory[0][0], (ItemStack{ItemID::rock, 1})) << "nothing stolen";
    // After these steps the death has rolled the body to 45.
    EXPECT_NEAR(mob->GetRoll(), 45.0f, 1e-3f);
}

TEST(BlueMob, RecordRoundTrip) {
    BlueMobData data = ThiefRecord({1.0f, 2.0f, 3.0f}, 3, {ItemID::magnet, 7});
    data.id = 17;
    data.yaw = -12.5f;
    // Reads a record back through a temporary BlueMob built from it.
    const BlueMobData back = BlueMob(data).GetBlueMobData();
    EXPECT_EQ(back.id, 17u);
    EXPECT_EQ(back.position, data.position);
    EXPECT_EQ(back.stolen_item, data.stolen_item);
    EXPECT_EQ(back.yaw, -12.5f);
    EXPECT_EQ(back.health, 30);
    EXPECT_EQ(back.level, 3);
    // These offsets fix BlueMobData's byte layout. Reordering or retyping its fields moves them
    // and fails the test.
    EXPECT_EQ(offsetof(BlueMobData, stolen_item), 20u);
    EXPECT_EQ(offsetof(BlueMobData, yaw), 28u);
}

TEST(BlueMob, LootStillOwedWhenStoredComesOutOnce) {
    CreatureWorld world;
    BlueMob* mob = world.Add(new BlueMob(ThiefRecord({0.0f, 70.0f, 9.0f}, 0, {ItemID::gold, 5})));
    // While the mob is alive, TakePendingDrop returns null.
    EXPECT_EQ(mob->TakePendingDrop(), nullptr) << "alive: it keeps what it stole";
    mob->Damage(100);
    // After death the drop comes back as an owned DroppedItem, which the unique_ptr frees at the
    // end of the test.
    std::unique_ptr<DroppedItem> loot(mob->TakePendingDrop());
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->GetItem(), ItemID::gold);
    EXPECT_EQ(loot->GetAmount(), 5);
    // Taking the drop clears stolen_item, so a record stored afterwards cannot yield the stack a
    // second time.
    EXPECT_EQ(mob->GetBlueMobData().stolen_item, ItemStack{}) << "the stored record no longer carries it";
    mob->FixedUpdate();
    // Once the drop has been taken, FixedUpdate queues nothing more.
    EXPECT_EQ(world.entities().GetQueuedTotal(), 0u);
}
