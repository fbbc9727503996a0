#!/usr/bin/env python3
"""Path-finding map files for the demo: write_map packs a grid of cell values into the engine's
bit-packed map file (u16 width, u16 height, u8 bits per cell, u8 wall value, then the cells row by
row, most significant bit first, as one unpadded bit string), and dormhallway_rows is the
basement maze's corridor layout ("PathMap/dormhallway.map" of the BasementMaze room: 52 × 48
cells of 16 pixels over the 845 × 768 room, 4 bits per cell, 15 a wall, 0 a clear floor, a few
cells of rubble that cost more to cross).

maze.py writes the map with the rest of the room's folder. Run this file alone to
write only the map, or with --seeds to write the seed corpus of the fuzz target fuzz_pathmap
(the demo map, small maps of 1, 3 and 8 bits per cell, and a file cut short); the output is
committed:

    python3 -m tools.demo.pathmap [--seeds]
"""
import os
import struct
from . import REPO

DORM_PATH = os.path.join(REPO, "demo", "GameData", "_Locations", "Puzzles", "BasementMaze", "PathMap",
                         "dormhallway.map")

DORM_SIZE = (52, 48)  # columns, rows
DORM_CELL = 16  # pixels
DORM_BITS = 4
DORM_WALL = 15
RUBBLE = 6
# Cells as (x, y) = (column, row): where the walker starts and where the alarm hangs.
DORM_START = (3, 4)
DORM_ALARM = (48, 43)

# Floors carved out of solid wall, inclusive (x0, y0, x1, y1).
_CORRIDORS = [
    (2, 3, 49, 5),     # the top corridor under the stairs
    (2, 3, 4, 44),     # the west corridor down to the bottom one
    (2, 42, 49, 44),   # the bottom corridor to the alarm
    (2, 22, 40, 24),   # the middle corridor
    (47, 3, 49, 20),   # the east corridor, a dead end
    (25, 6, 27, 8),    # the boiler room's door
    (20, 9, 32, 18),   # the boiler room
    (14, 24, 16, 41),  # from the middle corridor down to the bottom one
    (38, 25, 40, 27),  # the store's door
    (36, 28, 44, 38),  # the store
]
# Rubble: passable, but dearer than the floor around it.
_RUBBLE = [
    (28, 42, 30, 44),  # fills the bottom corridor: every way to the alarm crosses it
    (20, 22, 22, 22),  # a strip along the middle corridor's top edge
    (23, 12, 26, 13),  # in the boiler room
]
# Pillars in the boiler room and the store.
_PILLARS = [(24, 15), (29, 11), (40, 33)]


def dormhallway_rows():
    """The layout as a list of 48 rows of 52 cell values."""
    width, height = DORM_SIZE
    rows = [[DORM_WALL] * width for _ in range(height)]

    def fill(rect, value):
        x0, y0, x1, y1 = rect
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                rows[y][x] = value

    for rect in _CORRIDORS:
        fill(rect, 0)
    for rect in _RUBBLE:
        fill(rect, RUBBLE)
    for x, y in _PILLARS:
        rows[y][x] = DORM_WALL
    return rows


def encode_map(width, height, bits, wall, rows):
    """The map file's bytes. With one bit per cell a cell equal to the wall value is a set bit."""
    if not (1 <= bits <= 8) or width < 1 or height < 1:
        raise ValueError("map: width and height from 1, bits per cell 1..8")
    if len(rows) != height or any(len(row) != width for row in rows):
        raise ValueError("map: rows do not match width × height")
    out = bytearray(struct.pack("<HHBB", width, height, bits, wall))
    acc = 0
    held = 0
    for row in rows:
        for value in row:
            if bits == 1:
                value = 1 if value == wall else 0
            if not 0 <= value < (1 << bits):
                raise ValueError("map: cell value %d does not fit in %d bits" % (value, bits))
            acc = (acc << bits) | value
            held += bits
            while held >= 8:
                held -= 8
                out.append((acc >> held) & 0xFF)
        acc &= (1 << held) - 1
    if held:
        out.append((acc << (8 - held)) & 0xFF)
    return bytes(out)


def write_map(path, width, height, bits, wall, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(encode_map(width, height, bits, wall, rows))


def write_dormhallway(path=DORM_PATH):
    write_map(path, DORM_SIZE[0], DORM_SIZE[1], DORM_BITS, DORM_WALL, dormhallway_rows())


def write_seeds():
    corpus = os.path.join(REPO, "fuzz", "corpus", "fuzz_pathmap")
    os.makedirs(corpus, exist_ok=True)
    rooms = [[15 if x in (0, 6) or y in (0, 4) or (x == 3 and y != 2) else (x + y) % 3 for x in range(7)]
             for y in range(5)]
    seeds = {
        "dormhallway.map": encode_map(DORM_SIZE[0], DORM_SIZE[1], DORM_BITS, DORM_WALL, dormhallway_rows()),
        # Two rooms joined by a door; the middle wall's cells straddle bytes at 3 bits.
        "rooms_3bit.map": encode_map(7, 5, 3, 7, [[7 if v == 15 else v for v in row] for row in rooms]),
        "rooms_1bit.map": encode_map(7, 5, 1, 1, [[1 if v == 15 else 0 for v in row] for row in rooms]),
        # Eight bits a cell: a wall value the route search refuses.
        "rooms_8bit.map": encode_map(7, 5, 8, 255, [[255 if v == 15 else v for v in row] for row in rooms]),
        "cut_short.map": encode_map(7, 5, 4, 15, rooms)[:12],
    }
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)
    return corpus


if __name__ == "__main__":
    import sys

    if "--seeds" in sys.argv[1:]:
        print("wrote", os.path.relpath(write_seeds(), REPO))
    else:
        write_dormhallway()
        print("wrote", os.path.relpath(DORM_PATH, REPO))
