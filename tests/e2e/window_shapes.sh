#!/usr/bin/env bash
# The interface on windows of several shapes and sizes: on a 4:3 screen
# (1600x1200, an 800x600 window), a 21:9 one (5120x2160, a 2560x1080 window)
# and the small window of a 1280x720 screen the main menu is whole, its
# buttons answer where they are drawn (Moon A opens the settings, Launch!
# starts the moon), and in game the HUD stands on the window's bottom edge
# and the inventory screen inside the window. The menu, the HUD and the inventory screen of each are
# saved under build/test-output/window_shapes_<width>x<height>.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"
binary="$1"

# bright <colour>: whether an "r,g,b" colour is light, as a button face is.
bright() {
    local r g b
    [ -n "$1" ] || fail "a probed point is off the window"
    IFS=, read -r r g b <<<"$1"
    (( r + g + b > 450 ))
}

bright_at() { bright "$(pixel "$1" "$2")"; }
dark_at() { ! bright_at "$@"; }
hud_dark_at() { ! bright "$(hud_pixel "$1" "$2")"; }

# play_in <WxH>: the menu, a new moon and its HUD in a window of that size,
# on the X screen named by DISPLAY.
play_in() {
    start_at_main_menu "$binary" "window_shapes_$1"
    [ "${window_width}x${window_height}" = "$1" ] || fail "the window is ${window_width}x${window_height}, not $1"
    # The faces of the first and last Reset buttons (the right end of the
    # menu) and of Quit (its bottom), and the D of the logo, are on the window.
    wait_until $SCREEN_TIMEOUT bright_at 1660 755 || fail "the Reset button of Moon A is not drawn"
    bright "$(pixel 130 940)" || fail "the logo lost its D"
    bright "$(pixel 1660 365)" || fail "the Reset button of Moon D is not drawn"
    # (The Quit probe keeps clear of the button's rim and blue mark, which a
    # small window shows averaged into the face beside them.)
    bright "$(pixel 1385 200)" || fail "the Quit button is not drawn"
    shot menu

    click 1005 757                   # Moon A - Unexplored
    # The right end of the wildlife slider's track, over the Moon B button.
    wait_until $SCREEN_TIMEOUT dark_at 1300 590 || fail "Moon A did not open the moon settings"
    move_to 960 270                  # Launch!
    xdotool click 1
    wait_for_play
    # The glass of the hotbar between its first two slots, and beside the
    # last one, with the HUD standing on the window's bottom edge.
    wait_until $SCREEN_TIMEOUT hud_dark_at 574 95 || fail "the hotbar is not drawn"
    wait_until $SCREEN_TIMEOUT hud_dark_at 1474 100 || fail "the right end of the hotbar is not drawn"
    shot hud

    # The inventory screen: its dark panels come up over the world.
    press_key e
    wait_for_menu
    wait_until $SCREEN_TIMEOUT dark_at 800 700 || fail "the inventory screen is not drawn"
    shot inventory

    request_close "$window"
    expect_clean_exit
}

# The window is half the screen: 4:3, 21:9, and the small 16:9 window of a
# 1280x720 screen.
for shape in "1600x1200 800x600" "5120x2160 2560x1080" "1280x720 640x360"; do
    start_screen "${shape% *}"
    (DISPLAY="$screen" play_in "${shape#* }")
done
echo "PASS"
