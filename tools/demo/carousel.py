#!/usr/bin/env python3
"""Writes the demo's shelf carousel "Carousel" (room class Carousel): two shelves of books gliding
sideways without end, the upper one to the right, the lower one to the left, each over a back
panel that scrolls with it. Four books are Veska's search in the room (her task lists them); the
player clicks each as it passes. The other books are no search items: a click on one says so.
Once all four are found the workshop's story shows "ALL_ISPY_FAOUND" (workshop.py), the
shelves slow down, and "WINPUZZLE" shows as soon as the first of them stands still.

It writes the room under _Locations/Puzzles/Carousel/ (room.ini with the shelves, items.ini,
pictures, the looped "book_move" sound) and its layouts and texts under
Language/English/_Locations/Puzzles/Carousel/, and the case's files for the room beside the
workshop's: items_ext.ini (which items are no search items) under
_Investigations/Workshop/Carousel/. The room's place on the travel map, Veska's script for it and
the story's event come from workshop.py. Run it again after a change; the output is
committed.

    python3 -m tools.demo.carousel
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "Carousel"
CASE = "Workshop"
W, H = 845, 768

# The shelves: the area the books ride in (x, y, width, height; its last BOARD pixels are the board
# the books stand on), whether they go right, and their speed in pixels per second. Seven books fit across a
# shelf, so nine make a loop longer than the shelf and its margins: a book leaves one end well
# before it comes back at the other.
SHELVES = [
    {"rect": (0, 150, W, 190), "move": 1, "speed": 40},
    {"rect": (0, 430, W, 190), "move": 0, "speed": 55},
]
BOTTLE_VIEW = 7
LEFT_INFLATE = 80  # at least the widest book: books enter and leave hidden behind the edges
BOARD = 16         # the board under each shelf
PLANK = 65         # the back panel's pattern: 13 planks across, so that it wraps without a seam

# The books of each shelf, left to right: (item, colour, width, height, mark). The targets are
# named "BOOK_ISP_<n>" and carry a mark the task names; the others "#N_BOOK_<n>".
TARGETS = {
    "BOOK_ISP_1": "Red atlas with a globe",
    "BOOK_ISP_2": "Green herbal with a leaf",
    "BOOK_ISP_3": "Blue star chart",
    "BOOK_ISP_4": "Gold ledger with a coin",
}
BOOKS = [
    [("#N_BOOK_1", (96, 64, 120), 58, 150, None),
     ("BOOK_ISP_1", (178, 44, 40), 66, 164, "globe"),
     ("#N_BOOK_2", (70, 92, 110), 52, 136, None),
     ("#N_BOOK_3", (150, 110, 60), 72, 158, None),
     ("#N_BOOK_4", (60, 60, 64), 56, 144, None),
     ("BOOK_ISP_2", (48, 128, 64), 62, 150, "leaf"),
     ("#N_BOOK_5", (128, 70, 50), 60, 166, None),
     ("#N_BOOK_6", (112, 112, 120), 54, 140, None),
     ("#N_BOOK_7", (166, 92, 128), 64, 154, None)],
    [("#N_BOOK_8", (84, 110, 80), 60, 146, None),
     ("#N_BOOK_9", (140, 60, 60), 56, 160, None),
     ("BOOK_ISP_3", (40, 70, 170), 68, 158, "star"),
     ("#N_BOOK_10", (120, 100, 70), 58, 138, None),
     ("#N_BOOK_11", (70, 70, 120), 66, 166, None),
     ("#N_BOOK_12", (150, 130, 90), 54, 150, None),
     ("BOOK_ISP_4", (200, 160, 60), 64, 152, "coin"),
     ("#N_BOOK_13", (100, 50, 90), 60, 144, None),
     ("#N_BOOK_14", (60, 100, 120), 70, 162, None)],
]
TAG = (26, 12)       # the brass label riding on the board before each book
SHADOW = (7, 5)      # a book's shadow falls this far to the right and down
PLATE = (222, 40, 400, 70)  # where "all found" and the solved plate show

INK = (255, 232, 170, 255)


def file_of(item):
    """The picture (and object) name of an item: lower case, '#' dropped."""
    return item.replace("#", "").lower()


def book_place(shelf, index, book):
    """Where a book stands in the data: its slot on the shelf, on the board."""
    x, y, w, h = SHELVES[shelf]["rect"]
    _item, _colour, bw, bh, _mark = book
    spacing = w / BOTTLE_VIEW
    return int(index * spacing + (spacing - bw) / 2), y + h - BOARD - bh


def tag_place(shelf, index, book):
    bx, _by = book_place(shelf, index, book)
    x, y, w, h = SHELVES[shelf]["rect"]
    return bx + (book[2] - TAG[0]) // 2, y + h - BOARD + 2


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 0.7), art.shade(art.DARK_WOOD, 0.6))
    font = art.BitmapFont(art.FONT_FOLDER)
    title = "The book carousel"
    font.draw(c, (W - font.text_width(title, 1.4)) / 2, 6, title, INK, 1.4)
    hint = "Click the books of your task as they pass."
    font.draw(c, (W - font.text_width(hint, 0.8)) / 2, 120, hint, INK, 0.8)
    for x, y, w, h in (s["rect"] for s in SHELVES):
        c.rect(x, y - 10, x + w, y, art.shade(art.DARK_WOOD, 0.8))  # the shelf's top
        c.rect(x, y + h - BOARD, x + w, y + h, art.shade(art.WOOD, 1.2))  # the board
        c.rect(x, y + h, x + w, y + h + 4, art.shade(art.DARK_WOOD, 0.5))
    return c


def draw_panel(height):
    """The back panel of a shelf: planks with a groove and a knot, PLANK pixels apart."""
    c = art.Canvas(W, height)
    for k in range(W // PLANK):
        x = k * PLANK
        tone = art.shade(art.DARK_WOOD, 0.9 + 0.12 * ((k * 7) % 4))
        c.rect(x, 0, x + PLANK, height, tone)
        c.rect(x, 0, x + 3, height, art.shade(art.DARK_WOOD, 0.5))
        c.ellipse(x + 32, 30 + (k * 37) % (height - 60), 6, 4, art.shade(art.DARK_WOOD, 0.65) + (255,))
    return c


def draw_book(colour, w, h, mark):
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, colour)
    c.rect(0, 0, 3, h, art.shade(colour, 1.3))
    c.rect(w - 4, 0, w, h, art.shade(colour, 0.6))
    band = art.shade(colour, 0.55)
    for by in (14, h - 24):
        c.rect(0, by, w, by + 5, band)
    cx, cy = w / 2, h / 2
    gold = art.BRASS + (255,)
    if mark == "globe":
        c.ellipse(cx, cy, 17, 17, (90, 150, 210, 255))
        c.ring(cx, cy, 17, 2, gold)
        c.line(cx - 17, cy, cx + 17, cy, 2, gold)
        c.line(cx, cy - 17, cx, cy + 17, 2, gold)
    elif mark == "leaf":
        c.ellipse(cx, cy, 11, 20, (140, 210, 110, 255))
        c.line(cx, cy - 18, cx, cy + 22, 2, (40, 90, 40, 255))
    elif mark == "star":
        points = []
        for i in range(10):
            r = 20 if i % 2 == 0 else 8
            a = -math.pi / 2 + i * math.pi / 5
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        c.polygon(points, (250, 236, 140, 255))
    elif mark == "coin":
        c.ellipse(cx, cy, 16, 16, (250, 220, 110, 255))
        c.ring(cx, cy, 11, 2, art.shade(art.BRASS, 0.7) + (255,))
    else:
        c.rect(6, int(cy) - 12, w - 6, int(cy) + 12, art.shade(colour, 1.2))
    return c


def draw_shadow(w, h):
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (0, 0, 0, 90))
    return c


def draw_tag(number):
    w, h = TAG
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.BRASS, 0.8))
    c.rect(1, 1, w - 1, h - 1, art.BRASS)
    font = art.BitmapFont(art.FONT_FOLDER)
    text = str(number)
    font.draw(c, (w - font.text_width(text, 0.5)) / 2, 0, text, (60, 36, 20, 255), 0.5)
    return c


def draw_plate(text):
    return art.win_plate(PLATE[2:], text, 1.0, 14, INK)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in drawing order."""
    made = {"background": (draw_background(), "0565", (0, 0))}
    for number, shelf in enumerate(SHELVES):
        x, y, w, h = shelf["rect"]
        made["panel%d" % (number + 1)] = (draw_panel(h - BOARD), "4444", (x, y))
    tag = 0
    for shelf, books in enumerate(BOOKS):
        for index, book in enumerate(books):
            item, colour, w, h, mark = book
            bx, by = book_place(shelf, index, book)
            made["s_" + file_of(item)] = (draw_shadow(w, h), "4444", (bx + SHADOW[0],
                                                                     by + SHADOW[1]))
            made[file_of(item)] = (draw_book(colour, w, h, mark), "4444", (bx, by))
            tag += 1
            made["n_" + file_of(item) + "_"] = (draw_tag(tag), "4444", tag_place(shelf, index, book))
    made["all_found"] = (draw_plate("All found: the shelves stop"), "4444", PLATE[:2])
    made["solved"] = (draw_plate("Solved"), "4444", PLATE[:2])
    return made


def room_ini():
    out = ["""; The shelf carousel: two shelves of books gliding sideways without end. A book takes
; {W}/{BV} pixels of its shelf; it rides and shows up to {LI} pixels beyond either end of its shelf.
[Room]
Class={name}
RoomSize={W} {H}

[Settings]
BottleView = {BV}
BookISpy = {targets}
otherISpy = {targets}
LeftInflate = {LI}
""".format(name=NAME, W=W, H=H, BV=BOTTLE_VIEW, LI=LEFT_INFLATE, targets=len(TARGETS))]
    for number, (shelf, books) in enumerate(zip(SHELVES, BOOKS)):
        out.append("""
; Shelf {n}: {way} at {speed} pixels a second.
[SHELF{n}]
Bottles = {count}
Rect = {x} {y} {w} {h}
Item = Panel{n}
Books = {books}
Move = {move}
Speed = {speed}
""".format(n=number + 1, way="to the right" if shelf["move"] else "to the left",
           speed=shelf["speed"], count=len(books), x=shelf["rect"][0], y=shelf["rect"][1],
           w=shelf["rect"][2], h=shelf["rect"][3], books=", ".join(b[0] for b in books),
           move=shelf["move"]))
    return "".join(out)


def items_ini():
    out = ["""; Scene items of the shelf carousel. The room moves the books, their shadows ("#S_") and
; their labels ("#N_<book>_"); each shelf's back panel is drawn by the room, scrolling, right over
; the background.
[BACKGROUND]
Object=background
"""]
    for number in range(len(SHELVES)):
        out.append("\n[Panel%d]\nObject=panel%d\nVisible=0\n" % (number + 1, number + 1))
    out.append("\n; The books, each after its shadow, then the labels over the boards.\n")
    for books in BOOKS:
        for item, _colour, _w, _h, _mark in books:
            out.append("[#S_%s]\nObject=s_%s\n\n" % (item, file_of(item)))
            out.append("[%s]\nObject=%s\n\n" % (item, file_of(item)))
    for books in BOOKS:
        for item, _colour, _w, _h, _mark in books:
            out.append("[#N_%s_]\nObject=n_%s_\n\n" % (item, file_of(item)))
    out.append("""; Shown by the story once the four books are found; the shelves then stop.
[ALL_ISPY_FAOUND]
Object=all_found
Visible=0

; Shown once the first shelf stands still.
[WINPUZZLE]
Object=solved
Visible=0
""")
    return "".join(out)


def items_ext():
    """The case's view of the room: only the four target books are searched for."""
    names = ["BACKGROUND"] + ["Panel%d" % (n + 1) for n in range(len(SHELVES))]
    for books in BOOKS:
        for item, _colour, _w, _h, _mark in books:
            names.append("#S_" + item)
            if item not in TARGETS:
                names.append(item)
            names.append("#N_%s_" % item)
    names += ["ALL_ISPY_FAOUND", "WINPUZZLE"]
    return ("; The carousel in the workshop: only the four target books are search items.\n"
            + "".join("[%s]\nIsISpyItem=0\n\n" % name for name in names)).rstrip("\n") + "\n"


def room_texts():
    lines = [("title", "The book carousel"),
             ("task_carousel", "Find the four books as they pass."),
             ("NOT_ISPY_BOOK", "Not a book of the task.")]
    lines += list(TARGETS.items())
    return ("; Texts of the shelf carousel, loaded under the room's group.\n"
            + writer.text_lines(lines))


def book_move():
    """A soft rumble with a wooden tick on every beat: one second, looped seamlessly."""
    noise = snd.Noise(5)
    rumble = snd.lowpass([noise() for _ in snd.samples(1.0)], 200)
    out = []
    for i, v in enumerate(rumble):
        t = i / snd.RATE
        tick = snd.ping(t % 0.5, 900, 0.015)
        out.append(0.5 * v + 0.25 * tick)
    return out


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=room_ini(),
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={"book_move": (book_move(), 0.5)},
        objects="; The carousel has no text objects.\n", texts=room_texts(),
        item_texts="; Texts of the carousel's items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", CASE, NAME, "items_ext.ini"),
                         items_ext())


if __name__ == "__main__":
    main()
