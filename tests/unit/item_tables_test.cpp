// item_tables_test: item families, image file names, decoding icons from a
// folder (with stand-ins for missing or broken files) and the scanner texts.
// No window: icons are decoded without OpenGL.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "item.h"
#include "test_support.h"

namespace {

using ID = ItemID;

// Each kind falls into the families checked here, and the family decides how the item is drawn;
// none counts as a block, and drills and pistols are neither blocks nor sprites.
TEST(ItemKinds, FamiliesDecideHowItemsAreDrawn) {
    EXPECT_TRUE(ItemIsBlock(ID::none));
    EXPECT_TRUE(ItemIsBlock(ID::minilight));
    EXPECT_FALSE(ItemIsSprite(ID::minilight));
    EXPECT_TRUE(ItemIsBlock(ID::beacon));
    EXPECT_TRUE(ItemIsBlock(ID::turret_t2));
    EXPECT_TRUE(ItemIsBlock(ID::astronaut_egg));
    EXPECT_TRUE(ItemIsSprite(ID::gold));
    // A metal can be a sprite while its ore is not, so the check is per kind rather than per
    // material.
    EXPECT_FALSE(ItemIsSprite(ID::gold_ore));
    EXPECT_TRUE(ItemIsSprite(ID::disk18) && ItemIsDisk(ID::disk18) && !ItemIsDisk(ID::drill_t1));
    EXPECT_TRUE(ItemIsDrill(ID::drill_t3) && !ItemIsSprite(ID::drill_t3) && !ItemIsBlock(ID::drill_t3));
    EXPECT_TRUE(ItemIsPistol(ID::slug_pistol_t1) && !ItemIsBlock(ID::slug_pistol_t1));
}

TEST(ItemFiles, NamesFollowTheKindsAndDisksShareOne) {
    EXPECT_EQ(GetItemFile(ID::none), "none.png");
    EXPECT_EQ(GetItemFile(ID::kestrium_ore), "kestrium_ore.png");
    EXPECT_EQ(GetItemFile(ID::space_giraffe_egg), "space_giraffe_egg.png");
    EXPECT_EQ(GetItemFile(ID::chronowinder), "chronowinder.png");
    EXPECT_EQ(GetItemFile(ID::disk7), "disk.png");
    // An id that the table does not name falls back to "none.png" instead of failing.
    EXPECT_EQ(GetItemFile(static_cast<ItemID>(200)), "none.png");
    std::set<std::string> files;
    // The loop collects the file name of every kind; the disks all map to "disk.png", so the set
    // holds fewer names than there are kinds.
    for (int i = 0; i < ITEM_KIND_COUNT; ++i) files.insert(GetItemFile(static_cast<ItemID>(i)));
    EXPECT_EQ(files.size(), 74u);
}

// Only two files are written into the folder: one valid image and one that cannot be decoded.
TEST(ItemIcons, MissingOrBrokenFilesBecomeStandIns) {
    TempDataRoot root;
    const auto folder = root.Path() / "items";
    std::filesystem::create_directories(folder);
    // A 1x1 RGBA PNG for the medkit and garbage for the drill.
    const std::vector<uint8_t> tiny_png = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
        0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    WriteAllBytes(folder / "medkit.png", tiny_png);
    WriteAllBytes(folder / "drill_t1.png", {1, 2, 3, 4, 5});

    // Every kind gets one image, indexed by ItemValue, whether or not its file exists or decodes.
    const std::vector<Image> icons = DecodeItemIcons(folder);
    ASSERT_EQ(icons.size(), static_cast<size_t>(ITEM_KIND_COUNT));
    EXPECT_TRUE(icons[ItemValue(ID::medkit)].loaded);
    for (ItemID broken : {ID::drill_t1, ID::none, ID::disk9}) {
        const Image& icon = icons[ItemValue(broken)];
        EXPECT_FALSE(icon.loaded);
        EXPECT_EQ(icon.width, 1);
        EXPECT_EQ(icon.height, 1);
        EXPECT_EQ(icon.pixels.size(), 4u);
    }
}

// The scanner's three texts of an item, or nothing.
struct ScanCase {
    ItemID item;
    const char* type;
    // An empty string here and in value means the item shows no text in that field, as for
    // mechanism and adhesive.
    const char* composition;
    const char* value;
};

TEST(ItemScanner, TextsKeepTheirLineBreaks) {
    const ScanCase cases[] = {
        {ID::aluminum, "Metal", "Aluminum\n(Refined)", "9.3 kC"},
        {ID::glass, "\nHyperglass", "Synthetic\nSilicate", "18.0 kC"},
        {ID::neptunium, "\nRadioactive", "Neptunium", "\n15000.0 kc"},
        {ID::phosphate, "Mineral", "Hydrous\nPhosphate of\nCopper, Aluminum", "6.6 kC"},
        {ID::dirt, "Exolunar\nsoil", "Disintegrated\nbasaltic rock", "0.0 kC"},
        {ID::gravel, "Exolunar\ngravel", "Disintegrated\nbasaltic rock", "0.0 kC"},
        {ID::zircon_ore, "Mineral", "Zircon Ore", "3.3 kc"},
        {ID::mechanism, "Mechanism", "", ""},
        {ID::adhesive, "Adhesive", "", ""},
        {ID::magnet, "Magnet", "Iron Oxide/Barium\nCarbonate", "50.0 kC"},
        {ID::turret_t3, "Security\nRobot", "Polymer", "900.0 kC"},
        {ID::jetpack_t3, "Jetpack\nIII", "Alien Technology", "3050.0 kC"},
        {ID::slug_pistol_t1, "Slug\nPistol", "Electromechanical", "199.9 kC"},
        {ID::chronowinder, "Alien\ndevice", "Unknown", "???"},
        {ID::disk, "Data", "Split items with\nright click.", ""},
        {ID::disk7, "Data", "My boss's slug\npistol uses an\nenergy orb.", ""},
        {ID::disk11, "Data", "Drills use two\nmachines, a power\nsource, and a\nmetal bit.", ""},
        {ID::disk18, "Data", "Barren moon?\nDistill wood for\nxenobiologicals.", ""},
    };
    // SCOPED_TRACE adds the item's name to every failure inside this loop, so a wrong text points
    // to its item.
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(ITEM_NAMES[ItemValue(c.item)]);
        const ScannerData data = GetItemScannerData(c.item);
        // ASSERT ends the case at once if a field is missing, so the at() calls below are never
        // reached on an incomplete result.
        ASSERT_EQ(data.size(), 3u);
        EXPECT_EQ(data.at(ScannerDataType::TYPE), c.type);
        EXPECT_EQ(data.at(ScannerDataType::COMPOSITION), c.composition);
        EXPECT_EQ(data.at(ScannerDataType::VALUE), c.value);
    }
}

TEST(ItemScanner, EightyFourItemsAreDescribed) {
    int described = 0;
    // The bool from !empty() adds 0 or 1, so described counts the kinds that have any scanner
    // text.
    for (int i = 0; i < ITEM_KIND_COUNT; ++i) described += !GetItemScannerData(static_cast<ItemID>(i)).empty();
    EXPECT_EQ(described, 84);
    // These kinds, and the out-of-table id 255, must all give an empty result; the streamed
    // ItemValue shows which one failed.
    for (ItemID silent : {ID::none, ID::topsoil, ID::green_mob_egg, ID::astronaut_egg, ID::camera,
                          static_cast<ItemID>(255)})
        EXPECT_TRUE(GetItemScannerData(silent).empty()) << ItemValue(silent);
}

TEST(ItemScanner, ChangingACopyLeavesTheTable) {
    // The result is a copy, so changing it here must leave the next lookup for gold unchanged.
    ScannerData data = GetItemScannerData(ID::gold);
    data[ScannerDataType::TYPE] = "Lead";
    EXPECT_EQ(GetItemScannerData(ID::gold).at(ScannerDataType::TYPE), "Currency");
}

}  // namespace
