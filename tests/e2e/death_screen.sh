#!/usr/bin/env bash
# Dying with the inventory open, with X input events only: a moon slot whose
# entity file holds one slug thrown straight up over the spawn column is
# entered; E opens the inventory before the slug comes down on the player.
# The death screen then closes the inventory and shows; Escape twice (the
# pause menu opened and closed again) leaves the cursor free, so its ok is
# hit, leaves the moon and stores the player respawned at the spawn point
# with full health. Screens are saved under build/test-output/death_screen.
set -euo pipefail
source "$(dirname "$0")/game_window.bash"
source "$(dirname "$0")/ui_driver.bash"

records="$(dirname "$0")/entity_records.py"

# near <x> <y> <r,g,b> <tolerance>: whether a canvas point shows a colour
# within the tolerance on every channel.
near() {
    python3 -c "import sys; a=sys.argv[1].split(','); b=sys.argv[2].split(','); \
sys.exit(0 if len(a) == 3 and all(abs(int(p) - int(q)) <= int(sys.argv[3]) for p, q in zip(a, b)) else 1)" \
        "$(pixel "$1" "$2")" "$3" "$4"
}

# The inventory screen's opaque crafting arrow, beside the assembler.
ARROW="1440 724"
ARROW_COLOUR="44,181,214"
inventory_open() { near $ARROW "$ARROW_COLOUR" 3; }
inventory_closed() { ! inventory_open; }
record_stamp() { stat -c '%i %y' "$player"; }
record_rewritten() { [ "$(record_stamp)" != "$entered" ]; }
health() { python3 -c "import struct,sys; print(struct.unpack_from('<i', open(sys.argv[1],'rb').read(), 0)[0])" "$player"; }

start_at_main_menu "$1" death_screen
slot="$game_data/Dustreach/moons/moon0"
player="$slot/player.dat"
python3 "$records" moon "$slot/moon.dat"
# One slug over the spawn column (16, 16) of chunk (0, 0), thrown up at 25
# blocks a second from 120, over the player's head: it turns at 182 five
# seconds into play and comes down on the player some seven seconds later,
# with far more damage than a full suit and full health take.
python3 - "$slot/entities/0.dat" <<'EOF2'
import os, struct, sys
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
slug = struct.pack("<Q3f3fQffi?3x", 9100, 16.0, 120.0, 16.0, 0.0, 25.0, 0.0, 9999, 0.0, 0.0, 1000, True)
open(sys.argv[1], "wb").write(bytes([1]) + slug)
EOF2

# The menu read the slot as unexplored when it started: the settings screen
# opens, and Launch! enters the moon written above.
click 1005 757                       # Moon A
click 960 270                        # Launch!
wait_for_play
press_key e
wait_until 30 inventory_open || { shot 00_no_inventory; fail "E did not open the inventory"; }
shot 01_inventory

wait_until 60 inventory_closed || fail "the player never died, or the death screen did not close the inventory"
shot 02_death_screen
[ -f "$player" ] || fail "no player.dat"
entered="$(record_stamp)"

# The pause menu darkens the HUD: the red cross of the medical kit in
# hotbar slot 2 tells it apart.
HUD="724 92"
hud="$(pixel $HUD)"
press_key Escape
wait_until 30 pixel_is_not $HUD "$hud" || fail "Escape did not open the pause menu"
shot 03_paused
press_key Escape
wait_until 30 pixel_is $HUD "$hud" || fail "Escape did not close the pause menu"
cursor_shown || fail "closing the pause menu over the death screen captured the cursor"
click 960 475                        # ok
# The way out through the death screen rewrites the record.
wait_until 60 record_rewritten || fail "the death screen's ok did not leave the moon"
[ "$(health)" = 100 ] || fail "respawned with health $(health)"
[ "$(float_at "$player" 12),$(float_at "$player" 20)" = "16.000,16.000" ] || fail "not respawned at the spawn point"

request_close "$window"
expect_clean_exit
echo "PASS"
