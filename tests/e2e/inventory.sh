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

wait_in_game() {
    wait_for_pixel_change 130 940 "$logo" 180 || fail "the game did not start"
    sleep 6  # the player drops from the sky onto the ground
}

start_at_main_menu "$1" inventory
player="$game_data/Dustreach/moons/moon0/player.dat"

click 1005 757                       # Moon A
click 860 370                        # Creative
click 960 270                        # Launch!
wait_in_game
shot 01_hud

# Look at the ground at our feet and drill it away with the drill in slot 1;
# what it was depends on the moon, so the scanner later reads whatever came.
for _ in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative -- 0 300
    sleep 0.3
done
xdotool mousedown 1
sleep 1
xdotool mouseup 1
sleep 4
shot 02_mined
! same_region "$shots/01_hud.png" "$shots/02_mined.png" 1183 54 82 82 || fail "the hotbar shows no mined stack"

press_key e
sleep 1
move_to 100 100
shot 03_inventory
in_game_click 1224 95                # the mined stack from hotbar slot 8
in_game_click 400 900                # into the scanner
move_to 100 100
sleep 1
shot 04_scanner
in_game_click 624 495                # one aluminum ore (row 4, column 2)
for _ in 1 2 3 4; do               # four laid into the assembler (creative keeps the hand)
    move_to 1160 898
    xdotool click 3
    sleep 1
done
in_game_click 624 495                # the ore back into its slot
in_game_click 1506 720               # the product from the output
move_to 700 600
sleep 1
shot 05_crafted
press_key e                          # close with the product in the hand
sleep 1

press_key 3
sleep 1
shot 06_hotbar_key
xdotool click 5                      # one scroll step down: the next slot
sleep 1
shot 07_hotbar_scroll
! same_region "$shots/06_hotbar_key.png" "$shots/07_hotbar_scroll.png" 677 54 200 88 || fail "scrolling did not move the highlight"
press_key F3
sleep 1
shot 08_debug
! same_region "$shots/07_hotbar_scroll.png" "$shots/08_debug.png" 40 800 500 240 || fail "F3 showed no overlay"

press_key Escape
sleep 1
click 960 360                        # Save & Quit
wait_for_pixel 130 940 "$logo" 60 || fail "Save & Quit did not lead back to the main menu"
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
wait_for_pixel 130 940 "$logo" 60 || fail "the death screen did not lead back to the main menu"
[ "$(int_at 0)" = 100 ] || fail "respawned with health $(int_at 0)"
[ "$(float_at "$player" 12),$(float_at "$player" 20)" = "16.000,16.000" ] || fail "not respawned at the spawn point"
[ "$(slot_item $(( INV + 4 )))" = "$scanned" ] || fail "the inventory was not kept"
click 1005 757
wait_in_game
shot 10_respawned
press_key Escape
sleep 1
click 960 360                        # Save & Quit
wait_for_pixel 130 940 "$logo" 60 || fail "Save & Quit did not lead back to the main menu"
click 1305 227                       # Quit
expect_clean_exit
echo "PASS"
