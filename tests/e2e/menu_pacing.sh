#!/usr/bin/env bash
# The main menu with vsync off (the default options) waits for the next
# refresh instead of drawing as fast as it can: over three seconds the game
# uses well under the one and a half cores an unpaced menu burns here.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

make_data_root
start_game "$1"
await_main_menu  # past start-up

cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
before="$(cpu_ticks)"
sleep 3  # the span measured
after="$(cpu_ticks)"
hundredths_of_a_core=$(( (after - before) * 100 / $(getconf CLK_TCK) / 3 ))
[ "$hundredths_of_a_core" -lt 125 ] || fail "the menu used $hundredths_of_a_core% of a core without vsync"

request_close "$window"
expect_clean_exit
echo "PASS ($hundredths_of_a_core% of a core)"
