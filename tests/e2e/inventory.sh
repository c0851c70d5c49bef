#!/usr/bin/env bash
# Playing a creative moon with X input events only, on a fresh data root: a
# block mined with the button held drops and flies into the hotbar; E opens
# the inventory; the mined stack goes into the scanner and its reading shows;
# ore is laid into the assembler and the product taken from the output; E
# closes with the product in the hand, which goes back into the inventory;
# a number key and the scroll wheel move the hotbar highlight; F3 shows the
# overlay; Save & Quit keeps all of it in "player.dat". The player is then
# made dead in that record (this game has no way to die safely on demand),
# the death screen greets the return, its ok respawns at the spawn point with
# the inventory kept. Screens are saved under build/test-output/inventory.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

# Record offsets in "player.dat": the inventory image starts at 32; its
# scanner at 4, assembler cells at 12, grid slots at 116, the hand at 516
# and the selected hotbar slot at 524; a stack is (item byte, amount int).
INV=32
slot_item() { python3 -c "import sys; print(open(sys.argv[1],'rb').read()[int(sys.argv[2])])" "$player" "$1"; }
slot_amount() { python3 -c "import struct,sys; print(struct.unpack_from('<i', open(sys.argv[1],'rb').read(), int(sys.argv[2]))[0])" "$player" "$(( $1 + 4 ))"; }
int_at() { python3 -c "import struct,sys; print(struct.unpack_from('<i', open(sys.argv[1],'rb').read(), int(sys.argv[2]))[0])" "$player" "$1"; }
grid() { echo $(( INV + 116 + 8 * ($1 * 10 + $2) )); }
ALUMINUM=1
ALUMINUM_ORE=2

# Reached once an in-game frame is drawn (the main menu's logo is gone).
wait_in_game() {
    wait_for_pixel_change 130 940 "$logo" $LOAD_TIMEOUT || fail "the game did not start"
}

# click_slot <x> <y> <size> [button]: a click inside the inventory slot whose
# lower-left corner is at x, y, near that corner: the stack in the hand is
# drawn centred on the cursor, which leaves the slot's right strip (its amount
# label included) in sight; waits until that strip shows the click's effect.
click_slot() {
    see_after "$(( $1 + 60 ))" "$(( $2 + 10 ))" "$(( $3 - 62 ))" "$(( $3 - 14 ))" \
        click "$(( $1 + 15 ))" "$(( $2 + 15 ))" "${4:-1}"
}
GRID_SLOT=82
SMALL_SLOT=76

start_at_main_menu "$1" inventory
player="$game_data/Dustreach/moons/moon0/player.dat"

see_after 640 460 120 60 click 1005 757     # Moon A
see_after 760 340 200 60 click 860 370      # Creative
see_after 980 510 400 40 type_seed "dust 42"  # one seed for every run: the same ground under the spawn
click 960 270                               # Launch!
wait_in_game
wait_for_play
shot 01_hud

# Look at the ground at our feet and drill it away with the drill in slot 1;
# what it was depends on the moon, so the scanner later reads whatever came.
# The button is held until the drop has flown into the hotbar (slot 8): the
# player may still be falling when the drill starts.
for _ in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative -- 0 300
done
xdotool mousedown 1
wait_for_region_change "$shots/01_hud.png" 1183 54 82 82 $LOAD_TIMEOUT || fail "the hotbar shows no mined stack"
xdotool mouseup 1
shot 02_mined
! same_region "$shots/01_hud.png" "$shots/02_mined.png" 1183 54 82 82 || fail "the hotbar shows no mined stack"

see_after 983 254 82 82 press_key e         # the storage grid opens
wait_for_menu
move_to 100 100
shot 03_inventory
click_slot 1183 54 $GRID_SLOT               # the mined stack from hotbar slot 8
click_slot 362 862 $SMALL_SLOT              # into the scanner
move_to 100 100
shot 04_scanner
click_slot 583 454 $GRID_SLOT               # one aluminum ore (row 4, column 2)
for _ in 1 2 3 4; do                        # four laid into the assembler (creative keeps the hand)
    click_slot 1122 860 $SMALL_SLOT 3
done
click_slot 583 454 $GRID_SLOT               # the ore back into its slot
click_slot 1468 682 $SMALL_SLOT             # the product from the output
move_to 700 600
shot 05_crafted
press_key e                                 # close with the product in the hand
wait_for_play

see_after 477 54 400 88 press_key 3
shot 06_hotbar_key
see_after 677 54 200 88 xdotool click 5     # one scroll step down: the next slot
shot 07_hotbar_scroll
! same_region "$shots/06_hotbar_key.png" "$shots/07_hotbar_scroll.png" 677 54 200 88 || fail "scrolling did not move the highlight"
see_after 40 800 500 240 press_key F3
shot 08_debug
! same_region "$shots/07_hotbar_scroll.png" "$shots/08_debug.png" 40 800 500 240 || fail "F3 showed no overlay"

press_key Escape
wait_for_menu
click 960 360                               # Save & Quit
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
scanned="$(slot_item $(( INV + 4 )))"
[ "$scanned" -gt 0 ] && [ "$scanned" -lt 42 ] || fail "the scanner holds no mined block but item $scanned"
[ "$(slot_item $(( INV + 12 )))" = 0 ] || fail "the assembler kept its ore"
[ "$(slot_item "$(grid 4 1)")" = "$ALUMINUM_ORE" ] || fail "the ore did not go back"
[ "$(slot_item "$(grid 4 0)")" = "$ALUMINUM" ] && [ "$(slot_amount "$(grid 4 0)")" = 2 ] ||
    fail "the crafted aluminum did not join the kit's"
[ "$(slot_item $(( INV + 516 )))" = 0 ] || fail "the hand was saved full"
[ "$(int_at $(( INV + 524 )))" = 3 ] || fail "selected hotbar slot is $(int_at $(( INV + 524 )))"

# Dead in the record: the return shows the death screen.
python3 -c "import struct,sys; d=bytearray(open(sys.argv[1],'rb').read()); struct.pack_into('<i', d, 0, 0); open(sys.argv[1],'wb').write(d)" "$player"
click 1005 757                       # Moon A, explored: straight in
wait_in_game
shot 09_death_screen
click 960 475                        # ok
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "the death screen did not lead back to the main menu"
[ "$(int_at 0)" = 100 ] || fail "respawned with health $(int_at 0)"
[ "$(float_at "$player" 12),$(float_at "$player" 20)" = "16.000,16.000" ] || fail "not respawned at the spawn point"
[ "$(slot_item $(( INV + 4 )))" = "$scanned" ] || fail "the inventory was not kept"
click 1005 757
wait_in_game
wait_for_play
shot 10_respawned
press_key Escape
wait_for_menu
click 960 360                        # Save & Quit
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
click 1305 227                       # Quit
expect_clean_exit
echo "PASS"
