// entity_store.h: EntityStore, the moon's per-chunk entity files
// ("entities/<chunk id>.dat"): reading a chunk's records back, storing a set
// of chunks in one batch that reaches the disk all or nothing, setting
// damaged files aside before anything replaces them, and handing the last
// batch over when the moon is left. Owned by the EntityManager and used on
// the main thread; the disk work runs on the background writer and, for the
// last batch, on the slot's saving thread.
// Invariant: every entity ever stored is in exactly one file at every moment
// a kill could strike, and a dead one in none once its chunk is stored. One
// account (`records_`) says, for every entity in the world whose record is
// in a file, which file holds it now and which will once the next batch
// commits; a batch changes exactly the files that account names. A record in
// a damaged file that must stay as it is, found damaged when it was read or
// only when a batch is planned, stays there: its entity is written nowhere
// else until that file is set aside.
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
    // drops one it had not. `refusals`, when given, hears of every batch the
    // disk refuses or takes.
    void Open(std::filesystem::path folder, std::shared_ptr<WriteRefusals> refusals = nullptr);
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
        std::vector<Entity*> standing;  // the living are stored; the dead's records leave their files
    };
    // Where a living entity stands now.
    struct Whereabouts {
        Entity* entity;
        uint64_t chunk_id;
    };
    using Locate = std::function<std::optional<Whereabouts>(uint64_t entity_id)>;
    // What a store leaves in the world.
    struct Kept {
        // Chunks not stored: those beside a damaged file that could not be
        // set aside, and every chunk while the writer cannot land its batches.
        std::unordered_set<uint64_t> held_chunks;
        // Entities of stored chunks whose record stays in a damaged file
        // that must stay as it is.
        std::unordered_set<uint64_t> entities;
    };
    // Stores the chunks in one batch, after which their entities leave the
    // world but for those kept: a chunk in the world gets exactly its living
    // standing entities, any other keeps its records and gains them. An
    // entity read from a replaced file that now stands in another chunk
    // takes its record there. While the writer is stalled every chunk is
    // held and the writer is asked to try again.
    Kept Store(const std::vector<ChunkEntities>& chunks, const Locate& locate);
    // Whether a store now would hold every chunk (the writer is stalled);
    // then the writer is asked to try again.
    bool HoldsEveryStore();

    // The moon is left: the chunks are stored as by Store, but nobody leaves
    // the world. `write` lands this batch after every earlier one and stops
    // the writer (what still cannot land then is reported and lost, and
    // `write` is false); it runs on the slot's saving thread.
    struct LastStore {
        std::unordered_set<uint64_t> held_chunks;
        std::function<bool()> write;
    };
    LastStore StoreForLeaving(const std::vector<ChunkEntities>& chunks, const Locate& locate);

    // An entity left the world otherwise than by being stored: its record
    // leaves its file with the next batch.
    void ScheduleRecordRemoval(uint64_t entity_id);
    // Blocks until every batch has reached the disk or one cannot land: a
    // batch the writer had stalled on is tried once more first, one that
    // fails meanwhile waits for a later try.
    void Flush();
    // The id of every record in the folder's files and in the batches still
    // pending, after a Flush (none before the folder is opened).
    std::vector<uint64_t> StoredIDs();

private:
    // Where the record of an entity in the world is: the chunk whose file
    // holds it now, and the one whose file will hold it once the next batch
    // commits (nothing: it leaves its file).
    struct RecordPlace {
        uint64_t now;
        std::optional<uint64_t> next;
    };
    // One file's part in a batch.
    struct FilePlan {
        bool replace = false;  // keeps none of its records but those of entities whose record stays there
        std::optional<std::vector<EntityRecord>> base;  // its sound records, once read
        std::vector<uint8_t> added;                      // records written afresh
    };
    struct Batch {
        std::unordered_map<uint64_t, FilePlan> plans;                     // per chunk whose file it may change
        std::unordered_map<uint64_t, std::vector<uint64_t>> records_now;  // per chunk, the ids records_ places there now
        std::unordered_map<uint64_t, uint64_t> written;  // id -> chunk, records written afresh for standing entities
        Kept kept;
        std::unordered_set<uint64_t> stuck;  // damaged files that could not be set aside: they stay as they are
    };
    enum class Afterwards { LEAVE_WORLD, STAY_IN_WORLD };

    void MakeFolder();
    std::filesystem::path PathOf(uint64_t chunk_id) const;
    EntityFileWriter& Writer();
    bool WriterStalled();
    std::vector<FileChange> Plan(const std::vector<ChunkEntities>& chunks, const Locate& locate, Batch& batch);
    bool PlanChunk(const ChunkEntities& chunk, Batch& batch);
    bool RecordStaysInDamagedFile(uint64_t entity_id, uint64_t chunk_id, Batch& batch);
    void MoveRecordsOutOfReplacedFiles(Batch& batch, const Locate& locate);
    std::optional<FileChange> ChangeOfFile(uint64_t chunk_id, FilePlan& plan, Batch& batch);
    bool Stays(uint64_t entity_id, uint64_t chunk_id, const Batch& batch) const;
    bool Keeps(const EntityRecord& record, uint64_t chunk_id, bool replace, const Batch& batch) const;
    void SetNextPlace(uint64_t entity_id, std::optional<uint64_t> chunk_id);
    void SettleAccount(const Batch& batch, Afterwards afterwards);
    bool ReadBase(uint64_t chunk_id, FilePlan& plan, Batch& batch);
    std::optional<std::vector<EntityRecord>> RecordsOnFile(uint64_t chunk_id);
    bool SetAside(uint64_t chunk_id);
    void ReportHeldBesideDamagedFile(uint64_t chunk_id);

    std::filesystem::path folder_;
    bool folder_made_ = false;
    std::shared_ptr<WriteRefusals> refusals_;
    std::shared_ptr<EntityFileWriter> writer_;  // made at the first store; handed over at leaving
    std::unordered_map<uint64_t, RecordPlace> records_;  // entity id -> where its record is
    // Chunks whose damaged file was read and still stands in place.
    std::unordered_set<uint64_t> damaged_;
    // Chunks whose damaged file could not be set aside, already reported.
    std::unordered_set<uint64_t> set_aside_failure_reported_;
    // Chunks held beside a damaged file, already reported.
    std::unordered_set<uint64_t> held_reported_;
    bool stall_reported_ = false;  // this stall of the writer was reported
};
