// entity_files.cpp: see entity_files.h. The record table, the checked reader,
// the writer and natural spawning. Pure functions but StoredEntityIDs.
#include "entity_files.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <system_error>

#include "coordinates.h"
#include "file_io.h"
#include "dropped_item.h"
#include "inventory.h"
#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "creature_kinds.h"
#include "giraffe.h"
#include "green_mob.h"
#include "item.h"
#include "minilight.h"
#include "rng.h"
#include "slug.h"
#include "turret.h"

// Records are written and read as raw memory images, so the byte order in a file is the byte order
// of the machine; a big-endian build would read the same bytes as different numbers, so it is
// refused at compile time.
static_assert(std::endian::native == std::endian::little, "records are stored as little-endian memory images");

namespace {

using enum FieldKind;

// Offsets count from the first byte after the tag and must match the Slug's data struct, because
// the writer copies from that struct at these offsets and As<> copies the image back into it. Here
// is_flying ends at 53 and bytes 53 to 55 of the 56-byte image stay zero.
constexpr RecordField SLUG_FIELDS[] = {
    {"id", 0, ID},        {"initial_position", 8, POSITION}, {"initial_velocity", 20, VECTOR},
    {"source_id", 32, ID}, {"time_flying", 40, FLOAT},       {"time_stuck", 44, FLOAT},
    {"damage", 48, DAMAGE}, {"is_flying", 52, BOOL},
};
// The voxel fills bytes 8 to 20 and the normal fills 20 to 32, which is the whole 32-byte image.
constexpr RecordField MINILIGHT_FIELDS[] = {{"id", 0, ID}, {"voxel", 8, VOXEL}, {"normal", 20, VECTOR}};
// The item is a single byte at 20, so bytes 21 to 23 are padding and stay zero; the amount starts
// at 24.
constexpr RecordField DROPPED_ITEM_FIELDS[] = {
    {"id", 0, ID}, {"position", 8, POSITION}, {"item", 20, ITEM}, {"amount", 24, AMOUNT}, {"lifetime", 28, FLOAT},
};
// The green mob and the giraffe share one layout (the giraffe's yaw is in radians).
constexpr RecordField YAW_HEALTH_FIELDS[] = {{"id", 0, ID}, {"position", 8, POSITION}, {"yaw", 20, FLOAT}, {"health", 24, HEALTH}};
// Health ends at 28, so bytes 28 to 32 are padding before the 8-byte target id; the action byte at
// 40 is checked against this kind's last_action of 4.
constexpr RecordField BROWN_MOB_FIELDS[] = {
    {"id", 0, ID},         {"position", 8, POSITION},        {"yaw", 20, FLOAT},
    {"health", 24, HEALTH}, {"target_entity_id", 32, ID},    {"action", 40, ACTION},
};
// The stolen stack uses the STACK kinds, so an empty stack (item none, amount 0 or less) is
// accepted rather than refused.
constexpr RecordField BLUE_MOB_FIELDS[] = {
    {"id", 0, ID},          {"position", 8, POSITION}, {"stolen_item.item", 20, STACK_ITEM},
    {"stolen_item.amount", 24, STACK_AMOUNT}, {"yaw", 28, FLOAT}, {"health", 32, HEALTH}, {"level", 36, LEVEL},
};
// friendly at 69 is the last named byte of the 72-byte image, the largest record
// (MAX_RECORD_SIZE); bytes 44 to 48 and 70 to 72 are padding.
constexpr RecordField ASTRONAUT_FIELDS[] = {
    {"id", 0, ID},          {"position", 8, POSITION}, {"velocity", 20, VECTOR}, {"move_velocity", 32, VECTOR},
    {"target_entity_id", 48, ID}, {"yaw", 56, FLOAT}, {"health", 60, HEALTH}, {"level", 64, LEVEL},
    {"action", 68, ACTION}, {"friendly", 69, BOOL},
};
// Layout 3 allows action bytes 0 to 3 for this kind.
constexpr RecordField TURRET_FIELDS[] = {
    {"id", 0, ID},          {"position", 8, POSITION}, {"yaw", 20, FLOAT},          {"health", 24, HEALTH},
    {"level", 28, LEVEL},   {"target_entity_id", 32, ID}, {"action", 40, ACTION},
};

// Indexed by tag; the player's entry has no fields and is never read.
constexpr RecordLayout RECORD_LAYOUTS[] = {
    {EntityType::PLAYER, 0, 0, {}},
    {EntityType::SLUG, 56, 0, SLUG_FIELDS},
    {EntityType::MINILIGHT, 32, 0, MINILIGHT_FIELDS},
    {EntityType::DROPPED_ITEM, 32, 0, DROPPED_ITEM_FIELDS},
    {EntityType::GREEN_MOB, 32, 0, YAW_HEALTH_FIELDS},
    {EntityType::BROWN_MOB, 48, 4, BROWN_MOB_FIELDS},
    {EntityType::BLUE_MOB, 40, 0, BLUE_MOB_FIELDS},
    {EntityType::GIRAFFE, 32, 0, YAW_HEALTH_FIELDS},
    {EntityType::ASTRONAUT, 72, 4, ASTRONAUT_FIELDS},
    {EntityType::TURRET, 48, 3, TURRET_FIELDS},
};

// This is the highest item byte accepted. ITEM starts at 1, while STACK_ITEM also accepts 0.
constexpr int LAST_ITEM = ITEM_KIND_COUNT - 1;

// memcpy rather than a pointer cast, because offsets such as 20 or 69 need not be aligned for T.
template <typename T>
T ReadAt(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// The three floats sit at offsets 0, 4 and 8; one NaN or infinity rejects the vector.
bool FiniteVector(const uint8_t* at) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(ReadAt<float>(at, 4 * i))) return false;
    }
    return true;
}

// IsUsableVector decides whether a position is accepted, the same test StandingChunkID uses to
// decide whether an entity may be stored at all.
bool ValidPosition(const uint8_t* at) {
    return IsUsableVector({ReadAt<float>(at, 0), ReadAt<float>(at, 4), ReadAt<float>(at, 8)});
}

template <typename T>
void WriteAt(uint8_t* bytes, size_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof(T));
}

// `at` points at the field's first byte; last_action comes from the record's layout and matters
// only for ACTION.
bool ValidField(const uint8_t* at, FieldKind kind, uint8_t last_action) {
    switch (kind) {
        case ID: return ReadAt<uint64_t>(at, 0) < FIRST_IMPOSSIBLE_ENTITY_ID;
        case BOOL:
        case LEVEL:
        // These never reject a record: CopyFields turns any BOOL byte into 0 or 1, and MendFields
        // brings LEVEL and STACK_AMOUNT into range after the check.
        case STACK_AMOUNT: return true;  // mended instead
        case POSITION: return ValidPosition(at);
        case VECTOR: return FiniteVector(at);
        // Only y is checked; x and z may hold any 32-bit value.
        case VOXEL: {
            const int32_t y = ReadAt<int32_t>(at, 4);
            return y >= 0 && y < WORLD_HEIGHT_LIMIT;
        }
        case FLOAT: return std::isfinite(ReadAt<float>(at, 0));
        case HEALTH:
        // A health or damage of 0 is accepted; only a negative one rejects the record.
        case DAMAGE: return ReadAt<int32_t>(at, 0) >= 0;
        case AMOUNT: return ReadAt<int32_t>(at, 0) > 0;
        // For example, byte 0 (none) or any byte above LAST_ITEM rejects a dropped item.
        case ITEM: return at[0] >= 1 && at[0] <= LAST_ITEM;
        case STACK_ITEM: return at[0] <= LAST_ITEM;
        // For a brown mob (last_action 4), bytes 0 to 4 are accepted and 5 is rejected.
        case ACTION: return at[0] <= last_action;
    }
    // This is reached only by a FieldKind value outside the enum, which rejects the record.
    return false;
}

// Copies the named fields of one record image onto `out` (zeroed by the
// caller), bools as 0 or 1.
void CopyFields(const RecordLayout& layout, const uint8_t* from, uint8_t* out) {
    // Only named fields are copied, so the gaps between them keep the zeros of the caller's
    // buffer. This is what keeps written padding zero and keeps stray file bytes out of the
    // structs.
    for (const RecordField& field : layout.fields) {
        if (field.kind == BOOL) {
            out[field.offset] = from[field.offset] != 0 ? 1 : 0;
        } else {
            std::memcpy(out + field.offset, from + field.offset, FieldWidth(field.kind));
        }
    }
}

// Brings the numbers the game would overflow on into the range it makes:
// creature levels; a stolen stack of 0 or less becomes empty. Only those
// 32-bit fields are read: a narrower field may end the record.
void MendFields(const RecordLayout& layout, uint8_t* bytes) {
    // This runs only on records that passed ValidRecord, so it clamps values and rejects nothing.
    for (const RecordField& field : layout.fields) {
        uint8_t* at = bytes + field.offset;
        switch (field.kind) {
            // For example, a level of -3 becomes 0 and one above MAX_CREATURE_LEVEL becomes it; a
            // stolen amount of -5 becomes 0.
            case LEVEL: WriteAt(at, 0, std::clamp(ReadAt<int32_t>(at, 0), 0, MAX_CREATURE_LEVEL)); break;
            // a dropped stack's is above 0 already
            case STACK_AMOUNT: WriteAt(at, 0, std::max(ReadAt<int32_t>(at, 0), 0)); break;
            default: break;
        }
    }
}

// One bad field rejects the whole record.
bool ValidRecord(const RecordLayout& layout, const uint8_t* bytes) {
    return std::all_of(layout.fields.begin(), layout.fields.end(), [&](const RecordField& field) {
        return ValidField(bytes + field.offset, field.kind, layout.last_action);
    });
}

// The standard layout check lets the table's offsets address the struct's bytes.
template <typename Data>
void AppendData(std::vector<uint8_t>& file, EntityType type, const Data& data) {
    static_assert(std::is_standard_layout_v<Data>);
    AppendEntityRecord(file, type, &data);
}

}  // namespace

// CopyFields uses these widths to size each field's copy, so each must equal the size of the
// struct member at that offset.
uint8_t FieldWidth(FieldKind kind) {
    switch (kind) {
        case ID: return 8;
        case POSITION:
        case VECTOR:
        case VOXEL: return 12;
        case FLOAT:
        case HEALTH:
        case DAMAGE:
        case LEVEL:
        case AMOUNT:
        case STACK_AMOUNT: return 4;
        case ITEM:
        case STACK_ITEM:
        case ACTION:
        case BOOL: return 1;
    }
    return 0;
}

// The tag indexes the table directly, so the table order must follow the EntityType values. Tag 0
// (the player) and any tag of 10 or more give null.
const RecordLayout* RecordLayoutOf(uint8_t tag) {
    if (tag == 0 || tag >= std::size(RECORD_LAYOUTS)) return nullptr;
    return &RECORD_LAYOUTS[tag];
}

// The id is at offset 0 in every stored layout.
uint64_t EntityRecord::ID() const { return ReadAt<uint64_t>(bytes.data(), 0); }

EntityFileReading ParseEntityFile(std::span<const uint8_t> file) {
    EntityFileReading reading;
    size_t at = 0;
    while (at < file.size()) {
        const RecordLayout* layout = RecordLayoutOf(file[at]);
        // The tag byte is consumed before the layout is looked up, so an unknown tag advances
        // exactly one byte and parsing goes on at the next byte.
        ++at;
        if (!layout) continue;  // the player's tag or an unknown one: one byte
        // Subtracting keeps the test free of overflow, since at never passes the file size. For
        // example, 30 bytes left before a 32-byte green mob record sets cut_short and drops the
        // rest.
        if (file.size() - at < layout->size) {
            reading.cut_short = true;
            break;
        }
        EntityRecord record;
        record.type = layout->type;
        CopyFields(*layout, file.data() + at, record.bytes.data());
        // The position advances by the full size even for a rejected record, so the next tag is
        // found in the right place.
        at += layout->size;
        // Values are checked before mending, so an out-of-range level or stolen amount is kept
        // after clamping while any other bad field drops the record.
        if (ValidRecord(*layout, record.bytes.data())) {
            MendFields(*layout, record.bytes.data());
            reading.records.push_back(record);
        } else {
            ++reading.rejected;
        }
    }
    return reading;
}

std::vector<uint64_t> StoredEntityIDs(const std::filesystem::path& folder) {
    std::vector<uint64_t> ids;
    std::error_code ec;
    // An error opening or stepping the folder ends the walk, so a missing folder gives no ids.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".dat") continue;
        const auto file = ReadFileCapped(it->path(), MAX_ENTITY_FILE_SIZE);
        if (!file) continue;
        for (const EntityRecord& record : ParseEntityFile(*file).records) ids.push_back(record.ID());
    }
    return ids;
}

// The player and unknown types append nothing, not even the tag.
void AppendEntityRecord(std::vector<uint8_t>& file, EntityType type, const void* record) {
    const RecordLayout* layout = RecordLayoutOf(static_cast<uint8_t>(type));
    if (!layout) return;
    // The image is zeroed, then only the named fields are copied in; the tag and exactly
    // layout->size bytes are appended.
    std::array<uint8_t, MAX_RECORD_SIZE> image{};
    CopyFields(*layout, static_cast<const uint8_t*>(record), image.data());
    file.push_back(static_cast<uint8_t>(type));
    file.insert(file.end(), image.begin(), image.begin() + layout->size);
}

// Each case copies the checked image into the kind's data struct and returns a new object that the
// caller takes over.
Entity* BuildEntity(const EntityRecord& record) {
    switch (record.type) {
        case EntityType::SLUG: return new Slug(record.As<SlugData>());
        case EntityType::MINILIGHT: return new Minilight(record.As<MinilightData>());
        case EntityType::DROPPED_ITEM: return new DroppedItem(record.As<DroppedItemData>());
        case EntityType::GREEN_MOB: return new GreenMob(record.As<GreenMobData>());
        case EntityType::BROWN_MOB: return new BrownMob(record.As<BrownMobData>());
        case EntityType::GIRAFFE: return new Giraffe(record.As<GiraffeData>());
        case EntityType::BLUE_MOB: return new BlueMob(record.As<BlueMobData>());
        case EntityType::ASTRONAUT: return new Astronaut(record.As<AstronautData>());
        case EntityType::TURRET: return new Turret(record.As<TurretData>());
        default: return nullptr;
    }
}

// Each static_cast relies on GetType naming the entity's actual class; each case appends a tag
// followed by that kind's image.
bool AppendEntity(std::vector<uint8_t>& file, Entity& entity) {
    switch (entity.GetType()) {
        case EntityType::SLUG:
            AppendData(file, EntityType::SLUG, static_cast<Slug&>(entity).GetSlugData());
            return true;
        case EntityType::MINILIGHT:
            AppendData(file, EntityType::MINILIGHT, static_cast<Minilight&>(entity).GetMinilightData());
            return true;
        case EntityType::DROPPED_ITEM:
            AppendData(file, EntityType::DROPPED_ITEM, static_cast<DroppedItem&>(entity).GetDroppedItemData());
            return true;
        case EntityType::GREEN_MOB:
            AppendData(file, EntityType::GREEN_MOB, static_cast<GreenMob&>(entity).GetGreenMobData());
            return true;
        case EntityType::BROWN_MOB:
            AppendData(file, EntityType::BROWN_MOB, static_cast<BrownMob&>(entity).GetBrownMobData());
            return true;
        case EntityType::GIRAFFE:
            AppendData(file, EntityType::GIRAFFE, static_cast<Giraffe&>(entity).GetGiraffeData());
            return true;
        case EntityType::BLUE_MOB:
            AppendData(file, EntityType::BLUE_MOB, static_cast<BlueMob&>(entity).GetBlueMobData());
            return true;
        case EntityType::ASTRONAUT:
            AppendData(file, EntityType::ASTRONAUT, static_cast<Astronaut&>(entity).GetAstronautData());
            return true;
        case EntityType::TURRET:
            AppendData(file, EntityType::TURRET, static_cast<Turret&>(entity).GetTurretData());
            return true;
        default: return false;
    }
}

// ---- natural spawning -----------------------------------------------------

int ColumnSpawnHeight(const BlockID* blocks, int local_x, int local_z) {
    // The scan climbs from one above GROUND_LEVEL. For example, a column whose first air block is
    // 3 rows above that start returns that row, and a column solid to the top returns
    // WORLD_HEIGHT_LIMIT.
    for (int y = GROUND_LEVEL + 1; y < WORLD_HEIGHT_LIMIT; ++y) {
        if (blocks[GetChunkIndex(local_x, y, local_z)] == BlockID::air) return y;
    }
    return WORLD_HEIGHT_LIMIT;
}

namespace {

struct SpawnGroupRule {
    EntityType type;
    int min_size;
    int max_size;
    int extra_members;  // added to the drawn size
    float lift;         // added to the column height
};

// Tried in this order; the first uses the brown chance, the rest the other.
constexpr SpawnGroupRule SPAWN_GROUPS[] = {
    {EntityType::BROWN_MOB, 1, 2, 0, 0.0f},
    {EntityType::GIRAFFE, 1, 5, 1, 0.0f},
    {EntityType::GREEN_MOB, 2, 4, 0, 0.0f},
    {EntityType::ASTRONAUT, 1, 3, 1, 2.0f},
};

// Both group chances are scaled by this: at wildlife 1 the brown chance is 0.375 × 0.0625 =
// 0.0234375, and at wildlife 0 the other groups still get 0.05 × 0.0625 = 0.003125.
constexpr float SPAWN_CHANCE_SCALE = 0.0625f;
constexpr int GROUP_BASE_SPAN = 22;
constexpr int GROUP_MEMBER_SPREAD = 9;

// Each coordinate is sign-extended to 64 bits before the unsigned multiply, so negative chunks
// give well-defined seeds; the same seed and chunk always give the same value.
uint64_t ChunkSpawnSeed(uint64_t seed, int cx, int cz) {
    const auto x = static_cast<uint64_t>(static_cast<int64_t>(cx));
    const auto z = static_cast<uint64_t>(static_cast<int64_t>(cz));
    return seed ^ (x * 73856093ull) ^ (z * 19349663ull);
}

}  // namespace

std::vector<SpawnPlan> PlanNaturalSpawns(uint64_t seed, int cx, int cz, float wildlife_level,
                                         const std::function<int(int, int)>& column_height) {
    // A damaged or hand-edited moon file must not fill every chunk with groups.
    const float wildlife = std::isfinite(wildlife_level) ? std::clamp(wildlife_level, 0.0f, 1.0f) : 0.0f;
    const float brown_chance = wildlife * 0.375f * SPAWN_CHANCE_SCALE;
    const float other_chance = (0.2f * wildlife + 0.05f) * SPAWN_CHANCE_SCALE;
    // All draws come from this one generator in a fixed order: the group order, then base x, base
    // z, size, then each member's x and z. Reordering SPAWN_GROUPS or the draws changes every
    // chunk's population.
    RNG rng(ChunkSpawnSeed(seed, cx, cz));
    std::vector<SpawnPlan> plans;
    for (const SpawnGroupRule& group : SPAWN_GROUPS) {
        const float chance = group.type == EntityType::BROWN_MOB ? brown_chance : other_chance;
        // A skipped group draws nothing more, so the later groups' draws depend on which earlier
        // groups spawned.
        if (rng.Range(0.0f, 1.0f) >= chance) continue;
        const int base_x = rng.Range(0, GROUP_BASE_SPAN);
        const int base_z = rng.Range(0, GROUP_BASE_SPAN);
        // For example, a giraffe group draws a size between 1 and 5 and then adds 1.
        const int members = rng.Range(group.min_size, group.max_size) + group.extra_members;
        for (int i = 0; i < members; ++i) {
            const int x = base_x + rng.Range(0, GROUP_MEMBER_SPREAD);
            const int z = base_z + rng.Range(0, GROUP_MEMBER_SPREAD);
            // x and z are offsets from the chunk's corner; astronauts are lifted 2 above the
            // column height.
            const float y = static_cast<float>(column_height(x, z)) + group.lift;
            // The world position is the chunk's corner (cx × CHUNK_SIZE, cz × CHUNK_SIZE) plus the
            // local offsets.
            plans.push_back({group.type, {static_cast<float>(cx * CHUNK_SIZE + x), y,
                                          static_cast<float>(cz * CHUNK_SIZE + z)}});
        }
    }
    return plans;
}

Entity* BuildSpawned(const SpawnPlan& plan) { return NewCreature(plan.type, plan.position, 0); }

// The chunk of the voxel nearest to the drawn position, the one the record
// keeps, so that whatever is read back from a chunk's file lies in that
// chunk. A position the reader would refuse stands nowhere.
std::optional<uint64_t> StandingChunkID(const Entity& entity) {
    // Only x and z choose the chunk, so y is set to 0 before rounding to a voxel; an unusable
    // position returns nothing, and SortIntoChunks then leaves the entity out of every chunk.
    const glm::vec3 p = entity.GetDrawnPosition();
    if (!IsUsableVector(p)) return std::nullopt;
    return ChunkCoordsToID(VoxelToChunk(GetNearestVoxel({p.x, 0.0f, p.z})));
}
