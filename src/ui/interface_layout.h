// interface_layout.h: where the HUD and the inventory screen put their slots
// and bars on the 1920 x 1080 interface canvas (lower-left corners, y up).
// The one table the inventory screen draws its icons and tests its clicks
// by, and the interface art generator draws the slot frames of
// "hotbar_base.png" and "inventory_base.png" by, so frames, icons and click
// boxes always agree. Plain constant data with no other includes, so the
// host art tools can use it too; any thread.
#pragma once

#include <vector>

namespace interface_layout {

constexpr int CANVAS_WIDTH = 1920;
constexpr int CANVAS_HEIGHT = 1080;

struct Rect {
    float x, y, w, h;  // lower-left corner and size, canvas pixels, y up
};

// Hotbar slot c (grid row 0) and grid slot [r][c]: 82 x 82, 100 apart.
inline Rect GridSlot(int row, int column) { return {483.0f + 100.0f * column, 54.0f + 100.0f * row, 82.0f, 82.0f}; }
inline Rect AssemblerSlot(int row, int column) { return {1122.0f + 89.0f * column, 682.0f + 89.0f * row, 76.0f, 76.0f}; }
constexpr Rect OUTPUT_SLOT{1468.0f, 682.0f, 76.0f, 76.0f};
constexpr Rect SPACESUIT_SLOTS[3] = {{921.0f, 658.0f, 73.0f, 73.0f}, {921.0f, 793.0f, 73.0f, 73.0f}, {921.0f, 906.0f, 73.0f, 73.0f}};
constexpr Rect SCANNER_SLOT{362.0f, 862.0f, 76.0f, 76.0f};

// HUD pieces drawn over "hotbar_base.png".
constexpr Rect SUIT_BAR{735.0f, 18.0f, 186.0f, 18.0f};
constexpr Rect HEALTH_BAR{1156.0f, 18.0f, 186.0f, 18.0f};
constexpr Rect JETPACK_ICON{1488.0f, 18.0f, 32.0f, 32.0f};
constexpr Rect JETPACK_BAR{1490.0f, 56.0f, 24.0f, 100.0f};
// The hotbar highlight of slot s sits at (477 + 100 s, 54), 88 x 88.
constexpr float SELECT_SIZE = 88.0f;
constexpr float SELECT_OFFSET = 6.0f;  // the highlight reaches 6 pixels left of and above its slot

// Every slot the inventory screen draws over "inventory_base.png" (the hotbar
// row is the HUD's and stays uncovered).
inline std::vector<Rect> InventoryScreenSlots() {
    std::vector<Rect> slots;
    for (int r = 1; r < 5; ++r)
        for (int c = 0; c < 10; ++c) slots.push_back(GridSlot(r, c));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) slots.push_back(AssemblerSlot(r, c));
    slots.push_back(OUTPUT_SLOT);
    for (const Rect& s : SPACESUIT_SLOTS) slots.push_back(s);
    slots.push_back(SCANNER_SLOT);
    return slots;
}

}  // namespace interface_layout
