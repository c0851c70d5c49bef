// A whole moon under Xvfb: a new slot loads through the frame's loading drive,
// one frame shows terrain with distance fog under the sky, leaving writes
// "moon.dat" and the chunk files, and reopening reads the same world back.
// The held item in front of a wall. Screenshots of an odd-sized window. A
// disk that refuses the chunk files while the player flies on is told once
// per spell of refusals.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>

#include "gl_context.h"
#include "item.h"
#include "moon.h"
#include "options.h"
#include "shader.h"
#include "slot_saves.h"
#include "storage.h"
#include "test_support.h"
#include "viewport.h"

namespace fs = std::filesystem;

namespace {

constexpr int WIDTH = 641;  // odd on purpose: row padding of the read-back
constexpr int HEIGHT = 361;
constexpr int SLOT = 1;
constexpr uint64_t SEED = 987654321;

struct Pixel {
    float r, g, b;
    float depth;
};

class MoonFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Ok());
        root.InitStorage();
        Options options = OptionsManager::GetOptions();
        options.render_distance = 2;
        options.show_fog = true;
        OptionsManager::SetOptions(options);
        ShaderManager::CompileAllShaders();
        Viewport::SetDimensions(WIDTH, HEIGHT);
        glViewport(0, 0, WIDTH, HEIGHT);
    }

    // The frame loop's loading drive: jobs and uploads until fully loaded.
    static bool LoadFirstPatch(Moon& moon) {
        moon.GetChunkManager().CreateInitialPatch();
        return StepUntil([&] { return moon.GetLoadProgress() >= 1.0f; },
                         [&] {
                             moon.GetChunkManager().HandleChunkJobs();
                             moon.GetChunkManager().UploadReadyChunks();
                         });
    }

    // Puts the block `block_at(x)` on every (x, y, z) of the ranges (ends
    // included) and drives the chunk jobs until the wall is drawn.
    template <typename BlockAt>
    static void PutWall(ChunkManager& chunks, glm::ivec2 x_range, glm::ivec2 y_range, int z, BlockAt block_at) {
        for (int x = x_range.x; x <= x_range.y; ++x)
            for (int y = y_range.x; y <= y_range.y; ++y) chunks.HandlePlayerModification({x, y, z}, block_at(x));
        StepUntil([&] { return chunks.IsIdle(); },
                  [&] {
                      chunks.HandleChunkJobs();
                      chunks.UploadReadyChunks();
                  });
        chunks.UploadReadyChunks();
    }

    static int SurfaceHeight(ChunkManager& chunks, int x, int z) {
        for (int y = 126; y > 0; --y)
            if (chunks.GetBlockAt({x, y, z}) != BlockID::air) return y;
        return 0;
    }

    std::vector<Pixel> DrawFrame(Moon& moon) {
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);  // a colour neither sky nor ground has
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        moon.Render(Viewport::GetProjectionMatrix());
        glFinish();
        std::vector<uint8_t> rgb(WIDTH * HEIGHT * 3);
        std::vector<float> depth(WIDTH * HEIGHT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        std::vector<Pixel> pixels(WIDTH * HEIGHT);
        for (int i = 0; i < WIDTH * HEIGHT; ++i)
            pixels[i] = {rgb[3 * i] / 255.0f, rgb[3 * i + 1] / 255.0f, rgb[3 * i + 2] / 255.0f, depth[i]};
        return pixels;
    }

    static const Pixel& At(const std::vector<Pixel>& pixels, int x, int y_from_bottom) {
        return pixels[y_from_bottom * WIDTH + x];
    }

    static bool IsClearColour(const Pixel& p) { return p.r > 0.98f && p.g < 0.02f && p.b > 0.98f; }

    static float DistanceTo(const Pixel& p, glm::vec4 colour) {
        return std::fabs(p.r - colour.r) + std::fabs(p.g - colour.g) + std::fabs(p.b - colour.b);
    }

    TempDataRoot root;
    TestGLContext gl{WIDTH, HEIGHT};
};

TEST_F(MoonFrame, NewMoonLoadsDrawsSavesAndReopens) {
    MoonSettings settings;
    settings.seed = SEED;
    Moon* moon = new Moon(SLOT, settings);
    ASSERT_TRUE(LoadFirstPatch(*moon));
    ChunkManager& chunks = moon->GetChunkManager();
    const glm::vec4 base_fog = moon->GetBaseFogColor();
    EXPECT_GT(base_fog.a, 0.0f);

    // Stand on the ground, looking along -z a little downwards.
    Player* player = moon->GetPlayer();
    const int ground = SurfaceHeight(chunks, 16, 16);
    ASSERT_GT(ground, 0);
    player->SetDrawnPosition({16.0f, static_cast<float>(ground) + 2.4f, 16.0f});
    player->SetCameraRotation({-12.0f, -90.0f});
    player->Update(0.0f);

    const std::vector<Pixel> frame = DrawFrame(*moon);
    const glm::vec4 fog = moon->GetFogColor();

    int sky_pixels = 0;
    for (int x = 0; x < WIDTH; ++x) {
        const Pixel& top = At(frame, x, HEIGHT - 1);
        EXPECT_FALSE(IsClearColour(top)) << "the sky left pixel " << x << " of the top row undrawn";
        sky_pixels += top.depth >= 1.0f;
    }
    EXPECT_GT(sky_pixels, WIDTH / 2) << "the top row should be mostly sky";

    // Down the middle column: the ground near the feet is its own colour, the
    // farthest ground melts into the fog.
    const int mid = WIDTH / 2;
    const Pixel& near_ground = At(frame, mid, 0);
    ASSERT_LT(near_ground.depth, 1.0f) << "no terrain at the bottom of the screen";
    EXPECT_FALSE(IsClearColour(near_ground));
    int far_row = 0;
    for (int y = 0; y < HEIGHT; ++y)
        if (At(frame, mid, y).depth < 1.0f) far_row = y;
    const Pixel& far_ground = At(frame, mid, far_row);
    EXPECT_LT(DistanceTo(far_ground, fog), 0.15f) << "distant ground is not fogged";
    EXPECT_GT(DistanceTo(near_ground, fog), DistanceTo(far_ground, fog) + 0.1f) << "near ground is as fogged as far";

    // A mark of our own, then leave the moon.
    const glm::ivec3 mark(20, ground + 1, 10);
    chunks.HandlePlayerModification(mark, BlockID::beacon);
    std::vector<BlockID> before;
    for (int x = -64; x < 96; x += 7)
        for (int z = -64; z < 96; z += 5)
            for (int y = 1; y < 128; y += 3) before.push_back(chunks.GetBlockAt({x, y, z}));
    delete moon;
    EXPECT_EQ(Moon::GetCurrentMoon(), nullptr);
    SlotSaves::WaitFor(SLOT);  // leaving returns before the files reach the disk

    const fs::path slot = Storage::MoonFolder(SLOT);
    const std::vector<uint8_t> stored = ReadAllBytes(slot / "moon.dat");
    ASSERT_EQ(stored.size(), 64u);
    MoonSettings expected = settings;
    expected.base_fog_color = base_fog;
    const MoonBytes expected_bytes = EncodeMoonSettings(expected);
    EXPECT_EQ(std::memcmp(stored.data(), expected_bytes.data(), 64), 0);
    int chunk_files = 0;
    for (const auto& entry : fs::directory_iterator(slot / "chunks")) chunk_files += entry.path().extension() == ".chunk";
    EXPECT_EQ(chunk_files, 7 * 7);

    Moon* reopened = new Moon(SLOT, MoonSettings{});
    EXPECT_EQ(reopened->GetSettings().seed, SEED);
    EXPECT_EQ(reopened->GetBaseFogColor(), base_fog);
    ASSERT_TRUE(LoadFirstPatch(*reopened));
    ChunkManager& again = reopened->GetChunkManager();
    EXPECT_EQ(again.GetBlockAt(mark), BlockID::beacon);
    std::vector<BlockID> after;
    for (int x = -64; x < 96; x += 7)
        for (int z = -64; z < 96; z += 5)
            for (int y = 1; y < 128; y += 3) after.push_back(again.GetBlockAt({x, y, z}));
    EXPECT_EQ(before, after);
    delete reopened;
}

TEST_F(MoonFrame, UpdatesFollowThePlayerAndTheSun) {
    Moon moon(SLOT, MoonSettings{});
    ASSERT_TRUE(LoadFirstPatch(moon));
    ChunkManager& chunks = moon.GetChunkManager();
    Player* player = moon.GetPlayer();

    // Carried three chunks east: the patch follows at the next adjustments.
    const glm::vec3 east(16.0f + 3 * 32.0f, 120.0f, 16.0f);
    player->PlaceAt(east);
    const int phase_before = moon.GetLightPhase();
    // At least 400 frames, and on while the workers still build the new ground.
    const auto followed = [&] {
        for (int x = 1; x <= 5; ++x)
            if (chunks.GetChunk({x, 0, 0}) == nullptr) return false;
        return chunks.GetChunk({-2, 0, 0}) == nullptr && player->IsGrounded();
    };
    int frames = 0;
    StepUntil([&] { return frames >= 400 && followed(); },
              [&] {
                  moon.Update(1.0 / 60.0);
                  ++frames;
              });
    for (int x = 1; x <= 5; ++x) EXPECT_NE(chunks.GetChunk({x, 0, 0}), nullptr) << x;
    EXPECT_EQ(chunks.GetChunk({-2, 0, 0}), nullptr);
    EXPECT_TRUE(player->IsGrounded()) << "the player fell onto the new ground";

    // A stall is simulated as one short step, never as its whole length.
    const double before_stall = moon.GetWorldTime();
    moon.Update(60.0);
    EXPECT_GT(moon.GetWorldTime(), before_stall);
    EXPECT_LE(moon.GetWorldTime() - before_stall, 2.0 * MAX_FRAME_DELTA + 1e-9);

    // Long frames cross a light phase: every meshed chunk is relit.
    for (int frame = 0; frame < 160; ++frame) moon.Update(MAX_FRAME_DELTA);
    EXPECT_NE(moon.GetLightPhase(), phase_before);
    StepUntil([&] { return chunks.IsIdle(); }, [&] { moon.Update(1.0 / 60.0); });
    // Uploads what the last jobs finished, a byte budget's worth per frame.
    for (int frame = 0; frame < 60 && chunks.GetChunk({3, 0, 0})->HasMeshToUpload(); ++frame) moon.Update(1.0 / 60.0);
    EXPECT_TRUE(chunks.IsIdle());
    EXPECT_EQ(chunks.GetChunk({3, 0, 0})->GetState(), ChunkState::RENDERABLE);
}

// A wall of glass (left) and water (right) with nothing but sky behind it:
// both show the sky through them, never the clear colour.
TEST_F(MoonFrame, SeeThroughBlocksShowTheSkyBehindThem) {
    glEnable(GL_BLEND);  // as the game sets it at start-up
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Moon moon(SLOT, MoonSettings{});
    ASSERT_TRUE(LoadFirstPatch(moon));
    ChunkManager& chunks = moon.GetChunkManager();
    Player* player = moon.GetPlayer();
    player->SetDrawnPosition({16.0f, 110.0f, 16.0f});
    player->SetCameraRotation({30.0f, -90.0f});  // up and along -z
    player->GetInventory().selected_hotbar_slot = 7;  // an empty hand: the arm stays below the samples
    player->Update(0.0f);
    const std::vector<Pixel> sky_only = DrawFrame(moon);

    PutWall(chunks, {4, 28}, {106, 127}, 12, [](int x) { return x < 16 ? BlockID::glass : BlockID::water; });
    const std::vector<Pixel> walled = DrawFrame(moon);

    const glm::vec4 clear(1.0f, 0.0f, 1.0f, 1.0f);
    for (const int x : {WIDTH / 5, 4 * WIDTH / 5}) {
        for (const int y : {HEIGHT / 4, HEIGHT / 2, 3 * HEIGHT / 4}) {
            const Pixel& sky = At(sky_only, x, y);
            const Pixel& seen = At(walled, x, y);
            ASSERT_GE(sky.depth, 1.0f) << "only sky behind the wall at " << x << "," << y;
            const glm::vec4 sky_colour(sky.r, sky.g, sky.b, 1.0f);
            EXPECT_GT(DistanceTo(seen, sky_colour), 0.01f) << "no wall drawn at " << x << "," << y;
            EXPECT_GE(seen.depth, 1.0f) << "see-through faces hide the sky from depth at " << x << "," << y;
            EXPECT_LT(DistanceTo(seen, sky_colour), DistanceTo(seen, clear))
                << "the clear colour shows through at " << x << "," << y << ": " << seen.r << " " << seen.g << " "
                << seen.b;
        }
    }
}

// A wall half a block before the eye: the drill in the hand is drawn over it
// exactly as it is drawn in the open, and the wall shows around it.
TEST_F(MoonFrame, TheHeldItemStaysInFrontOfAWall) {
    Moon moon(SLOT, MoonSettings{});
    ASSERT_TRUE(LoadFirstPatch(moon));
    ChunkManager& chunks = moon.GetChunkManager();
    moon.GetEntityManager().SelfUpdate();  // the player joins the world's entities
    Player* player = moon.GetPlayer();
    ASSERT_TRUE(ItemIsDrill(player->GetInventory().GetSelectedItem()));
    player->SetDrawnPosition({16.0f, 110.0f, 16.0f});
    player->SetCameraRotation({0.0f, -90.0f});  // along -z
    player->Update(0.0f);
    const std::vector<Pixel> open = DrawFrame(moon);

    PutWall(chunks, {10, 22}, {104, 117}, 15, [](int) { return BlockID::rock; });  // face at z 15.5
    const std::vector<Pixel> walled = DrawFrame(moon);

    // The middle of the drill body's face towards the eye, 0.85 before it.
    const glm::vec3 on_screen = glm::project(glm::vec3(0.5f, -0.35f, -0.85f), glm::mat4(1.0f),
                                             Viewport::GetProjectionMatrix(), glm::vec4(0, 0, WIDTH, HEIGHT));
    const Pixel& drill_open = At(open, static_cast<int>(on_screen.x), static_cast<int>(on_screen.y));
    const Pixel& drill_walled = At(walled, static_cast<int>(on_screen.x), static_cast<int>(on_screen.y));
    const glm::vec4 drill_colour(drill_open.r, drill_open.g, drill_open.b, 1.0f);
    EXPECT_LT(DistanceTo(drill_walled, drill_colour), 0.02f)
        << "the wall covers the drill: " << drill_walled.r << " " << drill_walled.g << " " << drill_walled.b;

    const Pixel& middle_open = At(open, WIDTH / 2, HEIGHT / 2);
    const Pixel& middle_walled = At(walled, WIDTH / 2, HEIGHT / 2);
    EXPECT_LT(middle_walled.depth, middle_open.depth) << "no wall before the eye";
    EXPECT_GT(DistanceTo(middle_walled, drill_colour), 0.05f) << "the wall looks like the drill";
}

TEST_F(MoonFrame, DamagedMoonFileIsKeptAsideAndMended) {
    const fs::path slot = Storage::MoonFolder(SLOT);
    MoonSettings sound;
    sound.seed = 42;
    MoonBytes bytes = EncodeMoonSettings(sound);
    const float broken = std::nanf("");
    std::memcpy(bytes.data() + 44, &broken, 4);
    WriteAllBytes(slot / "moon.dat", std::vector<uint8_t>(bytes.begin(), bytes.end()));

    const MoonSettings opened = OpenMoonFile(slot, MoonSettings{}).settings;
    EXPECT_EQ(opened.seed, 42u);
    EXPECT_FLOAT_EQ(opened.tree_cover, 0.5f);
    EXPECT_EQ(ReadAllBytes(slot / "moon.dat.bad"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const std::vector<uint8_t> mended = ReadAllBytes(slot / "moon.dat");
    ASSERT_EQ(mended.size(), 64u);
    EXPECT_EQ(DecodeMoonSettings(mended.data(), 64, MoonSettings{}).problem, "");
}

TEST_F(MoonFrame, NewMoonStoresItsFogColourAtOnce) {
    const fs::path slot = Storage::MoonFolder(SLOT);
    const MoonSettings opened = OpenMoonFile(slot, MoonSettings{}).settings;
    EXPECT_EQ(opened.base_fog_color.a, 1.0f);
    const std::vector<uint8_t> stored = ReadAllBytes(slot / "moon.dat");
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(DecodeMoonSettings(stored.data(), 64, MoonSettings{}).settings.base_fog_color, opened.base_fog_color);
}

TEST_F(MoonFrame, ScreenshotsOfAnOddWindowAllSurvive) {
    Moon moon(SLOT, MoonSettings{});
    DrawFrame(moon);  // the patch is not loaded: sky only
    ASSERT_TRUE(moon.TakeScreenshot());
    EXPECT_EQ(moon.PopPendingMessage(), "Screenshot saved!");
    EXPECT_EQ(moon.PopPendingMessage(), "");
    ASSERT_TRUE(moon.TakeScreenshot());
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(Storage::SCREENSHOTS)) shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 2u) << "the second shot of the same second replaced the first";
    for (const fs::path& shot : shots) {
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &channels)) << shot;
        EXPECT_EQ(w, WIDTH);
        EXPECT_EQ(h, HEIGHT);
        EXPECT_EQ(channels, 3);
    }

    fs::remove_all(Storage::SCREENSHOTS);
    WriteAllBytes(Storage::SCREENSHOTS, {1, 2, 3});  // a file where the folder was
    EXPECT_FALSE(moon.TakeScreenshot());
    EXPECT_NE(moon.PopPendingMessage(), "Screenshot saved!");
}

TEST(MoonScreenshotName, UtcCalendarNames) {
    struct Case {
        std::time_t time;
        const char* name;
    };
    const Case cases[] = {
        {1772874307, "2026-3-7_9.5.7.png"},
        {0, "1970-1-1_0.0.0.png"},
        {951782400, "2000-2-29_0.0.0.png"},
        {1767225599, "2025-12-31_23.59.59.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenshotName(c.time), c.name);
}

// Flies a moon on along +x, one frame at a time, with the player held in the
// air, and gathers the alerts the moon raises.
class AlertedFlight {
public:
    explicit AlertedFlight(Moon& moon) : moon_(moon), chunks_(moon.GetChunkManager()) {}

    // Edits the player's chunk, then flies on until it has left the patch
    // and its file has been written.
    bool EditAndFlyOn() {
        chunks_.HandlePlayerModification({x_ * CHUNK_SIZE + 3, 120, 3}, BlockID::beacon);
        x_ += ChunkPatch{{}, OptionsManager::GetOptions().render_distance}.Reach() + 1;
        return StepUntil([&] { return chunks_.GetChunk({x_, 0, 0}) && chunks_.IsIdle(); }, [&] { Frame(); });
    }
    // Plays until the chunk files kept for a refusing disk number `files`.
    bool PlayUntilRefusedFiles(size_t files) {
        return StepUntil([&] { return chunks_.GetRefusedChunkFiles().files == files; }, [&] { Frame(); });
    }
    const std::vector<std::string>& Alerts() const { return alerts_; }

private:
    void Frame() {
        moon_.GetPlayer()->PlaceAt(glm::vec3(x_ * CHUNK_SIZE + 16, 120, 16));
        moon_.Update(1.0 / 60.0);
        const std::string alert = moon_.PopPendingMessage();
        if (!alert.empty()) alerts_.push_back(alert);
    }

    Moon& moon_;
    ChunkManager& chunks_;
    int x_ = 0;  // the chunk the player stands over
    std::vector<std::string> alerts_;
};

TEST_F(MoonFrame, RefusedWritesAreToldOncePerSpell) {
    const std::vector<std::string> told(1, "Could not save! Is the disk full?");
    Moon moon(SLOT, MoonSettings{});
    ASSERT_TRUE(LoadFirstPatch(moon));
    const fs::path chunk_folder = Storage::MoonFolder(SLOT) / "chunks";
    AlertedFlight flight(moon);

    RefuseWritesIn(chunk_folder);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(flight.EditAndFlyOn());
    ASSERT_TRUE(flight.PlayUntilRefusedFiles(3));
    EXPECT_EQ(flight.Alerts(), told) << "three refusals in a row, one alert";

    TakeWritesAgainIn(chunk_folder);
    ASSERT_TRUE(flight.EditAndFlyOn());
    ASSERT_TRUE(flight.PlayUntilRefusedFiles(0));
    EXPECT_EQ(flight.Alerts(), told) << "writes land: nothing more to tell";

    RefuseWritesIn(chunk_folder);
    ASSERT_TRUE(flight.EditAndFlyOn());
    ASSERT_TRUE(flight.PlayUntilRefusedFiles(1));
    EXPECT_EQ(flight.Alerts(), std::vector<std::string>(2, told.front())) << "a new refusal after a recovery";
    TakeWritesAgainIn(chunk_folder);
}

}  // namespace
