// entity_files_support.h: what the tests of the entity files share: a
// record's file image, test creatures, and the ids in the world and on disk
// of moon slot 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "chunk_manager.h"
#include "coordinates.h"
#include "entity_files.h"
#include "entity_manager.h"
#include "green_mob.h"
#include "storage.h"
#include "test_support.h"

namespace entity_files_support {

namespace fs = std::filesystem;

// Writes `value` into a raw record at `offset`.
template <typename T>
void Put(uint8_t* at, size_t offset, T value) {
    std::memcpy(at + offset, &value, sizeof(T));
}

template <typename Data>
std::vector<uint8_t> FileOf(EntityType type, const Data& data) {
    std::vector<uint8_t> file;
    AppendEntityRecord(file, type, &data);
    return file;
}

inline GreenMob* NewMob(glm::vec3 position, uint64_t id = 0) { return new GreenMob({id, position, 0.0f, 30, {}}); }

// Every id in the world (queued ones included, after a housekeeping pass).
inline std::multiset<uint64_t> WorldIDs(const EntityManager& entities) {
    std::multiset<uint64_t> ids;
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
        if (entities.GetEntityByID(id)) ids.insert(id);
    }
    return ids;
}

inline fs::path EntityFolder() { return Storage::MoonFolder(0) / "entities"; }

inline fs::path FileOfChunk(int cx, int cz) {
    return EntityFolder() / (std::to_string(ChunkCoordsToID({cx, 0, cz})) + ".dat");
}

// Every id in the entity files. With `chunks`, the files of chunks whose
// entities are in the world are left out: they were read back and will be
// replaced when the chunk is stored.
inline std::multiset<uint64_t> StoredIDs(const ChunkManager* chunks = nullptr) {
    std::multiset<uint64_t> ids;
    std::error_code ec;
    if (!fs::is_directory(EntityFolder(), ec)) return ids;
    for (const auto& entry : fs::directory_iterator(EntityFolder())) {
        if (entry.path().extension() != ".dat") continue;
        if (chunks && chunks->HasEntitiesInWorld(std::stoull(entry.path().stem().string()))) continue;
        for (const EntityRecord& record : ParseEntityFile(ReadAllBytes(entry.path())).records) ids.insert(record.ID());
    }
    return ids;
}

}  // namespace entity_files_support
