// entity_files.h: the codec of the per-chunk entity files
// ("entities/<chunk id>.dat") and natural spawning. A file is a run of
// records, each a one-byte EntityType tag and the kind's fixed-size record
// image, little-endian. This header holds the record table of all nine
// stored kinds, the checked reader, the writer, the chunk an entity is
// stored for and the spawn plans; the EntityStore keeps the files. Pure
// functions but for the ids of a whole folder, main thread in practice.
// Invariants: a record reaches a constructor only with every named field
// copied into a zeroed image and checked; written padding is always zero.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "block.h"
#include "entity.h"

// How a record field is read and which values it may hold.
enum class FieldKind : uint8_t {
    ID,            // unsigned 64-bit, below FIRST_IMPOSSIBLE_ENTITY_ID
    POSITION,      // 3 floats, IsUsableVector: the writer stores no other body
    VECTOR,        // 3 floats, finite
    VOXEL,         // 3 signed 32-bit, y a block row of the world
    FLOAT,         // finite
    HEALTH,        // signed 32-bit, not negative
    DAMAGE,        // signed 32-bit, not negative
    LEVEL,         // signed 32-bit, brought into 0..MAX_CREATURE_LEVEL
    ITEM,          // one byte, an item kind other than none
    AMOUNT,        // signed 32-bit, above 0, at most a stack's most
    STACK_ITEM,    // one byte, any item kind, none included
    STACK_AMOUNT,  // signed 32-bit, at most a stack's most; 0 or less empties the stack
    ACTION,        // one byte, up to the kind's last action
    BOOL,          // one byte, true when not zero
};

struct RecordField {
    const char* name;
    uint8_t offset;
    FieldKind kind;
};

struct RecordLayout {
    EntityType type;
    uint8_t size;         // bytes after the tag
    uint8_t last_action;  // highest ACTION value
    std::span<const RecordField> fields;
};

constexpr size_t MAX_RECORD_SIZE = 72;
// A chunk's file is refused beyond this size (about half a million records).
constexpr size_t MAX_ENTITY_FILE_SIZE = 16u << 20;

// The layout of a stored kind; null for the player and unknown tags.
const RecordLayout* RecordLayoutOf(uint8_t tag);
uint8_t FieldWidth(FieldKind kind);

// One record read back: the named fields over zeros, bools as 0 or 1.
struct EntityRecord {
    EntityType type = EntityType::PLAYER;
    std::array<uint8_t, MAX_RECORD_SIZE> bytes{};

    template <typename Data>
    Data As() const;
    uint64_t ID() const;
};

struct EntityFileReading {
    std::vector<EntityRecord> records;
    int rejected = 0;        // records whose values failed the checks
    bool cut_short = false;  // the file ended inside a record
};

// Reads every record of a file image. The player's tag and unknown tags are
// passed over one byte at a time; a record cut short by the end is dropped.
EntityFileReading ParseEntityFile(std::span<const uint8_t> file);

// A moon's entity folder, inside its slot folder.
inline std::filesystem::path EntityFolderOf(const std::filesystem::path& moon_dir) { return moon_dir / "entities"; }

// The id of every sound record in the entity files ("<chunk id>.dat") of
// `folder`; a file that cannot be read adds none.
std::vector<uint64_t> StoredEntityIDs(const std::filesystem::path& folder);

// Appends the tag and the record image of `record` (a kind's Data struct):
// its named fields, zeros in between.
void AppendEntityRecord(std::vector<uint8_t>& file, EntityType type, const void* record);

// Builds the entity a record describes; null for a kind this game cannot make.
Entity* BuildEntity(const EntityRecord& record);
// Appends an entity's current record; false (nothing appended) for kinds
// that are never stored.
bool AppendEntity(std::vector<uint8_t>& file, Entity& entity);

// The id of the chunk an entity is stored for; nothing for a position no
// record may hold.
std::optional<uint64_t> StandingChunkID(const Entity& entity);

// One creature of a chunk's natural population.
struct SpawnPlan {
    EntityType type;
    glm::vec3 position;
};

// The top of a chunk column: the first air block from y 65 upwards, 128 when
// there is none. `blocks` is the chunk's block array.
int ColumnSpawnHeight(const BlockID* blocks, int local_x, int local_z);

// The natural population of chunk (cx, cz) drawn from the moon seed; the same
// seed, chunk and wildlife level (clamped to 0..1) give the same plans.
std::vector<SpawnPlan> PlanNaturalSpawns(uint64_t seed, int cx, int cz, float wildlife_level,
                                         const std::function<int(int, int)>& column_height);
// The creature a plan names, with its kind's starting record.
Entity* BuildSpawned(const SpawnPlan& plan);

template <typename Data>
Data EntityRecord::As() const {
    static_assert(sizeof(Data) <= MAX_RECORD_SIZE && std::is_standard_layout_v<Data>);
    // The records hold plain numbers and glm vectors (whose forced zeroing
    // constructors make them non-trivial but leave them bitwise copyable).
    Data data;
    std::memcpy(static_cast<void*>(&data), bytes.data(), sizeof(Data));
    return data;
}
