#!/usr/bin/env bash
# A moon slot whose entity file holds one record of each of the nine kinds
# is entered from the main menu and left at once with Save & Quit: every
# record is written back exactly once, with the same id, kind and the fields
# a short visit cannot change, wherever its entity now stands.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"

records="$(dirname "$0")/entity_records.py"
slot_dir() { echo "$game_data/Dustreach/moons/moon0"; }

# click <window> <x> <y>: a press and a release a moment apart, after the
# pointer has rested over the spot for a frame or two.
click() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.4
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
}

saved_stamp() { stat -c %y "$(slot_dir)/moon.dat" 2>/dev/null || echo none; }

# enter_and_leave <window>: slot A's button (already explored), then Escape and
# Save & Quit until the moon has been saved; the window is 960x540, half the
# virtual canvas.
leave_when_loaded() {
    local window="$1" before="$2"
    for _ in $(seq 1 120); do
        xdotool key --window "$window" Escape
        sleep 0.3
        click "$window" 480 360  # Save & Quit, centred at (960, 360) on the canvas
        sleep 0.7
        [ "$(saved_stamp)" != "$before" ] && return 0
    done
    fail "the moon was never saved and left"
}

make_data_root
start_game "$1"
window="$(find_game_window)"
sleep 1

# First visit makes the slot: slot A, then Launch! on the settings screen.
click "$window" 502 161
sleep 0.5
click "$window" 480 405
for _ in $(seq 1 100); do [ -f "$(slot_dir)/moon.dat" ] && break; sleep 0.1; done
leave_when_loaded "$window" "$(saved_stamp)"
sleep 1

# The stored creatures and things of the chunk under the spawn point.
python3 "$records" write "$(slot_dir)/entities/0.dat"
python3 "$records" dump "$(slot_dir)/entities" >"$game_data/before.txt"
[ "$(wc -l <"$game_data/before.txt")" -ge 9 ] || fail "the records were not written"

click "$window" 502 161  # slot A is explored now: it launches at once
sleep 1
leave_when_loaded "$window" "$(saved_stamp)"
python3 "$records" dump "$(slot_dir)/entities" >"$game_data/after.txt"
python3 "$records" check "$game_data/before.txt" "$game_data/after.txt" || fail "the entity files were not written back whole"

request_close "$window"
expect_clean_exit
echo "PASS"
