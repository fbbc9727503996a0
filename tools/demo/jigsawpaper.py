#!/usr/bin/env python3
"""Writes the demo's torn letter "JigsawPaper" (room class JigsawPaper): a letter torn into six
pieces, to be laid together on a table. The six scraps wait in Veska's inventory from the start of
the workshop; the player takes one onto the cursor, turns it with the right button and lays it on
its place, marked faintly on the table. Laid upright within a few pixels of its place, a piece
locks there (grey); once all six are locked the letter shows in full colour with the brass plate
"The letter is whole". Its room.ini, items.ini, pictures and sounds go under
_Locations/Puzzles/JigsawPaper/, its layouts, objects and texts under
Language/English/_Locations/Puzzles/JigsawPaper/, and the workshop's settings for it (the scraps
kept in the inventory and given at the start) under _Investigations/Workshop/JigsawPaper/.

The travel map's door and Veska's script for the room come from workshop.py (its
PUZZLE_ROOMS and ROOM_AI, which takes VESKA_AI from here). Run it again after a change; the output
is committed.

    python3 -m tools.demo.jigsawpaper
"""
import math
import os
import random

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "JigsawPaper"
W, H = 845, 768
PLAYER = "Veska"

# The letter on the table: its place (x, y, width, height), torn into two columns and three rows.
PAPER = (202, 96, 440, 528)
COLUMNS, ROWS = 2, 3
# How far a tear wanders from its straight line, pixels, and how often it turns.
TEAR_AMPLITUDE = 9
TEAR_STEP = 16
PLATE = (247, 624, 350, 44)  # "The letter is whole", shown once it is
PIECES = COLUMNS * ROWS
PREFIX = "PIECE"
SCRAP = "SCRAP"  # the inventory's scraps: SCRAP<n> stands for PIECE<n>

PAPER_TONE = (240, 232, 208, 255)
INK = (40, 44, 96, 255)
PLATE_INK = (255, 232, 170, 255)
LETTER_LINES = [
    ("Dear Veska,", 0.95),
    ("", 0),
    ("The workshop key is not", 0.85),
    ("lost: I hid it myself,", 0.85),
    ("under the loose board by", 0.85),
    ("the stove, for fear of", 0.85),
    ("the man with the grey", 0.85),
    ("coat who came asking.", 0.85),
    ("", 0),
    ("Burn this when read.", 0.85),
    ("", 0),
    ("                 Orrin", 0.85),
]


def tear(length, seed):
    """A torn line: its offset from the straight cut at each position 0..length-1."""
    rnd = random.Random(seed)
    points = [rnd.uniform(-TEAR_AMPLITUDE, TEAR_AMPLITUDE)
              for _ in range(length // TEAR_STEP + 2)]
    out = []
    for i in range(length):
        k, t = divmod(i, TEAR_STEP)
        out.append(points[k] + (points[k + 1] - points[k]) * t / TEAR_STEP)
    return out


def piece_map():
    """For each pixel of the paper, the number (1..PIECES) of the piece it belongs to."""
    _x, _y, w, h = PAPER
    vertical = [w // COLUMNS + d for d in tear(h, 3)]
    across = [[h * r // ROWS + d for d in tear(w, 10 + r)] for r in range(1, ROWS)]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            column = 0 if x < vertical[y] else 1
            band = sum(1 for cut in across if y >= cut[x])
            row.append(band * COLUMNS + column + 1)
        rows.append(row)
    return rows


def draw_letter():
    """The whole letter, as large as the paper."""
    _x, _y, w, h = PAPER
    c = art.Canvas(w, h, PAPER_TONE)
    # Faint ruled lines, then the handwriting over them.
    for k in range(13):
        y = 54 + k * 36
        c.rect(24, y + 26, w - 24, y + 27, (200, 196, 214, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    for k, (text, scale) in enumerate(LETTER_LINES):
        if text:
            font.draw(c, 40, 54 + k * 36, text, INK, scale * 1.25)
    return c


def cut_pieces():
    """piece number -> (canvas, (x, y) of its corner in the room)."""
    px, py, w, h = PAPER
    owner = piece_map()
    letter = draw_letter()
    out = {}
    for n in range(1, PIECES + 1):
        xs = [x for y in range(h) for x in range(w) if owner[y][x] == n]
        ys = [y for y in range(h) for x in range(w) if owner[y][x] == n]
        x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
        c = art.Canvas(x1 - x0, y1 - y0)
        for y in range(y0, y1):
            for x in range(x0, x1):
                if owner[y][x] != n:
                    continue
                pixel = letter.rows[y][x * 4:x * 4 + 4]
                # The torn edge shows a darker fringe, so that each piece reads as one.
                edge = any(not (0 <= x + dx < w and 0 <= y + dy < h)
                           or owner[y + dy][x + dx] != n
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (2, 0), (-2, 0),
                                          (0, 2), (0, -2)))
                if edge:
                    pixel = bytes(art.clamp(v * 0.72) for v in pixel[:3]) + b"\xff"
                c.rows[y - y0][(x - x0) * 4:(x - x0) * 4 + 4] = pixel
        out[n] = (c, (px + x0, py + y0))
    return out


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 1.1), art.shade(art.WOOD, 0.75))
    for k in range(14):
        y = 20 + k * 56
        c.rect(0, y, W, y + 3, art.shade(art.WOOD, 0.85))
    return c


def draw_outline():
    """The letter's place on the table: a pale sheet with the tears drawn faintly, so that each
    piece's place can be told."""
    _x, _y, w, h = PAPER
    owner = piece_map()
    c = art.Canvas(w, h, (255, 250, 235, 60))
    for y in range(h):
        for x in range(w):
            n = owner[y][x]
            border = x in (0, w - 1) or y in (0, h - 1) or \
                (x + 1 < w and owner[y][x + 1] != n) or (y + 1 < h and owner[y + 1][x] != n)
            if border:
                c.rect(x, y, x + 1, y + 1, (250, 240, 210, 200))
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room or None for an icon), in the order the
    items are drawn."""
    made = {"background": (draw_background(), "0565", (0, 0)),
            "outline": (draw_outline(), "4444", PAPER[:2])}
    pieces = cut_pieces()
    for n, (canvas, place) in pieces.items():
        made["piece%d" % n] = (canvas, "4444", place)
    for n, (canvas, _place) in pieces.items():
        small = art.inventory_icon(canvas)
        made["scrap%d" % n] = (small, "4444", (0, 0))
        made["scrap%d_icon" % n] = (small, "4444", None)
    made["plate"] = (art.win_plate(PLATE[2:], "The letter is whole", 0.9, 11, PLATE_INK), "4444",
                     PLATE[:2])
    return made


ROOM_INI = """; The torn letter: a table as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; The pieces {prefix}1..{prefix}{count}; none lies in place at the start: every scrap is Veska's.
[OPTIONS]
count = {count}
mPiecesToLock = 0
prefix = {prefix}

; Each piece on the table and the scrap of the inventory that stands for it.
[ScreenInventaryPair]
{pairs}""".format(name=NAME, w=W, h=H, prefix=PREFIX, count=PIECES,
                  pairs="".join("%s%d = %s%d\n" % (PREFIX, n, SCRAP, n)
                                for n in range(1, PIECES + 1)))


def items_ini():
    out = ["""; Scene items of the torn letter, in the order they are drawn. Every object has its
; section, so that none becomes an item of its own.
[Background]
Object=background

; The letter's place on the table, never clicked: the hints point at the letter through it.
[#N_OUTLINE]
Object=outline

; The pieces, hidden until laid on the table.
"""]
    for n in range(1, PIECES + 1):
        out.append("[%s%d]\nObject=piece%d\nHighlightOnMouseHover=1\n\n" % (PREFIX, n, n))
    out.append("; The scraps of Veska's inventory, one per piece.\n")
    for n in range(1, PIECES + 1):
        out.append("[%s%d]\nObject=scrap%d\nVisible=0\n\n" % (SCRAP, n, n))
    out.append("; Shown once the letter is whole.\n[ASSEMBLE_COMPLETE]\nObject=plate\nVisible=0\n")
    return "".join(out)


# Veska's script for the room: its task, and the letter's place that keeps the hints on offer.
VESKA_AI = """; Veska at the torn letter: the six scraps laid together. The letter's place is hers to
; look at (never clicked), so that the Hints button stays on offer.
[ROOM]
RoomTask = task_letter

[#N_OUTLINE]
UseTo = ONESELF
"""

# The workshop's settings for the room: the scraps are kept in the inventory and are Veska's from
# the start.
ROOM_EXT_INI = """; The scraps of the torn letter go to Veska when the workshop starts.
[Room]
AutoPickItems = {items}
""".format(items=", ".join("%s:%s%d" % (PLAYER, SCRAP, n) for n in range(1, PIECES + 1)))

ITEMS_EXT_INI = ("; The torn letter's scraps are kept in the inventory.\n"
                 + "".join("[%s%d]\nIsQuestItem=Inventory\n\n" % (SCRAP, n)
                           for n in range(1, PIECES + 1)))

TEXTS = [
    ("title", "The torn letter"),
    ("task_letter", "Lay the torn letter together: turn a scrap with the right button."),
]


def rustle(seed, seconds):
    noise = snd.Noise(seed)
    return snd.lowpass([0.5 * noise() * math.sin(math.pi * i / (seconds * snd.RATE))
                        for i in snd.samples(seconds)], 2500)


def fanfare():
    return [0.4 * (snd.ping(t, 523, 0.2) + snd.ping(t - 0.15, 659, 0.2) + snd.ping(t - 0.3, 784, 0.3))
            for t in (i / snd.RATE for i in snd.samples(0.9))]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                              ", AlphaClick=255" if file in ("background", "outline")
                                              else "")
                     for file, (_canvas, _format16, place) in made.items() if place is not None)
    sounds = {
        "letter_assemble_grab": rustle(5, 0.12),
        "letter_assemble_placeback": rustle(9, 0.18),
        "letter_assemble_lock": snd.click(),
        "letter_assemble_rotate": rustle(13, 0.08),
        "letter_assemble_completed": fanfare(),
    }
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The torn letter has no text objects.\n",
        texts="; Texts of the torn letter, loaded under the room's group.\n"
              + writer.text_lines(TEXTS),
        item_texts="; Texts of the torn letter's items, loaded under the room's group.\n")
    case = os.path.join(ROOT, "_Investigations", "Workshop", NAME)
    writer.write_text(os.path.join(case, "room_ext.ini"), ROOM_EXT_INI)
    writer.write_text(os.path.join(case, "items_ext.ini"), ITEMS_EXT_INI)


if __name__ == "__main__":
    main()
