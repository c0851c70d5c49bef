// entity_store.cpp: see entity_store.h. Main thread only; the disk work of a
// batch runs on the writer's thread.
#include "entity_store.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "file_io.h"

namespace fs = std::filesystem;

namespace {

bool IsDamaged(const EntityFileReading& reading) { return reading.rejected > 0 || reading.cut_short; }

void ReportDamage(const fs::path& path, const EntityFileReading& reading) {
    std::fprintf(stderr, "Entity file %s: %d damaged record(s) skipped%s\n", path.c_str(), reading.rejected,
                 reading.cut_short ? ", last record cut short" : "");
}

}  // namespace

EntityStore::EntityStore() = default;
EntityStore::~EntityStore() = default;  // the writer lands every batch before it stops

void EntityStore::Open(fs::path folder) {
    folder_ = std::move(folder);
    folder_made_ = false;
    std::error_code ec;
    if (fs::is_directory(folder_, ec)) EntityFileWriter::Recover(folder_);
}

bool EntityStore::HasFolder() const {
    std::error_code ec;
    return !folder_.empty() && fs::is_directory(folder_, ec);
}

fs::path EntityStore::PathOf(uint64_t chunk_id) const { return folder_ / (std::to_string(chunk_id) + ".dat"); }

EntityFileWriter& EntityStore::Writer() {
    if (!writer_) writer_ = std::make_unique<EntityFileWriter>();
    return *writer_;
}

void EntityStore::Flush() {
    if (writer_) writer_->Flush();
}

bool EntityStore::HasFile(uint64_t chunk_id) {
    const fs::path path = PathOf(chunk_id);
    bool pending = false;
    const auto content = Writer().PendingContent(path, pending);
    std::error_code ec;
    return pending ? content.has_value() : fs::exists(path, ec);
}

// A damaged file is remembered until its chunk is next stored, when it is
// set aside before anything replaces it; one that cannot be read at all is
// set aside at once.
std::vector<EntityRecord> EntityStore::ReadChunk(uint64_t chunk_id, const std::function<bool(uint64_t)>& in_world) {
    const fs::path path = PathOf(chunk_id);
    bool pending = false;
    std::optional<std::vector<uint8_t>> file = Writer().PendingContent(path, pending);
    if (!pending) file = ReadFileCapped(path, MAX_ENTITY_FILE_SIZE);
    if (!file) {
        if (!pending && !SetAsideDamagedFile(path)) damaged_.insert(chunk_id);
        return {};
    }
    EntityFileReading reading = ParseEntityFile(*file);
    if (IsDamaged(reading)) {
        damaged_.insert(chunk_id);
        ReportDamage(path, reading);
    }
    std::vector<EntityRecord> arriving;
    for (const EntityRecord& record : reading.records) {
        const uint64_t id = record.ID();
        const auto source = sources_.find(id);
        if (source != sources_.end() && source->second == chunk_id) continue;  // read before, still in the world
        // An id another entity has is replaced at registration: that
        // newcomer's record is not followed.
        if (id != 0 && source == sources_.end() && !in_world(id)) Source(id, chunk_id);
        arriving.push_back(record);
    }
    return arriving;
}

void EntityStore::Source(uint64_t entity_id, uint64_t chunk_id) {
    sources_[entity_id] = chunk_id;
    sourced_[chunk_id].insert(entity_id);
}

// The entity's record is to leave the file it was read from.
void EntityStore::Unsource(uint64_t entity_id) {
    const auto source = sources_.find(entity_id);
    if (source == sources_.end()) return;
    const uint64_t chunk_id = source->second;
    const auto ids = sourced_.find(chunk_id);
    ids->second.erase(entity_id);
    if (ids->second.empty()) sourced_.erase(ids);
    leaving_[chunk_id].insert(entity_id);
    sources_.erase(source);
}

void EntityStore::ScheduleRecordRemoval(uint64_t entity_id) { Unsource(entity_id); }

// The sound records a chunk's file holds (our own pending content, or the
// disk's). A damaged file on disk is set aside first; nothing when it
// cannot be, and then the file must stay as it is.
std::optional<std::vector<EntityRecord>> EntityStore::RecordsOnFile(uint64_t chunk_id) {
    const fs::path path = PathOf(chunk_id);
    bool pending = false;
    std::optional<std::vector<uint8_t>> file = Writer().PendingContent(path, pending);
    if (pending) return file ? ParseEntityFile(*file).records : std::vector<EntityRecord>{};
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        damaged_.erase(chunk_id);
        return std::vector<EntityRecord>{};
    }
    file = ReadFileCapped(path, MAX_ENTITY_FILE_SIZE);
    EntityFileReading reading = file ? ParseEntityFile(*file) : EntityFileReading{};
    if (!file || IsDamaged(reading)) {
        if (!SetAsideDamagedFile(path)) return std::nullopt;
    }
    damaged_.erase(chunk_id);
    return std::move(reading.records);
}

std::unordered_set<uint64_t> EntityStore::Store(const std::vector<ChunkEntities>& chunks, const Locate& locate) {
    MakeFolder();
    std::unordered_set<uint64_t> held;
    Plans plans;
    for (const ChunkEntities& chunk : chunks) {
        Plan plan;
        plan.replace = chunk.in_world || damaged_.contains(chunk.chunk_id);
        const bool newcomers = std::any_of(chunk.standing.begin(), chunk.standing.end(),
                                           [](const Entity* e) { return !e->IsDead(); });
        // A damaged file is dealt with before any entity of its chunk is
        // taken out of the world.
        if (damaged_.contains(chunk.chunk_id) || (!plan.replace && newcomers)) {
            plan.base = RecordsOnFile(chunk.chunk_id);
            if (!plan.base) {
                std::fprintf(stderr, "Did not store the entities of %s beside its damaged file\n",
                             PathOf(chunk.chunk_id).c_str());
                held.insert(chunk.chunk_id);
                continue;
            }
        }
        for (Entity* entity : chunk.standing) {
            if (entity->IsDead() || !AppendEntity(plan.added, *entity)) continue;
            Unsource(entity->GetID());
        }
        plans.emplace(chunk.chunk_id, std::move(plan));
    }
    MoveRecordsOutOfReplacedFiles(plans, locate);
    for (const auto& [chunk_id, ids] : leaving_) plans.try_emplace(chunk_id);

    std::vector<FileChange> changes;
    for (auto& [chunk_id, plan] : plans) {
        std::optional<FileChange> change = Settle(chunk_id, plan);
        if (change) changes.push_back(std::move(*change));
    }
    Writer().Commit(std::move(changes));
    return held;
}

// The first store makes the folder (a new moon has none until then, and
// spawns nothing before it).
void EntityStore::MakeFolder() {
    if (folder_made_) return;
    std::error_code ec;
    fs::create_directory(folder_, ec);
    folder_made_ = fs::is_directory(folder_, ec);
}

// An entity read from a file about to be replaced that is out in the world
// in another chunk has its current record added to that chunk's file, so
// its one record is never lost. One whose chunk's file cannot take it keeps
// its record where it is.
void EntityStore::MoveRecordsOutOfReplacedFiles(Plans& plans, const Locate& locate) {
    std::vector<std::pair<uint64_t, Whereabouts>> moves;
    for (const auto& [chunk_id, plan] : plans) {
        const auto sourced = sourced_.find(chunk_id);
        if (!plan.replace || sourced == sourced_.end()) continue;
        for (uint64_t id : sourced->second) {
            const std::optional<Whereabouts> where = locate(id);
            if (!where || where->chunk_id == chunk_id) continue;
            const auto target = plans.find(where->chunk_id);
            if (target != plans.end() && target->second.replace) continue;
            moves.emplace_back(id, *where);
        }
    }
    for (const auto& [id, where] : moves) {
        Plan& target = plans[where.chunk_id];
        if (!target.base) target.base = RecordsOnFile(where.chunk_id);
        if (!target.base || !AppendEntity(target.added, *where.entity)) continue;
        Unsource(id);
        Source(id, where.chunk_id);
    }
}

// The change a plan makes to its chunk's file: the records kept (those of
// entities read from it that are still out in the world, for a chunk whose
// entities are replaced; all but those leaving, for any other) and the
// newcomers after them. Nothing when the file stays as it is.
std::optional<FileChange> EntityStore::Settle(uint64_t chunk_id, Plan& plan) {
    const auto leaving = leaving_.find(chunk_id);
    const bool has_leaving = leaving != leaving_.end();
    if (!plan.replace && plan.added.empty() && !has_leaving) return std::nullopt;
    const auto sourced = sourced_.find(chunk_id);
    const bool keeps_records = !plan.replace || sourced != sourced_.end();
    std::vector<uint8_t> bytes;
    if (keeps_records) {
        if (!plan.base) plan.base = RecordsOnFile(chunk_id);
        if (!plan.base) return std::nullopt;  // a damaged file that must stay: its leaving records wait
        for (const EntityRecord& record : *plan.base) {
            const uint64_t id = record.ID();
            const bool kept = plan.replace ? sourced->second.contains(id) : !(has_leaving && leaving->second.contains(id));
            if (kept) AppendEntityRecord(bytes, record.type, record.bytes.data());
        }
    }
    bytes.insert(bytes.end(), plan.added.begin(), plan.added.end());
    if (has_leaving) leaving_.erase(leaving);
    if (!bytes.empty()) return FileChange{PathOf(chunk_id), std::move(bytes)};
    if (HasFile(chunk_id)) return FileChange{PathOf(chunk_id), std::nullopt};
    return std::nullopt;
}
