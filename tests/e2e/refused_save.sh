#!/usr/bin/env bash
# A save the disk refuses, told on the main menu, with X input events only:
# Moon A is entered and, while it is played, a folder holding a file takes
# the place of its "moon.dat", so the last write of Save & Quit cannot land.
# Once that save has ended the main menu shows "Could not save Moon A! Is
# the disk full?" in white on a dark strip under Options and Quit, clear of
# both, and stderr names the moon. With the folder gone and the file back,
# the moon is entered again and left with a save that lands: the menu then
# shows no such line. The line is seen again in an 800x600 window. Screens
# are saved under build/test-output/refused_save.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"
binary="$1"

# Canvas points on upright strokes of letters along the line, from "Could"
# to "full", 20 canvas units above its baseline (y 80): the same strokes at
# every window scale. Its dark strip reaches past the letters above, below
# and at both ends.
GLYPHS=(620 100  652 100  938 100  1129 100  1352 100  1446 100)
STRIP=(560 124  1005 124  1450 124  560 62  1005 62  1450 62)
# A stretch of the slideshow clear of the logo, the buttons and the line.
SLIDESHOW=(20 20 400 140)

# channels_within <x> <y> <low> <high>: whether every channel of a canvas
# point lies between the two values.
channels_within() {
    local r g b c
    IFS=, read -r r g b <<<"$(pixel "$1" "$2")"
    [ -n "$b" ] || return 1
    for c in "$r" "$g" "$b"; do (( c >= $3 && c <= $4 )) || return 1; done
}

# The line is drawn: its white letters stand on a dark strip (the strip lets
# the picture through at a quarter of its brightness at most).
line_drawn() {
    local i
    for (( i = 0; i < ${#GLYPHS[@]}; i += 2 )); do
        channels_within "${GLYPHS[i]}" "${GLYPHS[i + 1]}" 200 255 || return 1
    done
    for (( i = 0; i < ${#STRIP[@]}; i += 2 )); do
        channels_within "${STRIP[i]}" "${STRIP[i + 1]}" 0 110 || return 1
    done
}

# open_moon_a: Moon A's button opens the moon settings (the right end of
# the wildlife slider's track comes over Moon B's button).
open_moon_a() {
    local face
    face="$(pixel 1300 590)"
    click 1005 757
    wait_for_pixel_change 1300 590 "$face" $SCREEN_TIMEOUT || fail "Moon A did not open the moon settings"
}

# launch: Launch! on the moon settings enters the moon; waits for play and
# the first frame of the world.
launch() {
    click 960 270
    wait_for_play
    wait_for_pixel_change 130 940 "$logo" $LOAD_TIMEOUT || fail "the loading screen never gave way to the game"
}

# leave_refused: while Moon A is played, a folder with a file in it takes
# the place of its "moon.dat" (the old file is kept as moon.dat.kept in the
# data root); Save & Quit then leads back to the main menu and, once the
# save has ended, to the line.
leave_refused() {
    slot="$game_data/Dustreach/moons/moon0"
    mv "$slot/moon.dat" "$game_data/moon.dat.kept"
    mkdir "$slot/moon.dat"
    echo kept >"$slot/moon.dat/in_the_way"
    press_key Escape
    wait_for_menu
    click 960 360                    # Save & Quit
    wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
    move_to 100 100
    wait_until $LOAD_TIMEOUT line_drawn || { shot no_line; fail "the main menu never told of the refused save"; }
    grep -q "^Could not save moon 0$" "$game_log" || fail "stderr does not name the moon whose save was refused"
}

moon_stamp() { stat -c '%i %y' "$slot/moon.dat" 2>/dev/null || true; }
saved_again() { [ -f "$slot/moon.dat" ] && [ "$(moon_stamp)" != "$before_leave" ]; }
no_line() { ! line_drawn || { shot told_anyway; fail "the main menu told of a refused save after one that landed"; }; }
# The slideshow has moved since saved.png, and the line is not drawn.
moved_without_line() { no_line && region_differs "$game_data/saved.png" "${SLIDESHOW[@]}"; }

start_at_main_menu "$binary" refused_save
shot 01_main_menu
line_drawn && fail "the line is drawn before any save"
open_moon_a
launch
shot 02_in_game
leave_refused
shot 03_save_refused
# Options and Quit, just above the line, look as before any save.
same_region "$shots/01_main_menu.png" "$shots/03_save_refused.png" 800 185 360 85 || fail "the line changed the Options button"
same_region "$shots/01_main_menu.png" "$shots/03_save_refused.png" 1210 185 190 85 || fail "the line changed the Quit button"

# The disk takes writes again, with the moon's file as a full disk leaves it.
# The menu came back while "moon.dat" was a folder, so Moon A still reads
# Unexplored and opens the settings, which take the line away; Launch!
# enters the moon from its file.
rm -r "$slot/moon.dat"
mv "$game_data/moon.dat.kept" "$slot/moon.dat"
open_moon_a
shot 04_settings
line_drawn && fail "the line stayed over the moon settings"
launch
press_key Escape
wait_for_menu
before_leave="$(moon_stamp)"
click 960 360                        # Save & Quit
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
move_to 100 100
wait_until $LOAD_TIMEOUT saved_again || fail "the second save never wrote moon.dat"
# Some seconds of frames: the slideshow moves on four times, each time seen
# anew, and the line is drawn in none of the frames looked at.
for _ in 1 2 3 4; do
    shot_to "$game_data/saved.png"
    wait_until $SCREEN_TIMEOUT moved_without_line || fail "the main menu's slideshow stopped"
done
no_line
shot 05_saved
[ "$(grep -c "^Could not save moon 0$" "$game_log")" = 1 ] || fail "stderr does not tell of the one refused save alone"

request_close "$window"
expect_clean_exit

# The line in an 800x600 window, half a 4:3 screen, below the letterboxed canvas.
start_screen 1600x1200
(
    export DISPLAY="$screen"
    start_at_main_menu "$binary" refused_save/800x600
    [ "${window_width}x${window_height}" = 800x600 ] || fail "the window is ${window_width}x${window_height}, not 800x600"
    open_moon_a
    launch
    leave_refused
    shot save_refused
    request_close "$window"
    expect_clean_exit
)
echo "PASS"
