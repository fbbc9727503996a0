#!/usr/bin/env python3
"""Writes the demo's wet-paint pair: the street "QuarrowsVictorian" (room class QuarrowsVictorian,
the street of Victorian houses) and the close-up "WetPaintH2721" (room class
WetPaint) of house 2721, whose number somebody has painted over.

On the street Veska looks for three things (an umbrella, a teapot and a top hat); the street keeps
the rag "#N_RAG", handed to her by the close-up, and the sign "ALL_SPY_ITEMS_FOUND", shown once the
street's search is complete. In the close-up a rag lies stuck in wet paint on the window sill:
found, it is the rag, drawn as it lay there. With the rag taken from the inventory, pressing and dragging over the
green paint rubs it off; the number "2721" lies under one of the two smears, a different spot in
every game, and once it can be read the close-up shows its plate "WINPUZZLE". Until the street's
search is complete the paint is too wet to touch.

Their room.ini, items.ini, pictures and sounds go under _Locations/Rooms/QuarrowsVictorian/ and
_Locations/Puzzles/WetPaintH2721/, their layouts, objects and texts under
Language/English/_Locations/..., and the Workshop case's files for them (items_ext.ini, the
street's _events.ini) under _Investigations/Workshop/<room>/. The travel map's doors and Veska's
scripts (STREET_AI, CLOSEUP_AI) come from workshop.py. Run it again after a change; the
output is committed.

    python3 -m tools.demo.wetpaint
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
STREET = "QuarrowsVictorian"
CLOSEUP = "WetPaintH2721"
W, H = 845, 768

INK = (255, 232, 170, 255)
DARK = (40, 30, 24, 255)
PAINT = (52, 128, 76)

# ---- The close-up of house 2721 ------------------------------------------------------------------

# The two smears of wet paint (x, y, w, h): the number goes under one of them, at least 20 pixels
# in from its sides.
LAYERS = [(90, 300, 380, 170), (470, 170, 300, 150)]
NUMBER = (150, 56)            # the house number's plate, and the area that must come clean
NUMBER_AT = (250, 357)        # where the data puts it; every reset moves it under a smear
STUCK_RAG_AT = (612, 456)     # the wet item: the rag lying on the window sill, across it
PLATE = (250, 40, 345, 90)    # "No. 2721", once the number can be read
ERASE_SPEED = 0.016           # four alpha levels a pass: a few strokes clean the number
BRICK = (150, 72, 56)

# ---- The street --------------------------------------------------------------------------------

# name -> (picture, x, y): the three things of Veska's search on the street.
SEARCH = {
    "Umbrella": ("umbrella", 120, 470),
    "Teapot": ("teapot", 420, 520),
    "TopHat": ("top_hat", 690, 455),
}
ALL_FOUND = (272, 20, 300, 80)
RAG = (38, 56)                # the rag: the brush, and its slot in the inventory strip
RAG_AT = (20, 20)             # hidden there until it is handed out


def smear(w, h, seed):
    """A smear of glossy green paint filling its picture but for wavy edges a few pixels wide."""
    c = art.Canvas(w, h)

    def edge(t, phase):
        return 6 + 4 * math.sin(t * 0.07 + phase) + 2 * math.sin(t * 0.23 + 2 * phase)

    def cover(px, py):
        d = min(px - edge(py, seed), w - edge(py, seed + 1) - px,
                py - edge(px, seed + 2), h - edge(px, seed + 3) - py)
        return max(0.0, min(1.0, d + 0.5))
    c.shape((0, 0, w, h), cover, PAINT + (255,))
    # Brush marks: lighter and darker streaks along the smear.
    for k in range(9):
        y = 18 + k * (h - 36) / 8
        tone = art.shade(PAINT, 1.25 if k % 2 else 0.85) + (110,)
        c.line(16, y + 3 * math.sin(k + seed), w - 16, y - 3 * math.cos(k + seed), 3, tone)
    return c


def draw_closeup_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    # Brick, course by course.
    for row in range(0, H, 24):
        c.rect(0, row, W, row + 24, art.shade(BRICK, 0.55))
        offset = 0 if (row // 24) % 2 else 30
        for x in range(-offset, W, 60):
            tone = art.shade(BRICK, 0.9 + 0.2 * (((x * 7 + row * 3) // 60) % 3) / 2)
            c.rect(x + 2, row + 2, x + 58, row + 22, tone)
    # The front door on the left, the window on the right with its sill.
    c.rect(0, 120, 70, 600, art.DARK_WOOD)
    c.rect(8, 130, 62, 600, art.shade(art.DARK_WOOD, 1.3))
    c.rect(560, 330, 800, 486, (210, 204, 190, 255))
    c.rect(572, 342, 788, 474, (70, 96, 120, 255))
    c.rect(678, 342, 682, 474, (210, 204, 190, 255))
    c.rect(550, 486, 810, 500, (226, 220, 206, 255))
    # The cream boards the number may be screwed to, under the paint.
    for x, y, w, h in LAYERS:
        c.rect(x + 14, y + 14, x + w - 14, y + h - 14, (226, 214, 180, 255))
    # The pavement.
    c.rect(0, 600, W, H, (96, 96, 100, 255))
    for x in range(0, W, 80):
        c.rect(x, 600, x + 2, H, (70, 70, 74, 255))
    return c


def draw_number():
    w, h = NUMBER
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (30, 40, 70, 255))
    c.rect(4, 4, w - 4, h - 4, (238, 232, 214, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    scale = 2.0
    font.draw(c, (w - font.text_width("2721", scale)) / 2, 8, "2721", (30, 40, 70, 255), scale)
    return c


def draw_stuck_rag():
    """The rag as it lies on the sill: the picture of the strip and the pointer turned on its
    side, so that the player knows it again in the inventory."""
    return turned(draw_rag())


def closeup_pictures():
    """file -> (canvas, 16-bit format, (x, y)), in the order the items are drawn. The paint is
    read and written pixel by pixel: its pictures stay 32-bit at every colour depth."""
    made = {
        "background": (draw_closeup_background(), "0565", (0, 0)),
        "number": (draw_number(), "4444", NUMBER_AT),
        "number_rect": (art.Canvas(*NUMBER), "4444", NUMBER_AT),
    }
    for n, (x, y, w, h) in enumerate(LAYERS, 1):
        made["paint%d" % n] = (smear(w, h, n * 1.7), "8888", (x, y))
    made["stuck_rag"] = (draw_stuck_rag(), "4444", STUCK_RAG_AT)
    made["plate"] = (art.win_plate(PLATE[2:], "No. 2721", 1.6, 20, INK), "4444", PLATE[:2])
    return made


CLOSEUP_ROOM_INI = """; The close-up of house 2721: the wet-paint puzzle, as large as its background
; (845x768).
[Room]
Class=WetPaint
RoomSize={w} {h}

; The paint layers STEP1..STEP{count}, over the number.
[STEPS]
count = {count}

; The number can be read once its area's paint is down to 5 percent; a pass of the rag takes
; {speed} of full paint. The rag on the sill is the close-up's wet item (named WET_GLOVE, as
; saves of the close-up know it); the rag it stands for, which the player rubs with, is the
; street's.
[PuzzleData]
HomeNumberTransparency = 0.05
EraseSpeed = {speed}
WetItems = GLOVE
WetSound = rub
HomeNumberClearedSound = cleared
WetItem = {street}:#N_RAG
""".format(w=W, h=H, count=len(LAYERS), speed=ERASE_SPEED, street=STREET)

CLOSEUP_ITEMS = """; Scene items of the close-up, in the order they are drawn: the number under the
; paint, the paint, the rag stuck on the sill, the plate once solved.
[BACKGROUND]
Object=background

[HNUM]
Object=number
Visible=0

; The area of the number that must come clean: a place only, never seen.
[HNUM_RECT]
Object=number_rect

""" + "".join("[STEP%d]\nObject=paint%d\n\n" % (n, n) for n in range(1, len(LAYERS) + 1)) + """\
; Stuck in the wet paint on the sill.
[WET_GLOVE]
Object=stuck_rag

[WINPUZZLE]
Object=plate
Visible=0
"""

CLOSEUP_EXT = """; The close-up in the workshop case: the rag on the sill is its only search item.
""" + "".join("[%s]\nIsISpyItem=0\n\n" % name for name in
              ["BACKGROUND", "HNUM", "HNUM_RECT"]
              + ["STEP%d" % n for n in range(1, len(LAYERS) + 1)]).rstrip("\n") + """

[WINPUZZLE]
IsISpyItem=0
"""

CLOSEUP_TEXTS = [
    ("title", "House 2721"),
    ("task_wetpaint", "Read the number of house 2721: rub the green paint off with the rag (press "
                      "and drag)."),
    ("WET_GLOVE", "Rag in the paint"),
    ("CannotRemovePaint", "The paint is still too wet. Finish the search on the street first."),
    ("FindAllISpyBefore", "Find everything on the street's list first, then come back for the "
                          "number."),
    ("Hint", "Take the rag from your inventory and rub the green paint off the house number."),
]

CLOSEUP_AI = """; Veska at house 2721: the rag stuck in the paint on the sill; found, it rubs the
; number clean.
[ROOM]
RoomTask = task_wetpaint
ISpyItemsCount = 1
"""

# ---- The street --------------------------------------------------------------------------------


def draw_street():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 300, (120, 150, 190), (196, 206, 214))
    # Three narrow houses, each with its gable, windows and door.
    fronts = [((0, 140, 290, 600), (170, 92, 74)), ((290, 110, 570, 600), (206, 190, 150)),
              ((570, 150, 845, 600), (120, 110, 140))]
    for (x0, y0, x1, y1), colour in fronts:
        c.polygon([(x0, y0), ((x0 + x1) / 2, y0 - 80), (x1, y0)], art.shade(colour, 0.7))
        c.rect(x0, y0, x1, y1, colour + (255,))
        for wx in (x0 + 30, x1 - 100):
            for wy in (y0 + 40, y0 + 190):
                c.rect(wx, wy, wx + 70, wy + 100, (236, 232, 220, 255))
                c.rect(wx + 6, wy + 6, wx + 64, wy + 94, (60, 80, 104, 255))
        door_x = (x0 + x1) / 2 - 35
        c.rect(int(door_x), y1 - 150, int(door_x) + 70, y1, art.DARK_WOOD)
    # The green smear over number 2721, on the middle house.
    c.rect(400, 300, 470, 330, PAINT + (255,))
    c.rect(0, 600, W, H, (96, 96, 100, 255))
    c.rect(0, 596, W, 604, (150, 150, 150, 255))
    return c


def draw_umbrella():
    c = art.Canvas(64, 80)
    c.polygon([(2, 30), (32, 2), (62, 30)], (150, 30, 50, 255))
    for x in (12, 32, 52):
        c.ellipse(x, 30, 10, 4, (150, 30, 50, 255))
    c.line(32, 30, 32, 70, 3, DARK)
    c.ring(26, 70, 6, 3, DARK)
    return c.seen_whole()


def draw_teapot():
    c = art.Canvas(70, 52)
    white = (240, 240, 236, 255)
    c.ellipse(34, 30, 24, 20, white)
    c.line(56, 26, 68, 12, 5, white)
    c.ring(10, 28, 8, 4, white)
    c.ellipse(34, 10, 8, 4, (70, 110, 170, 255))
    c.line(16, 30, 52, 30, 3, (70, 110, 170, 255))
    return c.seen_whole()


def draw_top_hat():
    c = art.Canvas(64, 56)
    c.rect(14, 4, 50, 44, (30, 28, 32, 255))
    c.rect(14, 32, 50, 38, (120, 40, 40, 255))
    c.ellipse(32, 46, 30, 7, (30, 28, 32, 255))
    return c


def draw_rag():
    """A crumpled grey-blue cloth with frayed ends, stained green where it lay in the wet paint
    (the stains keep inside the cloth: the eraser reads the picture's shape, not its colours)."""
    w, h = RAG
    c = art.Canvas(w, h)
    cloth = (120, 140, 170, 255)
    c.polygon([(6, 3), (w - 8, 1), (w - 2, 14), (w - 5, 30), (w - 1, h - 9), (w - 9, h - 2),
               (10, h - 4), (1, h - 14), (5, 28), (0, 12)], cloth)
    fold = art.shade(cloth, 0.7)
    c.line(8, 10, w - 10, 24, 2, fold)
    c.line(6, 32, w - 6, 40, 2, fold)
    c.line(14, h - 12, w - 14, h - 18, 1, art.shade(cloth, 1.25))
    for x in range(10, w - 8, 5):
        c.line(x, h - 4, x - 1, h, 1, art.shade(cloth, 0.85))
    c.ellipse(19, 20, 7, 5, PAINT + (230,))
    c.ellipse(25, 40, 5, 4, PAINT + (200,))
    return c


def turned(canvas):
    """The canvas turned a quarter to the left."""
    out = art.Canvas(canvas.height, canvas.width)
    for y in range(canvas.height):
        row = canvas.rows[y]
        for x in range(canvas.width):
            out.rows[canvas.width - 1 - x][y * 4:y * 4 + 4] = row[x * 4:x * 4 + 4]
    return out


STREET_ROOM_INI = """; The Victorian street, the street room of the wet-paint task, filling the room area
; (845x768): its search, the rag and the sign "all found", which its tracker shows once the search
; is complete.
[Room]
Class=QuarrowsVictorian
RoomSize={w} {h}

; The things of the street's search that stay in its task (the tracker drops the others).
[PuzzleData]
WetItems = {wet}
""".format(w=W, h=H, wet=", ".join(SEARCH))

STREET_ITEMS = """; Scene items of the street. The rag is handed out by the close-up of house 2721;
; the sign shows once the street's search is complete.
[BACKGROUND]
Object=background

""" + "".join("[%s]\nObject=%s\n\n" % (item, picture) for item, (picture, _x, _y)
              in SEARCH.items()) + """\
[#N_RAG]
Object=rag
Visible=0
CursorHotSpot = {hx} {hy}

[ALL_SPY_ITEMS_FOUND]
Object=all_found
Visible=0
""".format(hx=RAG[0] // 2, hy=RAG[1] // 2)

STREET_EXT = """; The street in the workshop case: the three things are its search; the rag goes to
; the inventory.
[BACKGROUND]
IsISpyItem=0

[#N_RAG]
IsQuestItem=Inventory

[ALL_SPY_ITEMS_FOUND]
IsISpyItem=0
"""

STREET_EVENTS = """; The street's story: its search complete, the close-up's paint can be rubbed
; off.
[SearchFinish]
EventName = StreetSearched
Location = {name}
WinItemsList = @Veska:{name}:ISPY
TextId = msg_street_searched
""".format(name=STREET)

STREET_TEXTS = [
    ("title", "Quarrow's Victorian street"),
    ("task_victorian", "Search the street; the number of house 2721 is painted over."),
    ("Umbrella", "Umbrella"),
    ("Teapot", "Teapot"),
    ("TopHat", "Top hat"),
    ("#N_RAG", "Rag"),
    ("msg_street_searched", "Everything on the list is found. Now the paint over the number of "
                            "house 2721 can be rubbed off."),
]

STREET_AI = """; Veska on the Victorian street: three things to find.
[ROOM]
RoomTask = task_victorian
ISpyItemsCount = 3
"""

PICTURES = {"umbrella": draw_umbrella, "teapot": draw_teapot, "top_hat": draw_top_hat}


def street_pictures():
    made = {"background": (draw_street(), "0565", (0, 0))}
    for _item, (picture, x, y) in SEARCH.items():
        made[picture] = (PICTURES[picture](), "4444", (x, y))
    # The rag is the eraser's brush: its picture is read pixel by pixel.
    made["rag"] = (draw_rag(), "8888", RAG_AT)
    made["all_found"] = (art.win_plate(ALL_FOUND[2:], "All found", 1.4, 16, INK), "4444",
                         ALL_FOUND[:2])
    return made


# ---- Sounds --------------------------------------------------------------------------------------

def rub():
    """Cloth scrubbing over a board: filtered noise in three strokes."""
    noise = snd.Noise(31)
    rough = snd.lowpass([noise() for _ in snd.samples(0.45)], 1400)
    out = []
    for i, v in enumerate(rough):
        t = i / snd.RATE
        stroke = math.sin(math.pi * ((t / 0.15) % 1.0)) ** 2
        out.append(v * stroke)
    return out


def cleared():
    """A bright two-note chime: the number can be read."""
    out = []
    for i in snd.samples(0.7):
        t = i / snd.RATE
        out.append(snd.ping(t, 880, 0.25) + 0.8 * snd.ping(t - 0.12, 1320, 0.3))
    return out


def layout_of(made, clickable):
    return "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file in clickable
                                            else "")
                   for file, (_canvas, _format16, (x, y)) in made.items())


def write(kind, name, what, room_ini, items, made, clickable, texts, case_files, sounds=None):
    """The room's two folders, then its files in the workshop case's folder (file -> text)."""
    writer.write_room(
        ROOT, LANGUAGE, kind, name, room_ini=room_ini, items=items,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout_of(made, clickable), sounds=sounds,
        objects="; %s has no text objects.\n" % what.capitalize(),
        texts="; Texts of %s, loaded under the room's group.\n" % what
        + writer.text_lines(texts),
        item_texts="; The items of %s show no texts of their own.\n" % what)
    case = os.path.join(ROOT, "_Investigations", CASE, name)
    for file, text in case_files.items():
        writer.write_text(os.path.join(case, file), text)


def main():
    write("Puzzles", CLOSEUP, "house 2721", CLOSEUP_ROOM_INI, CLOSEUP_ITEMS, closeup_pictures(),
          {"background", "number", "number_rect", "paint1", "paint2"}, CLOSEUP_TEXTS,
          {"items_ext.ini": CLOSEUP_EXT}, {"rub": (rub(), 0.6), "cleared": (cleared(), 0.8)})
    write("Rooms", STREET, "the Victorian street", STREET_ROOM_INI, STREET_ITEMS,
          street_pictures(), {"background"}, STREET_TEXTS,
          {"items_ext.ini": STREET_EXT, "_events.ini": STREET_EVENTS})


if __name__ == "__main__":
    main()
