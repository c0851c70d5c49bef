#!/usr/bin/env bash
# A creative player takes the jetpack off (into the storage grid, a block in
# its place), saves and quits, enters again and puts it back on: the HUD shows
# the jetpack's energy full as before, and holding Space lifts the player.
# Screens are saved under build/test-output/creative_jetpack.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

# Record offsets in "player.dat": the jetpack energy at 8, the position's y
# at 16, the inventory image at 32 with the jetpack's suit slot at 92 and
# grid slots at 116 (a stack is an item byte and an amount).
INV=32
SUIT_JETPACK=$(( INV + 92 ))
GRID_4_9=$(( INV + 116 + 8 * (4 * 10 + 9) ))
byte_at() { python3 -c "import sys; print(open(sys.argv[1],'rb').read()[int(sys.argv[2])])" "$player" "$1"; }
int_at() { python3 -c "import struct,sys; print(struct.unpack_from('<i', open(sys.argv[1],'rb').read(), int(sys.argv[2]))[0])" "$player" "$1"; }

# click_in <x> <y> <size>: a click near the lower-left corner of the slot
# there; waits until the slot shows it (the stack in the hand follows the
# cursor, the slot's own changes).
click_in() {
    see_after "$1" "$2" "$3" "$3" click "$(( $1 + 15 ))" "$(( $2 + 15 ))"
}
SUIT_SLOT=(921 658 73)
GRID_SLOT=(1383 454 82)   # row 4, column 9
JETPACK_BAR=(1490 56 24 100)

enter_explored_moon() {
    click 1005 757                       # Moon A, explored: straight in
    wait_for_pixel_change 130 940 "$logo" $LOAD_TIMEOUT || fail "the game did not start"
    wait_for_play
}

save_and_quit() {
    press_key Escape
    wait_for_menu
    click 960 360
    wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
}

# swap_jetpack: with the inventory open, the stack of the suit's jetpack slot
# and that of grid slot (4, 9) change places, through the hand.
swap_jetpack() {
    see_after 983 254 82 82 press_key e
    wait_for_menu
    move_to 100 100
    click_in "${GRID_SLOT[@]}"
    click_in "${SUIT_SLOT[@]}"
    click_in "${GRID_SLOT[@]}"
    move_to 100 100
    press_key e
    wait_for_play
}

start_at_main_menu "$1" creative_jetpack
player="$game_data/Dustreach/moons/moon0/player.dat"

see_after 640 460 120 60 click 1005 757     # Moon A
see_after 760 340 200 60 click 860 370      # Creative
click 960 270                               # Launch!
wait_for_pixel_change 130 940 "$logo" $LOAD_TIMEOUT || fail "the game did not start"
wait_for_play
jetpack="$(byte_at $SUIT_JETPACK)"
block="$(byte_at $GRID_4_9)"
[ "$jetpack" != 0 ] && [ "$(int_at 8)" = 75 ] || fail "the creative kit wears no full jetpack"
shot 01_full_bar

swap_jetpack                                # off: the block goes on in its place
shot 02_jetpack_off
save_and_quit
[ "$(byte_at $SUIT_JETPACK)" = "$block" ] && [ "$(byte_at $GRID_4_9)" = "$jetpack" ] ||
    fail "the jetpack was not taken off"

enter_explored_moon
swap_jetpack                                # back on
wait_for_region "$shots/01_full_bar.png" "${JETPACK_BAR[@]}" $SCREEN_TIMEOUT ||
    fail "the jetpack came back without its energy"
shot 03_jetpack_back
save_and_quit
[ "$(byte_at $SUIT_JETPACK)" = "$jetpack" ] || fail "the jetpack was not put back"
ground="$(float_at "$player" 16)"

enter_explored_moon
hold_key space 3
shot 04_flown
save_and_quit
python3 -c "import sys; sys.exit(0 if float(sys.argv[2]) > float(sys.argv[1]) + 3 else 1)" "$ground" "$(float_at "$player" 16)" ||
    fail "holding Space lifted the player from y $ground only to $(float_at "$player" 16)"
click 1305 227                              # Quit
expect_clean_exit
echo "PASS"
