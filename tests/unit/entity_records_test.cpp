// Entity records: the table of every stored kind's tag, size and field
// offsets, and the checked reader (unknown tags, short tails, bad values,
// values brought into the game's range) with the writer's zero padding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "dropped_item.h"
#include "entity_file_writer.h"
#include "entity_files.h"
#include "entity_manager.h"
#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "giraffe.h"
#include "green_mob.h"
#include "minilight.h"
#include "slug.h"
#include "turret.h"
#include "storage.h"
#include "stream_driver.h"
#include "entity_files_support.h"

namespace fs = std::filesystem;
using namespace entity_files_support;

namespace {

// ---- the record table ------------------------------------------------------

struct LayoutCase {
    // The stored kind, whose value is the tag byte written before each record.
    EntityType type;
    // The record's length in bytes, not counting the tag.
    uint8_t size;
    std::vector<std::pair<const char*, uint8_t>> fields;  // name, offset
};

// The expected layout of each stored kind. For example, the slug has an 8-byte id at 0, two
// 12-byte vectors at 8 and 20, and then its source id at 32.
const LayoutCase LAYOUTS[] = {
    {EntityType::SLUG, 56, {{"id", 0}, {"initial_position", 8}, {"initial_velocity", 20}, {"source_id", 32},
                            {"time_flying", 40}, {"time_stuck", 44}, {"damage", 48}, {"is_flying", 52}}},
    {EntityType::MINILIGHT, 32, {{"id", 0}, {"voxel", 8}, {"normal", 20}}},
    {EntityType::DROPPED_ITEM, 32, {{"id", 0}, {"position", 8}, {"item", 20}, {"amount", 24}, {"lifetime", 28}}},
    {EntityType::GREEN_MOB, 32, {{"id", 0}, {"position", 8}, {"yaw", 20}, {"health", 24}}},
    {EntityType::BROWN_MOB, 48, {{"id", 0}, {"position", 8}, {"yaw", 20}, {"health", 24}, {"target_entity_id", 32},
                                 {"action", 40}}},
    {EntityType::BLUE_MOB, 40, {{"id", 0}, {"position", 8}, {"stolen_item.item", 20}, {"stolen_item.amount", 24},
                                {"yaw", 28}, {"health", 32}, {"level", 36}}},
    {EntityType::GIRAFFE, 32, {{"id", 0}, {"position", 8}, {"yaw", 20}, {"health", 24}}},
    {EntityType::ASTRONAUT, 72, {{"id", 0}, {"position", 8}, {"velocity", 20}, {"move_velocity", 32},
                                 {"target_entity_id", 48}, {"yaw", 56}, {"health", 60}, {"level", 64},
                                 {"action", 68}, {"friendly", 69}}},
    {EntityType::TURRET, 48, {{"id", 0}, {"position", 8}, {"yaw", 20}, {"health", 24}, {"level", 28},
                              {"target_entity_id", 32}, {"action", 40}}},
};

TEST(EntityRecordTable, EveryKindHasItsTagSizeAndFieldOffsets) {
    // Tags outside 1 to 9 have no layout. The reader relies on this to treat them as unknown.
    EXPECT_EQ(RecordLayoutOf(0), nullptr) << "the player is never stored";
    EXPECT_EQ(RecordLayoutOf(10), nullptr);
    EXPECT_EQ(RecordLayoutOf(255), nullptr);
    for (const LayoutCase& c : LAYOUTS) {
        const RecordLayout* layout = RecordLayoutOf(static_cast<uint8_t>(c.type));
        ASSERT_NE(layout, nullptr);
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(layout->type, c.type);
        EXPECT_EQ(layout->size, c.size);
        ASSERT_EQ(layout->fields.size(), c.fields.size());
        // end tracks where the previous field stopped, taken as offset plus FieldWidth. For
        // example, the 8-byte id at 0 gives end 8, which the next field at offset 8 must not
        // undercut. The last field must also fit within the size.
        int end = 0;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_STREQ(layout->fields[i].name, c.fields[i].first);
            EXPECT_EQ(layout->fields[i].offset, c.fields[i].second);
            EXPECT_GE(layout->fields[i].offset, end) << "fields in order, never overlapping";
            end = layout->fields[i].offset + FieldWidth(layout->fields[i].kind);
        }
        EXPECT_LE(end, c.size);
    }
}

// This ties the table to the C++ record structs through sizeof and offsetof. A change in a
// struct's member order, types or padding fails here, even if the table is unchanged.
TEST(EntityRecordTable, RecordStructsMatchTheTable) {
    struct Case {
        EntityType type;
        size_t size;
        std::vector<size_t> offsets;
    };
    const Case cases[] = {
        {EntityType::GREEN_MOB, sizeof(GreenMobData),
         {offsetof(GreenMobData, id), offsetof(GreenMobData, position), offsetof(GreenMobData, yaw),
          offsetof(GreenMobData, health)}},
        {EntityType::BROWN_MOB, sizeof(BrownMobData),
         {offsetof(BrownMobData, id), offsetof(BrownMobData, position), offsetof(BrownMobData, yaw),
          offsetof(BrownMobData, health), offsetof(BrownMobData, target_entity_id), offsetof(BrownMobData, action)}},
        {EntityType::GIRAFFE, sizeof(GiraffeData),
         {offsetof(GiraffeData, id), offsetof(GiraffeData, position), offsetof(GiraffeData, yaw),
          offsetof(GiraffeData, health)}},
        {EntityType::SLUG, sizeof(SlugData),
         {offsetof(SlugData, id), offsetof(SlugData, initial_position), offsetof(SlugData, initial_velocity),
          offsetof(SlugData, source_id), offsetof(SlugData, time_flying), offsetof(SlugData, time_stuck),
          offsetof(SlugData, damage), offsetof(SlugData, is_flying)}},
        {EntityType::MINILIGHT, sizeof(MinilightData),
         {offsetof(MinilightData, id), offsetof(MinilightData, voxel), offsetof(MinilightData, normal)}},
        {EntityType::DROPPED_ITEM, sizeof(DroppedItemData),
         {offsetof(DroppedItemData, id), offsetof(DroppedItemData, position), offsetof(DroppedItemData, item),
          offsetof(DroppedItemData, amount), offsetof(DroppedItemData, lifetime)}},
        {EntityType::BLUE_MOB, sizeof(BlueMobData),
         {offsetof(BlueMobData, id), offsetof(BlueMobData, position), offsetof(BlueMobData, stolen_item),
          offsetof(BlueMobData, stolen_item) + offsetof(ItemStack, amount), offsetof(BlueMobData, yaw),
          offsetof(BlueMobData, health), offsetof(BlueMobData, level)}},
        {EntityType::ASTRONAUT, sizeof(AstronautData),
         {offsetof(AstronautData, id), offsetof(AstronautData, position), offsetof(AstronautData, velocity),
          offsetof(AstronautData, move_velocity), offsetof(AstronautData, target_entity_id),
          offsetof(AstronautData, yaw), offsetof(AstronautData, health), offsetof(AstronautData, level),
          offsetof(AstronautData, action), offsetof(AstronautData, friendly)}},
        {EntityType::TURRET, sizeof(TurretData),
         {offsetof(TurretData, id), offsetof(TurretData, position), offsetof(TurretData, yaw),
          offsetof(TurretData, health), offsetof(TurretData, level), offsetof(TurretData, target_entity_id),
          offsetof(TurretData, action)}},
    };
    for (const Case& c : cases) {
        const RecordLayout* layout = RecordLayoutOf(static_cast<uint8_t>(c.type));
        EXPECT_EQ(c.size, layout->size) << static_cast<int>(c.type);
        ASSERT_EQ(c.offsets.size(), layout->fields.size());
        for (size_t i = 0; i < c.offsets.size(); ++i) EXPECT_EQ(c.offsets[i], layout->fields[i].offset);
    }
}


// Raw record images of the table's kinds, for the checks the reader makes.
std::vector<uint8_t> RawRecord(EntityType type, const std::function<void(uint8_t*)>& fill) {
    // An image is one tag byte followed by the record's size in zero bytes. fill gets a pointer
    // just past the tag, so it writes with the table's record offsets. Fields it leaves alone stay
    // zero.
    const RecordLayout* layout = RecordLayoutOf(static_cast<uint8_t>(type));
    std::vector<uint8_t> bytes(1 + layout->size, 0);
    bytes[0] = static_cast<uint8_t>(type);
    fill(bytes.data() + 1);
    return bytes;
}

// The three floats of a vector are written at consecutive 4-byte offsets.
void PutVec(uint8_t* at, size_t offset, glm::vec3 v) {
    Put(at, offset, v.x);
    Put(at, offset + 4, v.y);
    Put(at, offset + 8, v.z);
}

// A valid record of a kind with a distinct value in every field and 0xEE in
// every padding byte.
std::vector<uint8_t> SampleRecord(const RecordLayout& layout) {
    // Padding is filled with 0xEE instead of zero, so the round trip can show that the writer
    // clears it. Each id and float is varied by its offset, so two fields of the same kind differ.
    // The action is set to the layout's last action, the top of its range.
    std::vector<uint8_t> bytes(1 + layout.size, 0xEE);
    bytes[0] = static_cast<uint8_t>(layout.type);
    uint8_t* r = bytes.data() + 1;
    for (const RecordField& field : layout.fields) {
        const size_t at = field.offset;
        switch (field.kind) {
            case FieldKind::ID: Put<uint64_t>(r, at, 0x0102030405060708ull + at); break;
            case FieldKind::POSITION: PutVec(r, at, {12.5f, 70.25f, -33.75f}); break;
            case FieldKind::VECTOR: PutVec(r, at, {1.5f, -2.0f, 3.0f}); break;
            case FieldKind::VOXEL:
                Put(r, at, 5);
                Put(r, at + 4, 77);
                Put(r, at + 8, -9);
                break;
            case FieldKind::FLOAT: Put(r, at, 42.5f + static_cast<float>(at)); break;
            case FieldKind::HEALTH: Put(r, at, 37); break;
            case FieldKind::DAMAGE: Put(r, at, 28); break;
            case FieldKind::LEVEL: Put(r, at, 2); break;
            case FieldKind::AMOUNT: Put(r, at, 3); break;
            case FieldKind::STACK_AMOUNT: Put(r, at, 1); break;
            // The item values 51 and 86 are ones the reader accepts in the checks below.
            case FieldKind::ITEM: r[at] = 51; break;
            case FieldKind::STACK_ITEM: r[at] = 86; break;
            case FieldKind::ACTION: r[at] = layout.last_action; break;
            case FieldKind::BOOL: r[at] = 1; break;
        }
    }
    return bytes;
}

// For each of tags 1 to 9, a sample is parsed and rewritten straight from its record bytes, then
// rebuilt as an entity and written again. Both outputs must equal the sample with every unnamed
// byte zeroed.
TEST(EntityFileCodec, EveryKindRoundTripsThroughItsClassWithZeroPadding) {
    int kinds_built = 0;
    for (uint8_t tag = 1; tag <= 9; ++tag) {
        const RecordLayout& layout = *RecordLayoutOf(tag);
        SCOPED_TRACE(static_cast<int>(tag));
        const std::vector<uint8_t> sample = SampleRecord(layout);
        const EntityFileReading reading = ParseEntityFile(sample);
        ASSERT_EQ(reading.records.size(), 1u);
        std::vector<uint8_t> expected = sample;  // what the writer must produce: padding zeroed
        std::vector<bool> named(expected.size(), false);
        named[0] = true;
        // This marks the tag byte and each field's full width. Every byte left unmarked is padding
        // and must come out as zero.
        for (const RecordField& field : layout.fields)
            for (int i = 0; i < FieldWidth(field.kind); ++i) named[1 + field.offset + i] = true;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!named[i]) expected[i] = 0;
        std::vector<uint8_t> rewritten;
        AppendEntityRecord(rewritten, layout.type, reading.records[0].bytes.data());
        EXPECT_EQ(rewritten, expected);

        Entity* entity = BuildEntity(reading.records[0]);
        // kinds_built must reach 9 at the end, so this skip cannot hide a kind that fails to
        // build.
        if (!entity) continue;  // a kind this game does not make yet
        ++kinds_built;
        EXPECT_EQ(entity->GetType(), layout.type);
        std::vector<uint8_t> stored;
        ASSERT_TRUE(AppendEntity(stored, *entity));
        EXPECT_EQ(stored, expected) << "the class keeps every stored field";
        delete entity;
    }
    EXPECT_EQ(kinds_built, 9);
}

TEST(EntityFileCodec, ReaderChecksEveryKindsValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each helper builds one raw record that sets only the fields under test and leaves the rest
    // zero. The offsets follow the table, so the green mob's position is at 8, yaw at 20 and
    // health at 24.
    const auto mob = [](glm::vec3 position, float yaw, int health, uint64_t id = 5) {
        return RawRecord(EntityType::GREEN_MOB, [=](uint8_t* r) {
            Put<uint64_t>(r, 0, id);
            PutVec(r, 8, position);
            Put(r, 20, yaw);
            Put(r, 24, health);
        });
    };
    const auto item = [](uint8_t kind, int amount, float lifetime) {
        return RawRecord(EntityType::DROPPED_ITEM, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            r[20] = kind;
            Put(r, 24, amount);
            Put(r, 28, lifetime);
        });
    };
    const auto turret = [](int level, uint8_t action, int health) {
        return RawRecord(EntityType::TURRET, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            Put(r, 24, health);
            Put(r, 28, level);
            r[40] = action;
        });
    };
    const auto slug = [](int damage, glm::vec3 velocity, float y = 70, uint64_t source = 0) {
        return RawRecord(EntityType::SLUG, [=](uint8_t* r) {
            PutVec(r, 8, {1, y, 1});
            Put(r, 32, source);
            PutVec(r, 20, velocity);
            Put(r, 48, damage);
            // A bool byte of 7 is not 0 or 1, and slug cases with it are still expected to be
            // read.
            r[52] = 7;
        });
    };
    const auto minilight = [](int y) {
        return RawRecord(EntityType::MINILIGHT, [=](uint8_t* r) { Put(r, 12, y); });
    };
    const auto astronaut = [](uint8_t action, int level) {
        return RawRecord(EntityType::ASTRONAUT, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            Put(r, 60, 100);
            Put(r, 64, level);
            r[68] = action;
            // The friendly byte is set to 2, which the reader normalises as checked after the
            // table.
            r[69] = 2;
        });
    };
    const auto blue = [](uint8_t stolen, int amount) {
        return RawRecord(EntityType::BLUE_MOB, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            r[20] = stolen;
            Put(r, 24, amount);
        });
    };
    const auto brown = [](uint8_t action) {
        return RawRecord(EntityType::BROWN_MOB, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            r[40] = action;
        });
    };
    // The astronaut's friendly flag is the last named byte of its record.
    const auto written_astronaut = [](bool friendly) {
        // These records come from the writer itself, so whatever the game writes for an astronaut
        // must pass the reader.
        AstronautData data{};
        data.position = {1, 70, 1};
        data.health = 100;
        data.friendly = friendly;
        Astronaut astronaut(data);
        std::vector<uint8_t> file;
        AppendEntity(file, astronaut);
        return file;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool valid;
    };
    // The rules these cases fix are as follows. Non-finite floats are rejected. Positions are
    // limited by magnitude, not by world height. IDs must be below 2^62, and health may be 0 but
    // not negative. Items 1 to 91 are accepted, while 0 and 92 are not. A dropped stack needs at
    // least one item. Actions have a range per kind, such as a turret's 3 being accepted and 4
    // not. Minilight voxel y stops at 127. Out-of-range levels and blue-mob stack amounts are
    // mended rather than refused.
    const Case cases[] = {
        {"plain mob", mob({1, 70, 1}, 10, 30), true},
        {"mob on the world's floor", mob({1, 0, 1}, 10, 30), true},
        {"mob high above the world", mob({1, 200, 1}, 10, 30), true},
        {"NaN position", mob({nan, 70, 1}, 10, 30), false},
        {"infinite position", mob({1, inf, 1}, 10, 30), false},
        {"falling far below the world", mob({1, -500, 1}, 10, 30), true},
        {"far above the world", mob({1, 1e6f, 1}, 10, 30), true},
        {"beyond any voxel, upwards", mob({1, 2e9f, 1}, 10, 30), false},
        {"beyond any chunk", mob({3e9f, 70, 1}, 10, 30), false},
        {"the highest id a moon can reach", mob({1, 70, 1}, 10, 30, (1ull << 62) - 1), true},
        {"an id no moon reaches", mob({1, 70, 1}, 10, 30, 1ull << 62), false},
        {"the last 64-bit id", mob({1, 70, 1}, 10, 30, ~0ull), false},
        {"NaN yaw", mob({1, 70, 1}, nan, 30), false},
        {"negative health", mob({1, 70, 1}, 10, -1), false},
        {"dead mob", mob({1, 70, 1}, 10, 0), true},
        {"stack", item(51, 3, 0.5f), true},
        {"stack of none", item(0, 3, 0.5f), false},
        {"stack of item 92", item(92, 3, 0.5f), false},
        {"stack of the last item", item(91, 1, 0.5f), true},
        {"empty stack", item(51, 0, 0.5f), false},
        {"stack with NaN lifetime", item(51, 1, nan), false},
        {"turret level 4", turret(4, 3, 100), true},
        {"turret level -1, mended", turret(-1, 0, 100), true},
        {"turret action 4", turret(0, 4, 100), false},
        {"slug", slug(36, {1, 2, 3}), true},
        {"slug with negative damage", slug(-5, {1, 2, 3}), false},
        {"slug with infinite velocity", slug(36, {inf, 2, 3}), false},
        {"slug shot straight up at full charge", slug(36, {0, 41, 0}, 290), true},
        {"slug from a shooter no moon has", slug(36, {1, 2, 3}, 70, ~0ull), false},
        {"minilight", minilight(127), true},
        {"minilight above the world", minilight(128), false},
        {"astronaut attacking", astronaut(4, 2), true},
        {"astronaut action 5", astronaut(5, 2), false},
        {"astronaut level -3, mended", astronaut(0, -3), true},
        {"astronaut as the game writes it", written_astronaut(false), true},
        {"friendly astronaut as the game writes it", written_astronaut(true), true},
        {"blue mob without loot", blue(0, 0), true},
        {"blue mob with loot", blue(86, 1), true},
        {"blue mob with a negative stack, mended", blue(86, -1), true},
        {"brown mob chasing", brown(4), true},
        {"brown mob action 9", brown(9), false},
    };
    // Each case is a single record. A valid one yields one record and no rejections; an invalid
    // one yields none and is counted once in rejected.
    for (const Case& c : cases) {
        const EntityFileReading reading = ParseEntityFile(c.record);
        EXPECT_EQ(reading.records.size(), c.valid ? 1u : 0u) << c.what;
        EXPECT_EQ(reading.rejected, c.valid ? 0 : 1) << c.what;
    }
    const EntityFileReading bools = ParseEntityFile(astronaut(0, 0));
    ASSERT_EQ(bools.records.size(), 1u);
    // Record bytes exclude the tag, so index 69 here is the astronaut's friendly field. Index 70
    // is padding after it.
    EXPECT_EQ(bools.records[0].bytes[69], 1) << "a bool byte of 2 reads as true";
    EXPECT_EQ(bools.records[0].bytes[70], 0) << "padding reads as zero";
}

// The stored value is clamped into range, except for a dropped item's amount below 1, which drops
// the record. The turret and astronaut cases pin MAX_CREATURE_LEVEL as at least 4 and below 5: a
// stored 5 becomes the cap, while 4 is kept.
TEST(EntityFileCodec, LevelsAndStackAmountsAreBroughtIntoTheGamesRange) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    struct Case {
        EntityType type;
        size_t offset;  // of the signed 32-bit field in the record
        int32_t stored;
        int32_t read;  // what the reader hands on; 0 with `kept` false: the record is skipped
        bool kept;
    };
    const Case cases[] = {
        {EntityType::TURRET, 28, MAX, MAX_CREATURE_LEVEL, true},
        {EntityType::TURRET, 28, 5, MAX_CREATURE_LEVEL, true},
        {EntityType::TURRET, 28, 2, 2, true},
        {EntityType::TURRET, 28, MIN, 0, true},
        {EntityType::ASTRONAUT, 64, MAX, MAX_CREATURE_LEVEL, true},
        {EntityType::ASTRONAUT, 64, 4, 4, true},
        {EntityType::ASTRONAUT, 64, -1, 0, true},
        {EntityType::BLUE_MOB, 36, MAX, MAX_CREATURE_LEVEL, true},
        {EntityType::BLUE_MOB, 36, MIN, 0, true},
        {EntityType::BLUE_MOB, 24, MAX, MAX_STACK_AMOUNT, true},
        {EntityType::BLUE_MOB, 24, 7, 7, true},
        {EntityType::BLUE_MOB, 24, MIN, 0, true},
        {EntityType::DROPPED_ITEM, 24, MAX, MAX_STACK_AMOUNT, true},
        {EntityType::DROPPED_ITEM, 24, MAX_STACK_AMOUNT, MAX_STACK_AMOUNT, true},
        {EntityType::DROPPED_ITEM, 24, 1, 1, true},
        {EntityType::DROPPED_ITEM, 24, 0, 0, false},
        {EntityType::DROPPED_ITEM, 24, MIN, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " offset " << c.offset << " value " << c.stored);
        // The sample is valid in every other field, so only the overwritten field decides the
        // outcome.
        std::vector<uint8_t> record = SampleRecord(*RecordLayoutOf(static_cast<uint8_t>(c.type)));
        Put(record.data() + 1, c.offset, c.stored);
        const EntityFileReading reading = ParseEntityFile(record);
        ASSERT_EQ(reading.records.size(), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        int32_t read;
        // Parsed record bytes start after the tag, so the field is at c.offset. In the written
        // file at 664 it sits one byte later.
        std::memcpy(&read, reading.records[0].bytes.data() + c.offset, sizeof(read));
        EXPECT_EQ(read, c.read);
        Entity* entity = BuildEntity(reading.records[0]);
        ASSERT_NE(entity, nullptr);
        std::vector<uint8_t> stored;
        AppendEntity(stored, *entity);
        std::memcpy(&read, stored.data() + 1 + c.offset, sizeof(read));
        // The entity must keep the clamped value, not the stored one, so rewriting a mended file
        // writes the mended number.
        EXPECT_EQ(read, c.read) << "the entity keeps the mended value";
        delete entity;
    }
}

TEST(EntityFileCodec, UnknownTagsAreSkippedByteByByteAndAShortTailIsDropped) {
    // Each call yields one tagged green-mob record: the given id, position (1, 70, 1), yaw 0 and
    // health 20.
    const auto mob = [](uint64_t id) { return FileOf(EntityType::GREEN_MOB, GreenMobData{id, {1, 70, 1}, 0, 20, {}}); };
    std::vector<uint8_t> file = mob(1);
    // The three stray tags have no layout. The reader must step over each one byte at a time
    // without counting it as rejected.
    file.push_back(0);    // the player's tag
    file.push_back(10);   // unknown kinds
    file.push_back(255);
    const std::vector<uint8_t> second = mob(2);
    file.insert(file.end(), second.begin(), second.end());
    std::vector<uint8_t> bad = mob(3);
    Put(bad.data() + 1, 24, -7);  // negative health
    file.insert(file.end(), bad.begin(), bad.end());
    const std::vector<uint8_t> fourth = mob(4);
    file.insert(file.end(), fourth.begin(), fourth.end());
    const std::vector<uint8_t> cut = mob(5);
    // Only the tag and 19 of the 32 record bytes are appended. The tail must be dropped and
    // reported through cut_short.
    file.insert(file.end(), cut.begin(), cut.begin() + 20);

    const EntityFileReading reading = ParseEntityFile(file);
    std::vector<uint64_t> ids;
    for (const EntityRecord& record : reading.records) ids.push_back(record.ID());
    // Record 3's negative health is the only rejection. Records 1, 2 and 4 survive in file order
    // around it.
    EXPECT_EQ(ids, (std::vector<uint64_t>{1, 2, 4}));
    EXPECT_EQ(reading.rejected, 1);
    EXPECT_TRUE(reading.cut_short);
    EXPECT_TRUE(ParseEntityFile(std::vector<uint8_t>{}).records.empty());
}

}  // namespace
