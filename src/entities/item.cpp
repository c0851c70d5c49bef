// item.cpp: the item-block pairs. The two lookups are built once on first
// use (thread-safe static initialisation) and never change.
#include "item.h"

#include <iterator>
#include <unordered_map>
#include <utility>

namespace {

// Every block kind but air pairs with the item of the same name.
const std::pair<BlockID, ItemID>* ItemBlockPairs(size_t& count) {
    static const std::pair<BlockID, ItemID> pairs[] = {
        {BlockID::water, ItemID::water}, {BlockID::sulphur_crystal, ItemID::sulphur_crystal},
        {BlockID::blue_crystal, ItemID::blue_crystal}, {BlockID::boron_crystal, ItemID::boron_crystal},
        {BlockID::glass, ItemID::glass}, {BlockID::aluminum, ItemID::aluminum},
        {BlockID::aluminum_ore, ItemID::aluminum_ore}, {BlockID::amethyst_ore, ItemID::amethyst_ore},
        {BlockID::beacon, ItemID::beacon}, {BlockID::beryllium, ItemID::beryllium},
        {BlockID::calcite, ItemID::calcite}, {BlockID::carbon, ItemID::carbon},
        {BlockID::chalchanthite, ItemID::chalchanthite}, {BlockID::dirt, ItemID::dirt},
        {BlockID::feldspar, ItemID::feldspar}, {BlockID::gold_ore, ItemID::gold_ore},
        {BlockID::granite, ItemID::granite}, {BlockID::graphite, ItemID::graphite},
        {BlockID::gravel, ItemID::gravel}, {BlockID::light, ItemID::light},
        {BlockID::magnetite, ItemID::magnetite}, {BlockID::molybdenum_ore, ItemID::molybdenum_ore},
        {BlockID::moon_bark, ItemID::moon_bark}, {BlockID::moon_leaf, ItemID::moon_leaf},
        {BlockID::moon_wood, ItemID::moon_wood}, {BlockID::neptunium, ItemID::neptunium},
        {BlockID::kestrium, ItemID::kestrium}, {BlockID::kestrium_ore, ItemID::kestrium_ore},
        {BlockID::phosphate, ItemID::phosphate}, {BlockID::polymer, ItemID::polymer},
        {BlockID::quartz_ore, ItemID::quartz_ore}, {BlockID::rock, ItemID::rock},
        {BlockID::sand, ItemID::sand}, {BlockID::shale_gravel, ItemID::shale_gravel},
        {BlockID::silver_ore, ItemID::silver_ore}, {BlockID::snow, ItemID::snow},
        {BlockID::sulphur_ore, ItemID::sulphur_ore}, {BlockID::titanium, ItemID::titanium},
        {BlockID::titanium_ore, ItemID::titanium_ore}, {BlockID::topsoil, ItemID::topsoil},
        {BlockID::xenostone, ItemID::xenostone}, {BlockID::zircon_ore, ItemID::zircon_ore},
        {BlockID::minilight, ItemID::minilight},
    };
    count = std::size(pairs);
    return pairs;
}

// One lookup per direction, built from the pair table on first use.
template <typename Key, typename Value, bool KEY_IS_ITEM>
Value LookUpPair(Key key, Value missing) {
    static const std::unordered_map<Key, Value> map = [] {
        size_t n = 0;
        const auto* pairs = ItemBlockPairs(n);
        std::unordered_map<Key, Value> m;
        for (size_t i = 0; i < n; ++i) {
            if constexpr (KEY_IS_ITEM)
                m[pairs[i].second] = pairs[i].first;
            else
                m[pairs[i].first] = pairs[i].second;
        }
        return m;
    }();
    const auto it = map.find(key);
    return it == map.end() ? missing : it->second;
}

}  // namespace

BlockID ItemIDToBlockID(ItemID item_id) { return LookUpPair<ItemID, BlockID, true>(item_id, BlockID::air); }

ItemID BlockIDToItemID(BlockID block_id) { return LookUpPair<BlockID, ItemID, false>(block_id, ItemID::none); }
