#!/usr/bin/env python3
"""Writes the demo's old house "QuarrowsHouse" (room class QuarrowsHouse): Quarrow's parlour, a
place of the Workshop's travel map. Veska searches it for three things (a candle, a clock and a
vase) and takes the stack of library books Quarrow never returned ("BOOKS"), which the Hints
button points at while it lies there and which never lights up under the mouse. The books are of
no use in the case, so they go with her rather than into the inventory, and her remark on taking
them says where. Everything found and the books taken, the room shows its plate "HOUSE_DONE".

Its room.ini, items.ini and pictures go under _Locations/Rooms/QuarrowsHouse/, its layouts,
objects and texts under Language/English/_Locations/Rooms/QuarrowsHouse/, and the Workshop case's
files for it (items_ext.ini, _events.ini) under _Investigations/Workshop/QuarrowsHouse/. The
travel map's door and Veska's script (VESKA_AI) come from workshop.py. Run it again
after a change; the output is committed.

    python3 -m tools.demo.quarrows
"""
import os

from . import writer
from . import art

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
CASE = "Workshop"
NAME = "QuarrowsHouse"
W, H = 845, 768
INK = (255, 232, 170, 255)
DARK = (40, 30, 24, 255)
PLATE = (250, 30, 345, 90)
WIN_ITEM = "HOUSE_DONE"

# name -> (picture, x, y): the three things of Veska's search.
SEARCH = {
    "Candle": ("candle", 150, 300),
    "Clock": ("clock", 600, 180),
    "Vase": ("vase", 420, 470),
}
BOOKS = (640, 500, 130, 90)


def draw_parlour():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    art.draw_wall_and_floor(c)
    # A fireplace on the left, a sideboard on the right.
    c.rect(60, 380, 300, 600, (120, 110, 100, 255))
    c.rect(100, 440, 260, 600, (30, 20, 16, 255))
    c.rect(40, 360, 320, 384, art.shade(art.WOOD, 1.1))
    c.rect(560, 420, 800, 600, art.DARK_WOOD)
    c.rect(550, 410, 810, 424, art.WOOD)
    # A faded portrait over the sideboard.
    c.rect(600, 60, 760, 160, art.BRASS)
    c.rect(610, 70, 750, 150, (90, 80, 70, 255))
    return c


def draw_candle():
    c = art.Canvas(30, 70)
    c.rect(8, 20, 22, 70, (240, 232, 210, 255))
    c.ellipse(15, 10, 5, 9, (250, 190, 60, 255))
    return c


def draw_clock():
    c = art.Canvas(70, 70)
    c.ellipse(35, 35, 33, 33, art.BRASS)
    c.ellipse(35, 35, 27, 27, (240, 236, 220, 255))
    c.line(35, 35, 35, 14, 3, DARK)
    c.line(35, 35, 50, 40, 3, DARK)
    return c


def draw_vase():
    c = art.Canvas(50, 80)
    c.polygon([(15, 0), (35, 0), (30, 14), (48, 40), (38, 78), (12, 78), (2, 40), (20, 14)],
              (60, 100, 160, 255))
    c.line(8, 40, 42, 40, 2, (220, 220, 240, 255))
    return c


def draw_books():
    w, h = BOOKS[2:]
    c = art.Canvas(w, h)
    colours = [(150, 50, 50), (50, 90, 150), (60, 120, 70), (170, 140, 60)]
    for k, colour in enumerate(colours):
        y = h - 22 * (k + 1)
        x = 4 + (k % 2) * 8
        c.rect(x, y, x + w - 20, y + 20, colour + (255,))
        c.rect(x + 6, y + 7, x + w - 28, y + 11, (230, 220, 190, 255))
    return c


PICTURES = {"candle": draw_candle, "clock": draw_clock, "vase": draw_vase}


def pictures():
    made = {"background": (draw_parlour(), "0565", (0, 0))}
    for _item, (picture, x, y) in SEARCH.items():
        made[picture] = (PICTURES[picture](), "4444", (x, y))
    made["books"] = (draw_books(), "4444", BOOKS[:2])
    made["plate"] = (art.win_plate(PLATE[2:], "All found", 1.4, 16, INK), "4444", PLATE[:2])
    return made


ROOM_INI = """; Quarrow's parlour: a room as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)

ITEMS = """; Scene items of the parlour, in the order they are drawn.
[BACKGROUND]
Object=background

""" + "".join("[%s]\nObject=%s\n\n" % (item, picture) for item, (picture, _x, _y)
              in SEARCH.items()) + """\
; The library books Quarrow never returned: taken by a click.
[BOOKS]
Object=books

[{win}]
Object=plate
Visible=0
""".format(win=WIN_ITEM)

EXT = """; The parlour in the workshop case: the three things are its search; the books are picked
; up (Veska's script uses them on nothing, so they leave the room without entering the inventory).
[BACKGROUND]
IsISpyItem=0

[BOOKS]
IsISpyItem=0
IsQuestItem=Inventory

[{win}]
IsISpyItem=0
""".format(win=WIN_ITEM)

EVENTS = """; The parlour's story: taking the books, Veska says what becomes of them; the search done and
; the books taken, the room shows its plate, which the workshop's end waits for.
[ShowMessage]
EventName = BooksTaken
Location = {name}
VisibilityItems = !{name}:BOOKS
TextId = msg_books_taken

[EventForItem]
EventName = HouseDone
Location = {name}
WinItemsList = @Veska:{name}:ISPY
VisibilityItems = !{name}:BOOKS
ShowItem = {name}:{win}
""".format(name=NAME, win=WIN_ITEM)

TEXTS = [
    ("title", "Quarrow's old house"),
    ("task_house", "Search Quarrow's parlour, and take the library books he never returned."),
    ("Candle", "Candle"),
    ("Clock", "Clock"),
    ("Vase", "Vase"),
    ("BOOKS", "Library books"),
    ("msg_books_taken", "Quarrow's library books, never returned. I'll take them back to the "
                        "library."),
]

VESKA_AI = """; Veska in Quarrow's parlour: three things to find, and the books to take.
[ROOM]
RoomTask = task_house
ISpyItemsCount = 3

[BOOKS]
UseTo = NONE
"""


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255"
                                              if file == "background" else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", NAME, room_ini=ROOM_INI, items=ITEMS,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, objects="; The parlour has no text objects.\n",
        texts="; Texts of the parlour, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; Texts of the parlour's items, loaded under the room's group.\n"
        + writer.text_lines([("BOOKS", "Library books")]))
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "items_ext.ini"), EXT)
    writer.write_text(os.path.join(case, "_events.ini"), EVENTS)


if __name__ == "__main__":
    main()
