#!/usr/bin/env python3
"""Entity files of a moon slot, for the end-to-end tests.

  entity_records.py moon FILE     writes a creative moon's "moon.dat" whose entity
                                  counter lies past the ids written below
  entity_records.py write FILE    writes one record of each of the nine kinds
  entity_records.py dump FOLDER   prints every record of every file, one a line:
                                  file, tag, id and the fields that a short
                                  visit leaves as they are
  entity_records.py check BEFORE AFTER
                                  every record of BEFORE is found exactly once
                                  in AFTER with the same fields; no id twice
"""
import os
import struct
import sys

# Tag: (record layout after the tag byte, names of its fields). "x" bytes are
# padding, which readers ignore.
LAYOUTS = {
    1: ("<Q3f3fQffi?3x", "id px py pz vx vy vz source time_flying time_stuck damage flying"),
    2: ("<Q3i3f", "id bx by bz nx ny nz"),
    3: ("<Q3fB3xif", "id px py pz item amount lifetime"),
    4: ("<Q3ffi4x", "id px py pz yaw health"),
    5: ("<Q3ffi4xQB7x", "id px py pz yaw health target action"),
    6: ("<Q3fB3xifii", "id px py pz item amount yaw health level"),
    7: ("<Q3ffi4x", "id px py pz yaw health"),
    8: ("<Q3f3f3f4xQfiiB?2x", "id px py pz vx vy vz mx my mz target yaw health level action friendly"),
    9: ("<Q3ffiiQB7x", "id px py pz yaw health level target action"),
}
# Fields a visit of a second or two may change: positions, velocities,
# headings, clocks, targets and actions.
MOVING = {"px", "py", "pz", "vx", "vy", "vz", "mx", "my", "mz", "yaw", "time_flying", "time_stuck", "lifetime",
          "target", "action", "flying"}
for tag, (fmt, names) in LAYOUTS.items():
    assert struct.calcsize(fmt) == {1: 56, 2: 32, 3: 32, 4: 32, 5: 48, 6: 40, 7: 32, 8: 72, 9: 48}[tag], tag


def records(path):
    data = open(path, "rb").read()
    at = 0
    while at < len(data):
        tag = data[at]
        at += 1
        if tag not in LAYOUTS:
            continue
        fmt, names = LAYOUTS[tag]
        size = struct.calcsize(fmt)
        if at + size > len(data):
            break
        yield tag, dict(zip(names.split(), struct.unpack_from(fmt, data, at)))
        at += size


def write(path):
    # Spread over chunk (0, 0), well away from the player's spawn column
    # (16, 16), high over the ground; the astronaut far from the others.
    x, y = 28.5, 100.0
    out = bytearray()
    out += bytes([1]) + struct.pack(LAYOUTS[1][0], 9001, 26.5, y, 4.5, 0, 0, 0, 9008, 0.0, 0.0, 28, False)
    out += bytes([2]) + struct.pack(LAYOUTS[2][0], 9002, 24, 90, 4, 0.0, 1.0, 0.0)
    out += bytes([3]) + struct.pack(LAYOUTS[3][0], 9003, x, y, 4.5, 49, 3, 0.0)
    out += bytes([4]) + struct.pack(LAYOUTS[4][0], 9004, x, y, 8.5, 0.0, 33)
    out += bytes([5]) + struct.pack(LAYOUTS[5][0], 9005, x, y, 12.5, 0.0, 280, 0, 0)
    out += bytes([6]) + struct.pack(LAYOUTS[6][0], 9006, x, y, 28.5, 52, 2, 0.0, 30, 1)
    out += bytes([7]) + struct.pack(LAYOUTS[7][0], 9007, x, y, 20.5, 1.0, 77)
    out += bytes([8]) + struct.pack(LAYOUTS[8][0], 9008, 2.5, y, 2.5, 0, 0, 0, 0, 0, 0, 0, 0.0, 64, 2, 0, True)
    out += bytes([9]) + struct.pack(LAYOUTS[9][0], 9009, x, y, 16.5, 90.0, 45, 1, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(bytes(out))


def moon(path):
    fog = struct.pack("<4f", 0.5, 0.6, 0.9, 1.0)
    rest = struct.pack("<QQdffffBB6x", 20261214, 10000, 42.0, 0.0, 0.5, 0.5, 0.0, 1, 0)
    assert len(fog + rest) == 64
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(fog + rest)


def dump(folder):
    lines = []
    for name in sorted(os.listdir(folder)):
        for tag, fields in records(os.path.join(folder, name)):
            kept = " ".join(f"{k}={v}" for k, v in fields.items() if k not in MOVING and k != "id")
            lines.append(f"{name} {tag} {fields['id']} {kept}")
    print("\n".join(lines))


def check(before_path, after_path):
    def parse(path):
        rows = [line.split(" ", 3) for line in open(path).read().splitlines() if line]
        return [(int(tag), int(ident), rest[0] if rest else "") for _, tag, ident, *rest in rows]

    before, after = parse(before_path), parse(after_path)
    ok = True
    ids = [ident for _, ident, _ in after]
    for ident in sorted({i for i in ids if ids.count(i) > 1}):
        print(f"record {ident} stored {ids.count(ident)} times")
        ok = False
    found = {ident: (tag, rest) for tag, ident, rest in after}
    for tag, ident, rest in before:
        if ident not in found:
            print(f"record {ident} (tag {tag}) is lost")
            ok = False
        elif found[ident] != (tag, rest):
            print(f"record {ident} changed: tag {tag} {rest!r} became {found[ident]!r}")
            ok = False
    return ok


if __name__ == "__main__":
    if sys.argv[1] == "moon":
        moon(sys.argv[2])
    elif sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "check":
        sys.exit(0 if check(sys.argv[2], sys.argv[3]) else 1)
