# Helpers for the end-to-end scripts that play the game through its interface
# with X input events only: clicks and drags on canvas points, keys, window
# screenshots saved with the test output, pixel probes, and waits for what the
# screen shows (a pixel, a region changing or coming back, the cursor taken or
# given back). An input is sent only once the screen shows the state that
# takes it, and the next only once its effect shows: frames come slowly on a
# busy machine, and events that reach one frame together act as one.
# Sourced after game_window.bash; the game window is half the X screen
# (960x540 on the usual 1920x1080 screen: canvas scale one half, no margins).

# Loading a moon, saving it and the first frames can take minutes on a busy
# machine; a screen answering a click takes far less.
LOAD_TIMEOUT=300
SCREEN_TIMEOUT=120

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
    await_main_menu
}

# await_main_menu: finds the started game's window and waits for its first
# main menu to be drawn; sets `window` and `logo`.
await_main_menu() {
    window="$(find_game_window)"
    read -r window_width window_height <<<"$(window_size "$window" | tr x ' ')"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    wait_until $LOAD_TIMEOUT logo_drawn || fail "the main menu was never drawn"
    move_to 100 100
    logo="$(pixel 130 940)"
}

# The logo's pixel is drawn (not the black of a window before its first
# frame) and holds still: the slideshow moves only behind the logo.
logo_drawn() {
    local first
    first="$(pixel 130 940)"
    [ -n "$first" ] && [ "$first" != "0,0,0" ] && [ "$(pixel 130 940)" = "$first" ]
}

window_width=960
window_height=540

# canvas_to_window <x> <y>: window pixel of a canvas point. The canvas is
# scaled by num / den to fit the window and centred in it.
canvas_to_window() {
    local w=$window_width h=$window_height num den
    if (( w * 1080 <= h * 1920 )); then num=$w den=1920; else num=$h den=1080; fi
    echo "$(( (w * den - 1920 * num) / (2 * den) + $1 * num / den ))" \
         "$(( h - (h * den - 1080 * num) / (2 * den) - $2 * num / den ))"
}

# hud_to_window <x> <y>: window pixel of a canvas point of the in-game HUD,
# which keeps the canvas's scale and horizontal place but stands on the
# window's bottom edge.
hud_to_window() {
    local h=$window_height num den at
    if (( window_width * 1080 <= h * 1920 )); then num=$window_width den=1920; else num=$h den=1080; fi
    at="$(canvas_to_window "$1" "$2")"
    echo "${at% *}" "$(( h - $2 * num / den ))"
}

# move_to <x> <y>: the cursor onto a canvas point in one jump, as a tablet or
# a remote desktop moves it.
move_to() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(canvas_to_window "$1" "$2")
}

# click <x> <y> [button]: a press and release on a canvas point. The motion
# reaches the game before the press, so the frame that sees the press sees
# the cursor there.
click() {
    move_to "$1" "$2"
    xdotool click "${3:-1}"
}

# drag <x0> <y0> <x1> <y1>: presses on a slider's handle at one canvas point,
# moves to another once the handle shows held, releases once it has followed.
drag() {
    local before="$game_data/drag.png"
    move_to "$1" "$2"
    shot_to "$before"
    xdotool mousedown 1
    wait_for_region_change "$before" "$(( $1 - 20 ))" "$(( $2 - 20 ))" 40 40 $SCREEN_TIMEOUT ||
        fail "the handle at $1,$2 did not take the press"
    shot_to "$before"
    move_to "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"
    move_to "$3" "$4"
    wait_for_region_change "$before" "$(( $3 - 20 ))" "$(( $4 - 20 ))" 40 40 $SCREEN_TIMEOUT ||
        fail "the handle did not follow to $3,$4"
    shot_to "$before"
    xdotool mouseup 1
    wait_for_region_change "$before" "$(( $3 - 20 ))" "$(( $4 - 20 ))" 40 40 $SCREEN_TIMEOUT ||
        fail "the handle at $3,$4 did not let go"
}

press_key() {
    xdotool key --window "$window" "$1"
}

# hold_key <key> <seconds>: holds a key down for whole seconds, and on until
# the view has moved: on a busy machine frames may be seconds apart.
hold_key() {
    local before="$game_data/hold.png" released_at=$(( SECONDS + $2 ))
    shot_to "$before"
    xdotool keydown --window "$window" "$1"
    wait_for_region_change "$before" 0 200 1920 880 $SCREEN_TIMEOUT || fail "nothing moved while $1 was held"
    while [ $SECONDS -lt $released_at ]; do sleep 0.2; done
    xdotool keyup --window "$window" "$1"
}

# shot <name>: the window as <shots>/<name>.png.
shot() {
    shot_to "$shots/$1.png"
}

# shot_to <file>: the window as an image file.
shot_to() {
    import -window "$window" "$1" || fail "no screenshot $1"
}

# window_pixel <x> <y>: the colour of a window pixel as "r,g,b".
window_pixel() {
    import -window "$window" -crop "1x1+$1+$2" txt:- 2>/dev/null |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# pixel <x> <y>: the colour of a canvas point as "r,g,b".
pixel() {
    # shellcheck disable=SC2046
    window_pixel $(canvas_to_window "$1" "$2")
}

# hud_pixel <x> <y>: the colour of a canvas point of the in-game HUD.
hud_pixel() {
    # shellcheck disable=SC2046
    window_pixel $(hud_to_window "$1" "$2")
}

# region_geometry <x> <y> <w> <h>: the window crop of a canvas rectangle
# (lower-left corner x, y).
region_geometry() {
    echo "$(( $3 / 2 ))x$(( $4 / 2 ))+$(( $1 / 2 ))+$(( 540 - ($2 + $4) / 2 ))"
}

# same_region <a.png> <b.png> <x> <y> <w> <h>: whether two screenshots agree
# on a canvas rectangle (lower-left corner x, y).
same_region() {
    local geometry diff
    geometry="$(region_geometry "$3" "$4" "$5" "$6")"
    diff="$(compare -metric AE "$1[$geometry]" "$2[$geometry]" null: 2>&1 || true)"
    [ "$diff" = "0" ]
}

# region_differs <ref.png> <x> <y> <w> <h>: whether the window now differs
# clearly from a screenshot on a canvas rectangle: more than a fiftieth of
# its pixels changed by more than 15%. The interface lets the world
# through faintly, so a moving world alone never counts.
region_differs() {
    local geometry now="$game_data/now.png" changed
    geometry="$(region_geometry "$2" "$3" "$4" "$5")"
    import -window "$window" -crop "$geometry" +repage "$now" 2>/dev/null || return 1
    changed="$(compare -metric AE -fuzz 15% "$now" "$1[$geometry]" null: 2>&1 || true)"
    [[ "$changed" =~ ^[0-9]+$ ]] && [ "$changed" -gt $(( $4 * $5 / 4 / 50 )) ]
}

# wait_for_region_change <ref.png> <x> <y> <w> <h> <seconds>: waits until a
# canvas rectangle differs clearly from the screenshot.
wait_for_region_change() {
    wait_until "$6" region_differs "$1" "$2" "$3" "$4" "$5"
}

region_matches() { ! region_differs "$@"; }

# wait_for_region <ref.png> <x> <y> <w> <h> <seconds>: waits until a canvas
# rectangle looks as in the screenshot again.
wait_for_region() {
    wait_until "$6" region_matches "$1" "$2" "$3" "$4" "$5"
}

pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { ! pixel_is "$@"; }

# wait_for_pixel <x> <y> <colour> <seconds>: waits until a canvas point
# shows `colour`.
wait_for_pixel() {
    wait_until "$4" pixel_is "$1" "$2" "$3"
}

# wait_for_pixel_change <x> <y> <colour> <seconds>: waits until a canvas
# point no longer shows `colour`.
wait_for_pixel_change() {
    wait_until "$4" pixel_is_not "$1" "$2" "$3"
}

# The game hides the cursor while it captures the mouse for looking around,
# and shows it again with every menu (pause, inventory, death screen).
cursor_hidden() { python3 "$E2E_DIR/cursor_hidden.py"; }
cursor_shown() { ! cursor_hidden; }

# wait_for_play: waits until the game captures the mouse for play.
wait_for_play() {
    wait_until $LOAD_TIMEOUT cursor_hidden || fail "the game never took the mouse for play"
}

# wait_for_menu: waits until the game frees the mouse for a menu.
wait_for_menu() {
    wait_until $SCREEN_TIMEOUT cursor_shown || fail "the game never gave the mouse back for a menu"
}

# in_game_click <x> <y>: a click on a button drawn over the world, waiting
# until the screen around it has changed from how it looked before.
in_game_click() {
    see_after "$(( $1 - 60 ))" "$(( $2 - 30 ))" 120 60 click "$1" "$2"
}

# see_after <x> <y> <w> <h> <command...>: runs an input command, then waits
# until the canvas rectangle differs clearly from how it looked just before.
see_after() {
    local before="$game_data/before.png" region=("$1" "$2" "$3" "$4")
    shift 4
    shot_to "$before"
    "$@"
    wait_for_region_change "$before" "${region[@]}" $SCREEN_TIMEOUT || fail "no change at ${region[*]} after: $*"
}

# type_seed <text>: the moon settings' seed box clicked and the text typed into it.
type_seed() {
    click 1190 530
    xdotool type "$1"
}

# float_at <file> <offset>: the little-endian float stored at a byte offset.
float_at() {
    python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print('%.3f' % struct.unpack_from('<f', d, int(sys.argv[2]))[0])" "$1" "$2"
}
