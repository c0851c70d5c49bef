# Helpers shared by the end-to-end scripts that drive the real program on an X
# screen: start it on a temporary data root, find its window, ask the window
# to close as a window manager does, and wait for a clean exit; start further
# X screens for other window shapes.
# Sourced, not run: the caller sets `set -euo pipefail`.
# Every wait watches for what it needs (a window, a file, a pixel, the game's
# exit) with a deadline far beyond a busy machine's pace, never a fixed time.

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
DEFAULT_OPTION_BYTES="00 00 00 3f 00 00 00 3f 00 00 80 3f 03 00 00 00 01 01 00 00 00 00 00 00"

game_pid=""
game_data=""
game_log=""
screens=()

cleanup_game() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "$game_data" ]; then rm -rf "$game_data"; fi
    for pid in "${screens[@]}"; do kill "$pid" 2>/dev/null || true; done
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$game_log" ]; then cat "$game_log" >&2 || true; fi
    exit 1
}

# wait_until <seconds> <command...>: runs the command every fifth of a second
# until it succeeds; fails when it has not within `seconds`.
wait_until() {
    local deadline=$(( SECONDS + $1 ))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# start_screen <WxH>: a fresh X screen of that size, named by `screen`, for
# a game on another window shape (its window is half the screen). Screens
# are stopped when the script ends.
start_screen() {
    local fifo display
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    screens+=("$!")
    trap cleanup_game EXIT
    read -r display <"$fifo"
    rm -f "$fifo"
    screen=":$display"
}

# Makes a fresh data root; `game_data` names it.
make_data_root() {
    game_data="$(mktemp -d)"
    game_log="$game_data/game.log"
    trap cleanup_game EXIT
}

# start_game <binary>: runs the game on `game_data`.
start_game() {
    XDG_DATA_HOME="$game_data" "$1" >"$game_log" 2>&1 &
    game_pid=$!
}

# Prints the id of the window titled exactly "Dustreach".
find_game_window() {
    local window
    window="$(timeout 180 xdotool search --sync --name '^Dustreach$' | head -n 1)" || fail "no window titled Dustreach"
    [ -n "$window" ] || fail "no window titled Dustreach"
    echo "$window"
}

# window_size <window>: prints WIDTHxHEIGHT.
window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: *//p'
}

# expect_window_size <window> <WIDTHxHEIGHT>: waits for the window to take
# that size; fails naming the size it kept.
window_has_size() { [ "$(window_size "$1")" = "$2" ]; }
expect_window_size() {
    wait_until 60 window_has_size "$1" "$2" || fail "window size is $(window_size "$1"), not $2"
}

# file_bytes <file>: its bytes as space-separated hex pairs.
file_bytes() {
    od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# request_close <window>: sends WM_DELETE_WINDOW, the request a window
# manager's close button makes (xdotool's windowclose destroys the window).
request_close() {
    python3 "$E2E_DIR/request_close.py" "$1" || fail "could not send the close request"
}

game_exited() { ! kill -0 "$game_pid" 2>/dev/null; }

# Waits up to two minutes for the game to exit (it saves first); fails unless
# its status is 0.
expect_clean_exit() {
    local status=0
    wait_until 120 game_exited || fail "the game did not exit after the close request"
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status"
    if grep -q 'ERROR::SHADER' "$game_log"; then fail "a shader failed to build"; fi
}
