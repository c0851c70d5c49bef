// Entity files: the record table of every stored kind, the checked reader
// (unknown tags, short tails, bad values), the writer's zero padding, the
// per-chunk loads and stores of the entity manager, natural spawning, and a
// random walk of the patch that must never lose or duplicate an entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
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

namespace fs = std::filesystem;

namespace {

// ---- the record table ------------------------------------------------------

struct LayoutCase {
    // The numeric value of this type is the tag byte that opens each record, so the tests cast it
    // to uint8_t before looking up its layout.
    EntityType type;
    // The byte count of the record body that follows the one-byte tag. A file record therefore
    // takes 1 + size bytes; a green mob takes 33.
    uint8_t size;
    // Offsets count from the first body byte, not from the tag. A field's end is its offset plus
    // FieldWidth of its kind.
    std::vector<std::pair<const char*, uint8_t>> fields;  // name, offset
};

// The expected layout of each stored kind, in field order. For the slug, the id covers 0..7, the
// two vectors take 12 bytes each at 8 and 20, and source_id starts at 32. Any bytes a kind's last
// field leaves before its size are padding.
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

// Tags 0, 10 and 255 have no layout. Each of the nine listed kinds must report its own type, size
// and exact field names and offsets.
TEST(EntityRecordTable, EveryKindHasItsTagSizeAndFieldOffsets) {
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
        // Holds where the previous field ends, so each field can be checked to start at or after
        // it. For a green mob, position at 8 must begin no earlier than the id's end.
        int end = 0;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_STREQ(layout->fields[i].name, c.fields[i].first);
            EXPECT_EQ(layout->fields[i].offset, c.fields[i].second);
            EXPECT_GE(layout->fields[i].offset, end) << "fields in order, never overlapping";
            end = layout->fields[i].offset + FieldWidth(layout->fields[i].kind);
        }
        // The last field must end inside the record. Anything between that end and size is
        // padding, which the writer zeroes (see the round-trip test).
        EXPECT_LE(end, c.size);
    }
}

// Ties the layout table to the C++ record structs, so the bytes named by the table are the same
// ones the structs hold. Later tests rely on this when they read records with As<DroppedItemData>.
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
    // For every kind, the struct size must equal the record size, and each member offset must
    // match the table entry at the same index.
    for (const Case& c : cases) {
        const RecordLayout* layout = RecordLayoutOf(static_cast<uint8_t>(c.type));
        EXPECT_EQ(c.size, layout->size) << static_cast<int>(c.type);
        ASSERT_EQ(c.offsets.size(), layout->fields.size());
        for (size_t i = 0; i < c.offsets.size(); ++i) EXPECT_EQ(c.offsets[i], layout->fields[i].offset);
    }
}

// Builds a one-record file image by way of the writer: the tag byte followed by the record body.
template <typename Data>
std::vector<uint8_t> FileOf(EntityType type, const Data& data) {
    std::vector<uint8_t> file;
    AppendEntityRecord(file, type, &data);
    return file;
}

// Raw record images of the table's kinds, for the checks the reader makes.
std::vector<uint8_t> RawRecord(EntityType type, const std::function<void(uint8_t*)>& fill) {
    const RecordLayout* layout = RecordLayoutOf(static_cast<uint8_t>(type));
    std::vector<uint8_t> bytes(1 + layout->size, 0);
    bytes[0] = static_cast<uint8_t>(type);
    // The fill callback gets a pointer just past the tag, so the offsets it uses are the table's
    // body offsets.
    fill(bytes.data() + 1);
    return bytes;
}

template <typename T>
void Put(uint8_t* at, size_t offset, T value) {
    std::memcpy(at + offset, &value, sizeof(T));
}

// A vec3 is stored as three consecutive floats, 12 bytes: x, y + 4, z + 8.
void PutVec(uint8_t* at, size_t offset, glm::vec3 v) {
    Put(at, offset, v.x);
    Put(at, offset + 4, v.y);
    Put(at, offset + 8, v.z);
}

// A valid record of a kind with a distinct value in every field and 0xEE in
// every padding byte.
std::vector<uint8_t> SampleRecord(const RecordLayout& layout) {
    // Padding bytes start as 0xEE rather than zero, so a writer that left them alone would not
    // match the zeroed image the round trip expects.
    std::vector<uint8_t> bytes(1 + layout.size, 0xEE);
    bytes[0] = static_cast<uint8_t>(layout.type);
    uint8_t* r = bytes.data() + 1;
    for (const RecordField& field : layout.fields) {
        const size_t at = field.offset;
        switch (field.kind) {
            // The offset is added so that each ID-kind field in a record gets its own value.
            // 0x0102030405060708 is about 7.2e16, well under the 1 << 62 limit the reader enforces
            // on ids.
            case FieldKind::ID: Put<uint64_t>(r, at, 0x0102030405060708ull + at); break;
            case FieldKind::POSITION: PutVec(r, at, {12.5f, 70.25f, -33.75f}); break;
            case FieldKind::VECTOR: PutVec(r, at, {1.5f, -2.0f, 3.0f}); break;
            // A voxel is three ints (x, y, z). y = 77 stays below 128, the height at which a
            // minilight's voxel is rejected.
            case FieldKind::VOXEL:
                Put(r, at, 5);
                Put(r, at + 4, 77);
                Put(r, at + 8, -9);
                break;
            // Adding the offset makes each float field distinct; a yaw at offset 20 gets 62.5.
            case FieldKind::FLOAT: Put(r, at, 42.5f + static_cast<float>(at)); break;
            case FieldKind::HEALTH: Put(r, at, 37); break;
            case FieldKind::DAMAGE: Put(r, at, 28); break;
            case FieldKind::LEVEL: Put(r, at, 2); break;
            case FieldKind::AMOUNT: Put(r, at, 3); break;
            case FieldKind::STACK_AMOUNT: Put(r, at, 1); break;
            case FieldKind::ITEM: r[at] = 51; break;
            case FieldKind::STACK_ITEM: r[at] = 86; break;
            // Uses the kind's last_action. The round trip only works if the reader accepts this
            // value, since the test asserts one record comes back.
            case FieldKind::ACTION: r[at] = layout.last_action; break;
            // Uses 1 rather than another nonzero byte, because the reader turns any nonzero bool
            // into 1 and the image must survive parsing unchanged.
            case FieldKind::BOOL: r[at] = 1; break;
        }
    }
    return bytes;
}

// The parsed sample must rewrite to the expected image: the tag and every named field byte kept,
// and every other byte zeroed. The same image must come back after building the entity and storing
// it again.
TEST(EntityFileCodec, EveryKindRoundTripsThroughItsClassWithZeroPadding) {
    int kinds_built = 0;
    // Tags 1 through 9 are the nine kinds in the layout table.
    for (uint8_t tag = 1; tag <= 9; ++tag) {
        const RecordLayout& layout = *RecordLayoutOf(tag);
        SCOPED_TRACE(static_cast<int>(tag));
        const std::vector<uint8_t> sample = SampleRecord(layout);
        const EntityFileReading reading = ParseEntityFile(sample);
        ASSERT_EQ(reading.records.size(), 1u);
        std::vector<uint8_t> expected = sample;  // what the writer must produce: padding zeroed
        // Marks the tag byte and each field's bytes. Body offsets are shifted by one here because
        // the image starts with the tag.
        std::vector<bool> named(expected.size(), false);
        named[0] = true;
        for (const RecordField& field : layout.fields)
            for (int i = 0; i < FieldWidth(field.kind); ++i) named[1 + field.offset + i] = true;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!named[i]) expected[i] = 0;
        std::vector<uint8_t> rewritten;
        // The record's bytes hold the body only, without the tag, which is why later checks index
        // them by the table's plain offsets.
        AppendEntityRecord(rewritten, layout.type, reading.records[0].bytes.data());
        EXPECT_EQ(rewritten, expected);

        Entity* entity = BuildEntity(reading.records[0]);
        // A null result skips the entity checks. The final count of 9 still requires every tag to
        // produce an entity.
        if (!entity) continue;  // a kind this game does not make yet
        ++kinds_built;
        EXPECT_EQ(entity->GetType(), layout.type);
        std::vector<uint8_t> stored;
        ASSERT_TRUE(AppendEntity(stored, *entity));
        // The entity's own store must give back the same zero-padded image, so every field value,
        // such as 42.5 plus the offset for floats, survives the class.
        EXPECT_EQ(stored, expected) << "the class keeps every stored field";
        delete entity;
    }
    EXPECT_EQ(kinds_built, 9);
}

TEST(EntityFileCodec, ReaderChecksEveryKindsValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Green mob records with position, yaw and health at their table offsets. The id defaults to 5
    // so that only the id cases test extreme ids.
    const auto mob = [](glm::vec3 position, float yaw, int health, uint64_t id = 5) {
        return RawRecord(EntityType::GREEN_MOB, [=](uint8_t* r) {
            Put<uint64_t>(r, 0, id);
            PutVec(r, 8, position);
            Put(r, 20, yaw);
            Put(r, 24, health);
        });
    };
    // A dropped item whose item byte, amount and lifetime can be varied; its id stays 0.
    const auto item = [](uint8_t kind, int amount, float lifetime) {
        return RawRecord(EntityType::DROPPED_ITEM, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            r[20] = kind;
            Put(r, 24, amount);
            Put(r, 28, lifetime);
        });
    };
    // A turret whose level, action and health can be varied; its yaw and target stay zero.
    const auto turret = [](int level, uint8_t action, int health) {
        return RawRecord(EntityType::TURRET, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            Put(r, 24, health);
            Put(r, 28, level);
            r[40] = action;
        });
    };
    // The y argument is the height of the initial position. The is_flying byte is 7 and the slug
    // still reads as valid, so a bool byte other than 0 or 1 is accepted.
    const auto slug = [](int damage, glm::vec3 velocity, float y = 70, uint64_t source = 0) {
        return RawRecord(EntityType::SLUG, [=](uint8_t* r) {
            PutVec(r, 8, {1, y, 1});
            Put(r, 32, source);
            PutVec(r, 20, velocity);
            Put(r, 48, damage);
            r[52] = 7;
        });
    };
    // Only the voxel's y is written: voxel offset 8 plus 4. x and z stay zero.
    const auto minilight = [](int y) {
        return RawRecord(EntityType::MINILIGHT, [=](uint8_t* r) { Put(r, 12, y); });
    };
    // An astronaut with health 100, a chosen action and level, and friendly set to 2 to test how
    // bools are read.
    const auto astronaut = [](uint8_t action, int level) {
        return RawRecord(EntityType::ASTRONAUT, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            Put(r, 60, 100);
            Put(r, 64, level);
            r[68] = action;
            r[69] = 2;
        });
    };
    // A blue mob with a stolen item byte at 20 and its amount at 24. Item 0 with amount 0 means no
    // loot.
    const auto blue = [](uint8_t stolen, int amount) {
        return RawRecord(EntityType::BLUE_MOB, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            r[20] = stolen;
            Put(r, 24, amount);
        });
    };
    // A brown mob whose action byte at 40 can be varied.
    const auto brown = [](uint8_t action) {
        return RawRecord(EntityType::BROWN_MOB, [=](uint8_t* r) {
            PutVec(r, 8, {1, 70, 1});
            r[40] = action;
        });
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool valid;
    };
    // These cases fix the reader's bounds. Non-finite floats are rejected, but heights of -500 and
    // 1e6 are kept. Coordinates of 2e9 or 3e9 are rejected. Ids must be below 1 << 62. Item bytes
    // 1 to 91 are accepted; 0 and 92 are not. Health and damage must not be negative. Levels and a
    // blue mob's negative stack are mended instead of rejected.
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
        {"blue mob without loot", blue(0, 0), true},
        {"blue mob with loot", blue(86, 1), true},
        {"blue mob with a negative stack, mended", blue(86, -1), true},
        {"brown mob chasing", brown(4), true},
        {"brown mob action 9", brown(9), false},
    };
    // Each case is a one-record file. A valid record gives one record and no rejection; an invalid
    // one gives none and exactly one rejection.
    for (const Case& c : cases) {
        const EntityFileReading reading = ParseEntityFile(c.record);
        EXPECT_EQ(reading.records.size(), c.valid ? 1u : 0u) << c.what;
        EXPECT_EQ(reading.rejected, c.valid ? 0 : 1) << c.what;
    }
    // The friendly byte was stored as 2 and reads back as 1. Byte 70, just past friendly at 69, is
    // padding.
    const EntityFileReading bools = ParseEntityFile(astronaut(0, 0));
    ASSERT_EQ(bools.records.size(), 1u);
    EXPECT_EQ(bools.records[0].bytes[69], 1) << "a bool byte of 2 reads as true";
    EXPECT_EQ(bools.records[0].bytes[70], 0) << "padding reads as zero";
}

// Out-of-range levels and stack amounts do not reject a record; the reader clamps them. Levels
// above MAX_CREATURE_LEVEL come down to it, and negative levels become 0. Stack amounts are capped
// at MAX_STACK_AMOUNT. A blue mob's negative stolen amount becomes 0, but a dropped item with
// amount 0 or less is skipped.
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
        // Starts from a valid sample record and overwrites only the field under test. The + 1
        // skips the tag.
        std::vector<uint8_t> record = SampleRecord(*RecordLayoutOf(static_cast<uint8_t>(c.type)));
        Put(record.data() + 1, c.offset, c.stored);
        const EntityFileReading reading = ParseEntityFile(record);
        ASSERT_EQ(reading.records.size(), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        int32_t read;
        // First checks the value the reader hands on in the body bytes, then checks the value the
        // entity stores again, which is offset by the tag byte.
        std::memcpy(&read, reading.records[0].bytes.data() + c.offset, sizeof(read));
        EXPECT_EQ(read, c.read);
        Entity* entity = BuildEntity(reading.records[0]);
        ASSERT_NE(entity, nullptr);
        std::vector<uint8_t> stored;
        AppendEntity(stored, *entity);
        std::memcpy(&read, stored.data() + 1 + c.offset, sizeof(read));
        EXPECT_EQ(read, c.read) << "the entity keeps the mended value";
        delete entity;
    }
}

TEST(EntityFileCodec, UnknownTagsAreSkippedByteByByteAndAShortTailIsDropped) {
    // Green mob files with yaw 0 and health 20, one per id, so the order of the surviving records
    // can be read off their ids.
    const auto mob = [](uint64_t id) { return FileOf(EntityType::GREEN_MOB, GreenMobData{id, {1, 70, 1}, 0, 20, {}}); };
    std::vector<uint8_t> file = mob(1);
    // Three single bytes with no layout. The reader steps past each one on its own and then finds
    // mob 2's tag.
    file.push_back(0);    // the player's tag
    file.push_back(10);   // unknown kinds
    file.push_back(255);
    const std::vector<uint8_t> second = mob(2);
    file.insert(file.end(), second.begin(), second.end());
    std::vector<uint8_t> bad = mob(3);
    // Health sits at body offset 24; the + 1 accounts for the tag. The record is rejected whole,
    // and the reader continues with mob 4.
    Put(bad.data() + 1, 24, -7);  // negative health
    file.insert(file.end(), bad.begin(), bad.end());
    const std::vector<uint8_t> fourth = mob(4);
    file.insert(file.end(), fourth.begin(), fourth.end());
    const std::vector<uint8_t> cut = mob(5);
    // Only 20 of mob 5's 33 bytes are appended, so the tail is too short for a record and is
    // reported as cut_short rather than rejected.
    file.insert(file.end(), cut.begin(), cut.begin() + 20);

    const EntityFileReading reading = ParseEntityFile(file);
    std::vector<uint64_t> ids;
    for (const EntityRecord& record : reading.records) ids.push_back(record.ID());
    EXPECT_EQ(ids, (std::vector<uint64_t>{1, 2, 4}));
    EXPECT_EQ(reading.rejected, 1);
    EXPECT_TRUE(reading.cut_short);
    // An empty file gives no records.
    EXPECT_TRUE(ParseEntityFile(std::vector<uint8_t>{}).records.empty());
}

// ---- natural spawning ----------------------------------------------------------

int FlatGround(int, int) { return 70; }

// Spawning depends only on the seed and the chunk. The same call gives the same creatures, each
// lies inside its chunk's 32-unit square, and each stands on the ground height of 70. Astronauts
// stand at 72.
TEST(NaturalSpawning, SameChunkSameCreaturesEveryRun) {
    int groups_seen = 0;
    // A 40 by 40 block of chunks, including negative coordinates, so the square bounds are also
    // checked below zero.
    for (int cx = -20; cx < 20; ++cx) {
        for (int cz = -20; cz < 20; ++cz) {
            const auto first = PlanNaturalSpawns(99, cx, cz, 0.8f, FlatGround);
            const auto second = PlanNaturalSpawns(99, cx, cz, 0.8f, FlatGround);
            ASSERT_EQ(first.size(), second.size());
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(first[i].type, second[i].type);
                EXPECT_EQ(first[i].position, second[i].position);
                const glm::vec3 p = first[i].position;
                EXPECT_GE(p.x, cx * 32.0f);
                EXPECT_LT(p.x, cx * 32.0f + 32.0f);
                EXPECT_GE(p.z, cz * 32.0f);
                EXPECT_LT(p.z, cz * 32.0f + 32.0f);
                EXPECT_EQ(p.y, first[i].type == EntityType::ASTRONAUT ? 72.0f : 70.0f);
            }
            // Counts chunks that got at least one creature, so the checks above cannot pass merely
            // because every plan is empty.
            groups_seen += first.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(groups_seen, 0);
    bool any_difference = false;
    // Seeds 99 and 100 are compared along up to 400 chunks on the x axis. The loop stops at the
    // first chunk where the number of creatures differs.
    for (int cx = 0; cx < 400 && !any_difference; ++cx) {
        any_difference = PlanNaturalSpawns(99, cx, 0, 0.8f, FlatGround).size() !=
                         PlanNaturalSpawns(100, cx, 0, 0.8f, FlatGround).size();
    }
    EXPECT_TRUE(any_difference) << "the seed matters";
}

// Totals the creatures of each kind planned for a 100 by 100 block of chunks with seed 7 at the
// given wildlife level.
std::map<EntityType, int> CountSpawns(float wildlife) {
    std::map<EntityType, int> counts;
    for (int cx = 0; cx < 100; ++cx) {
        for (int cz = 0; cz < 100; ++cz) {
            for (const SpawnPlan& plan : PlanNaturalSpawns(7, cx, cz, wildlife, FlatGround)) ++counts[plan.type];
        }
    }
    return counts;
}

int Total(const std::map<EntityType, int>& counts) {
    int total = 0;
    for (const auto& [type, count] : counts) total += count;
    return total;
}

TEST(NaturalSpawning, CountsRiseWithTheWildlifeLevelWhichIsClamped) {
    const auto none = CountSpawns(0.0f);
    const auto half = CountSpawns(0.5f);
    const auto full = CountSpawns(1.0f);
    // At wildlife 0 the map has no brown mob entry at all, yet other creatures are still planned.
    EXPECT_EQ(none.count(EntityType::BROWN_MOB), 0u) << "no brown mobs without wildlife";
    EXPECT_GT(Total(none), 0) << "a few peaceful creatures even so";
    EXPECT_LT(Total(none), Total(half));
    EXPECT_LT(Total(half), Total(full));
    // at() requires that brown mobs appear at half wildlife.
    EXPECT_LT(half.at(EntityType::BROWN_MOB), full.at(EntityType::BROWN_MOB));
    // 10000 chunks at full wildlife: about 234 brown groups, 156 of each other kind.
    EXPECT_LT(Total(full), 3000);
    // A level of 50 gives the same total as 1.0, while -3 and NaN give the same total as 0.0. The
    // level is clamped to 0..1, and NaN counts as 0.
    EXPECT_EQ(Total(CountSpawns(50.0f)), Total(full)) << "a damaged wildlife level is clamped";
    EXPECT_EQ(Total(CountSpawns(-3.0f)), Total(none));
    EXPECT_EQ(Total(CountSpawns(std::numeric_limits<float>::quiet_NaN())), Total(none));
}

// The result is the lowest air voxel at or above a ground level that lies above 10 and no higher
// than 65. Column (3, 4) has air at 90 and 100 and returns 90. Column (5, 5) only has air at 10,
// below that level, so it returns 128, the same as a fully solid column.
TEST(NaturalSpawning, ColumnHeightIsTheFirstAirAboveGroundLevel) {
    // The whole chunk starts as rock, so only the voxels set below are air.
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK, BlockID::rock);
    blocks[GetChunkIndex(3, 90, 4)] = BlockID::air;
    blocks[GetChunkIndex(3, 100, 4)] = BlockID::air;
    blocks[GetChunkIndex(5, 10, 5)] = BlockID::air;  // caves under ground level do not count
    blocks[GetChunkIndex(6, 65, 6)] = BlockID::air;
    EXPECT_EQ(ColumnSpawnHeight(blocks.data(), 3, 4), 90);
    EXPECT_EQ(ColumnSpawnHeight(blocks.data(), 5, 5), 128) << "a solid column puts its member at 128";
    EXPECT_EQ(ColumnSpawnHeight(blocks.data(), 6, 6), 65);
}

// ---- the entity manager's loads and stores ----------------------------------------

GreenMob* NewMob(glm::vec3 position, uint64_t id = 0) { return new GreenMob({id, position, 0.0f, 30, {}}); }

// Every id in the world (queued ones included, after a housekeeping pass).
std::multiset<uint64_t> WorldIDs(const EntityManager& entities) {
    // Looks up every id from 1 to the entity counter. Entities still queued with id 0 are never
    // found, and neither is any id above the counter.
    std::multiset<uint64_t> ids;
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
        if (entities.GetEntityByID(id)) ids.insert(id);
    }
    return ids;
}

// Entity files live in an entities folder inside moon 0's folder.
fs::path EntityFolder() { return Storage::MoonFolder(0) / "entities"; }

fs::path FileOfChunk(int cx, int cz) {
    // The file name is the chunk id of (cx, 0, cz) followed by .dat. y is always 0 here.
    return EntityFolder() / (std::to_string(ChunkCoordsToID({cx, 0, cz})) + ".dat");
}

// Every id in the entity files. With `chunks`, the files of chunks whose
// entities are in the world are left out: they were read back and will be
// replaced when the chunk is stored.
std::multiset<uint64_t> StoredIDs(const ChunkManager* chunks = nullptr) {
    // A missing folder gives an empty set.
    std::multiset<uint64_t> ids;
    std::error_code ec;
    if (!fs::is_directory(EntityFolder(), ec)) return ids;
    for (const auto& entry : fs::directory_iterator(EntityFolder())) {
        // Only .dat files are read, so ".bad" files and anything else in the folder are skipped.
        if (entry.path().extension() != ".dat") continue;
        // The file's stem is parsed back into the chunk id it was named from.
        if (chunks && chunks->HasEntitiesInWorld(std::stoull(entry.path().stem().string()))) continue;
        // Only records the reader accepts are counted; rejected records and a cut-short tail
        // contribute no ids.
        for (const EntityRecord& record : ParseEntityFile(ReadAllBytes(entry.path())).records) ids.insert(record.ID());
    }
    return ids;
}

// A loaded patch of radius 1 around chunk (0, 0) with an entity manager.
class EntityStore : public ::testing::Test {
protected:
    // The patch is built and driven until idle before the initial entities are loaded. The
    // wildlife level is set to 0 first.
    EntityStore() : world_(20261214, &entities_) {
        entities_.SetWildlifeLevel(0.0f);
        world_.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        EXPECT_TRUE(world_.DriveUntilIdle());
        entities_.LoadInitialEntities();  // as the frame does once the patch is up
    }
    // Lets chunk streaming finish, then lets the manager handle whatever the new or dropped chunks
    // queued.
    void Settle() {
        EXPECT_TRUE(world_.DriveUntilIdle());
        entities_.SelfUpdate();
    }

    // Declared before world_ because world_ is built with its address. Members are constructed in
    // declaration order and destroyed in reverse, so entities_ outlives world_.
    EntityManager entities_;
    StreamWorld world_;
};

// Loading files that do not exist creates nothing. Storing an empty chunk creates the folder but
// writes no file for that chunk.
TEST_F(EntityStore, ANewMoonHasNoFolderUntilTheFirstStore) {
    entities_.LoadInitialEntities();
    entities_.LoadChunkEntities({5, 0, 5});
    EXPECT_EQ(entities_.GetQueuedTotal(), 0u);
    EXPECT_FALSE(fs::exists(EntityFolder()));
    entities_.UnloadChunkEntities({2, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_TRUE(fs::is_directory(EntityFolder()));
    EXPECT_FALSE(fs::exists(FileOfChunk(2, 0))) << "no empty files";
}

TEST_F(EntityStore, StoredCreaturesComeBackWithTheirIdsAndRaiseTheCounter) {
    // This mob is queued with id 0 and gets id 1 on the next SelfUpdate.
    entities_.AddEntity(NewMob({5, 70, 5}));
    entities_.AddEntity(NewMob({6, 70, 7}, 500));
    entities_.SelfUpdate();
    // The counter is 1 even though the mob with id 500 is in the world. An explicit id does not
    // raise it here.
    ASSERT_EQ(entities_.GetEntityCount(), 1u);
    entities_.UnloadChunkEntities({0, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
    ASSERT_TRUE(fs::exists(FileOfChunk(0, 0)));
    // Two green mob records of 1 + 32 bytes each make 66 bytes.
    EXPECT_EQ(fs::file_size(FileOfChunk(0, 0)), 66u);

    entities_.LoadChunkEntities({0, 0, 0});
    entities_.SelfUpdate();
    ASSERT_NE(entities_.GetEntityByID(1), nullptr);
    ASSERT_NE(entities_.GetEntityByID(500), nullptr);
    EXPECT_EQ(entities_.GetEntityByID(500)->GetDrawnPosition(), glm::vec3(6, 70, 7));
    // Reading id 500 back from the file raises the counter to 500, so the next newcomer gets 501.
    EXPECT_EQ(entities_.GetEntityCount(), 500u) << "ids read back are never handed out again";
    entities_.AddEntity(NewMob({5, 70, 5}));
    entities_.SelfUpdate();
    EXPECT_NE(entities_.GetEntityByID(501), nullptr);
}

TEST_F(EntityStore, TheDeadAreNeverStored) {
    GreenMob* dead = NewMob({5, 70, 5});
    // Damage of 100 exceeds the 30 health NewMob gives.
    dead->Damage(100);
    entities_.AddEntity(dead);
    entities_.AddEntity(NewMob({8, 70, 8}));
    entities_.SelfUpdate();
    entities_.UnloadChunkEntities({0, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u) << "the dead body left the world with its chunk";
    // The living mob, and the biogel the dead one still owed, thrown out
    // before the store (queued, so still without an id).
    const EntityFileReading stored = ParseEntityFile(ReadAllBytes(FileOfChunk(0, 0)));
    ASSERT_EQ(stored.records.size(), 2u);
    EXPECT_EQ(stored.records[0].type, EntityType::GREEN_MOB);
    // The dead mob took id 1 when it was added, so the living one holds id 2.
    EXPECT_EQ(stored.records[0].ID(), 2u);
    ASSERT_EQ(stored.records[1].type, EntityType::DROPPED_ITEM);
    const DroppedItemData biogel = stored.records[1].As<DroppedItemData>();
    EXPECT_EQ(biogel.item, ItemID::biogel);
    EXPECT_GE(biogel.amount, 1);
    EXPECT_LE(biogel.amount, 3);
}

TEST_F(EntityStore, AStoredChunkKeepsItsRecordsAndGainsNewcomers) {
    // Chunk (2, 0) is on the ring: its entities are stored.
    entities_.AddEntity(NewMob({70, 70, 5}));
    entities_.SelfUpdate();
    entities_.UnloadChunkEntities({2, 0, 0});
    entities_.FlushEntityFiles();
    const std::vector<uint8_t> first = ReadAllBytes(FileOfChunk(2, 0));
    entities_.UnloadChunkEntities({2, 0, 0});
    entities_.FlushEntityFiles();
    // A second store with no entities in the chunk leaves the file as it was.
    EXPECT_EQ(ReadAllBytes(FileOfChunk(2, 0)), first) << "nobody there: the file is untouched";
    entities_.AddEntity(NewMob({71, 70, 6}));
    // The newcomer is still queued without an id, so it is stored with id 0. It is stored because
    // its position falls in chunk (2, 0).
    entities_.UnloadChunkEntities({2, 0, 0});  // queued entities count as standing where they are
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{0, 1}));
    EXPECT_EQ(entities_.GetQueuedTotal(), 0u);
}

// SaveAllEntities writes files but keeps entities in the world. Once the mob has moved to chunk
// (1, 0), the second save removes chunk (0, 0)'s file.
TEST_F(EntityStore, AnInteriorChunkLeftEmptyLosesItsFile) {
    entities_.AddEntity(NewMob({5, 70, 5}));
    entities_.SelfUpdate();
    entities_.SaveAllEntities();
    ASSERT_TRUE(fs::exists(FileOfChunk(0, 0)));
    entities_.GetEntityByID(1)->SetDrawnPosition({40, 70, 5});  // walks into chunk (1, 0)
    entities_.SaveAllEntities();
    EXPECT_FALSE(fs::exists(FileOfChunk(0, 0)));
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1}));
    EXPECT_EQ(entities_.GetEntityTotal(), 1u) << "saving keeps everything in the world";
}

// The file for chunk (0, 0) exists before the patch loads. LoadInitialEntities is never called, so
// the save must leave the file exactly as written.
TEST(EntityStoreWhileLoading, AMoonLeftBeforeItsFirstPatchIsUpKeepsItsFiles) {
    EntityManager entities;
    StreamWorld world(20261214, &entities);
    entities.SetWildlifeLevel(0.0f);
    fs::create_directories(Storage::MoonFolder(0) / "entities");
    const fs::path file = Storage::MoonFolder(0) / "entities" / "0.dat";
    std::vector<uint8_t> stored;
    GreenMobData record{};
    record.id = 7;
    record.position = {5, 70, 5};
    record.health = 30;
    // The other GreenMobData fields stay value-initialized, so yaw is 0.
    AppendEntityRecord(stored, EntityType::GREEN_MOB, &record);
    WriteAllBytes(file, stored);
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    EXPECT_TRUE(world.DriveUntilIdle());
    entities.SaveAllEntities();  // the window closed on the loading screen
    EXPECT_EQ(ReadAllBytes(file), stored);
}

TEST_F(EntityStore, AFileThatCannotBeReadIsSetAside) {
    fs::create_directories(EntityFolder());
    {
        // Creates the file with a single byte; the scope closes the stream before the resize.
        std::ofstream(FileOfChunk(3, 3)).put('x');
    }
    // One byte over MAX_ENTITY_FILE_SIZE, so the file is refused when its chunk joins the patch.
    fs::resize_file(FileOfChunk(3, 3), MAX_ENTITY_FILE_SIZE + 1);
    // The patch now covers chunks 1 to 3 on both axes.
    world_.chunks.AdjustChunkPatchAround({2, 0, 2}, 1);  // (3, 3) joins the patch
    Settle();
    EXPECT_FALSE(fs::exists(FileOfChunk(3, 3)));
    EXPECT_TRUE(fs::exists(FileOfChunk(3, 3).string() + ".bad"));
}

// A one-record green mob file image with health 30.
std::vector<uint8_t> MobRecord(uint64_t id, glm::vec3 position) {
    return FileOf(EntityType::GREEN_MOB, GreenMobData{id, position, 0.0f, 30, {}});
}

TEST_F(EntityStore, AnIdNoMoonReachesIsSkippedAndLeavesTheCounterAlone) {
    // The counter starts at 40. Record 12 lies below it and must not change it, and the record
    // with id ~0 is rejected.
    entities_.SetEntityCount(40);
    std::vector<uint8_t> file = MobRecord(~0ull, {5, 70, 5});
    const std::vector<uint8_t> sound = MobRecord(12, {6, 70, 6});
    file.insert(file.end(), sound.begin(), sound.end());
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(0, 0), file);
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.AddEntity(NewMob({7, 70, 7}));
    entities_.SelfUpdate();
    EXPECT_EQ(entities_.GetEntityTotal(), 2u);
    EXPECT_NE(entities_.GetEntityByID(12), nullptr);
    EXPECT_NE(entities_.GetEntityByID(41), nullptr) << "the newcomer takes the next id after the saved counter";
    EXPECT_EQ(entities_.GetEntityCount(), 41u);
}

// A record cut short at the end of a stored chunk's file: newcomers follow
// the last whole record, and the damaged file is kept aside first.
TEST_F(EntityStore, NewcomersFollowTheLastWholeRecordOfACutShortFile) {
    // One whole record for mob 3, followed by the first 20 of mob 4's 33 bytes.
    std::vector<uint8_t> file = MobRecord(3, {70, 70, 5});
    const std::vector<uint8_t> cut = MobRecord(4, {71, 70, 5});
    file.insert(file.end(), cut.begin(), cut.begin() + 20);
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(2, 0), file);  // (2, 0) is on the ring: its entities are stored
    entities_.AddEntity(NewMob({72, 70, 6}, 9));
    // The store must keep mob 3, add mob 9 and drop the cut tail. The old bytes are first copied
    // to the ".bad" name.
    entities_.UnloadChunkEntities({2, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{3, 9}));
    EXPECT_FALSE(ParseEntityFile(ReadAllBytes(FileOfChunk(2, 0))).cut_short);
    EXPECT_EQ(ReadAllBytes(FileOfChunk(2, 0).string() + ".bad"), file);
}

// A damaged file that cannot be set aside (a folder stands at its ".bad"
// name) is kept byte for byte: its chunk's entities stay in the world, and
// are stored once the file can be set aside.
TEST_F(EntityStore, ADamagedFileThatCannotBeSetAsideIsKeptAndItsEntitiesStay) {
    // Record 7 is valid. Record 8 has health -3 at body offset 24 and is rejected, which makes the
    // file damaged.
    std::vector<uint8_t> file = MobRecord(7, {5, 70, 5});
    std::vector<uint8_t> bad = MobRecord(8, {6, 70, 6});
    Put(bad.data() + 1, 24, -3);  // negative health
    file.insert(file.end(), bad.begin(), bad.end());
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(0, 0), file);
    const fs::path aside = FileOfChunk(0, 0).string() + ".bad";
    // A folder at the ".bad" name stops the file from being moved aside.
    fs::create_directories(aside);
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.SelfUpdate();
    ASSERT_NE(entities_.GetEntityByID(7), nullptr);

    // Two rounds show the state holds. Each store leaves the file byte for byte and entity 7 in
    // the world.
    for (int store = 0; store < 2; ++store) {
        entities_.UnloadChunkEntities({0, 0, 0});
        entities_.FlushEntityFiles();
        EXPECT_EQ(ReadAllBytes(FileOfChunk(0, 0)), file) << store;
        EXPECT_NE(entities_.GetEntityByID(7), nullptr) << "not stored, so still in the world";
        // Record 7 is not loaded a second time because entity 7 is still in the world. Record 8
        // stays rejected, so the total is 1.
        entities_.LoadChunkEntities({0, 0, 0});  // the chunk joins again: nothing is read twice
        entities_.SelfUpdate();
        EXPECT_EQ(entities_.GetEntityTotal(), 1u);
    }

    // With the folder gone, the next store can move the file aside and then write entity 7's
    // record.
    fs::remove(aside);
    entities_.UnloadChunkEntities({0, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
    EXPECT_EQ(ReadAllBytes(aside), file) << "set aside before it was replaced";
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{7}));
}

// Every id in every entity file, those of chunks in the world included.
std::multiset<uint64_t> IDsInAllFiles() { return StoredIDs(); }

// A kill may strike between any two batches: an entity read back keeps its
// record in its old file until the batch that stores it elsewhere (or takes
// it out of the world) takes that record out, so it is in exactly one file.
TEST_F(EntityStore, EveryEntityReadBackIsInExactlyOneFileAfterEveryStore) {
    // Chunk (0, 0)'s file holds three mobs at x 5, 6 and 7 and a gold stack of 2 at (8, 70, 8).
    std::vector<uint8_t> file;
    for (uint64_t id = 1; id <= 3; ++id) {
        const std::vector<uint8_t> record = MobRecord(id, {4.0f + id, 70, 5});
        file.insert(file.end(), record.begin(), record.end());
    }
    const std::vector<uint8_t> gold = FileOf(EntityType::DROPPED_ITEM, DroppedItemData{4, {8, 70, 8}, ItemID::gold, 2, 0.0f});
    file.insert(file.end(), gold.begin(), gold.end());
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(0, 0), file);
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.SelfUpdate();
    ASSERT_EQ(entities_.GetEntityTotal(), 4u);

    // Entity 1's file entry moves from (0, 0) to (2, 0) at the store below. The other three stay
    // recorded in (0, 0)'s file.
    entities_.GetEntityByID(1)->PlaceAt({70, 70, 5});  // onto the ring, chunk (2, 0)
    entities_.UnloadChunkEntities({2, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_EQ(IDsInAllFiles(), (std::multiset<uint64_t>{1, 2, 3, 4})) << "stored on the ring, gone from its old file";

    ASSERT_TRUE(entities_.DestroyItemNear(ItemID::gold, {8, 70, 8}, 1.0f));
    // The gold is gone from the world, so the next batch also takes its record out of (0, 0)'s
    // file, even though that batch stores chunk (2, 0).
    entities_.UnloadChunkEntities({2, 0, 0});  // the next store, wherever it is
    entities_.FlushEntityFiles();
    EXPECT_EQ(IDsInAllFiles(), (std::multiset<uint64_t>{1, 2, 3})) << "taken out of the world, so out of its file";

    entities_.GetEntityByID(2)->PlaceAt({40, 70, 5});  // into chunk (1, 0), whose entities are in the world
    // Storing (0, 0) writes entity 3 there and moves entity 2's record to (1, 0)'s file. Entity 2
    // itself stays in the world.
    entities_.UnloadChunkEntities({0, 0, 0});
    entities_.FlushEntityFiles();
    EXPECT_EQ(IDsInAllFiles(), (std::multiset<uint64_t>{1, 2, 3})) << "its file replaced, the walker's record moved along";
    EXPECT_EQ(ParseEntityFile(ReadAllBytes(FileOfChunk(1, 0))).records.size(), 1u);
    ASSERT_NE(entities_.GetEntityByID(2), nullptr);

    // Entity 2 is already in the world, so reading (1, 0)'s file adds no twin. The total counts
    // only entity 2.
    entities_.LoadChunkEntities({1, 0, 0});  // read again while the walker is in the world: no twin
    entities_.SelfUpdate();
    EXPECT_EQ(entities_.GetEntityTotal(), 1u);
}

// Batches of entity files land all or nothing: a run killed while staging a
// batch leaves the files as they were, one killed after the batch's commit
// has it finished when the folder is opened again.
TEST(EntityFileBatches, AKilledRunLeavesTheFilesOfOneWholeBatch) {
    // Each case recreates the folder with two old files and a stage folder holding new contents
    // for 1.dat, an empty 2.dat and a new 3.dat.
    TempDataRoot root;
    const fs::path folder = root.Path() / "entities";
    const std::vector<uint8_t> old_a{1, 2, 3}, old_b{4, 5}, new_a{6, 7}, new_c{8};
    struct Case {
        const char* killed;
        const char* stage;
        bool lands;
    };
    // A "staged" folder is a batch that never committed, and Recover discards it. A "committed"
    // folder is applied in full. Either way, Recover removes the folder.
    const Case cases[] = {{"while staging", "staged", false}, {"after the commit", "committed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        fs::remove_all(folder);
        fs::create_directories(folder / c.stage);
        WriteAllBytes(folder / "1.dat", old_a);
        WriteAllBytes(folder / "2.dat", old_b);
        WriteAllBytes(folder / c.stage / "1.dat", new_a);
        WriteAllBytes(folder / c.stage / "2.dat", {});  // an empty staged file removes its file
        WriteAllBytes(folder / c.stage / "3.dat", new_c);
        EntityFileWriter::Recover(folder);
        EXPECT_EQ(ReadAllBytes(folder / "1.dat"), c.lands ? new_a : old_a);
        EXPECT_EQ(fs::exists(folder / "2.dat"), !c.lands);
        EXPECT_EQ(fs::exists(folder / "3.dat"), c.lands);
        EXPECT_FALSE(fs::exists(folder / "staged"));
        EXPECT_FALSE(fs::exists(folder / "committed"));
    }
    EntityFileWriter writer;
    // nullopt removes 3.dat, while the other two paths are written with the given bytes.
    writer.Commit({{folder / "1.dat", old_a}, {folder / "3.dat", std::nullopt}, {folder / "4.dat", new_c}});
    // Flush waits for the committed batch to land, so the checks below see the final files.
    writer.Flush();
    EXPECT_EQ(ReadAllBytes(folder / "1.dat"), old_a);
    EXPECT_FALSE(fs::exists(folder / "3.dat"));
    EXPECT_EQ(ReadAllBytes(folder / "4.dat"), new_c);
    EXPECT_FALSE(fs::exists(folder / "committed"));
}

// ---- streaming: a random walk that never loses or duplicates anyone -------------

TEST(EntityStreaming, RandomWalksNeverLoseOrDuplicateAnEntity) {
    EntityManager entities;
    StreamWorld world(424242, &entities);
    entities.SetWildlifeLevel(1.0f);
    // The patch radius is 2 around a center that moves.
    constexpr int D = 2;
    glm::ivec3 center(0, 0, 0);
    world.chunks.CreateInitialPatchAround(center, D);
    ASSERT_TRUE(world.DriveUntilIdle());
    entities.LoadInitialEntities();
    std::mt19937 random(1234);
    // A body stands in the chunk of its nearest voxel, so the far end stops a
    // block short of the next chunk: nobody is put outside the patch, where
    // no chunk would store them.
    const auto somewhere_near = [&](glm::ivec3 c, int reach) {
        // With reach 2 the offset runs from -64 to 95, covering chunks c - 2 to c + 2 and stopping
        // at 95, one block short of chunk c + 3 at 96.
        std::uniform_real_distribution<float> offset(-reach * 32.0f, (reach + 1) * 32.0f - 1.0f);
        return glm::vec3(c.x * 32.0f + offset(random), 70.0f, c.z * 32.0f + offset(random));
    };
    // 60 mobs are placed across the patch and get their ids on the SelfUpdate below.
    for (int i = 0; i < 60; ++i) entities.AddEntity(NewMob(somewhere_near(center, D)));
    entities.SelfUpdate();

    // After a flush, ids in the world and ids in files of chunks not in the world must be
    // disjoint. Together they must cover every id up to the counter and never include 0. Across
    // all files, no id may appear twice.
    const auto check = [&](int step) {
        entities.FlushEntityFiles();
        const std::multiset<uint64_t> in_world = WorldIDs(entities);
        const std::multiset<uint64_t> stored = StoredIDs(&world.chunks);
        std::set<uint64_t> seen;
        for (uint64_t id : in_world) EXPECT_TRUE(seen.insert(id).second) << "step " << step << " id " << id;
        for (uint64_t id : stored) EXPECT_TRUE(seen.insert(id).second) << "step " << step << " id " << id;
        for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
            EXPECT_TRUE(seen.contains(id)) << "step " << step << ": entity " << id << " was lost";
        }
        EXPECT_FALSE(seen.contains(0)) << "step " << step;
        const std::multiset<uint64_t> on_disk = IDsInAllFiles();
        for (uint64_t id : std::set<uint64_t>(on_disk.begin(), on_disk.end()))
            EXPECT_EQ(on_disk.count(id), 1u) << "step " << step << ": entity " << id << " is in two files";
    };

    std::uniform_int_distribution<int> step_size(-1, 1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int step = 0; step < 30; ++step) {
        // Creatures wander, into the ring and across it as well.
        for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
            Entity* entity = entities.GetEntityByID(id);
            // About 30% of living entities jump anywhere within reach 3, which includes the ring
            // one chunk beyond the patch.
            if (entity && percent(random) < 30) entity->SetDrawnPosition(somewhere_near(center, D + 1));
        }
        // About 15% of the steps move the center 4 chunks per axis instead of 1. That is more than
        // the patch radius, so most old chunks leave at once.
        const int jump = percent(random) < 15 ? 4 : 1;
        center += glm::ivec3(step_size(random) * jump, 0, step_size(random) * jump);
        world.chunks.AdjustChunkPatchAround(center, D);
        ASSERT_TRUE(world.DriveUntilIdle());
        entities.SelfUpdate();
        check(step);
        // Stops at the first failing step so that later steps do not repeat the same failures.
        if (HasFailure()) return;
    }
    // Natural spawning in new chunks must have handed out ids beyond the first 60.
    EXPECT_GT(entities.GetEntityCount(), 60u) << "new chunks were populated on the way";
    // After a full save, every id up to the counter must appear in exactly one stored record.
    entities.SaveAllEntities();
    const std::multiset<uint64_t> stored = StoredIDs();
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) EXPECT_EQ(stored.count(id), 1u) << id;
}

}  // namespace
