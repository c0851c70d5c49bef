#!/usr/bin/env bash
# A pointer that jumps without moving in between, as a tablet, a touch screen
# or a remote desktop moves it, with X input events only: every jump below is
# ONE motion, straight onto the pixel where the pointer stood when the game
# last took the mouse, the one pixel the window library puts the pointer back
# on when it gives the mouse back and then reports no motion onto. In the
# inventory, the medkit taken from the hotbar is laid where the pointer
# jumped; after Save & Quit, a jump onto Moon A and a click enter Moon A
# (the pointer had been on Save & Quit, over Moon D's button, which would
# open Moon D's settings instead). Screens are saved under
# build/test-output/pointer_jumps.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

# Record offsets in "player.dat": the inventory image starts at 32, its grid
# slots at 116 of it; a stack is (item byte, amount int).
grid() { echo $(( 32 + 116 + 8 * ($1 * 10 + $2) )); }
slot_item() { python3 -c "import sys; print(open(sys.argv[1],'rb').read()[int(sys.argv[2])])" "$player" "$1"; }

# The moon settings screen: its Launch! button as first seen.
settings_shown() { region_matches "$shots/01_moon_settings.png" 840 230 240 80; }
in_play_or_settings() { cursor_hidden || settings_shown; }

# jump_and_click <x> <y>: ONE motion onto a canvas point, then a click.
jump_and_click() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(canvas_to_window "$1" "$2")
    xdotool click 1
}

# Both jumps land on the pixel of Launch! and of Moon A: where the pointer
# stood when the game took the mouse.
LAUNCH=(960 270)
MOON_A=(1005 757)
HOTBAR_MEDKIT=(783 54)   # hotbar slot 4 of the survival kit, lower-left corner
UNDER_LAUNCH=(2 4)       # the storage slot (row, column) that holds LAUNCH's pixel: 883..965, 254..336

start_at_main_menu "$1" pointer_jumps
player="$game_data/Dustreach/moons/moon0/player.dat"

see_after 640 460 120 60 click "${MOON_A[@]}"   # Moon A - Unexplored: its settings
shot 01_moon_settings
click "${LAUNCH[@]}"                             # Launch!, then the pointer rests there
wait_for_play
medkit="$(slot_item "$(grid 0 3)")"
[ "$medkit" != 0 ] || fail "the survival kit has no item in hotbar slot 4"

see_after 983 254 82 82 press_key e             # the storage grid opens
wait_for_menu
see_after "$(( HOTBAR_MEDKIT[0] + 60 ))" "$(( HOTBAR_MEDKIT[1] + 10 ))" 20 68 \
    click "$(( HOTBAR_MEDKIT[0] + 15 ))" "$(( HOTBAR_MEDKIT[1] + 15 ))"
shot 02_medkit_in_hand
# The medkit shows in the slot under the pointer: in its left strip, which
# the hand drawn on the pointer leaves in sight.
jump_and_click "${LAUNCH[@]}"
wait_for_region_change "$shots/02_medkit_in_hand.png" 885 256 30 78 $SCREEN_TIMEOUT ||
    fail "the click did not lay the medkit where the pointer jumped"
shot 03_medkit_laid
press_key e
wait_for_play
press_key Escape
wait_for_menu
click 960 360                                    # Save & Quit
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
[ "$(slot_item "$(grid "${UNDER_LAUNCH[@]}")")" = "$medkit" ] ||
    fail "the medkit went back to the slot the pointer had left, not where it jumped"
[ "$(slot_item "$(grid 0 3)")" = 0 ] || fail "the hotbar slot still holds item $(slot_item "$(grid 0 3)")"

click "${MOON_A[@]}"                             # Moon A, explored: straight in
wait_for_play
press_key Escape
wait_for_menu
click 960 360                                    # Save & Quit, over Moon D's button
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "the second Save & Quit did not lead back to the main menu"
shot 04_main_menu
jump_and_click "${MOON_A[@]}"
wait_until $LOAD_TIMEOUT in_play_or_settings || fail "the click on Moon A led nowhere"
shot 05_after_jump
! settings_shown || fail "the click on Moon A opened a moon's settings where the pointer had been before"

request_close "$window"
expect_clean_exit
echo "PASS"
