// item.cpp: the item-block pair lookups, the image file map, the decoded icon
// cache with its lazily made textures, and the scanner texts. Every table is
// built once on first use (thread-safe static initialisation) and only read
// afterwards; the icon textures are made on the main thread alone.
#include "item.h"

#include <vector>

#include "image.h"
#include "storage.h"

namespace {

// One lookup per direction, built from the pair table on first use.
template <typename Key, typename Value, bool KEY_IS_ITEM>
Value LookUpPair(Key key, Value missing) {
    // Each direction is its own template instance with its own map, built once on first use.
    // KEY_IS_ITEM selects the direction: item to block, or block to item.
    static const std::unordered_map<Key, Value> map = [] {
        std::unordered_map<Key, Value> m;
        for (const auto& [block, item] : ITEM_BLOCK_PAIRS) {
            if constexpr (KEY_IS_ITEM)
                m[item] = block;
            else
                m[block] = item;
        }
        return m;
    }();
    // A key missing from the pair table gives `missing`. For example, ItemID::camera has no block,
    // so ItemIDToBlockID gives BlockID::air.
    const auto it = map.find(key);
    return it == map.end() ? missing : it->second;
}

// Values of ITEM_KIND_COUNT and above become none, which keeps the index into the icon and texture
// vectors in range.
ItemID KnownOrNone(ItemID item) { return ItemIDIsValid(ItemValue(item)) ? item : ItemID::none; }

// The game's icons by item value; each Image owns its pixels for the whole run.
const std::vector<Image>& DecodedIcons() {
    // Decoded on the first call, in item-value order, so the vector index is the item value. Any
    // caller's first use of GetItemIcon or GetItemIconTexture pays for decoding every icon.
    static const std::vector<Image> icons = DecodeItemIcons(Storage::IMAGES / "items");
    return icons;
}

const std::unordered_map<ItemID, ScannerData>& ScannerTable() {
    using enum ScannerDataType;
    // One row's three texts, kept as C strings until the table copies them into std::string.
    struct Texts {
        const char* type;
        const char* composition;
        const char* value;
    };
    static const std::unordered_map<ItemID, ScannerData> SCANNER_DATA = [] {
        // Items with no row here, such as none, topsoil, the eggs and the camera, get no scanner
        // texts. Empty strings, as for mechanism and adhesive, are stored as entries all the same.
        const std::pair<ItemID, Texts> rows[] = {
        {ItemID::aluminum, {"Metal", "Aluminum\n(Refined)", "9.3 kC"}},
        {ItemID::aluminum_ore, {"Metal", "Aluminum\n(Impure)", "4.6 kC"}},
        {ItemID::amethyst_ore, {"Mineral", "Amethyst Ore", "0.8 kC"}},
        {ItemID::beryllium, {"Mineral", "Beryllium Ore", "6.0 kC"}},
        {ItemID::blue_crystal, {"Crystal", "Aluminum Oxide", "38.0 kC"}},
        {ItemID::boron_crystal, {"Crystal", "Boron Rubelite", "108.3 kC"}},
        {ItemID::calcite, {"Mineral", "Calcite Ore", "0.4 kC"}},
        {ItemID::carbon, {"Carbon\nAllotrope", "Carbon", "0.2 kC"}},
        {ItemID::chalchanthite, {"Mineral", "Chalcanthite", "4.8 kC"}},
        {ItemID::dirt, {"Exolunar\nsoil", "Disintegrated\nbasaltic rock", "0.0 kC"}},
        {ItemID::feldspar, {"Mineral", "Quartz/Feldspar", "0.2 kC"}},
        {ItemID::glass, {"\nHyperglass", "Synthetic\nSilicate", "18.0 kC"}},
        {ItemID::gold_ore, {"Transition\nMetal", "Elemental Gold", "81.9 kC"}},
        {ItemID::granite, {"Mineral", "Pink Granite", "0.8 kC"}},
        {ItemID::graphite, {"Mineral", "Graphite", "1.0 kC"}},
        {ItemID::gravel, {"Exolunar\ngravel", "Disintegrated\nbasaltic rock", "0.0 kC"}},
        {ItemID::light, {"Light\nSource", "Luminous\norganic material", "4.5 kC"}},
        {ItemID::magnetite, {"Ore", "Magnetite", "8.1 kC"}},
        {ItemID::molybdenum_ore, {"Transition\nMetal", "Elemental\nMolybdenum", "11.3 kC"}},
        {ItemID::moon_bark, {"\nXenobiological", "Fibrous\nsilicates", "???"}},
        {ItemID::moon_leaf, {"\nXenobiological", "Photosynthetic\norganic material", "0.3 kC"}},
        {ItemID::moon_wood, {"\nXenobiological", "Fibrous\nsilicates", "4.0 kC"}},
        {ItemID::neptunium, {"\nRadioactive", "Neptunium", "\n15000.0 kc"}},
        {ItemID::kestrium, {"Unknown\nMetal", "Kestrium\n(Refined)", "???"}},
        {ItemID::kestrium_ore, {"Unknown\nMetal", "Kestrium", "???"}},
        {ItemID::phosphate, {"Mineral", "Hydrous\nPhosphate of\nCopper, Aluminum", "6.6 kC"}},
        {ItemID::polymer, {"Security\nStructure", "Polymer", "150.0 kc"}},
        {ItemID::quartz_ore, {"Mineral", "Quartz Ore", "1.2 kC"}},
        {ItemID::rock, {"Mineral", "Basaltic Rock", "0.0 kC"}},
        {ItemID::sand, {"Exolunar\nsand", "Silicate mix", "0.0 kC"}},
        {ItemID::shale_gravel, {"Ore", "Petrochem\nShale", "40.0 kC"}},
        {ItemID::silver_ore, {"Transition\nMetal", "Elemental\nSilver", "52.0 kC"}},
        {ItemID::snow, {"Snow", "Crystalline\nhydrogen\nfluoride", "???"}},
        {ItemID::sulphur_crystal, {"Crystal", "Elemental\nSulphur", "38.8 kC"}},
        {ItemID::sulphur_ore, {"Mineral", "Sulphur Ore", "1.3 kC"}},
        {ItemID::titanium, {"Transition\nMetal", "Titanium\n(Refined)", "40.6 kC"}},
        {ItemID::titanium_ore, {"Transition\nMetal", "Titanium", "20.3 kC"}},
        {ItemID::water, {"Exolunar\nIce", "Hydrogen\nFluoride", "0.0 kC"}},
        {ItemID::xenostone, {"\nXenobiological", "Crystalline\nsilicates", "2.1 kC"}},
        {ItemID::zircon_ore, {"Mineral", "Zircon Ore", "3.3 kc"}},
        {ItemID::beacon, {"Beacon", "Quantum\nTransmitter", "480.0 kC"}},
        {ItemID::mechanism, {"Mechanism", "", ""}},
        {ItemID::battery, {"Energy\nSource", "Electrochemical\nCells", "90.5 kC"}},
        {ItemID::energy_orb, {"Energy\nSource", "Alien\nTechnology", "???"}},
        {ItemID::power_crystal, {"Energy\nSource", "Alien\nTechnology", "12050.0 kC"}},
        {ItemID::adhesive, {"Adhesive", "", ""}},
        {ItemID::minilight, {"Electrical\nLight", "Mixed", "10.0 kC"}},
        {ItemID::magnet, {"Magnet", "Iron Oxide/Barium\nCarbonate", "50.0 kC"}},
        {ItemID::biogel, {"\nXenobiological", "Biochemical\nSilicates", "60.0 kC"}},
        {ItemID::gold, {"Currency", "Gold", "1000.0 kC"}},
        {ItemID::turret_t1, {"Security\nRobot", "Polymer", "150.0 kC"}},
        {ItemID::turret_t2, {"Security\nRobot", "Polymer", "450.0 kC"}},
        {ItemID::turret_t3, {"Security\nRobot", "Polymer", "900.0 kC"}},
        {ItemID::drill_t1, {"Drill", "Electromechanical", "120.0 kC"}},
        {ItemID::drill_t2, {"Drill II", "Electromechanical", "240.0 kC"}},
        {ItemID::drill_t3, {"Drill III", "Electromechanical", "960.0 kC"}},
        {ItemID::jetpack_t1, {"Jetpack I", "Microfusion Cell", "250.0 kC"}},
        {ItemID::jetpack_t2, {"Jetpack II", "Multifusion Cell", "500.0 kC"}},
        {ItemID::jetpack_t3, {"Jetpack\nIII", "Alien Technology", "3050.0 kC"}},
        {ItemID::medkit, {"Medkit", "Therapeutic\nNanos", "300.0 kC"}},
        {ItemID::slug_pistol_t1, {"Slug\nPistol", "Electromechanical", "199.9 kC"}},
        {ItemID::slug_pistol_t2, {"Slug\nPistol II", "Electromagnetic", "400.0 kC"}},
        {ItemID::slug_pistol_t3, {"Slug\nPistol III", "Gravitic\nMechanism", "1400.0 kC"}},
        {ItemID::chronobooster, {"Alien\ndevice", "Unknown", "???"}},
        {ItemID::chronowinder, {"Alien\ndevice", "Unknown", "???"}},
        {ItemID::disk, {"Data", "Split items with\nright click.", ""}},
        {ItemID::disk1, {"Data", "Encase biology\nand machine to\nheal.", ""}},
        {ItemID::disk2, {"Data", "Aluminum\nbatteries can be\nmade from\nglowplants.", ""}},
        {ItemID::disk3, {"Data", "The slug pistol\nuses a magnet\nand needs\nenergy.", ""}},
        {ItemID::disk4, {"Data", "Jetpacks use a\nlot of energy\nand need a\nstrong case.", ""}},
        {ItemID::disk5, {"Data", "The best\nmachines are\nmade from the\nbest aluminum.", ""}},
        {ItemID::disk6, {"Data", "Crystals have\nan exotic\nenergy in them.", ""}},
        {ItemID::disk7, {"Data", "My boss's slug\npistol uses an\nenergy orb.", ""}},
        {ItemID::disk8, {"Data", "Refine minerals\nto build useful\nitems.", ""}},
        {ItemID::disk9, {"Data", "Pistols are made\nin a pistol-shape.", ""}},
        {ItemID::disk10, {"Data", "Turrets are\npowered, armored,\nand armed.", ""}},
        {ItemID::disk11, {"Data", "Drills use two\nmachines, a power\nsource, and a\nmetal bit.", ""}},
        {ItemID::disk12, {"Data", "Energy orbs\nrequire neptunium.", ""}},
        {ItemID::disk13, {"Data", "Neptunium comes\nfrom the rarest\ncrystal.", ""}},
        {ItemID::disk14, {"Data", "Combine alien\nbio and machines\nto manipulate\ntime.", ""}},
        {ItemID::disk15, {"Data", "Jetpacks use\nthree energy\nunits.", ""}},
        {ItemID::disk16, {"Data", "Quality metal is\nneeded for pistol\nstocks and\nbarrels.", ""}},
        {ItemID::disk17, {"Data", "Dilute biogel to\nmake post-it\nlights.", ""}},
        {ItemID::disk18, {"Data", "Barren moon?\nDistill wood for\nxenobiologicals.", ""}},
        };
        // Each row becomes a map of three texts keyed by TYPE, COMPOSITION and VALUE.
        std::unordered_map<ItemID, ScannerData> table;
        for (const auto& [item, texts] : rows)
            table[item] = {{TYPE, texts.type}, {COMPOSITION, texts.composition}, {VALUE, texts.value}};
        return table;
    }();
    return SCANNER_DATA;
}

}  // namespace

// The item-to-block instance of the lookup gives air for any item with no paired block.
BlockID ItemIDToBlockID(ItemID item_id) { return LookUpPair<ItemID, BlockID, true>(item_id, BlockID::air); }

// The block-to-item instance of the lookup gives none for any block with no paired item.
ItemID BlockIDToItemID(BlockID block_id) { return LookUpPair<BlockID, ItemID, false>(block_id, ItemID::none); }

// Reserves one entry per kind and decodes values 0 to 91 in order. Disks all name the same file,
// so that file is decoded once for each disk value.
std::vector<Image> DecodeItemIcons(const std::filesystem::path& items_folder) {
    std::vector<Image> decoded;
    decoded.reserve(ITEM_KIND_COUNT);
    for (int i = 0; i < ITEM_KIND_COUNT; ++i)
        decoded.push_back(LoadImageRGBA(items_folder / GetItemFile(static_cast<ItemID>(i))));
    return decoded;
}

std::string GetItemFile(ItemID item) {
    // Maps every value from 0 to 91 to its image stem plus ".png". For example, disk7 maps to
    // "disk.png" because ItemImageName folds every disk into "disk".
    static const std::unordered_map<ItemID, std::string> ITEM_FILE_MAP = [] {
        std::unordered_map<ItemID, std::string> files;
        for (int i = 0; i < ITEM_KIND_COUNT; ++i) {
            const auto id = static_cast<ItemID>(i);
            files[id] = std::string(ItemImageName(id)) + ".png";
        }
        return files;
    }();
    // KnownOrNone keeps the key inside the map's 92 entries, so at() finds it even for a value
    // read from a damaged file.
    return ITEM_FILE_MAP.at(KnownOrNone(item));
}

ItemIcon GetItemIcon(ItemID item) {
    // The first call triggers decoding of every icon. The record points into that cached vector,
    // which lives for the rest of the run.
    const Image& image = DecodedIcons()[ItemValue(KnownOrNone(item))];
    // The pixels never change; the record's pointer is not const only
    // because uploads take plain byte pointers.
    return {const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 4};
}

unsigned int GetItemIconTexture(ItemID item) {
    // One texture name per item value; 0 means that value has not been uploaded yet.
    static std::vector<unsigned int> textures(ITEM_KIND_COUNT, 0);
    unsigned int& texture = textures[ItemValue(KnownOrNone(item))];
    // Uploads on first use with nearest filtering. Disks share pixels but each disk value gets its
    // own texture.
    if (texture == 0) texture = UploadTexture2D(DecodedIcons()[ItemValue(KnownOrNone(item))], TextureFilter::NEAREST);
    return texture;
}

ScannerData GetItemScannerData(ItemID item) {
    const auto& table = ScannerTable();
    const auto it = table.find(item);
    // Returns a copy of the item's texts, or an empty map when the table has no row for it.
    return it == table.end() ? ScannerData{} : it->second;
}
