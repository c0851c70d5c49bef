// The registry's searches and removals: the nearest mob, stacks taken by
// creatures while the update walks the registry, minilights removed with
// their block, the records of the small entities, and the drawing of only
// what the view may show.
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "dropped_item.h"
#include "entity_world.h"
#include "minilight.h"
#include "player.h"
#include "slug.h"

namespace {

// Takes one stack of gold within reach during its update, as an astronaut does.
class GoldTaker : public Prop {
public:
    // Holds the manager by reference, so the manager must outlive the taker for as long as Update
    // can run.
    GoldTaker(EntityManager& manager, glm::vec3 position) : Prop(position), manager_(manager) {}
    // Counts every call, whether or not a stack is found, so the test can tell that an entity
    // removed mid-walk does not skip or repeat anyone's update.
    void Update(float) override {
        ++updates;
        // Searches around its own position with radius 2; its stack sits 0.5 away and the next
        // taker's stack 9.5 away, so each taker can reach only its own.
        if (manager_.DestroyItemNear(ItemID::gold, position_, 2.0f)) ++taken;
    }
    int taken = 0;

private:
    EntityManager& manager_;
};

// The record's id is 0 and its lifetime 0; the tests read a real id back only after SelfUpdate.
DroppedItem* Stack(glm::vec3 position, ItemID item = ItemID::gold, int amount = 1) {
    return new DroppedItem({0, position, item, amount, 0.0f});
}

TEST(EntityRegistry, StacksTakenDuringTheUpdateWalkAreTakenOnce) {
    EntityManager manager;
    std::vector<GoldTaker*> takers;
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 spot(10.0f * i, 70.0f, 0.0f);
        takers.push_back(new GoldTaker(manager, spot));
        manager.AddEntity(takers.back());
        // Places the stack 0.5 blocks along x from its taker, well inside the radius of 2.
        manager.AddEntity(Stack(spot + glm::vec3(0.5f, 0.0f, 0.0f)));
    }
    // The rock lies at x = 5, halfway between takers 0 and 1, 5 blocks from each: outside their
    // radius even if it were gold.
    manager.AddEntity(Stack({5.0f, 70.0f, 0.0f}, ItemID::rock));  // not gold: stays
    // Entities added since the last SelfUpdate are only taken into the registry here, so the total
    // is 40 takers + 40 stacks + 1 rock = 81.
    manager.SelfUpdate();
    ASSERT_EQ(manager.GetEntityTotal(), 81u);
    manager.Update(0.1f);
    for (const GoldTaker* taker : takers) {
        EXPECT_EQ(taker->updates, 1) << "every entity updated once, whatever was removed";
        EXPECT_EQ(taker->taken, 1);
    }
    // 81 minus the 40 gold stacks leaves the 40 takers and the rock.
    EXPECT_EQ(manager.GetEntityTotal(), 41u);
    // A second walk finds no gold left, so no taker's count rises past 1.
    manager.Update(0.1f);
    for (const GoldTaker* taker : takers) EXPECT_EQ(taker->taken, 1) << "a stack is never found twice";
}

TEST(EntityRegistry, OnlyLiveStacksOfTheItemWithinTheRadiusAreTaken) {
    EntityManager manager;
    DroppedItem* picked_up = Stack({0, 70, 0});
    DroppedItem* far = Stack({3, 70, 0});
    manager.AddEntity(picked_up);
    manager.AddEntity(far);
    manager.SelfUpdate();
    // The id is read before the destroy because the stack may not outlive its removal.
    const uint64_t far_id = far->GetID();
    picked_up->SetIsDead(true);  // already in the player's inventory
    EXPECT_FALSE(manager.DestroyItemNear(ItemID::gold, {0, 70, 0}, 2.0f));
    // The live stack is exactly 3 away, so a radius of 3 rejects it and 3.001 takes it.
    EXPECT_FALSE(manager.DestroyItemNear(ItemID::gold, {0, 70, 0}, 3.0f)) << "the radius is strict";
    EXPECT_TRUE(manager.DestroyItemNear(ItemID::gold, {0, 70, 0}, 3.001f));
    // A successful take removes the stack from id lookup at once, without another SelfUpdate.
    EXPECT_EQ(manager.GetEntityByID(far_id), nullptr);
}

TEST(EntityRegistry, MinilightsLeaveWithTheirBlockOnly) {
    EntityManager manager;
    Minilight* kept = new Minilight({0, {4, 70, 4}, {0, 1, 0}});
    Minilight* broken = new Minilight({0, {4, 71, 4}, {0, 1, 0}});
    manager.AddEntity(kept);
    manager.AddEntity(broken);
    manager.SelfUpdate();
    const uint64_t broken_id = broken->GetID();
    // The match is on the exact voxel: (4, 72, 4) holds no minilight, so nothing is removed.
    manager.DestroyMinilightAt({4, 72, 4});
    EXPECT_EQ(manager.GetEntityTotal(), 2u);
    manager.DestroyMinilightAt({4, 71, 4});
    EXPECT_EQ(manager.GetEntityByID(broken_id), nullptr);
    EXPECT_EQ(manager.GetEntityByID(kept->GetID()), kept);
    // One whole unit of physics time is offered; a minilight's position must come through it
    // unchanged.
    double accumulator = 1.0;
    manager.RunPhysics(accumulator);
    EXPECT_EQ(kept->GetDrawnPosition(), glm::vec3(4, 70, 4)) << "physics never moves a minilight";
}

TEST(EntityRegistry, NearestMobTable) {
    EntityManager manager;
    Prop* asker = new Prop({0, 70, 0}, glm::vec3(0.4f), EntityType::ASTRONAUT);
    Prop* giraffe = new Prop({6, 70, 0}, glm::vec3(0.4f), EntityType::GIRAFFE);
    Prop* dead_mob = new Prop({4, 70, 0}, glm::vec3(0.4f), EntityType::BROWN_MOB);
    Prop* turret = new Prop({1, 70, 0}, glm::vec3(0.4f), EntityType::TURRET);
    Player* player = new Player();
    player->SetDrawnPosition({0.5f, 70, 0});
    for (Entity* e : std::vector<Entity*>{asker, giraffe, dead_mob, turret, player, Stack({0.2f, 70, 0})})
        manager.AddEntity(e);
    manager.SelfUpdate();
    // The mob is marked dead with zero health and is still expected as the answer, so the search
    // does not skip the dead.
    dead_mob->SetIsDead(true);
    dead_mob->SetHealth(0);
    struct Case {
        float max_distance;
        Entity* expected;
    };
    // 10 finds the brown mob at 4 ahead of the giraffe at 6. 4.0 gives null, so the limit is
    // strict and the turret, player and stack, all within 4, are not counted as mobs. 4.001 finds
    // the brown mob again, and 0.5 finds nothing.
    const Case cases[] = {{10.0f, dead_mob}, {4.0f, nullptr}, {4.001f, dead_mob}, {0.5f, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(manager.GetNearestMob(asker->GetID(), c.max_distance), c.expected) << c.max_distance;
    // From the giraffe at x = 6 the brown mob is 2 away, nearer than anything else the search
    // counts.
    EXPECT_EQ(manager.GetNearestMob(giraffe->GetID(), 100.0f), dead_mob);
    EXPECT_EQ(manager.GetNearestMob(12345, 100.0f), nullptr) << "an unknown asker";
}

// Counts its draws instead of drawing.
class DrawnProp : public Prop {
public:
    using Prop::Prop;
    // Overrides the draw so the test can count how often the manager decided to draw the prop.
    void Render(const glm::mat4&, const glm::mat4&) override { ++draws; }
    int draws = 0;
};

TEST(EntityRegistry, OnlyEntitiesThatMayBeSeenAreDrawn) {
    // The eye at (0, 70, 0) looks down -z with a right-angled view reaching
    // 100 blocks: at depth d it spans d to either side. A small entity
    // draws within a block of its position.
    const glm::vec3 eye(0.0f, 70.0f, 0.0f);
    // Looks from the eye toward -z with +y up.
    const glm::mat4 view = glm::lookAt(eye, eye + glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    // A 90-degree field with aspect 1 makes the half-width at depth d equal to d; the near plane
    // is at 0.1 and the far plane at 100.
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    const struct {
        const char* where;
        glm::vec3 offset;
        bool drawn;
    } cases[] = {
        {"ahead", {0, 0, -10}, true},
        {"behind", {0, 0, 10}, false},
        {"far off to the left", {-30, 0, -10}, false},
        {"far above", {0, 30, -10}, false},
        {"past the far plane", {0, 0, -150}, false},
        {"just outside the right side, reaching in", {10.8f, 0, -10}, true},
        {"just behind the eye, reaching past it", {0, 0, 0.8f}, true},
        {"just past the far plane, reaching back", {0, 0, -100.8f}, true},
    };
    EntityManager manager;
    std::vector<DrawnProp*> props;
    for (const auto& c : cases) {
        // Props are pushed in case order, so props[i] matches cases[i].
        props.push_back(new DrawnProp(eye + c.offset));
        manager.AddEntity(props.back());
    }
    manager.SelfUpdate();
    manager.RenderEntities(view, projection);
    // At depth 10 the right edge is at x = 10, so the prop at 10.8 lies 0.8 outside yet is drawn
    // because of its one-block reach.
    for (size_t i = 0; i < props.size(); ++i) EXPECT_EQ(props[i]->draws, cases[i].drawn ? 1 : 0) << cases[i].where;
}

TEST(EntityRecords, SmallEntitiesComeBackFromTheirRecords) {
    const DroppedItemData stack{41, {1.5f, 66.625f, -3.0f}, ItemID::titanium, 7, 33.5f};
    DroppedItem item(stack);
    const DroppedItemData back = item.GetDroppedItemData();
    EXPECT_EQ(back.id, 41u);
    EXPECT_EQ(back.position, stack.position);
    EXPECT_EQ(back.item, ItemID::titanium);
    EXPECT_EQ(back.amount, 7);
    EXPECT_FLOAT_EQ(back.lifetime, 33.5f);
    // A stack can be damaged, and its death animation counts as done from the start; a minilight
    // below is the opposite on both.
    EXPECT_TRUE(item.CanBeDamaged());
    EXPECT_TRUE(item.IsDeathAnimationDone());
    // The stack's box reaches 0.125 from its centre on every axis.
    EXPECT_EQ(item.GetAABB().extents, glm::vec3(0.125f));

    const MinilightData plate{9, {-4, 80, 100}, {0, 0, -1}};
    Minilight light(plate);
    const MinilightData light_back = light.GetMinilightData();
    EXPECT_EQ(light_back.id, 9u);
    EXPECT_EQ(light_back.voxel, plate.voxel);
    EXPECT_EQ(light_back.normal, plate.normal);
    // A minilight is drawn at its voxel's integer coordinates.
    EXPECT_EQ(light.GetDrawnPosition(), glm::vec3(-4, 80, 100));
    EXPECT_FALSE(light.CanBeDamaged());
    EXPECT_FALSE(light.IsDeathAnimationDone());
}

// The plate's back lies on the supporting face and its front 1/32 out.
TEST(EntityMinilight, PlatesSitOnTheirFace) {
    struct Case {
        glm::vec3 normal;
        int axis;
    };
    // Each normal is paired with the axis it points along: 0 for x, 1 for y, 2 for z.
    const Case cases[] = {{{0, 1, 0}, 1}, {{0, -1, 0}, 1}, {{1, 0, 0}, 0}, {{-1, 0, 0}, 0}, {{0, 0, 1}, 2}, {{0, 0, -1}, 2}};
    const glm::ivec3 voxel(5, 70, -9);
    for (const Case& c : cases) {
        const std::vector<float> v = MinilightPlateVertices(voxel, c.normal);
        // 30 vertices of UNLIT_VERTEX_FLOATS floats each; the loop reads the first three floats of
        // each vertex as its position.
        ASSERT_EQ(v.size(), 30u * UNLIT_VERTEX_FLOATS);
        // For normal (0, -1, 0) and voxel y = 70, face = 70 + 0.5 = 70.5, and out = (y - 70.5) *
        // -1, so a plate hanging down spans y from 70.5 down to 70.46875.
        const float face = static_cast<float>(voxel[c.axis]) - 0.5f * c.normal[c.axis];
        float nearest = 1e9f, farthest = -1e9f;
        glm::vec3 low(1e9f), high(-1e9f);
        for (size_t i = 0; i < v.size(); i += UNLIT_VERTEX_FLOATS) {
            const glm::vec3 p(v[i], v[i + 1], v[i + 2]);
            const float out = (p[c.axis] - face) * c.normal[c.axis];
            nearest = std::min(nearest, out);
            farthest = std::max(farthest, out);
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        // These are the corners of the first triangle, taken at float offsets 0, 5 and 10.
        const glm::vec3 a(v[0], v[1], v[2]), b(v[5], v[6], v[7]), d(v[10], v[11], v[12]);
        // The first triangle's winding gives a cross product along the normal.
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), c.normal), 0.0f) << "the front turns away from the block";
        EXPECT_NEAR(nearest, 0.0f, 1e-5f) << c.axis;
        EXPECT_NEAR(farthest, 1.0f / 32.0f, 1e-5f) << c.axis;
        for (int a = 0; a < 3; ++a) {
            if (a == c.axis) continue;
            // Across the other two axes the plate is 1/3 wide and centred on the voxel's centre.
            EXPECT_NEAR(high[a] - low[a], 1.0f / 3.0f, 1e-5f);
            EXPECT_NEAR((high[a] + low[a]) / 2.0f, static_cast<float>(voxel[a]), 1e-5f);
        }
    }
}

}  // namespace

namespace {

// Records read from damaged entity files: values that would make a stack of
// nothing, an endless clock or a healing slug are mended or dropped.
TEST(EntityRecords, DamagedRecordsAreMendedOrDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct StackCase {
        ItemID item;
        int amount;
        float lifetime;
        bool dead;
        float mended_lifetime;
    };
    // An unknown item (200), no item, or an amount of zero or below kills the stack. A NaN or
    // negative lifetime is reset to 0 and the stack stays alive.
    const StackCase stacks[] = {
        {ItemID::rock, 3, 10.0f, false, 10.0f},          {static_cast<ItemID>(200), 3, 10.0f, true, 10.0f},
        {ItemID::none, 3, 10.0f, true, 10.0f},           {ItemID::rock, 0, 10.0f, true, 10.0f},
        {ItemID::rock, -4, 10.0f, true, 10.0f},          {ItemID::rock, 3, nan, false, 0.0f},
        {ItemID::rock, 3, -5.0f, false, 0.0f},
    };
    for (const StackCase& c : stacks) {
        DroppedItem stack({1, {0, 70, 0}, c.item, c.amount, c.lifetime});
        EXPECT_EQ(stack.IsDead(), c.dead) << static_cast<int>(c.item) << " x" << c.amount;
        // Exact equality holds because a mended lifetime is stored as 0 or kept as given.
        EXPECT_EQ(stack.GetDroppedItemData().lifetime, c.mended_lifetime);
    }

    SlugData garbage;
    garbage.time_flying = nan;
    garbage.time_stuck = std::numeric_limits<float>::infinity();
    garbage.damage = -1000;
    // Building the slug mends the record: a NaN flying time and an infinite stuck time both become
    // 0, and negative damage becomes 0.
    const SlugData mended = Slug(garbage).GetSlugData();
    EXPECT_EQ(mended.time_flying, 0.0f);
    EXPECT_EQ(mended.time_stuck, 0.0f);
    EXPECT_EQ(mended.damage, 0);
}

}  // namespace
