// "player.dat": the 560-byte layout, a new slot's record in each mode, the
// respawn record, and one table of damaged records that must neither crash
// nor lose the slot.
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "moon_slot.h"
#include "player_record.h"
#include "player_rig.h"
#include "storage.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Moon slot used by the PlayerSlot fixture for both the moon folder and the record file.
constexpr int SLOT = 2;

template <typename T>
T At(const PlayerBytes& bytes, size_t offset) {
    // memcpy reads the raw bytes as they lie, so unaligned offsets such as 32 + 116 + 49 * 8 + 4
    // work, and values read in the host's representation.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Every field set away from its default, with stacks in the spacesuit, the assembler input, the
// inventory grid and the hand, so a field at a wrong offset shows.
PlayerData SampleRecord() {
    PlayerData data;
    data.health = 37;
    data.suit_status = 12;
    data.jetpack_energy = 33;
    data.position = {-41.25f, 77.5f, 1003.0f};
    data.camera_rotation = {-12.5f, 271.0f};
    data.inventory = Inventory(false);
    data.inventory.spacesuit[0] = {ItemID::jetpack_t2, 1};
    data.inventory.inventory[4][9] = {ItemID::rock, 250};
    data.inventory.assembler_input[2][1] = {ItemID::gold, 3};
    data.inventory.held_stack = {ItemID::sand, 7};
    data.inventory.selected_hotbar_slot = 9;
    return data;
}

// Three int32 counts sit at bytes 0, 4 and 8, the position floats at 12–20, the camera rotation at
// 24 and 28, and the inventory block from byte 32.
TEST(PlayerRecord, LayoutOfTheFileImage) {
    const PlayerData data = SampleRecord();
    const PlayerBytes bytes = EncodePlayerData(data);
    EXPECT_EQ(At<int32_t>(bytes, 0), 37);
    EXPECT_EQ(At<int32_t>(bytes, 4), 12);
    EXPECT_EQ(At<int32_t>(bytes, 8), 33);
    EXPECT_EQ(At<float>(bytes, 12), -41.25f);
    EXPECT_EQ(At<float>(bytes, 16), 77.5f);
    EXPECT_EQ(At<float>(bytes, 20), 1003.0f);
    EXPECT_EQ(At<float>(bytes, 24), -12.5f);
    EXPECT_EQ(At<float>(bytes, 28), 271.0f);
    const size_t inventory = 32;
    // The inventory block opens with the creative flag byte, 0 for survival, followed by three
    // padding bytes that must be zero.
    EXPECT_EQ(bytes[inventory], 0) << "survival flag";
    EXPECT_EQ(bytes[inventory + 92], ItemValue(ItemID::jetpack_t2)) << "spacesuit [0]";
    // Each stack takes 8 bytes: the item value in its first byte and the amount as an int32 at +4;
    // assembler_input[2][1] is stack 2 * 3 + 1 = 7 of the area starting at +12.
    EXPECT_EQ(bytes[inventory + 12 + (3 * 2 + 1) * 8], ItemValue(ItemID::gold));
    EXPECT_EQ(At<int32_t>(bytes, inventory + 12 + (3 * 2 + 1) * 8 + 4), 3);
    // The inventory grid starts at +116 with rows of ten, so [4][9] is stack 4 * 10 + 9 = 49.
    EXPECT_EQ(bytes[inventory + 116 + 49 * 8], ItemValue(ItemID::rock));
    EXPECT_EQ(At<int32_t>(bytes, inventory + 116 + 49 * 8 + 4), 250);
    // The held stack sits at +516 and the selected hotbar slot at +524, so the 528-byte inventory
    // block ends the record at byte 560.
    EXPECT_EQ(bytes[inventory + 516], ItemValue(ItemID::sand));
    EXPECT_EQ(At<int32_t>(bytes, inventory + 524), 9);
    EXPECT_EQ(bytes[inventory + 1] | bytes[inventory + 2] | bytes[inventory + 3], 0) << "padding is zero";

    // An empty problem means the decoder found nothing to repair, and encoding its result again
    // must give the same bytes.
    const DecodedPlayerData back = DecodePlayerData(bytes.data());
    EXPECT_TRUE(back.problem.empty());
    EXPECT_EQ(EncodePlayerData(back.data), bytes);
}

// Each test gets a fresh temporary data root with slot 2's moon folder already made, so records
// can be written there.
class PlayerSlot : public ::testing::Test {
protected:
    void SetUp() override {
        root.InitStorage();
        fs::create_directories(Storage::MoonFolder(SLOT));
    }
    fs::path File() const { return PlayerFilePath(SLOT); }

    TempDataRoot root;
};

// With no record on disk, RestorePlayer gives the mode's starting kit and energy and writes a
// 560-byte record matching the restored player at once.
TEST_F(PlayerSlot, ANewSlotGetsTheKitOfItsModeAndItsRecordAtOnce) {
    struct Case {
        bool creative;
        ItemID first_hotbar_item;
        int energy;
    };
    for (const Case c : {Case{false, ItemID::drill_t1, 20}, Case{true, ItemID::drill_t3, 75}}) {
        // Removing the file makes each case start from a slot with no record.
        fs::remove(File());
        Player player;
        RestorePlayer(player, SLOT, c.creative);
        EXPECT_EQ(player.GetInventory().IsCreative(), c.creative);
        EXPECT_EQ(player.GetInventory().inventory[0][0].item, c.first_hotbar_item);
        EXPECT_EQ(player.GetJetpackEnergy(), c.energy);
        const std::vector<uint8_t> stored = ReadAllBytes(File());
        ASSERT_EQ(stored.size(), PLAYER_FILE_SIZE);
        const PlayerBytes expected = EncodePlayerData(player.GetPlayerData());
        EXPECT_EQ(std::memcmp(stored.data(), expected.data(), PLAYER_FILE_SIZE), 0);
        EXPECT_EQ(At<float>(expected, 16), 113.6f) << "at the spawn point";
    }
}

// A sound survival record restored with the creative flag passed comes back byte for byte, so the
// record's own flag wins, and nothing is set aside as .bad.
TEST_F(PlayerSlot, AWrittenRecordComesBackWhole) {
    ASSERT_TRUE(WritePlayerFile(SLOT, SampleRecord()));
    Player player;
    RestorePlayer(player, SLOT, true);
    EXPECT_EQ(EncodePlayerData(player.GetPlayerData()), EncodePlayerData(SampleRecord()));
    EXPECT_EQ(player.GetBodyPosition(), SampleRecord().position);
    EXPECT_FALSE(player.IsDead());
    EXPECT_FALSE(fs::exists(File().string() + ".bad"));
}

// The player is killed with a tier-2 jetpack worn: the respawn record refills health and suit,
// fills the energy to 40, puts the body at the spawn point and keeps the rotation and inventory.
TEST_F(PlayerSlot, RespawnRecordRestoresTheBodyAndKeepsTheRest) {
    Player player;
    player.SetInventory(SampleRecord().inventory);  // a tier-2 jetpack
    player.SetCameraRotation({10.0f, 20.0f});
    player.PlaceAt({5, 6, 7});
    player.Damage(500);
    const PlayerData data = RespawnRecord(player);
    EXPECT_EQ(data.health, 100);
    EXPECT_EQ(data.suit_status, 100);
    EXPECT_EQ(data.jetpack_energy, 40);
    EXPECT_EQ(data.position, PLAYER_SPAWN_POSITION);
    EXPECT_EQ(data.camera_rotation, glm::vec2(10.0f, 20.0f));
    // Records holding only the inventory, other fields at their defaults, compare the inventories
    // through their encoded bytes.
    EXPECT_EQ(EncodePlayerData({.inventory = data.inventory}), EncodePlayerData({.inventory = player.GetInventory()}));
}

// Values the game writes itself read back without a word: the energy a
// jetpack taken off leaves behind (kept by a creative moon, or saved before
// the next energy update) is kept as it is, not reported.
TEST_F(PlayerSlot, EnergyLeftByAJetpackTakenOffIsNoDamage) {
    struct Case {
        bool creative;
        ItemID jetpack;
        int32_t stored_energy, energy;
    };
    // Stored energy is kept as written in every case, in either mode and with or without a
    // jetpack.
    for (const Case c : {Case{true, ItemID::none, 75, 75}, Case{false, ItemID::none, 20, 20},
                         Case{true, ItemID::jetpack_t1, 75, 75}, Case{false, ItemID::jetpack_t2, 0, 0}}) {
        SCOPED_TRACE(ItemValue(c.jetpack));
        // A .bad file left by an earlier case would spoil this case's check, so it is removed
        // first.
        fs::remove(File().string() + ".bad");
        PlayerData data;
        data.inventory = Inventory(c.creative);
        data.inventory.spacesuit[0] = {c.jetpack, c.jetpack == ItemID::none ? 0 : 1};
        data.jetpack_energy = c.stored_energy;
        ASSERT_TRUE(WritePlayerFile(SLOT, data));
        ::testing::internal::CaptureStderr();
        Player player;
        RestorePlayer(player, SLOT, c.creative);
        // Standard error must stay empty: none of these values may be reported.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(player.GetJetpackEnergy(), c.energy);
        EXPECT_FALSE(fs::exists(File().string() + ".bad"));
        // The decoder itself must report no problem for these records either.
        EXPECT_TRUE(DecodePlayerData(EncodePlayerData(data).data()).problem.empty());
    }
}

// A creative player takes the jetpack off, saves and quits, enters again and
// puts it back on: the energy the record kept lifts the player at once.
TEST(PlayerRecord, ACreativePlayerFliesAgainWithTheJetpackPutBack) {
    // A creative rig, whose fresh inventory has a tier-3 jetpack in spacesuit slot 0.
    PlayerRig rig(BlockID::rock, true);
    Player& player = *rig.player;
    player.SetInventory(Inventory(true));
    Inventory& suit = player.GetInventory();
    ASSERT_EQ(suit.spacesuit[0].item, ItemID::jetpack_t3);
    player.SetJetpackEnergy(JetpackCapacity(ItemID::jetpack_t3));
    const ItemStack jetpack = suit.spacesuit[0];
    suit.spacesuit[0] = {};
    // Two seconds pass with the jetpack off before saving, so the energy update runs without a
    // jetpack worn.
    rig.Seconds(2.0f);
    // The rig's moon has ID 0, so its record goes to slot 0.
    ASSERT_TRUE(WritePlayerFile(0, player.GetPlayerData()));  // Save & Quit

    RestorePlayer(player, 0, true);  // entered again
    player.GetInventory().spacesuit[0] = jetpack;
    rig.Press(GLFW_KEY_SPACE);
    rig.Seconds(1.0f);
    EXPECT_TRUE(player.IsFlying());
    // After a second of creative flight the energy is still at full capacity.
    EXPECT_EQ(player.GetJetpackEnergy(), JetpackCapacity(ItemID::jetpack_t3)) << "creative flight costs nothing";
}

// Every damaged record leaves a usable player and a sound record behind.
TEST_F(PlayerSlot, DamagedRecordsTable) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        // Whether restoring must set the damaged file aside as a .bad copy.
        bool set_aside;
        std::function<void(const Player&)> check;
    };
    const PlayerBytes sample = EncodePlayerData(SampleRecord());
    // Turns an edit of the sample's bytes into a damage step that writes the edited record to the
    // path.
    auto with = [&](auto change) {
        return [=](const fs::path& path) {
            PlayerBytes bytes = sample;
            change(bytes);
            WriteAllBytes(path, {bytes.begin(), bytes.end()});
        };
    };
    // Both helpers write 4 raw bytes at a byte offset, like At in reverse.
    auto put_int = [](PlayerBytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto put_float = [](PlayerBytes& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); };
    // What an unreadable record falls back to: the survival kit, full health and the spawn point.
    const auto fresh_survival = [](const Player& p) {
        EXPECT_EQ(p.GetInventory().inventory[0][0].item, ItemID::drill_t1);
        EXPECT_EQ(p.GetHealth(), 100);
        EXPECT_EQ(p.GetBodyPosition(), PLAYER_SPAWN_POSITION);
    };
    // The empty, short and folder cases can't be read at all, so they must fall back to a fresh
    // survival player and be set aside.
    const Case cases[] = {
        {"empty file", [](const fs::path& p) { WriteAllBytes(p, {}); }, true, fresh_survival},
        {"one byte short", [&](const fs::path& p) { WriteAllBytes(p, {sample.begin(), sample.end() - 1}); }, true,
         fresh_survival},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, true, fresh_survival},
        {"long: the record is read, the tail dropped",
         [&](const fs::path& p) {
             std::vector<uint8_t> bytes(sample.begin(), sample.end());
             // 900 bytes: the first 560 are the sample, followed by a tail of 0xAB bytes.
             bytes.resize(900, 0xAB);
             WriteAllBytes(p, bytes);
         },
         true, [](const Player& p) { EXPECT_EQ(p.GetInventory().inventory[4][9], (ItemStack{ItemID::rock, 250})); }},
        {"garbage values", with([&](PlayerBytes& b) {
             // Each field is broken on its own: health far above full, negative suit, huge energy,
             // infinite x, NaN rotation, a creative flag of 7, an item value that does not exist,
             // and a hotbar slot of 12.
             put_int(b, 0, 5000);
             put_int(b, 4, -7);
             put_int(b, 8, 1 << 30);
             put_float(b, 12, std::numeric_limits<float>::infinity());
             put_float(b, 24, std::nanf(""));
             b[32] = 7;                       // creative flag
             b[32 + 116] = 250;               // an item value that does not exist
             put_int(b, 32 + 524, 12);        // hotbar slot
         }),
         true,
         [](const Player& p) {
             // Each broken field is mended on its own: health back to full, suit to 0, energy to
             // 75, the body to the spawn point, the rotation to its default, a flag of 7 read as
             // creative, the unknown item emptied, the slot reset to 0.
             EXPECT_EQ(p.GetHealth(), 100);
             EXPECT_EQ(p.GetSuitStatus(), 0);
             EXPECT_EQ(p.GetJetpackEnergy(), 75) << "the largest jetpack's capacity";
             EXPECT_EQ(p.GetBodyPosition(), PLAYER_SPAWN_POSITION);
             EXPECT_EQ(p.GetCameraRotation(), glm::vec2(0.0f, -90.0f));
             EXPECT_TRUE(p.GetInventory().IsCreative());
             EXPECT_EQ(p.GetInventory().inventory[0][0], ItemStack{});
             EXPECT_EQ(p.GetInventory().selected_hotbar_slot, 0);
             EXPECT_EQ(p.GetInventory().inventory[4][9], (ItemStack{ItemID::rock, 250}));
         }},
        {"a dead player stays dead", with([&](PlayerBytes& b) { put_int(b, 0, 0); }), false,
         [](const Player& p) {
             EXPECT_EQ(p.GetHealth(), 0);
             EXPECT_TRUE(p.IsDead());
         }},
        {"far beyond the world", with([&](PlayerBytes& b) { put_float(b, 12, 3e30f); }), true,
         [](const Player& p) { EXPECT_EQ(p.GetBodyPosition(), PLAYER_SPAWN_POSITION); }},
        {"amounts no stack can have", with([&](PlayerBytes& b) {
             // Start of the first inventory row, which holds the hotbar.
             const size_t hotbar = 32 + 116;
             b[hotbar + 1 * 8] = ItemValue(ItemID::rock);
             // Column 1 holds rock at -5, column 5 gold at 0, column 6 nothing at 7, and column 7
             // rock at the int32 maximum; the held sand's amount is set to the int32 minimum.
             put_int(b, hotbar + 1 * 8 + 4, -5);
             b[hotbar + 5 * 8] = ItemValue(ItemID::gold);
             put_int(b, hotbar + 5 * 8 + 4, 0);
             put_int(b, hotbar + 6 * 8 + 4, 7);  // nothing, seven times
             b[hotbar + 7 * 8] = ItemValue(ItemID::rock);
             put_int(b, hotbar + 7 * 8 + 4, std::numeric_limits<int32_t>::max());
             put_int(b, 32 + 516 + 4, std::numeric_limits<int32_t>::min());  // the held sand
         }),
         true,
         [](const Player& p) {
             const Inventory& inv = p.GetInventory();
             // Stacks with negative or zero amounts, and an empty item with an amount, all become
             // empty stacks.
             for (int column : {1, 5, 6}) EXPECT_EQ(inv.inventory[0][column], ItemStack{}) << column;
             EXPECT_EQ(inv.held_stack, ItemStack{});
             EXPECT_EQ(inv.inventory[0][7], (ItemStack{ItemID::rock, MAX_STACK_AMOUNT})) << "a full stack is kept";
             Inventory picked_up = inv;
             ItemStack gold{ItemID::gold, 4};
             EXPECT_EQ(picked_up.Add(gold), 1) << "a pickup fills the first mended slot";
             EXPECT_EQ(picked_up.inventory[0][1], (ItemStack{ItemID::gold, 4}));
         }},
    };
    for (const Case& c : cases) {
        // remove_all also clears the folder a case leaves where the file goes.
        fs::remove_all(File());
        fs::remove_all(File().string() + ".bad");
        c.damage(File());
        Player player;
        // Every case is restored in survival mode.
        RestorePlayer(player, SLOT, false);
        c.check(player);
        EXPECT_EQ(fs::exists(File().string() + ".bad"), c.set_aside) << c.name;
        // Whatever the damage, restoring leaves a regular 560-byte file that decodes without a
        // problem.
        ASSERT_TRUE(fs::is_regular_file(File())) << c.name;
        const std::vector<uint8_t> stored = ReadAllBytes(File());
        ASSERT_EQ(stored.size(), PLAYER_FILE_SIZE) << c.name;
        const DecodedPlayerData again = DecodePlayerData(stored.data());
        EXPECT_TRUE(again.problem.empty()) << c.name << ": the record left behind is sound";
    }
}

}  // namespace
