#!/usr/bin/env bash
# A moon slot whose entity file holds one record of each of the nine kinds
# is entered from the main menu and left at once with Save & Quit: every
# record is written back exactly once, with the same id, kind and the fields
# a short visit cannot change, wherever its entity now stands.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"

records="$(dirname "$0")/entity_records.py"
slot="" # set below

# click <window> <x> <y>: the pointer rests over the spot, then a press and a
# release far enough apart for a slow frame to see both.
click() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.5
    xdotool mousedown 1
    sleep 0.5
    xdotool mouseup 1
}

saved_stamp() { stat -c %y "$slot/moon.dat"; }

make_data_root
slot="$game_data/Dustreach/moons/moon0"
python3 "$records" moon "$slot/moon.dat"
python3 "$records" write "$slot/entities/0.dat"
python3 "$records" dump "$slot/entities" >"$game_data/before.txt"
[ "$(wc -l <"$game_data/before.txt")" -eq 9 ] || fail "the records were not written"
before="$(saved_stamp)"

start_game "$1"
window="$(find_game_window)"
sleep 2

# Slot A is explored: its button (centred at (1005, 757.5) on the 1920x1080
# canvas, the window being half of it) launches it at once.
for _ in $(seq 1 12); do
    click "$window" 502 161
    for _ in $(seq 1 50); do [ -d "$slot/chunks" ] && break 2; sleep 0.2; done
done
[ -d "$slot/chunks" ] || fail "slot A did not launch"

# Once loaded, Escape opens the pause menu and Save & Quit (centred at
# (960, 360)) leaves; while loading both do nothing.
for _ in $(seq 1 150); do
    xdotool key --window "$window" Escape
    sleep 0.5
    click "$window" 480 360
    sleep 1
    [ "$(saved_stamp)" != "$before" ] && break
done
[ "$(saved_stamp)" != "$before" ] || fail "the moon was never saved and left"

python3 "$records" dump "$slot/entities" >"$game_data/after.txt"
python3 "$records" check "$game_data/before.txt" "$game_data/after.txt" || fail "the entity files were not written back whole"

request_close "$window"
expect_clean_exit
echo "PASS"
