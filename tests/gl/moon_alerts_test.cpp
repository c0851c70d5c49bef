// A whole moon under Xvfb, played while the disk refuses its chunk files: the
// player is told once per spell of refusals, however many writes the disk
// refuses in a row, and again after writes have landed in between.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gl_context.h"
#include "moon.h"
#include "moon_slot.h"
#include "options.h"
#include "shader.h"
#include "slot_saves.h"
#include "storage.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int SLOT = 2;
constexpr const char* REFUSED_ALERT = "Could not save! Is the disk full?";
constexpr glm::ivec3 MARK_IN_CHUNK(3, 120, 3);

class MoonAlerts : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Ok());
        root.InitStorage();
        Options options = OptionsManager::GetOptions();
        options.render_distance = 1;
        OptionsManager::SetOptions(options);
        ShaderManager::CompileAllShaders();
        MoonSettings settings;
        settings.seed = 424242;
        moon = LoadMoon(SLOT, settings);
        ASSERT_TRUE(StepUntil([&] { return Chunks().IsIdle(); }, [&] { Frame(); }));
    }
    void TearDown() override {
        if (moon) SaveAndLeaveMoon(std::move(moon));
        SlotSaves::WaitFor(SLOT);
        OptionsManager::SetOptions(Options{});
    }

    ChunkManager& Chunks() { return moon->GetChunkManager(); }

    // One frame of the moon with the player held in the air over chunk
    // (`stand_x`, 0); the alerts it raises are gathered.
    void Frame() {
        moon->GetPlayer()->PlaceAt(glm::vec3(stand_x * CHUNK_SIZE + 16, 100, 16));
        moon->Update(0.05);
        const std::string alert = moon->PopPendingMessage();
        if (!alert.empty()) alerts.push_back(alert);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Edits the player's chunk, then flies three chunks on: the edited chunk
    // leaves the patch and its file is written.
    void EditAndFlyOn() {
        Chunks().HandlePlayerModification(glm::ivec3(stand_x * CHUNK_SIZE, 0, 0) + MARK_IN_CHUNK, BlockID::beacon);
        stand_x += 3;
        ASSERT_TRUE(
            StepUntil([&] { return Chunks().GetChunk({stand_x + 2, 0, 0}) && Chunks().IsIdle(); }, [&] { Frame(); }));
    }

    // Plays until the chunk files the moon keeps for a refusing disk number `files`.
    void PlayUntilRefusedFiles(size_t files) {
        ASSERT_TRUE(StepUntil([&] { return Chunks().GetRefusedChunkFiles().files == files; }, [&] { Frame(); }));
    }

    static fs::path ChunkFolder() { return Storage::MoonFolder(SLOT) / "chunks"; }

    TempDataRoot root;
    TestGLContext gl;
    std::unique_ptr<Moon> moon;
    int stand_x = 0;
    std::vector<std::string> alerts;
};

TEST_F(MoonAlerts, RefusedWritesAreToldOncePerSpell) {
    RefuseWritesIn(ChunkFolder());
    for (int i = 0; i < 3; ++i) EditAndFlyOn();
    PlayUntilRefusedFiles(3);
    EXPECT_EQ(alerts, std::vector<std::string>{REFUSED_ALERT}) << "three refusals in a row, one alert";

    TakeWritesAgainIn(ChunkFolder());
    EditAndFlyOn();
    PlayUntilRefusedFiles(0);
    EXPECT_EQ(alerts.size(), 1u) << "writes land: nothing to tell";

    RefuseWritesIn(ChunkFolder());
    EditAndFlyOn();
    PlayUntilRefusedFiles(1);
    EXPECT_EQ(alerts, std::vector<std::string>(2, REFUSED_ALERT)) << "a new refusal after a recovery";
    TakeWritesAgainIn(ChunkFolder());
}

}  // namespace
