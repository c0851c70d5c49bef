// entity_store.h: EntityStore, the moon's per-chunk entity files
// ("entities/<chunk id>.dat"): reading a chunk's records back, storing a set
// of chunks in one batch that reaches the disk all or nothing, and setting
// damaged files aside before anything replaces them. Owned by the
// EntityManager; main thread, with the disk work on the background writer.
// Invariant: every entity ever stored is in exactly one file at every moment
// a kill could strike. A record read back stays in its file (the entity's
// last save) while the entity is in the world; the batch that stores the
// entity elsewhere, or the first batch after it leaves the world, takes the
// record out of its old file at the same time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "entity.h"
#include "entity_file_writer.h"
#include "entity_files.h"

class EntityStore {
public:
    EntityStore();
    ~EntityStore();
    EntityStore(const EntityStore&) = delete;
    EntityStore& operator=(const EntityStore&) = delete;

    // The slot's entity folder; finishes a batch a killed run committed and
    // drops one it had not.
    void Open(std::filesystem::path folder);
    bool HasFolder() const;
    // Whether the chunk has a file, pending stores included.
    bool HasFile(uint64_t chunk_id);
    // A damaged file that could not be set aside stands in place and its
    // sound records are in the world: it is not read again.
    bool HoldsDamagedFile(uint64_t chunk_id) const { return damaged_.contains(chunk_id); }

    // The records of a chunk's file to bring into the world. Records of
    // entities still in the world (`in_world` of their id) are left out.
    std::vector<EntityRecord> ReadChunk(uint64_t chunk_id, const std::function<bool(uint64_t)>& in_world);

    struct ChunkEntities {
        uint64_t chunk_id;
        bool in_world;  // its entities were read back or spawned since it was last stored
        std::vector<Entity*> standing;  // the living are stored
    };
    // Where a living entity read back stands now.
    struct Whereabouts {
        Entity* entity;
        uint64_t chunk_id;
    };
    using Locate = std::function<std::optional<Whereabouts>(uint64_t entity_id)>;
    // Stores the chunks in one batch: a chunk in the world gets exactly its
    // standing entities, any other keeps its records and gains them. An
    // entity read from a replaced file that now stands in another chunk
    // takes its record there (that chunk's file, read back, passes over it
    // while the entity is in the world). Returns the chunks not stored (their
    // damaged file could not be set aside): their entities stay in the world.
    std::unordered_set<uint64_t> Store(const std::vector<ChunkEntities>& chunks, const Locate& locate);
    // An entity left the world otherwise than by being stored: its record
    // leaves its file with the next batch.
    void ScheduleRecordRemoval(uint64_t entity_id);
    // Blocks until every batch has reached the disk.
    void Flush();

private:
    struct Plan {
        bool replace = false;  // the file keeps only records of entities read from it still out in the world
        std::optional<std::vector<EntityRecord>> base;  // its sound records, once read
        std::vector<uint8_t> added;                      // the newcomers' records
    };
    using Plans = std::unordered_map<uint64_t, Plan>;

    void MakeFolder();
    std::filesystem::path PathOf(uint64_t chunk_id) const;
    EntityFileWriter& Writer();
    std::optional<std::vector<EntityRecord>> RecordsOnFile(uint64_t chunk_id);
    void MoveRecordsOutOfReplacedFiles(Plans& plans, const Locate& locate);
    std::optional<FileChange> Settle(uint64_t chunk_id, Plan& plan);
    void Source(uint64_t entity_id, uint64_t chunk_id);
    void Unsource(uint64_t entity_id);

    std::filesystem::path folder_;
    bool folder_made_ = false;
    std::unique_ptr<EntityFileWriter> writer_;  // made at the first store
    // Entity id -> the chunk whose file holds its last save while it is in the world.
    std::unordered_map<uint64_t, uint64_t> sources_;
    std::unordered_map<uint64_t, std::unordered_set<uint64_t>> sourced_;  // per chunk, the other way round
    // Per chunk, ids whose records are to leave its file with the next batch.
    std::unordered_map<uint64_t, std::unordered_set<uint64_t>> leaving_;
    // Chunks whose damaged file was read and still stands in place.
    std::unordered_set<uint64_t> damaged_;
};
