#!/usr/bin/env bash
# The real program on a 1920x1080 X screen: it opens one window titled
# "Dustreach" at half the screen's size, writes the default options at first
# start, and a window-close request ends it cleanly with the options saved
# again at shutdown.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"

make_data_root
start_game "$1"
window="$(find_game_window)"

expect_window_size "$window" 960x540

options="$game_data/Dustreach/options.dat"
[ -f "$options" ] || fail "options.dat was not written at first start"
[ "$(file_bytes "$options")" = "$DEFAULT_OPTION_BYTES" ] || fail "options.dat holds $(file_bytes "$options")"

# Removed while the game runs, it must come back at shutdown.
rm "$options"
request_close "$window"
expect_clean_exit
[ -f "$options" ] || fail "options.dat was not saved at shutdown"
[ "$(file_bytes "$options")" = "$DEFAULT_OPTION_BYTES" ] || fail "saved options.dat holds $(file_bytes "$options")"
echo "PASS"
