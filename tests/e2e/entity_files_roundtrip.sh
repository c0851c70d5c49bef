#!/usr/bin/env bash
# A moon slot whose entity file holds one record of each of the nine kinds
# is entered from the main menu and left at once with Save & Quit: every
# record is written back exactly once, with the same id, kind and the fields
# a short visit cannot change, wherever its entity now stands.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

records="$(dirname "$0")/entity_records.py"
slot="" # set below

saved_stamp() { stat -c %y "$slot/moon.dat"; }
saved_again() { [ "$(saved_stamp)" != "$before" ]; }

make_data_root
slot="$game_data/Dustreach/moons/moon0"
python3 "$records" moon "$slot/moon.dat"
python3 "$records" write "$slot/entities/0.dat"
python3 "$records" dump "$slot/entities" >"$game_data/before.txt"
[ "$(wc -l <"$game_data/before.txt")" -eq 9 ] || fail "the records were not written"
before="$(saved_stamp)"

start_game "$1"
await_main_menu

# Slot A is explored: its button (centred at (1005, 757.5) on the 1920x1080
# canvas) launches it at once.
click 1005 757
wait_until $LOAD_TIMEOUT test -d "$slot/chunks" || fail "slot A did not launch"

# Once loaded (the game takes the mouse), Escape opens the pause menu and
# Save & Quit (centred at (960, 360)) leaves.
wait_for_play
press_key Escape
wait_for_menu
click 960 360
wait_for_pixel 130 940 "$logo" $LOAD_TIMEOUT || fail "Save & Quit did not lead back to the main menu"
wait_until $LOAD_TIMEOUT saved_again || fail "the moon was never saved and left"

python3 "$records" dump "$slot/entities" >"$game_data/after.txt"
python3 "$records" check "$game_data/before.txt" "$game_data/after.txt" || fail "the entity files were not written back whole"

request_close "$window"
expect_clean_exit
echo "PASS"
