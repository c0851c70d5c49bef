// Chunk files: the run-length layout, round trips and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "chunk_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Writes each (count, block) pair as two bytes, each value cut to 8 bits.
std::vector<uint8_t> Records(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<uint8_t> bytes;
    for (const auto& [count, block] : runs) {
        bytes.push_back(static_cast<uint8_t>(count));
        bytes.push_back(static_cast<uint8_t>(block));
    }
    return bytes;
}

// A complete file of one block kind: 514 runs of 255 and one of 2.
std::vector<uint8_t> UniformFile(BlockID block) {
    // 514 × 255 + 2 = 131072 cells, in 1030 bytes.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 514; ++i) {
        bytes.push_back(255);
        bytes.push_back(static_cast<uint8_t>(block));
    }
    bytes.push_back(2);
    bytes.push_back(static_cast<uint8_t>(block));
    return bytes;
}

class ChunkFileTest : public ::testing::Test {
protected:
    fs::path Path(const char* name) const { return root_.Path() / name; }
    TempDataRoot root_;
    // The array starts as gold_ore, so a load that leaves any cell untouched shows up.
    std::vector<BlockID> blocks_ = std::vector<BlockID>(BLOCKS_IN_CHUNK, BlockID::gold_ore);
};

}  // namespace

TEST_F(ChunkFileTest, AllAirChunkIsThe1030ByteFile) {
    // An all-air chunk must write the same 1030 bytes as UniformFile(air).
    std::fill(blocks_.begin(), blocks_.end(), BlockID::air);
    ASSERT_TRUE(WriteChunkToDisk(Path("air.chunk"), blocks_.data()));
    EXPECT_EQ(ReadAllBytes(Path("air.chunk")), UniformFile(BlockID::air));
}

TEST_F(ChunkFileTest, RunsCrossColumnsAndSplitAt255) {
    std::fill(blocks_.begin(), blocks_.end(), BlockID::rock);
    // 256 dirt cells spanning (0, 0, 127)..(0, 2, 126): one column boundary crossed twice.
    for (int i = 127; i < 127 + 256; ++i) blocks_[i] = BlockID::dirt;
    ASSERT_TRUE(WriteChunkToDisk(Path("c.chunk"), blocks_.data()));
    const std::vector<uint8_t> bytes = ReadAllBytes(Path("c.chunk"));
    ASSERT_GE(bytes.size(), 8u);
    // Cells 0..126 make a run of 127 rock. The 256 dirt cells split into 255 and 1, since a count
    // is one byte, and then rock resumes with a full run of 255.
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(head, Records({{127, int(BlockID::rock)}, {255, int(BlockID::dirt)}, {1, int(BlockID::dirt)},
                             {255, int(BlockID::rock)}}));
}

TEST_F(ChunkFileTest, RoundTripOverwritesStaleCells) {
    // The pattern cycles through every kind, and i / 300 shifts it so the runs vary.
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) blocks_[i] = static_cast<BlockID>((i * 7 + i / 300) % BLOCK_KIND_COUNT);
    ASSERT_TRUE(WriteChunkToDisk(Path("r.chunk"), blocks_.data()));
    // Prefilling with water means any cell the load fails to overwrite breaks the equality.
    std::vector<BlockID> read(BLOCKS_IN_CHUNK, BlockID::water);
    ASSERT_TRUE(LoadChunkFromDisk(Path("r.chunk"), read.data()));
    EXPECT_EQ(read, blocks_);
}

TEST_F(ChunkFileTest, ZeroCountRecordsAndAnOddLastByteChangeNothing) {
    // Zero-count records write no cell, even with the unknown id 99. The trailing lone byte 7
    // forms no pair and is ignored.
    std::vector<uint8_t> bytes = Records({{0, 99}, {0, int(BlockID::rock)}});
    const std::vector<uint8_t> body = UniformFile(BlockID::sand);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(7);
    WriteAllBytes(Path("z.chunk"), bytes);
    ASSERT_TRUE(LoadChunkFromDisk(Path("z.chunk"), blocks_.data()));
    EXPECT_EQ(blocks_, std::vector<BlockID>(BLOCKS_IN_CHUNK, BlockID::sand));
}

TEST_F(ChunkFileTest, RunsPastTheLastCellAreCutAndLaterOnesIgnored) {
    std::vector<uint8_t> bytes = UniformFile(BlockID::rock);
    bytes[bytes.size() - 2] = 200;  // the last run of 2 now overshoots by 198
    const std::vector<uint8_t> beyond = Records({{255, int(BlockID::sand)}, {5, 99}});  // 99: no such block
    for (int extra = 0; extra < 20; ++extra) bytes.insert(bytes.end(), beyond.begin(), beyond.end());
    WriteAllBytes(Path("x.chunk"), bytes);
    // The overshooting run is cut at the last cell, and the records after it, including id 99, are
    // ignored, so the load still succeeds.
    ASSERT_TRUE(LoadChunkFromDisk(Path("x.chunk"), blocks_.data()));
    EXPECT_EQ(blocks_, std::vector<BlockID>(BLOCKS_IN_CHUNK, BlockID::rock));
}

struct DamagedCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

TEST_F(ChunkFileTest, DamagedFilesAreRefused) {
    std::vector<uint8_t> short_file = UniformFile(BlockID::rock);
    short_file.resize(short_file.size() - 2);
    std::vector<uint8_t> bad_id = UniformFile(BlockID::rock);
    // Index 101 is odd, so it is the kind byte of a record; 44 must be refused.
    bad_id[101] = 44;
    std::vector<uint8_t> oversized(MAX_CHUNK_FILE_SIZE + 2, 0);
    const DamagedCase cases[] = {
        {"short", short_file}, {"bad id", bad_id}, {"empty", {}}, {"oversized", oversized},
    };
    for (const DamagedCase& c : cases) {
        WriteAllBytes(Path("d.chunk"), c.bytes);
        EXPECT_FALSE(LoadChunkFromDisk(Path("d.chunk"), blocks_.data())) << c.what;
    }
    // A missing path and a directory are refused just as damaged contents are.
    EXPECT_FALSE(LoadChunkFromDisk(Path("missing.chunk"), blocks_.data()));
    fs::create_directory(Path("dir.chunk"));
    EXPECT_FALSE(LoadChunkFromDisk(Path("dir.chunk"), blocks_.data()));
}
