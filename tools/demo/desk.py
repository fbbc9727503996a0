#!/usr/bin/env python3
"""Writes the demo's desk lock "TollerDesk" (room class TollerDesk): a close-up of a desk whose
drawer is locked. Two pencils, a ruler, a paper clip and the letter opener lie on the desk top; the
player picks one up, tries it on the drawer's lock and puts it back by clicking the desk top. Only
the letter opener opens the lock; then the card in the drawer is taken. Its room.ini, items.ini,
pictures and sounds go under _Locations/Puzzles/TollerDesk/, its layouts, objects and texts under
Language/English/_Locations/Puzzles/TollerDesk/.

The travel map's door and Veska's script for the room come from workshop.py (its
PUZZLE_ROOMS and ROOM_AI). Run it again after a change; the output is committed.

    python3 -m tools.demo.desk
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "TollerDesk"
W, H = 845, 768

# Where things stand in the room.
TOP = (50, 170, 745, 300)       # the desk top: where tools are put back
FRONT = (50, 470, 745, 270)     # the desk's front, below the top
DRAWER = (250, 480, 345, 150)   # the locked drawer's front
LOCK = (392, 520, 60, 70)       # its lock plate
OPEN = (232, 462, 381, 200)     # the drawer pulled out
CARD = (350, 530, 150, 90)      # the card lying in the open drawer
PLATE = (250, 40, 345, 90)      # "Opened", shown once the card is taken
# The tools: item -> (picture, place).
TOOLS = [
    ("P1", "pencil_red", (110, 220)),
    ("P2", "pencil_blue", (150, 330)),
    ("T1", "ruler", (330, 210)),
    ("T2", "clip", (360, 360)),
    ("LETTER_OPENER", "letter_opener", (540, 280)),
]
PENCILS = sum(1 for item, _p, _xy in TOOLS if item.startswith("P"))
OTHERS = sum(1 for item, _p, _xy in TOOLS if item.startswith("T"))

INK_TEXT = (255, 232, 170, 255)
DARK = (40, 26, 18, 255)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (90, 80, 96), (50, 44, 52))
    x, y, w, h = TOP
    c.rect(x - 10, y - 10, x + w + 10, y + h + 10, art.DARK_WOOD)
    c.vgradient(x, y, x + w, y + h, art.shade(art.WOOD, 1.2), art.WOOD)
    # The grain of the top.
    for k in range(8):
        gy = y + 20 + k * 36
        c.rect(x + 10, gy, x + w - 10, gy + 2, art.shade(art.WOOD, 0.9))
    # A blotter on the top.
    c.rect(x + 420, y + 150, x + w - 30, y + h - 20, (60, 90, 70, 255))
    x, y, w, h = FRONT
    c.rect(x, y, x + w, y + h, art.DARK_WOOD)
    c.rect(x + 10, y + 10, x + w - 10, y + h, art.shade(art.DARK_WOOD, 1.15))
    return c


def draw_drawer():
    x, y, w, h = DRAWER
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.WOOD, 0.8))
    c.rect(8, 8, w - 8, h - 8, art.WOOD)
    return c


def draw_lock():
    x, y, w, h = LOCK
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, art.BRASS)
    c.ellipse(w / 2, h / 2 - 8, 8, 8, DARK)
    c.polygon([(w / 2 - 5, h / 2 - 4), (w / 2 + 5, h / 2 - 4), (w / 2 + 3, h / 2 + 18),
               (w / 2 - 3, h / 2 + 18)], DARK)
    return c


def draw_open():
    x, y, w, h = OPEN
    c = art.Canvas(w, h)
    # The drawer pulled out towards the viewer: its sides, its dark inside, its front below.
    c.polygon([(18, 0), (w - 18, 0), (w, h - 60), (0, h - 60)], art.shade(art.WOOD, 0.7))
    c.polygon([(30, 8), (w - 30, 8), (w - 14, h - 70), (14, h - 70)], (46, 32, 24, 255))
    c.rect(0, h - 60, w, h, art.WOOD)
    c.rect(8, h - 52, w - 8, h - 8, art.shade(art.WOOD, 1.1))
    return c


def draw_card():
    x, y, w, h = CARD
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (240, 234, 214, 255))
    c.rect(0, 0, w, 14, (170, 40, 40, 255))
    art.BitmapFont(art.FONT_FOLDER).draw(c, 12, 30, "Club card", DARK, 0.8)
    return c


def draw_plate():
    return art.win_plate(PLATE[2:], "Opened", 1.6, 20, INK_TEXT)


def draw_pencil(colour):
    c = art.Canvas(200, 40)
    c.polygon([(0, 20), (30, 10), (30, 30)], (230, 200, 150, 255))
    c.polygon([(0, 20), (9, 17), (9, 23)], DARK)
    c.rect(30, 10, 180, 30, colour + (255,))
    c.rect(180, 10, 196, 30, (200, 200, 204, 255))
    return c


def draw_ruler():
    c = art.Canvas(240, 44)
    c.rect(0, 0, 240, 44, (226, 206, 140, 255))
    for k in range(0, 240, 12):
        c.rect(k, 0, k + 2, 14 if k % 60 else 24, DARK)
    return c


def draw_clip():
    c = art.Canvas(90, 40)
    for inset in (4, 12):
        c.ring(20 + inset, 20, 16 - inset / 2, 3, (170, 176, 186, 255))
    c.line(20, 4, 74, 4, 3, (170, 176, 186, 255))
    c.line(20, 36, 74, 36, 3, (170, 176, 186, 255))
    c.ring(74, 20, 16, 3, (170, 176, 186, 255))
    return c


def draw_letter_opener():
    c = art.Canvas(230, 44)
    c.polygon([(0, 22), (40, 12), (150, 14), (150, 30), (40, 32)], (214, 218, 226, 255))
    c.line(20, 22, 146, 22, 1, (150, 156, 168, 255))
    c.rect(150, 8, 160, 36, art.shade(art.BRASS, 0.8))
    c.rect(160, 14, 226, 30, art.BRASS)
    c.ellipse(222, 22, 8, 8, art.BRASS)
    return c


TOOL_PICTURES = {
    "pencil_red": lambda: draw_pencil((190, 50, 50)),
    "pencil_blue": lambda: draw_pencil((50, 90, 190)),
    "ruler": draw_ruler,
    "clip": draw_clip,
    "letter_opener": draw_letter_opener,
}


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in the order the items are drawn."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        # The desk top's area: no picture of its own, only its place.
        "table": (art.Canvas(TOP[2], TOP[3]), "4444", TOP[:2]),
        "drawer": (draw_drawer(), "4444", DRAWER[:2]),
        "lock": (draw_lock(), "4444", LOCK[:2]),
        "open": (draw_open(), "4444", OPEN[:2]),
        "card": (draw_card(), "4444", CARD[:2]),
    }
    for _item, picture, place in TOOLS:
        made[picture] = (TOOL_PICTURES[picture](), "4444", place)
    made["plate"] = (draw_plate(), "4444", PLATE[:2])
    return made


ROOM_INI = """; The desk lock: a close-up as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; The tools on the desk: the pencils P1..P{pencils} and the other tools T1..T{others}; the letter
; opener is always one of them.
[Options]
pensil = {pencils}
other = {others}
""".format(name=NAME, w=W, h=H, pencils=PENCILS, others=OTHERS)


def items_ini():
    out = ["""; Scene items of the desk, in the order they are drawn. Every object has its section, so that
; none becomes an item of its own.
[Background]
Object=background

; The desk top, where a tool on the cursor is put back: a place only, never drawn.
[TABLE]
Object=table
Visible=0

; The locked drawer and its lock; the drawer pulled out and the card in it show once it is open.
[DRAWER]
Object=drawer

[LOCK]
Object=lock
HighlightOnMouseHover=1

[OPEN]
Object=open
Visible=0

[CARD]
Object=card
Visible=0
HighlightOnMouseHover=1

; The tools on the desk top.
"""]
    for item, picture, _place in TOOLS:
        out.append("[%s]\nObject=%s\nHighlightOnMouseHover=1\n\n" % (item, picture))
    out.append("; Shown once the card is taken.\n[PUZZLE_COMPLITE]\nObject=plate\nVisible=0\n")
    return "".join(out)


TEXTS = [
    ("title", "The desk drawer"),
    ("task_desk", "Open the locked drawer of the desk."),
    ("ON_LOCK_MSG", "The drawer is locked. Something thin and strong might turn the lock."),
    ("WRONG_TOOL", "That does not fit the lock."),
    ("WRONG_PENSIL", "A pencil would only break in the lock."),
    ("WIN_MSG", "A club card lay in the drawer, with the meeting's address on its back."),
    ("HINT1", "The lock wants something thin and flat, with a firm blade."),
    ("HINT2", "Try the letter opener on the lock."),
]


def scrape():
    noise = snd.Noise(23)
    return [0.4 * noise() * math.exp(-(i / snd.RATE) / 0.03) for i in snd.samples(0.12)]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    sounds = {"get": snd.click(), "put": scrape(), "not_open": snd.door(), "open_lock": snd.unlock()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The desk has no text objects.\n",
        texts="; Texts of the desk, loaded under the room's group.\n" + writer.text_lines(TEXTS),
        item_texts="; Texts of the desk's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
