#!/usr/bin/env python3
"""Writes the demo's shape box "TurantBox" (room class TurantBox): a wooden box whose lid holds
three rows of three shaped slots, shut by a padlock. The shape of a piece tells its column (circle,
triangle, square) and its colour its row (red, green, blue, as the rims of the slots show). Two
pieces lie locked in their slots at the start; the others lie dealt over the tray beside the box.
A piece dropped into its own slot locks there, greyed; every piece locked, the padlock opens and a
click on the box shows what lies inside (the room's win item WINPUZZLE), the padlock hanging open
on its front.

Its room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/TurantBox/, its layouts,
objects and texts under Language/English/_Locations/Puzzles/TurantBox/. The travel map's door and
Veska's script for the room come from workshop.py (PUZZLE_ROOMS and ROOM_AI; VESKA_AI
here). Run it again after a change; the output is committed.

    python3 -m tools.demo.shapebox
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "TurantBox"
W, H = 845, 768
ROWS, COLS = 3, 3

PIECE = 80                       # a piece's picture, square
CELL = 120                       # from one slot to the next
LID = (80, 140)                  # the top-left corner of the first slot
BOX = (40, 100, 460, 600)        # x, y, width, height: the box with its lid
LOCK = (240, 584, 60, 80)        # the padlock on the box's front
TRAY = (530, 130, 300, 380)      # where the loose pieces lie
TRAY_FIRST = (545, 150)          # the first loose place, then every 95 pixels
TRAY_STEP = 95
INSIDE = (60, 120, 420, 460)     # the opened box over the lid (its picture reaches down over the
                                 # padlock, drawn open)
PLATE = (520, 560, 300, 90)      # "Opened"
NOTE = (530, 40, 300, 80)        # the rule, written on a card beside the tray

ROW_COLOURS = [(200, 50, 44), (50, 150, 70), (50, 90, 200)]
SHAPES = ["circle", "triangle", "square"]
INK = (40, 26, 18, 255)
INK_TEXT = (255, 232, 170, 255)


def slot_place(r, c):
    return (LID[0] + (c - 1) * CELL, LID[1] + (r - 1) * CELL)


def tray_place(r, c):
    return (TRAY_FIRST[0] + (c - 1) * TRAY_STEP, TRAY_FIRST[1] + (r - 1) * TRAY_STEP)


def shape_on(c, shape, colour, inset=0):
    n = PIECE - 2 * inset
    o = inset
    if shape == "circle":
        c.ellipse(o + n / 2, o + n / 2, n / 2 - 2, n / 2 - 2, colour)
    elif shape == "triangle":
        c.polygon([(o + n / 2, o + 2), (o + n - 2, o + n - 4), (o + 2, o + n - 4)], colour)
    else:
        c.rect(o + 6, o + 6, o + n - 6, o + n - 6, colour)


def draw_piece(r, c):
    canvas = art.Canvas(PIECE, PIECE)
    colour = ROW_COLOURS[r - 1]
    shape_on(canvas, SHAPES[c - 1], art.shade(colour, 0.6) + (255,))
    shape_on(canvas, SHAPES[c - 1], colour + (255,), 5)
    return canvas


def draw_figure(r, c):
    """The slot's shadow under a piece lying there: the same place and size as the piece."""
    canvas = art.Canvas(PIECE, PIECE)
    shape_on(canvas, SHAPES[c - 1], (20, 12, 8, 150))
    return canvas


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (70, 62, 78), (34, 30, 40))
    x, y, w, h = TRAY
    c.rect(x - 6, y - 6, x + w + 6, y + h + 6, art.DARK_WOOD)
    c.rect(x, y, x + w, y + h, (86, 110, 90, 255))
    return c


def draw_box():
    x, y, w, h = BOX
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.DARK_WOOD + (255,))
    c.rect(10, 10, w - 10, h - 10, art.WOOD + (255,))
    # Each slot a hollow of its shape, its rim in its row's colour.
    for r in range(1, ROWS + 1):
        for col in range(1, COLS + 1):
            sx, sy = slot_place(r, col)
            hollow = art.Canvas(PIECE, PIECE)
            shape_on(hollow, SHAPES[col - 1], ROW_COLOURS[r - 1] + (255,))
            shape_on(hollow, SHAPES[col - 1], (40, 26, 18, 255), 5)
            c.paste(hollow, sx - x, sy - y)
    return c


SHACKLE = (170, 176, 186, 255)
SHACKLE_LIFT = 12                # how far the open padlock's shackle stands out of its body


def padlock_body(c, ox, oy):
    w, h = LOCK[2:]
    c.rect(ox + 6, oy + 26, ox + w - 6, oy + h - 2, art.BRASS + (255,))
    c.ellipse(ox + w / 2, oy + 46, 6, 6, INK)
    c.rect(ox + w // 2 - 2, oy + 46, ox + w // 2 + 2, oy + 62, INK)


def draw_lock():
    w, h = LOCK[2:]
    c = art.Canvas(w, h)
    c.ring(w / 2, 24, 18, 6, SHACKLE)
    padlock_body(c, 0, 0)
    return c


def draw_open_padlock(c, ox, oy):
    """The padlock sprung open, drawn at (ox, oy) over the box's front where the shut one hangs:
    its shackle lifted out of the body, the left leg free."""
    w, h = LOCK[2:]
    c.rect(ox, oy, ox + w, oy + h, art.WOOD + (255,))
    cx, cy, r = ox + w / 2, oy + 24 - SHACKLE_LIFT, 18

    def arch(px, py):
        if py > cy:
            return 0.0
        return max(0.0, min(1.0, 3 - abs(math.hypot(px - cx, py - cy) - r) + 0.5))
    c.shape((cx - r - 4, cy - r - 4, cx + r + 4, cy + 1), arch, SHACKLE)
    c.line(cx + r, cy, cx + r, oy + 30, 6, SHACKLE)
    c.line(cx - r, cy, cx - r, cy + 6, 6, SHACKLE)
    padlock_body(c, ox, oy)


def draw_inside():
    """The opened box: its inside over the lid, and the padlock on its front sprung open."""
    x, y, w, h = INSIDE
    lx, ly = LOCK[0] - x, LOCK[1] - y
    c = art.Canvas(w, ly + LOCK[3])
    c.rect(0, 0, w, h, art.shade(art.DARK_WOOD, 0.7) + (255,))
    c.rect(20, 20, w - 20, h - 20, (120, 30, 40, 255))
    c.ellipse(w / 2, h / 2, 70, 70, art.BRASS + (255,))
    c.ellipse(w / 2, h / 2, 52, 52, art.shade(art.BRASS, 0.75) + (255,))
    art.BitmapFont(art.FONT_FOLDER).draw(c, w / 2 - 80, h / 2 + 90, "A brass medal", INK_TEXT, 1.0)
    draw_open_padlock(c, lx, ly)
    return c


def draw_note():
    x, y, w, h = NOTE
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (240, 234, 214, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, 10, 10, "Shape: the column.", INK, 0.9)
    font.draw(c, 10, 42, "Colour: the row.", INK, 0.9)
    return c


def pictures():
    """file -> (canvas, 16-bit format), in the order the items are drawn; places in PLACES."""
    made = {"background": (draw_background(), "0565"), "box": (draw_box(), "4444"),
            "lock": (draw_lock(), "4444"), "note": (draw_note(), "4444")}
    for r in range(1, ROWS + 1):
        for c in range(1, COLS + 1):
            made["figure%d%d" % (r, c)] = (draw_figure(r, c), "4444")
            made["piece%d%d" % (r, c)] = (draw_piece(r, c), "4444")
    made["inside"] = (draw_inside(), "4444")
    made["plate"] = (art.win_plate(PLATE[2:], "Opened", 1.6, 20, INK_TEXT), "4444")
    return made


ROOM_INI = """; The shape box: a close-up as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; The lid's grid: rows by columns.
[Options]
row = {rows}
col = {cols}
""".format(name=NAME, w=W, h=H, rows=ROWS, cols=COLS)


def slots():
    return [(r, c) for r in range(1, ROWS + 1) for c in range(1, COLS + 1)]


def items_ini():
    out = ["""; Scene items of the shape box, in the order they are drawn. Every object has its section, so
; that none becomes an item of its own.
[Background]
Object=background

[NOTE]
Object=note

; The box with its lid: a wrong shape dropped on it draws a remark; once open, a click on it opens it.
[BOX]
Object=box

[LOCK]
Object=lock
HighlightOnMouseHover=1

; Per slot its shadow under a piece lying there; then, above every shadow, the pieces lying in the
; lid (their places here are the slots).
"""]
    for r, c in slots():
        out.append("[%d%d]\nObject=figure_%d%d\n\n" % (r, c, r, c))
    for r, c in slots():
        out.append("[%d%dCOVER]\nObject=cover_%d%d\n\n" % (r, c, r, c))
    out.append("; The pieces lying loose on the tray.\n")
    for r, c in slots():
        out.append("[S%d%d]\nObject=loose_%d%d\nHighlightOnMouseHover=1\n\n" % (r, c, r, c))
    out.append("; Shown once the opened box is clicked.\n[INSIDE]\nObject=inside\nVisible=0\n\n"
               "[WINPUZZLE]\nObject=plate\nVisible=0\n")
    return "".join(out)


def objects_ini():
    out = ["; The shape box's objects: several share a picture.\n"]
    for r, c in slots():
        out.append("[figure_%d%d]\nImage=figure%d%d\n\n[cover_%d%d]\nImage=piece%d%d\n\n"
                   "[loose_%d%d]\nImage=piece%d%d\n\n" % (r, c, r, c, r, c, r, c, r, c, r, c))
    return "".join(out).rstrip("\n") + "\n"


def layout():
    lines = ["background {X=0, Y=0, AlphaClick=255}", "note {X=%d, Y=%d}" % NOTE[:2],
             "box {X=%d, Y=%d}" % BOX[:2], "lock {X=%d, Y=%d}" % LOCK[:2]]
    for r, c in slots():
        x, y = slot_place(r, c)
        lines.append("figure_%d%d {X=%d, Y=%d}" % (r, c, x, y))
        lines.append("cover_%d%d {X=%d, Y=%d}" % (r, c, x, y))
    for r, c in slots():
        lines.append("loose_%d%d {X=%d, Y=%d}" % ((r, c) + tray_place(r, c)))
    lines.append("inside {X=%d, Y=%d}" % INSIDE[:2])
    lines.append("plate {X=%d, Y=%d}" % PLATE[:2])
    return "".join(line + "\n" for line in lines)


TEXTS = [
    ("title", "The shape box"),
    ("task_shapebox", "Fit every piece into its slot of the box's lid."),
    # The task once every slot has held a piece, which may be as the last piece locks: it must read
    # right with the padlock still shut and with it open.
    ("ROOM_TASK2", "Every slot is filled. With each piece in its own row the padlock opens: "
                   "then click the box."),
    ("LOCK_MSG", "That piece sits firmly in its own slot."),
    ("WRONG_SHAPE_PUT_MS", "That shape does not fit there."),
    ("WRONG_SHAPE_SWAP_MS", "That shape does not fit there. Swap pieces within a column."),
    ("ALL_IN_LID_MSG", "Every slot is filled, but the padlock holds: some pieces lie in the wrong row."),
    ("HINT1", "The shape of a piece tells its column; its colour tells its row."),
    ("HINT2", "A red piece goes into the top row, a green one into the middle, a blue one below."),
]

VESKA_AI = """; Veska at the shape box: the pieces, the box and its padlock are clicked for their own sake
; (the room does the rest), never with a complaint.
[ROOM]
RoomTask = task_shapebox
""" + "".join("\n[%s]\nUseTo = ONESELF\n" % item for item in
              ["BOX", "LOCK"] + ["%d%dCOVER" % rc for rc in slots()] + ["S%d%d" % rc for rc in slots()])


def scrape():
    noise = snd.Noise(31)
    return [0.4 * noise() * math.exp(-(i / snd.RATE) / 0.03) for i in snd.samples(0.1)]


def main():
    sounds = {"tyrant_figure_take": snd.click(), "tyrant_figure_put": scrape(),
              "tyrant_figure_put_correct": snd.drawer(), "tyrant_figure_put_wrong": scrape(),
              "tyrant_padlock_open": snd.unlock()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(), pictures=pictures(), layout=layout(),
        sounds={file: (signal, 0.7) for file, signal in sounds.items()}, objects=objects_ini(),
        texts="; Texts of the shape box, loaded under the room's group.\n"
              + writer.text_lines(TEXTS),
        item_texts="; Texts of the shape box's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
