// Entity files: reading one chunk's file back into entities, storing a
// chunk's entities (the main thread's encoding and hand-over) and the
// background writer's disk write, for a busy chunk of 24 entities of every
// stored kind.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "entity_file_writer.h"
#include "entity_files.h"
#include "file_io.h"

namespace {

constexpr int ENTITIES_PER_CHUNK = 24;

template <typename T>
void Put(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

// A file of valid records of the nine kinds in turn, built from the table.
std::vector<uint8_t> BusyChunkFile() {
    std::vector<uint8_t> file;
    for (int i = 0; i < ENTITIES_PER_CHUNK; ++i) {
        const RecordLayout& layout = *RecordLayoutOf(static_cast<uint8_t>(1 + i % 9));
        std::vector<uint8_t> record(layout.size, 0);
        for (const RecordField& field : layout.fields) {
            uint8_t* at = record.data() + field.offset;
            switch (field.kind) {
                case FieldKind::ID: Put<uint64_t>(at, i + 1); break;
                case FieldKind::POSITION: Put(at + 4, 70.0f); break;
                case FieldKind::VOXEL: Put(at + 4, 70); break;
                case FieldKind::HEALTH:
                case FieldKind::AMOUNT: Put(at, 30); break;
                case FieldKind::ITEM: at[0] = 50; break;
                default: break;
            }
        }
        AppendEntityRecord(file, layout.type, record.data());
    }
    return file;
}

void BM_EntityFileRead(benchmark::State& state) {
    InitBenchStorage();
    const std::filesystem::path path = Storage::USER_DATA / "bench_entities.dat";
    const std::vector<uint8_t> file = BusyChunkFile();
    WriteFileAtomically(path, file.data(), file.size());
    size_t built = 0;
    for (auto _ : state) {
        const auto bytes = ReadFileCapped(path, MAX_ENTITY_FILE_SIZE);
        for (const EntityRecord& record : ParseEntityFile(*bytes).records) {
            Entity* entity = BuildEntity(record);
            built += entity != nullptr;
            delete entity;
        }
    }
    state.counters["entities"] = benchmark::Counter(static_cast<double>(built), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EntityFileRead)->Unit(benchmark::kMicrosecond);

// The main thread's part of storing a chunk: encoding its entities and
// handing the file to the background writer.
void BM_EntityFileStore(benchmark::State& state) {
    InitBenchStorage();
    const std::filesystem::path path = Storage::USER_DATA / "bench_entities_out.dat";
    std::vector<Entity*> entities;
    for (const EntityRecord& record : ParseEntityFile(BusyChunkFile()).records) entities.push_back(BuildEntity(record));
    EntityFileWriter writer;
    for (auto _ : state) {
        std::vector<uint8_t> file;
        for (Entity* entity : entities) AppendEntity(file, *entity);
        writer.Commit({{path, std::move(file)}});
    }
    writer.Flush();
    for (Entity* entity : entities) delete entity;
}
// A fixed count keeps the writer's backlog (written after the timing) short.
BENCHMARK(BM_EntityFileStore)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The writer thread's part: one file through a temporary file and a rename.
void BM_EntityFileDiskWrite(benchmark::State& state) {
    InitBenchStorage();
    const std::filesystem::path path = Storage::USER_DATA / "bench_entities_disk.dat";
    const std::vector<uint8_t> file = BusyChunkFile();
    for (auto _ : state) WriteFileAtomically(path, file.data(), file.size());
}
BENCHMARK(BM_EntityFileDiskWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
