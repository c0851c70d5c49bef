# Helpers for the end-to-end scripts that play the game through its interface
# with X input events only: clicks and drags on canvas points, keys, window
# screenshots saved with the test output, and pixel probes.
# Sourced after game_window.bash; the game window is 960x540 (canvas scale
# one half, no overflow).

# shot_dir <binary> <test name>: where this test's screenshots go.
shot_dir() {
    local dir
    dir="$(cd "$(dirname "$1")/.." && pwd)/test-output/$2"
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "$dir"
}

# start_at_main_menu <binary> <test name>: the game on a fresh data root,
# its main menu up with the cursor clear of every button; sets `shots`,
# `window` and `logo` (a pixel of the title logo, for telling the main menu
# from the game).
start_at_main_menu() {
    make_data_root
    shots="$(shot_dir "$1" "$2")"
    start_game "$1"
    window="$(find_game_window)"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 2
    move_to 100 100
    logo="$(pixel 130 940)"
}

# canvas_to_window <x> <y>: window pixel of a canvas point.
canvas_to_window() {
    echo "$(( $1 / 2 )) $(( 540 - $2 / 2 ))"
}

# move_to <x> <y>: the cursor onto a canvas point, by way of a point beside
# it: the window library drops the first motion onto the very pixel it last
# warped the cursor to (as it does when a captured cursor is freed).
move_to() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(canvas_to_window "$(( $1 + 6 ))" "$(( $2 + 6 ))")
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(canvas_to_window "$1" "$2")
    sleep 0.15
}

# click <x> <y> [button]: a press and release on a canvas point.
click() {
    move_to "$1" "$2"
    xdotool click "${3:-1}"
    sleep 0.35
}

# drag <x0> <y0> <x1> <y1>: presses at one canvas point, moves to another
# over a few frames, releases.
drag() {
    move_to "$1" "$2"
    xdotool mousedown 1
    sleep 0.3
    move_to "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"
    move_to "$3" "$4"
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
}

press_key() {
    xdotool key --window "$window" "$1"
    sleep 0.4
}

# hold_key <key> <seconds>
hold_key() {
    xdotool keydown --window "$window" "$1"
    sleep "$2"
    xdotool keyup --window "$window" "$1"
    sleep 0.2
}

# shot <name>: the window as <shots>/<name>.png.
shot() {
    import -window "$window" "$shots/$1.png" || fail "no screenshot $1"
}

# pixel <x> <y>: the colour of a canvas point as "r,g,b".
pixel() {
    local at
    at="$(canvas_to_window "$1" "$2")"
    import -window "$window" -crop "1x1+${at% *}+${at#* }" txt:- 2>/dev/null |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# same_region <a.png> <b.png> <x> <y> <w> <h>: whether two screenshots agree
# on a canvas rectangle (lower-left corner x, y).
same_region() {
    local geometry diff
    geometry="$(( $5 / 2 ))x$(( $6 / 2 ))+$(( $3 / 2 ))+$(( 540 - ($4 + $6) / 2 ))"
    diff="$(compare -metric AE "$1[$geometry]" "$2[$geometry]" null: 2>&1 || true)"
    [ "$diff" = "0" ]
}

# wait_for_pixel <x> <y> <colour> <seconds>: waits until a canvas point
# shows `colour`.
wait_for_pixel() {
    local deadline=$(( SECONDS + $4 ))
    while [ "$(pixel "$1" "$2")" != "$3" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.3
    done
}

# in_game_click <x> <y>: a click while the world is drawn, whose frames are
# slower than the menu's: long enough apart that two clicks never fall into
# one frame.
in_game_click() {
    click "$1" "$2"
    sleep 1
}

# wait_for_pixel_change <x> <y> <colour> <seconds>: waits until a canvas
# point no longer shows `colour`.
wait_for_pixel_change() {
    local deadline=$(( SECONDS + $4 ))
    while [ "$(pixel "$1" "$2")" = "$3" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.5
    done
}

# float_at <file> <offset>: the little-endian float stored at a byte offset.
float_at() {
    python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print('%.3f' % struct.unpack_from('<f', d, int(sys.argv[2]))[0])" "$1" "$2"
}
