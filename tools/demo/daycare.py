#!/usr/bin/env python3
"""Writes the demo's day-care room "FennicksDayCare" (room class FennicksDayCare): a location of
the Workshop case whose chalk arrow, once clicked and its message read, reveals a hollow behind a
loose panel of the wainscot. Its room.ini, items.ini, pictures and sound go under
_Locations/Rooms/FennicksDayCare/, its layouts, objects and texts under
Language/English/_Locations/Rooms/FennicksDayCare/.

The travel map's door and Veska's script for the room come from workshop.py (its
PUZZLE_ROOMS and ROOM_AI). Run it again after a change; the output is committed.

    python3 -m tools.demo.daycare
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "FennicksDayCare"
W, H = 845, 768

FLOOR_Y = 560
WAINSCOT_Y = 420
WINDOW = (560, 70, 200, 220)
ARROW = (190, 250, 180, 170)  # the chalk arrow on the wall, pointing down and right
PANEL = (380, 440, 150, 110)  # the loose panel of the wainscot the arrow points at
HOLLOW = (372, 432, 166, 126)  # the panel taken off: the hollow behind it

WALL = (236, 214, 178)
WAINSCOT = (150, 110, 80)
FLOOR = (176, 132, 92)
CHALK = (246, 246, 240, 255)
TEXT = (60, 36, 20, 255)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, WAINSCOT_Y, WALL, art.shade(WALL, 0.9))
    # Wallpaper dots.
    for y in range(30, WAINSCOT_Y - 20, 60):
        for x in range(30 + (y // 60 % 2) * 30, W, 60):
            c.ellipse(x, y, 5, 5, (222, 170, 150, 255))
    c.rect(0, WAINSCOT_Y, W, FLOOR_Y, WAINSCOT)
    for x in range(0, W, 120):
        c.rect(x, WAINSCOT_Y, x + 3, FLOOR_Y, art.shade(WAINSCOT, 0.75))
    c.rect(0, WAINSCOT_Y, W, WAINSCOT_Y + 8, art.shade(WAINSCOT, 1.2))
    c.vgradient(0, FLOOR_Y, W, H, FLOOR, art.shade(FLOOR, 0.7))
    # The window with the garden behind.
    x, y, w, h = WINDOW
    c.rect(x - 8, y - 8, x + w + 8, y + h + 8, (250, 250, 246, 255))
    c.vgradient(x, y, x + w, y + h, (150, 190, 230), (200, 226, 200))
    c.rect(x + w // 2 - 3, y, x + w // 2 + 3, y + h, (250, 250, 246, 255))
    c.rect(x, y + h // 2 - 3, x + w, y + h // 2 + 3, (250, 250, 246, 255))
    # The loose panel, a little askew: its gap shows.
    x, y, w, h = PANEL
    c.rect(x - 3, y - 3, x + w + 3, y + h + 3, art.shade(WAINSCOT, 0.5))
    c.rect(x, y, x + w, y + h, art.shade(WAINSCOT, 1.08))
    c.rect(x + 10, y + 10, x + w - 10, y + h - 10, art.shade(WAINSCOT, 0.95))
    # A crib and building blocks on the floor.
    c.rect(40, 470, 280, 480, (240, 240, 236, 255))
    c.rect(40, 620, 280, 630, (240, 240, 236, 255))
    for bar in range(40, 290, 24):
        c.rect(bar, 470, bar + 6, 640, (240, 240, 236, 255))
    c.rect(50, 560, 270, 620, (170, 200, 230, 255))
    for i, colour in enumerate(((200, 60, 60), (60, 120, 200), (230, 190, 50), (80, 160, 90))):
        bx = 600 + (i % 2) * 60
        by = 640 - (i // 2) * 54
        c.rect(bx, by, bx + 52, by + 52, colour + (255,))
        c.rect(bx + 6, by + 6, bx + 46, by + 46, art.shade(colour, 1.2) + (255,))
    return c


def draw_arrow():
    x, y, w, h = ARROW
    c = art.Canvas(w, h)
    # A chalk shaft and head, gone over twice a little apart as a child draws.
    tip_x, tip_y = w - 8, h - 8
    base_x, base_y = tip_x - 34, tip_y - 34
    for dx, dy in ((0, 0), (3, -2)):
        c.line(12 + dx, 12 + dy, base_x + 6 + dx, base_y + 6 + dy, 10, CHALK)
        c.polygon([(tip_x + dx, tip_y + dy), (base_x - 20 + dx, base_y + 20 + dy),
                   (base_x + 20 + dx, base_y - 20 + dy)], CHALK)
    return c


def draw_hollow():
    """The panel taken off: a child's hiding place, empty now, nothing in it to take; on its back
    wall the child's chalk star, the mark the arrow led to."""
    x, y, w, h = HOLLOW
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(WAINSCOT, 0.6) + (255,))
    c.rect(8, 8, w - 8, h - 8, (34, 24, 18, 255))
    c.rect(8, h - 22, w - 8, h - 8, (52, 38, 28, 255))  # the floor of the hollow
    cx, cy, outer, inner = w / 2, h / 2 - 6, 30, 12
    star = [(cx + (outer if k % 2 == 0 else inner) * math.sin(math.pi * k / 5),
             cy - (outer if k % 2 == 0 else inner) * math.cos(math.pi * k / 5)) for k in range(10)]
    for k in range(10):
        (x0, y0), (x1, y1) = star[k], star[(k + 1) % 10]
        c.line(x0, y0, x1, y1, 4, CHALK)
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room)."""
    return {
        "background": (draw_background(), "0565", (0, 0)),
        "arrow": (draw_arrow(), "4444", ARROW[:2]),
        "hollow": (draw_hollow(), "4444", HOLLOW[:2]),
    }


ROOM_INI = """; The day-care: a location of the Workshop case, as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)

ITEMS = """; Scene items of the day-care. Every object has its section, so that none becomes an item of
; its own.
[Background]
Object=background

; The chalk arrow on the wall: a click on it tells where it points.
[#N_ARROW]
Object=arrow
HighlightOnMouseHover=1
SoundOnClickUse=chalk

; The hollow behind the loose panel, shown once the arrow's message is read: an empty hiding place,
; nothing in it to take.
[#N_HOLLOW]
Object=hollow
Visible=0
"""

TEXTS = [
    ("title", "The day-care"),
    ("task_daycare", "Find out where the chalk arrow points."),
    ("ClickArrow", "A child's chalk arrow points at a loose panel of the wainscot. Behind it is "
                   "a child's hiding place, empty now but for a chalk star."),
]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Rooms", NAME, room_ini=ROOM_INI,
        items=ITEMS,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={"chalk": (snd.click(), 0.5)},
        objects="; The day-care has no text objects.\n",
        texts="; Texts of the day-care, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; Texts of the day-care's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
