// ui_inventory.cpp: see ui_inventory.h. Main thread only.
#include "ui_inventory.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "dropped_item.h"
#include "input.h"
#include "interface_layout.h"
#include "item.h"
#include "moon.h"
#include "options.h"
#include "player.h"
#include "shader.h"
#include "sound_system.h"
#include "storage.h"

namespace {

// Text for the scanner panel while the scanner slot is empty. ScannerText returns it for
// ItemID::none.
constexpr const char* SCANNER_PROMPT = "INSERT ITEM TO\nRECEIVE\nSCANNING\nINFORMATION.";
namespace layout = interface_layout;

constexpr float AMOUNT_SIZE = 0.3f;
constexpr float THROW_SPEED = 4.0f;  // blocks per second
// What the hand is reset to once its stack has been returned or thrown.
constexpr ItemStack EMPTY_STACK{ItemID::none, 0};

// An empty stack still loads the ItemID::none icon, so the slot always has pixels to upload, while
// shows_item makes RenderSlot skip it; the count appears only above 1, so 5 shows "5" and 1 shows
// nothing.
void ShowStack(UISlot& slot, const ItemStack& stack) {
    slot.shows_item = !stack.IsEmpty();
    const ItemIcon icon = GetItemIcon(stack.IsEmpty() ? ItemID::none : stack.item);
    slot.icon.LoadImage(icon.bytes, icon.width, icon.height, icon.num_channels, TextureFilter::NEAREST);
    slot.amount.SetText(!stack.IsEmpty() && stack.amount > 1 ? std::to_string(stack.amount) : "");
}

glm::vec2 Corner(const layout::Rect& rect) { return {rect.x, rect.y}; }
glm::vec2 Size(const layout::Rect& rect) { return {rect.w, rect.h}; }

// The hotbar highlight around slot `column`: it reaches past the slot's left
// and top edges.
glm::vec2 HotbarSelectPosition(int column) {
    // Row 0 of the grid is the hotbar.
    return Corner(layout::GridSlot(0, column)) - glm::vec2(layout::SELECT_OFFSET, 0.0f);
}

// The amount label starts empty; ShowStack fills it once a stack arrives.
void PlaceSlot(UISlot& slot, glm::vec2 icon_position, glm::vec2 icon_size, glm::vec2 label_position) {
    slot.icon.SetPosition(icon_position);
    slot.icon.SetSize(icon_size);
    UISetupText(slot.amount, "", AMOUNT_SIZE, label_position, UI_WHITE);
}

// A slot's label sits 56 (60 for the smaller slots) right of and 10 above its icon.
void PlaceInventorySlot(UISlot& slot, const InventorySlot& where) {
    const glm::vec2 position = InventorySlotPosition(where);
    const float label_dx = where.kind == InventorySlotKind::GRID ? 56.0f : 60.0f;
    PlaceSlot(slot, position, InventorySlotSize(where), position + glm::vec2(label_dx, 10.0f));
}

// An empty slot draws neither its icon nor its label.
void RenderSlot(UISlot& slot) {
    if (!slot.shows_item) return;
    slot.icon.Render();
    slot.amount.Render();
}

// The stack appears one forward vector ahead of the camera and moves along that direction at
// THROW_SPEED.
void ThrowStack(Moon& moon, Player& player, const ItemStack& stack) {
    const Camera& camera = player.GetCamera();
    DroppedItemData data;
    data.position = camera.position + camera.forward;
    data.item = stack.item;
    data.amount = stack.amount;
    auto* item = new DroppedItem(data);
    item->SetVelocity(THROW_SPEED * camera.forward);
    moon.GetEntityManager().AddEntity(item);
}

}  // namespace

// A missing scanner entry becomes an empty string. Disks show only their composition; every other
// item gets type, composition and value sections separated by blank lines.
std::string ScannerText(ItemID item) {
    if (item == ItemID::none) return SCANNER_PROMPT;
    const ScannerData data = GetItemScannerData(item);
    const auto text = [&](ScannerDataType type) {
        const auto it = data.find(type);
        return it == data.end() ? std::string() : it->second;
    };
    if (ItemIsDisk(item)) return text(ScannerDataType::COMPOSITION);
    return "Type: " + text(ScannerDataType::TYPE) + "\n\nComposition:\n" + text(ScannerDataType::COMPOSITION) +
           "\n\nValue: " + text(ScannerDataType::VALUE);
}

// A maximum that is zero, negative or NaN, or a NaN value, gives 0; otherwise the ratio is
// clamped, so 150 of 100 gives 1 and 40 of 100 gives 0.4.
float BarFill(float value, float maximum) {
    if (!(maximum > 0.0f) || std::isnan(value)) return 0.0f;
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

UIInventory::UIInventory() {
    UISetupImage(hotbar_base_, "hotbar_base.png", TextureFilter::NEAREST, {0, 0}, {1920, 1080});
    UISetupImage(inventory_base_, "inventory_base.png", TextureFilter::NEAREST, {0, 0}, {1920, 1080});
    // These bases span the whole canvas, so trimming limits the drawn quad to their opaque art.
    hotbar_base_.TrimTransparentBorder();
    inventory_base_.TrimTransparentBorder();
    UISetupText(suit_status_text_, "Suit status:", 0.28f, {491, 20}, UI_WHITE);
    UISetupImage(suit_status_bar_, "health_bar.png", TextureFilter::LINEAR, Corner(layout::SUIT_BAR),
                 Size(layout::SUIT_BAR));
    UISetupText(health_text_, "Health:", 0.28f, {1004, 20}, UI_WHITE);
    UISetupImage(health_bar_, "health_bar.png", TextureFilter::LINEAR, Corner(layout::HEALTH_BAR),
                 Size(layout::HEALTH_BAR));
    UISetupImage(hotbar_select_, "inventory_select.png", TextureFilter::LINEAR, HotbarSelectPosition(0),
                 glm::vec2(layout::SELECT_SIZE));
    // This icon comes from the items folder instead of the interface folder, so it is set up by
    // hand instead of through UISetupImage.
    jetpack_icon_.LoadImage(Storage::IMAGES / "items" / "jetpack_t1.png", TextureFilter::NEAREST);
    jetpack_icon_.SetPosition(Corner(layout::JETPACK_ICON));
    jetpack_icon_.SetSize(Size(layout::JETPACK_ICON));
    UISetupImage(jetpack_bar_bg_, "jetpack_bar_bg.png", TextureFilter::NEAREST, Corner(layout::JETPACK_BAR),
                 Size(layout::JETPACK_BAR));
    UISetupImage(jetpack_bar_, "jetpack_bar.png", TextureFilter::NEAREST, Corner(layout::JETPACK_BAR),
                 Size(layout::JETPACK_BAR));

    // Only geometry is set here; slot contents are first filled by the forced RebuildUI in the
    // first Update.
    for (int r = 0; r < INVENTORY_ROWS; ++r)
        for (int c = 0; c < INVENTORY_COLUMNS; ++c)
            PlaceInventorySlot(inventory_slots_[r][c], {InventorySlotKind::GRID, r, c});
    for (int r = 0; r < ASSEMBLER_SIDE; ++r)
        for (int c = 0; c < ASSEMBLER_SIDE; ++c)
            PlaceInventorySlot(assembler_input_slots_[r][c], {InventorySlotKind::ASSEMBLER, r, c});
    PlaceInventorySlot(assembler_output_slot_, {InventorySlotKind::OUTPUT});
    // Spacesuit slots are indexed by column, which is what SlotWidgets reads for them.
    for (int i = 0; i < SPACESUIT_SLOTS; ++i) PlaceInventorySlot(spacesuit_slots_[i], {InventorySlotKind::SPACESUIT, 0, i});
    PlaceInventorySlot(scanner_slot_, {InventorySlotKind::SCANNER});
    UISetupText(scanner_text_, SCANNER_PROMPT, 0.2f, {540, 915}, UI_WHITE);
    // The held icon has no fixed place: Update moves it and its label to the cursor every frame it
    // changes.
    held_.icon.LoadImage(Storage::IMAGES / "items" / "none.png", TextureFilter::LINEAR);
    held_.icon.SetSize({85, 85});
    UISetupText(held_.amount, "", AMOUNT_SIZE, {60, 10}, UI_WHITE);
}

// GRID leaves the switch and reaches the final return.
UISlot& UIInventory::SlotWidgets(const InventorySlot& slot) {
    switch (slot.kind) {
        case InventorySlotKind::SCANNER: return scanner_slot_;
        case InventorySlotKind::SPACESUIT: return spacesuit_slots_[slot.column];
        case InventorySlotKind::OUTPUT: return assembler_output_slot_;
        case InventorySlotKind::ASSEMBLER: return assembler_input_slots_[slot.row][slot.column];
        case InventorySlotKind::GRID: break;
    }
    return inventory_slots_[slot.row][slot.column];
}

// local_inv_ mirrors what the widgets last showed, so each slot's icon is reloaded only when its
// stack differs, or on every slot when forced. The hotbar row is always checked because the HUD
// shows it, while the other slots are checked only while the screen is open.
void UIInventory::RebuildUI(Player& player, bool force) {
    Inventory& inventory = player.GetInventory();
    const auto refresh = [&](const InventorySlot& slot) {
        const ItemStack& now = InventorySlotStack(inventory, slot);
        ItemStack& shown = InventorySlotStack(local_inv_, slot);
        if (!force && now == shown) return false;
        ShowStack(SlotWidgets(slot), now);
        // Recording the shown stack makes the next unforced call skip this slot until it changes
        // again.
        shown = now;
        return true;
    };
    for (int c = 0; c < INVENTORY_COLUMNS; ++c) refresh({InventorySlotKind::GRID, 0, c});
    if (force || active_) {
        for (int r = 1; r < INVENTORY_ROWS; ++r)
            for (int c = 0; c < INVENTORY_COLUMNS; ++c) refresh({InventorySlotKind::GRID, r, c});
        for (int i = 0; i < SPACESUIT_SLOTS; ++i) refresh({InventorySlotKind::SPACESUIT, 0, i});
        for (int r = 0; r < ASSEMBLER_SIDE; ++r)
            for (int c = 0; c < ASSEMBLER_SIDE; ++c) refresh({InventorySlotKind::ASSEMBLER, r, c});
        refresh({InventorySlotKind::OUTPUT});
        // The scanner text is rebuilt only when the scanner slot itself changed, because refresh
        // returns true only then.
        if (refresh({InventorySlotKind::SCANNER})) {
            // The scanner slot never shows a count, even for a stack above 1.
            scanner_slot_.amount.SetText("");
            scanner_text_.SetText(ScannerText(inventory.scanner.IsEmpty() ? ItemID::none : inventory.scanner.item));
        }
    }
    // The held stack lies outside InventorySlot, so it is compared and mirrored separately.
    if (force || inventory.held_stack != local_inv_.held_stack) {
        ShowStack(held_, inventory.held_stack);
        local_inv_.held_stack = inventory.held_stack;
    }
    // After this, Update forces a rebuild only on its first call.
    ui_built_ = true;
}

void UIInventory::UpdateBars(Player& player) {
    const float suit = BarFill(static_cast<float>(player.GetSuitStatus()), 100.0f);
    // Crop and width shrink together so the bar is cut off instead of squashed: health 40 gives a
    // crop right edge of 0.4 and a width of 0.4 * HEALTH_BAR.w.
    suit_status_bar_.SetCrop({0.0f, 0.0f, suit, 1.0f});
    suit_status_bar_.SetSize({layout::SUIT_BAR.w * suit, layout::SUIT_BAR.h});
    const float health = BarFill(static_cast<float>(player.GetHealth()), 100.0f);
    health_bar_.SetCrop({0.0f, 0.0f, health, 1.0f});
    health_bar_.SetSize({layout::HEALTH_BAR.w * health, layout::HEALTH_BAR.h});
    // The capacity depends on what is in spacesuit slot 0; BarFill turns a capacity of 0 into an
    // empty bar. This bar scales its height and keeps its crop.
    const int capacity = JetpackCapacity(player.GetInventory().spacesuit[0].item);
    const float energy = BarFill(static_cast<float>(player.GetJetpackEnergy()), static_cast<float>(capacity));
    jetpack_bar_.SetSize({layout::JETPACK_BAR.w, layout::JETPACK_BAR.h * energy});
}

void UIInventory::SelectHotbarSlot(Inventory& inventory) {
    int& slot = inventory.selected_hotbar_slot;
    const int scroll = Input::GetMouseScroll();
    // Adding INVENTORY_COLUMNS - 1 keeps the left operand non-negative, so scrolling up from slot
    // 0 wraps to the last slot instead of taking a negative remainder.
    if (scroll > 0) slot = (slot + INVENTORY_COLUMNS - 1) % INVENTORY_COLUMNS;
    if (scroll < 0) slot = (slot + 1) % INVENTORY_COLUMNS;
    for (int key = 1; key <= INVENTORY_COLUMNS; ++key) {
        // Key k tests digit k % INVENTORY_COLUMNS, so with ten columns digits 1 to 9 select slots
        // 0 to 8 and digit 0 selects slot 9. The first pressed digit wins and overrides the
        // scroll.
        if (Input::IsKeyPressed(GLFW_KEY_0 + key % INVENTORY_COLUMNS)) {
            slot = key - 1;
            break;
        }
    }
    hotbar_select_.SetPosition(HotbarSelectPosition(slot));
}

void UIInventory::HandleClick(Player& player) {
    InventoryButton button = InventoryButton::LEFT;
    // If both buttons are pressed the left one wins; with neither pressed nothing happens.
    if (!Input::IsMouseButtonPressed(GLFW_MOUSE_BUTTON_LEFT)) {
        if (!Input::IsMouseButtonPressed(GLFW_MOUSE_BUTTON_RIGHT)) return;
        button = InventoryButton::RIGHT;
    }
    // Both cursor positions are passed because the hotbar is drawn through the HUD transform and
    // the rest through the canvas transform.
    const std::optional<InventorySlot> slot = InventorySlotAt(UIGetMousePosition(), UIGetHudMousePosition());
    if (!slot) return;
    const InventoryClickResult result =
        ClickInventorySlot(player.GetInventory(), *slot, button, Input::IsKeyHeld(GLFW_KEY_LEFT_SHIFT));
    if (result.crafted) SoundSystem::Play(SoundSystem::CRAFT, false);
    if (result.scanned) SoundSystem::Play(SoundSystem::DING, false);
    // An unforced rebuild reloads only the slots this click changed.
    RebuildUI(player, false);
}

void UIInventory::Update(Player* player, bool take_input) {
    if (player == nullptr) return;
    // Forced on the first call, so every slot is filled once even while the screen is closed.
    RebuildUI(*player, !ui_built_);
    UpdateBars(*player);
    // Subtracting 42, about half the 85-pixel icon, puts the cursor near the icon's centre; the
    // label keeps the same 60, 10 offset that slot labels use.
    const glm::vec2 held_position = glm::vec2(UIGetMousePosition()) - glm::vec2(42.0f);
    if (held_.icon.GetPosition() != held_position) {
        held_.icon.SetPosition(held_position);
        held_.amount.SetPosition(held_position + glm::vec2(60.0f, 10.0f));
    }
    // With input withheld, bars and widgets still follow the player.
    if (!take_input) return;
    // A closed screen uses input for hotbar selection; an open one uses it for slot clicks.
    if (!active_)
        SelectHotbarSlot(player->GetInventory());
    else
        HandleClick(*player);
}

void UIInventory::SetActive(bool active) {
    active_ = active;
    Moon* moon = Moon::GetCurrentMoon();
    // Opening needs no cleanup, and without a current moon or player there is nothing to return.
    if (active || moon == nullptr || moon->GetPlayer() == nullptr) return;
    Player& player = *moon->GetPlayer();
    ItemStack& hand = player.GetInventory().held_stack;
    if (hand.IsEmpty()) return;
    // Whatever Add leaves in the hand is thrown into the world, so closing never loses items; the
    // hand is then emptied either way.
    player.GetInventory().Add(hand);
    if (!hand.IsEmpty()) ThrowStack(*moon, player, hand);
    hand = EMPTY_STACK;
}

void UIInventory::CloseForLeaving(Player& player) {
    // Unlike SetActive(false), this does not look up the current moon and never throws anything.
    active_ = false;
    Inventory& inventory = player.GetInventory();
    inventory.Add(inventory.held_stack);
}

// Drawn under the HUD transform set by Render, with the hotbar row's slots on top of their base.
void UIInventory::RenderHud() {
    hotbar_base_.Render();
    suit_status_text_.Render();
    suit_status_bar_.Render();
    health_text_.Render();
    health_bar_.Render();
    hotbar_select_.Render();
    jetpack_icon_.Render();
    jetpack_bar_bg_.Render();
    jetpack_bar_.Render();
    for (UISlot& slot : inventory_slots_[0]) RenderSlot(slot);
}

void UIInventory::Render() {
    ShaderManager::UI_IMAGE_SHADER.Use();
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_darkness", 0.0f);
    // With the GUI hidden, the HUD is skipped, but an open inventory still draws.
    if (!OptionsManager::GetOptions().show_gui && !active_) return;
    UILoadCanvasTransform(UIGetHudToWindow());
    RenderHud();
    // Restores the canvas transform for the open inventory and for any screens drawn after this
    // one.
    UIRescale();
    if (!active_) return;
    inventory_base_.Render();
    for (int r = 1; r < INVENTORY_ROWS; ++r)
        for (UISlot& slot : inventory_slots_[r]) RenderSlot(slot);
    for (auto& row : assembler_input_slots_)
        for (UISlot& slot : row) RenderSlot(slot);
    RenderSlot(assembler_output_slot_);
    for (UISlot& slot : spacesuit_slots_) RenderSlot(slot);
    RenderSlot(scanner_slot_);
    scanner_text_.Render();
    // The held stack is drawn last, so it stays above every slot it passes over.
    RenderSlot(held_);
}
