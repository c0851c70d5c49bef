#!/usr/bin/env bash
# A first visit through the interface, with X input events only, on a fresh
# data root: the main menu and its Options; Moon A opens the moon settings; a typed seed;
# Launch! shows the loading screen; in game the player walks while W is held;
# Escape pauses; Options, the music volume dragged up, Back; Save & Quit
# writes the slot and its button reads explored; Reset and its confirmation
# empty the slot again; Quit ends the game with the new volume in
# "options.dat". Every screen is saved under build/test-output/menus.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

# Every sub-menu of the main menu covers the left end of Moon C's button.
SUBMENU_PROBE=(640 460 120 60)
# The options screen in game covers the pause menu's Resume button.
RESUME_PROBE=(900 740 120 50)

start_at_main_menu "$1" menus
moon_dir="$game_data/Dustreach/moons/moon0"
shot 01_main_menu

see_after "${SUBMENU_PROBE[@]}" click 980 227   # Options
shot 01_options
click 490 270                                   # Back
wait_for_region "$shots/01_main_menu.png" "${SUBMENU_PROBE[@]}" $SCREEN_TIMEOUT || fail "Back did not close the options"

see_after "${SUBMENU_PROBE[@]}" click 1005 757  # Moon A - Unexplored
see_after 980 510 400 40 type_seed "dust 42"
shot 02_moon_settings
[ ! -e "$moon_dir/moon.dat" ] || fail "the settings screen already made the moon"

click 960 270                                   # Launch!
wait_until $LOAD_TIMEOUT test -f "$moon_dir/moon.dat" || fail "Launch! made no moon.dat"
shot 03_loading
wait_until $SCREEN_TIMEOUT test -f "$moon_dir/player.dat" || fail "a new moon wrote no player.dat"
start_x="$(float_at "$moon_dir/player.dat" 12)"
start_z="$(float_at "$moon_dir/player.dat" 20)"
wait_for_pixel_change 130 940 "$logo" $LOAD_TIMEOUT || fail "the loading screen never gave way to the game"
wait_for_play
shot 04_in_game

hold_key w 3
shot 05_walked
press_key Escape
wait_for_menu
move_to 100 100
wait_for_region_change "$shots/05_walked.png" "${RESUME_PROBE[@]}" $SCREEN_TIMEOUT || fail "Escape showed no pause menu"
shot 06_paused

see_after "${RESUME_PROBE[@]}" click 960 560    # Options
drag 865 610 963 610                            # music volume from 0.5 to 0.9
shot 07_options
click 490 270                                   # Back
wait_for_region "$shots/06_paused.png" "${RESUME_PROBE[@]}" $SCREEN_TIMEOUT || fail "Back did not lead to the pause menu"
click 960 360                                   # Save & Quit
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
move_to 100 100
shot 08_main_menu_explored
x="$(float_at "$moon_dir/player.dat" 12)"
z="$(float_at "$moon_dir/player.dat" 20)"
[ "$x,$z" != "$start_x,$start_z" ] || fail "the player did not move while W was held ($x, $z)"
! same_region "$shots/01_main_menu.png" "$shots/08_main_menu_explored.png" 700 725 600 70 ||
    fail "Moon A still reads as before after Save & Quit"

see_after "${SUBMENU_PROBE[@]}" click 1580 755  # Reset beside Moon A
shot 09_reset
click 1100 470                                  # Reset
wait_until $SCREEN_TIMEOUT test ! -e "$moon_dir" || fail "Reset left the slot folder"
move_to 100 100
wait_for_region "$shots/01_main_menu.png" 700 725 600 70 $SCREEN_TIMEOUT || true
shot 10_main_menu_reset
same_region "$shots/01_main_menu.png" "$shots/10_main_menu_reset.png" 700 725 600 70 ||
    fail "Moon A does not read Unexplored again"

click 1305 227                                  # Quit
expect_clean_exit
music="$(float_at "$game_data/Dustreach/options.dat" 4)"
python3 -c "import sys; sys.exit(0 if 0.85 < float(sys.argv[1]) < 0.95 else 1)" "$music" ||
    fail "options.dat holds music volume $music"
echo "PASS"
