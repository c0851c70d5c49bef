#!/usr/bin/env bash
# With the fullscreen option on, the program opens its window over the whole
# 1920x1080 screen, and keeps the user's options byte for byte.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"

make_data_root
mkdir -p "$game_data/Dustreach"
options="$game_data/Dustreach/options.dat"
# The defaults with fullscreen (byte 19) and vsync (byte 20) on.
fullscreen_bytes="00 00 00 3f 00 00 00 3f 00 00 80 3f 03 00 00 00 01 01 00 01 01 00 00 00"
printf '\x00\x00\x00\x3f\x00\x00\x00\x3f\x00\x00\x80\x3f\x03\x00\x00\x00\x01\x01\x00\x01\x01\x00\x00\x00' >"$options"

start_game "$1"
window="$(find_game_window)"
expect_window_size "$window" 1920x1080

request_close "$window"
expect_clean_exit
[ "$(file_bytes "$options")" = "$fullscreen_bytes" ] || fail "options.dat holds $(file_bytes "$options")"
echo "PASS"
