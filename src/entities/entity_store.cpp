// entity_store.cpp: see entity_store.h. Called on the main thread; the disk
// work of a batch runs on the writer's thread, and the last batch's hand-over
// on the slot's saving thread.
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

bool AnyLiving(const std::vector<Entity*>& entities) {
    return std::any_of(entities.begin(), entities.end(), [](const Entity* e) { return !e->IsDead(); });
}

}  // namespace

EntityStore::EntityStore() = default;
EntityStore::~EntityStore() = default;  // the writer lands every batch before it stops

void EntityStore::Open(fs::path folder, std::shared_ptr<WriteRefusals> refusals) {
    folder_ = std::move(folder);
    refusals_ = std::move(refusals);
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
    if (!writer_) writer_ = std::make_shared<EntityFileWriter>(refusals_);
    return *writer_;
}

void EntityStore::Flush() {
    if (writer_) writer_->Flush();
}

std::vector<uint64_t> EntityStore::StoredIDs() {
    if (folder_.empty()) return {};
    Flush();
    std::vector<uint64_t> ids = StoredEntityIDs(folder_);
    if (!writer_) return ids;
    for (const std::vector<uint8_t>& file : writer_->PendingContents()) {
        for (const EntityRecord& record : ParseEntityFile(file).records) ids.push_back(record.ID());
    }
    return ids;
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
        const auto place = records_.find(id);
        // Read before: still in the world, or gone with its removal pending.
        if (place != records_.end() && place->second.now == chunk_id) continue;
        // An id another entity has is replaced at registration: that
        // newcomer's record is not followed.
        if (id != 0 && place == records_.end() && !in_world(id)) records_.emplace(id, RecordPlace{chunk_id, chunk_id});
        arriving.push_back(record);
    }
    return arriving;
}

void EntityStore::ScheduleRecordRemoval(uint64_t entity_id) { SetNextPlace(entity_id, std::nullopt); }

void EntityStore::SetNextPlace(uint64_t entity_id, std::optional<uint64_t> chunk_id) {
    const auto place = records_.find(entity_id);
    if (place != records_.end()) place->second.next = chunk_id;
}

EntityStore::Kept EntityStore::Store(const std::vector<ChunkEntities>& chunks, const Locate& locate) {
    Batch batch;
    if (HoldsEveryStore()) {
        for (const ChunkEntities& chunk : chunks) batch.kept.held_chunks.insert(chunk.chunk_id);
        return batch.kept;
    }
    std::vector<FileChange> changes = Plan(chunks, locate, batch);
    Writer().Commit(std::move(changes));
    SettleAccount(batch, Afterwards::LEAVE_WORLD);
    return batch.kept;
}

EntityStore::LastStore EntityStore::StoreForLeaving(const std::vector<ChunkEntities>& chunks, const Locate& locate) {
    Batch batch;
    std::vector<FileChange> changes = Plan(chunks, locate, batch);
    SettleAccount(batch, Afterwards::STAY_IN_WORLD);
    std::shared_ptr<EntityFileWriter> writer = std::move(writer_);
    if (!writer && !changes.empty()) writer = std::make_shared<EntityFileWriter>(refusals_);
    return {std::move(batch.kept.held_chunks), [writer, changes = std::move(changes)]() mutable {
                if (!writer) return true;
                writer->Commit(std::move(changes));
                const bool landed = writer->Stop();
                writer.reset();
                return landed;
            }};
}

bool EntityStore::HoldsEveryStore() {
    if (!WriterStalled()) return false;
    writer_->Retry();
    return true;
}

// Batches that cannot land wait in the writer; nobody more leaves the world
// for them until the front one has landed. Said once a stall.
bool EntityStore::WriterStalled() {
    if (!writer_ || !writer_->Stalled()) {
        stall_reported_ = false;
        return false;
    }
    if (!stall_reported_)
        std::fprintf(stderr, "Entities stay in the world until the files of %s can be stored again\n", folder_.c_str());
    stall_reported_ = true;
    return true;
}

std::vector<FileChange> EntityStore::Plan(const std::vector<ChunkEntities>& chunks, const Locate& locate, Batch& batch) {
    MakeFolder();
    for (const auto& [id, place] : records_) batch.records_now[place.now].push_back(id);
    for (const ChunkEntities& chunk : chunks) {
        if (!PlanChunk(chunk, batch)) batch.kept.held_chunks.insert(chunk.chunk_id);
    }
    MoveRecordsOutOfReplacedFiles(batch, locate);
    for (const auto& [id, place] : records_) {
        if (place.next != place.now) batch.plans.try_emplace(place.now);
    }
    std::vector<FileChange> changes;
    for (auto& [chunk_id, plan] : batch.plans) {
        std::optional<FileChange> change = ChangeOfFile(chunk_id, plan, batch);
        if (change) changes.push_back(std::move(*change));
    }
    return changes;
}

// A chunk's living entities are written afresh, but for those whose record
// stays in a damaged file elsewhere; the dead's records leave their files. A
// file whose records are kept is read first, and a damaged one set aside,
// before any entity of the chunk leaves the world: when that fails the chunk
// is held.
bool EntityStore::PlanChunk(const ChunkEntities& chunk, Batch& batch) {
    const uint64_t chunk_id = chunk.chunk_id;
    FilePlan& plan = batch.plans[chunk_id];  // a walker's store may have read its file already
    plan.replace = chunk.in_world || damaged_.contains(chunk_id);
    const bool keeps_records = plan.replace ? batch.records_now.contains(chunk_id) : AnyLiving(chunk.standing);
    if ((damaged_.contains(chunk_id) || keeps_records) && !ReadBase(chunk_id, plan, batch)) {
        batch.plans.erase(chunk_id);
        ReportHeldBesideDamagedFile(chunk_id);
        return false;
    }
    for (Entity* entity : chunk.standing) {
        const uint64_t id = entity->GetID();
        if (entity->IsDead()) {
            SetNextPlace(id, std::nullopt);
        } else if (RecordStaysInDamagedFile(id, chunk_id, batch)) {
            batch.kept.entities.insert(id);
        } else if (AppendEntity(plan.added, *entity)) {
            SetNextPlace(id, chunk_id);
            if (id != 0) batch.written[id] = chunk_id;
        }
    }
    return true;
}

// Whether a walker's record stays in a damaged file still in place, so that
// no other file may hold it. A file found damaged when it was read stays
// until its own chunk's store sets it aside. Any other is read now, before
// the walker is written anywhere: one damaged since is set aside, and one
// that cannot be stays as it is through the batch, the record with it.
bool EntityStore::RecordStaysInDamagedFile(uint64_t entity_id, uint64_t chunk_id, Batch& batch) {
    const auto place = records_.find(entity_id);
    if (place == records_.end() || place->second.now == chunk_id) return false;
    const uint64_t filed = place->second.now;
    return damaged_.contains(filed) || !ReadBase(filed, batch.plans[filed], batch);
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
void EntityStore::MoveRecordsOutOfReplacedFiles(Batch& batch, const Locate& locate) {
    std::vector<Whereabouts> moves;
    for (const auto& [chunk_id, plan] : batch.plans) {
        const auto filed = batch.records_now.find(chunk_id);
        if (!plan.replace || filed == batch.records_now.end()) continue;
        for (uint64_t id : filed->second) {
            if (!Stays(id, chunk_id, batch)) continue;
            const std::optional<Whereabouts> where = locate(id);
            if (where && where->chunk_id != chunk_id && !batch.kept.held_chunks.contains(where->chunk_id))
                moves.push_back(*where);
        }
    }
    for (const Whereabouts& where : moves) {
        const auto [target, made] = batch.plans.try_emplace(where.chunk_id);
        if (!ReadBase(where.chunk_id, target->second, batch) || !AppendEntity(target->second.added, *where.entity)) {
            if (made) batch.plans.erase(target);
            continue;
        }
        SetNextPlace(where.entity->GetID(), where.chunk_id);
    }
}

// Whether an entity's record stays in the chunk's file through this batch.
bool EntityStore::Stays(uint64_t entity_id, uint64_t chunk_id, const Batch& batch) const {
    const auto place = records_.find(entity_id);
    return place != records_.end() && place->second.now == chunk_id && place->second.next == chunk_id &&
           !batch.written.contains(entity_id);
}

// A replaced file keeps only records that stay; any other file keeps every
// record but those of entities whose record it holds and that go elsewhere
// or are written afresh.
bool EntityStore::Keeps(const EntityRecord& record, uint64_t chunk_id, bool replace, const Batch& batch) const {
    const uint64_t id = record.ID();
    if (Stays(id, chunk_id, batch)) return true;
    if (replace) return false;
    const auto place = records_.find(id);
    return place == records_.end() || place->second.now != chunk_id;
}

// The change a plan makes to its chunk's file: the records kept and those
// written afresh after them. Nothing when the file stays as it is.
std::optional<FileChange> EntityStore::ChangeOfFile(uint64_t chunk_id, FilePlan& plan, Batch& batch) {
    const auto filed = batch.records_now.find(chunk_id);
    const std::vector<uint64_t> none;
    const std::vector<uint64_t>& ids = filed == batch.records_now.end() ? none : filed->second;
    const auto staying = std::count_if(ids.begin(), ids.end(), [&](uint64_t id) { return Stays(id, chunk_id, batch); });
    const bool some_go = static_cast<size_t>(staying) < ids.size();
    if (!plan.replace && plan.added.empty() && !some_go) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!plan.replace || staying > 0) {
        if (!ReadBase(chunk_id, plan, batch)) return std::nullopt;  // a damaged file that must stay: its records wait
        for (const EntityRecord& record : *plan.base) {
            if (Keeps(record, chunk_id, plan.replace, batch)) AppendEntityRecord(bytes, record.type, record.bytes.data());
        }
    }
    bytes.insert(bytes.end(), plan.added.begin(), plan.added.end());
    if (!bytes.empty()) return FileChange{PathOf(chunk_id), std::move(bytes)};
    if (HasFile(chunk_id)) return FileChange{PathOf(chunk_id), std::nullopt};
    return std::nullopt;
}

// Once the batch is handed over, its files hold what the account said they
// would; the entities stored by it are accounted for only while they stay in
// the world.
void EntityStore::SettleAccount(const Batch& batch, Afterwards afterwards) {
    for (auto it = records_.begin(); it != records_.end();) {
        RecordPlace& place = it->second;
        if (batch.stuck.contains(place.now)) {
            ++it;  // its file could not be rewritten: the record is still there
        } else if (!place.next) {
            it = records_.erase(it);
        } else {
            place.now = *place.next;
            ++it;
        }
    }
    for (const auto& [id, chunk_id] : batch.written) {
        if (afterwards == Afterwards::LEAVE_WORLD) {
            records_.erase(id);
        } else {
            records_.insert_or_assign(id, RecordPlace{chunk_id, chunk_id});
        }
    }
}

// Reads a chunk's file into its plan, once a batch. False when it is a
// damaged file that cannot be set aside: it stays as it is through the batch.
bool EntityStore::ReadBase(uint64_t chunk_id, FilePlan& plan, Batch& batch) {
    if (plan.base) return true;
    if (batch.stuck.contains(chunk_id)) return false;
    plan.base = RecordsOnFile(chunk_id);
    if (!plan.base) batch.stuck.insert(chunk_id);
    return plan.base.has_value();
}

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
    if ((!file || IsDamaged(reading)) && !SetAside(chunk_id)) return std::nullopt;
    damaged_.erase(chunk_id);
    return std::move(reading.records);
}

// A failure to set a file aside is reported the first time only.
bool EntityStore::SetAside(uint64_t chunk_id) {
    if (!SetAsideDamagedFile(PathOf(chunk_id), !set_aside_failure_reported_.contains(chunk_id))) {
        set_aside_failure_reported_.insert(chunk_id);
        return false;
    }
    set_aside_failure_reported_.erase(chunk_id);
    held_reported_.erase(chunk_id);
    return true;
}

void EntityStore::ReportHeldBesideDamagedFile(uint64_t chunk_id) {
    if (!held_reported_.insert(chunk_id).second) return;
    std::fprintf(stderr, "Did not store the entities of %s beside its damaged file; they stay in the world\n",
                 PathOf(chunk_id).c_str());
}
