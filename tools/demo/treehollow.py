#!/usr/bin/env python3
"""Writes the demo's tree hollow "TreeHollow" (room class TreeHollow): a dark hollow in an old oak,
searched by flashlight.

On entering, the hollow is pitch dark but for a pool of moonlight at the bottom left, where a
flashlight lies. Clicked, the flashlight goes to the inventory; taken from there it lights the
hollow in a circle around it, and a click with it held picks what lies under the light. Veska
looks for four things (an acorn, a locket, a marble and a ribbon). Once all four are found the
flashlight is put away, a folded note goes into the inventory and Moxa's message shows; closing
it, the message is put away and the plate "WINPUZZLE" ("Hollow searched") shows.

The room's files go under _Locations/Rooms/TreeHollow/ and Language/English/_Locations/Rooms/
TreeHollow/, the Workshop case's files for it (items_ext.ini, _events.ini) under
_Investigations/Workshop/TreeHollow/. Veska's script for the room (VESKA_AI) and its door on the
travel map come from workshop.py. Run it again after a change; the output is committed.

    python3 -m tools.demo.treehollow
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
ROOM = "TreeHollow"
W, H = 845, 768

INK = (255, 232, 170, 255)
BARK = (92, 64, 40)
# The overlay's resting alpha: almost black, a shade of the hollow still shows through.
DARK_ALPHA = 246
LIGHT_RADIUS = 90      # the flashlight's circle: full light inside, a soft edge beyond
MASK = 2 * LIGHT_RADIUS + 24

# name -> (picture, x, y): the four things of Veska's search, none under the sliding message or
# the flashlight's glint.
SEARCH = {
    "Acorn": ("acorn", 560, 210),
    "Locket": ("locket", 250, 150),
    "Marble": ("marble", 690, 470),
    "Ribbon": ("ribbon", 380, 430),
}
FLASH = (30, 58)
FLASH_AT = (96, 470)
NOTE = (34, 44)
MOXA = (300, 130)
MOXA_AT = (272, 300)
PLATE = (250, 40, 345, 90)


def draw_background():
    """The inside of the hollow: rings of bark round an opening, the floor of leaves."""
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(BARK, 0.7) + (255,), art.shade(BARK, 0.45) + (255,))
    for k in range(14):
        x = 20 + k * 60
        tone = art.shade(BARK, 0.55 + 0.12 * (k % 3)) + (255,)
        c.line(x, 0, x + 18 * math.sin(k), 620, 5, tone)
    # The opening high up, where the moonlight comes in.
    c.ellipse(430, 70, 120, 50, (40, 50, 80, 255))
    c.ellipse(430, 70, 104, 40, (120, 140, 180, 255))
    # The floor of dry leaves.
    c.rect(0, 620, W, H, art.shade(BARK, 0.35) + (255,))
    for k in range(60):
        x = (k * 137) % W
        y = 630 + (k * 53) % 120
        c.ellipse(x, y, 14, 6, art.shade((170, 110, 50), 0.6 + 0.1 * (k % 4)) + (255,))
    return c


def draw_flash():
    w, h = FLASH
    c = art.Canvas(w, h)
    c.rect(8, 18, w - 8, h - 2, (50, 54, 60, 255))
    c.rect(10, 20, w - 10, h - 4, (84, 90, 100, 255))
    c.polygon([(2, 2), (w - 2, 2), (w - 7, 18), (7, 18)], (150, 156, 166, 255))
    c.ellipse(w / 2, 6, w / 2 - 5, 4, (255, 246, 190, 255))
    c.rect(12, 30, w - 12, 36, (200, 60, 40, 255))
    return c


def draw_mask():
    """The light's shape: full inside the radius, fading to nothing over the last pixels."""
    c = art.Canvas(MASK, MASK)
    centre = MASK / 2
    for y in range(MASK):
        row = c.rows[y]
        for x in range(MASK):
            d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
            a = 255 if d <= LIGHT_RADIUS else max(0, int(255 * (1 - (d - LIGHT_RADIUS) / 12)))
            row[x * 4:x * 4 + 4] = bytes((255, 255, 255, a))
    return c


def draw_hider():
    """The darkness over the hollow: the hollow's shapes in the faintest tones and the pool of
    moonlight where the flashlight lies, every pixel at the resting alpha. The flashlight itself
    is an item drawn over the darkness: the room never changes the darkness's colours, so what
    is painted here would stay after the flashlight is taken."""
    c = art.Canvas(W, H, (6, 6, 10, 255))
    c.ellipse(430, 70, 104, 40, (26, 30, 44, 255))
    c.rect(0, 620, W, H, (12, 10, 8, 255))
    cx, cy = FLASH_AT[0] + FLASH[0] / 2, FLASH_AT[1] + FLASH[1] / 2
    for k in range(8):
        c.ellipse(cx, cy + 10, 64 - 6 * k, 30 - 3 * k, (40, 48, 70, 60))
    for row in c.rows:
        row[3::4] = bytes([DARK_ALPHA]) * W
    return c


def draw_acorn():
    c = art.Canvas(36, 44)
    c.ellipse(18, 28, 13, 15, (170, 110, 50, 255))
    c.ellipse(18, 14, 16, 9, (110, 80, 50, 255))
    c.line(18, 2, 20, 8, 3, (90, 60, 40, 255))
    return c


def draw_locket():
    c = art.Canvas(44, 52)
    c.line(22, 0, 22, 14, 2, art.BRASS + (255,))
    c.ellipse(22, 32, 18, 18, art.BRASS + (255,))
    c.ellipse(22, 32, 12, 12, art.shade(art.BRASS, 0.7) + (255,))
    return c


def draw_marble():
    c = art.Canvas(34, 34)
    c.ellipse(17, 17, 15, 15, (60, 120, 200, 255))
    c.ellipse(12, 12, 5, 4, (220, 236, 255, 255))
    c.line(8, 22, 26, 14, 3, (240, 200, 60, 230))
    return c


def draw_ribbon():
    c = art.Canvas(60, 36)
    red = (200, 40, 70, 255)
    c.polygon([(30, 18), (4, 4), (4, 32)], red)
    c.polygon([(30, 18), (56, 4), (56, 32)], red)
    c.ellipse(30, 18, 6, 6, art.shade(red, 0.7))
    return c


def draw_note():
    w, h = NOTE
    c = art.Canvas(w, h)
    c.polygon([(2, 4), (w - 4, 2), (w - 2, h - 4), (4, h - 2)], (236, 228, 200, 255))
    for k in range(5):
        c.line(8, 10 + k * 6, w - 8, 10 + k * 6, 1, (90, 90, 130, 255))
    return c


def draw_moxa():
    w, h = MOXA
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (60, 40, 30, 240))
    c.rect(6, 6, w - 6, h - 6, (236, 228, 200, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    for k, (text, scale) in enumerate((("A message", 1.6), ("from Moxa", 1.6))):
        font.draw(c, (w - font.text_width(text, scale)) / 2, 18 + k * 44, text, (60, 40, 90, 255),
                  scale)
    return c


PICTURES = {"acorn": draw_acorn, "locket": draw_locket, "marble": draw_marble,
            "ribbon": draw_ribbon}


def pictures():
    """file -> (canvas, 16-bit format, (x, y)), in the order the items are drawn. The overlay and
    the light's shape are read and written pixel by pixel: they stay 32-bit at every depth."""
    made = {"background": (draw_background(), "0565", (0, 0))}
    for _item, (picture, x, y) in SEARCH.items():
        made[picture] = (PICTURES[picture](), "4444", (x, y))
    made["hider"] = (draw_hider(), "8888", (0, 0))
    made["flash"] = (draw_flash(), "4444", FLASH_AT)
    made["flash_mask"] = (draw_mask(), "8888", (0, 0))
    made["note"] = (draw_note(), "4444", (20, 20))
    made["moxa"] = (draw_moxa(), "4444", MOXA_AT)
    made["plate"] = (art.win_plate(PLATE[2:], "Hollow searched", 1.4, 16, INK), "4444",
                     PLATE[:2])
    return made


# The overlay, the light's shape, the hidden note: never under the mouse.
UNCLICKABLE = {"background", "hider", "flash_mask", "note"}

ROOM_INI = """; The tree hollow: dark but for the flashlight's circle, as large as its background
; (845x768). An owl calls on entering.
[Room]
Class=TreeHollow
RoomSize={w} {h}
SoundOnEntry=owl

; Kept with the room: the phone messages of the case.
[PuzzleData]
phoneMessages = msg_phone_1, msg_phone_2
""".format(w=W, h=H)

ITEMS = """; Scene items of the hollow, in the order they are drawn: the hollow and its four search
; items, then the darkness over them; the flashlight in the moonlight over the darkness until it
; is taken; the light's shape (never shown), the note, Moxa's message and the plate come last,
; over the darkness.
[BACKGROUND]
Object=background

""" + "".join("[%s]\nObject=%s\n\n" % (item, picture) for item, (picture, _x, _y)
              in SEARCH.items()) + """\
[HIDER]
Object=hider

[FLASH]
Object=flash
CursorHotSpot = {hx} {hy}

[FLASH_MASK]
Object=flash_mask
Visible=0

[NOTE]
Object=note
Visible=0

[MSGFROMMOXA]
Object=moxa
Visible=0

[WINPUZZLE]
Object=plate
Visible=0
""".format(hx=FLASH[0] // 2, hy=FLASH[1] // 2)

EXT = """; The hollow in the workshop case: the four things are its search; the flashlight and the
; note go to the inventory.
[BACKGROUND]
IsISpyItem=0

[FLASH]
IsQuestItem=Inventory

[HIDER]
IsISpyItem=0

[FLASH_MASK]
IsISpyItem=0

[NOTE]
IsQuestItem=Inventory

[MSGFROMMOXA]
IsISpyItem=0

[WINPUZZLE]
IsISpyItem=0
"""

EVENTS = """; The hollow's story: Moxa's message, shown once the search is done, is read; closed, the
; message is put away and the plate shows.
[ShowMessage]
EventName = MoxaMessage
Location = {room}
VisibilityItems = {room}:MSGFROMMOXA
TextId = msg_from_moxa

[EventForItem]
EventName = MoxaRead
Location = {room}
AfterEvents = MoxaMessage
WaitCloseMessage = 1
HideItem = {room}:MSGFROMMOXA
ShowItem = {room}:WINPUZZLE
""".format(room=ROOM)

TEXTS = [
    ("title", "Tree hollow"),
    ("task_hollow", "Search the dark hollow of the old oak."),
    ("hollow_first", "It is pitch dark in here. Something glints in the moonlight at the bottom "
                     "left: a flashlight?"),
    ("FlashlightOn", "Move the flashlight over the hollow, and click what its light shows."),
    ("Acorn", "Acorn"),
    ("Locket", "Locket"),
    ("Marble", "Marble"),
    ("Ribbon", "Ribbon"),
    ("FLASH", "Flashlight"),
    ("NOTE", "Folded note"),
    ("msg_from_moxa", "A message from Moxa: you found my things. The note tells you where to "
                      "look next."),
    ("msg_phone_1", "Moxa calls: the hollow of the old oak."),
    ("msg_phone_2", "Moxa calls again: bring a light."),
]

VESKA_AI = """; Veska in the tree hollow: four things to find in the dark.
[ROOM]
RoomTask = task_hollow
FirstEnter = hollow_first
ISpyItemsCount = 4

; The flashlight is taken to light the hollow.
[FLASH]
UseTo = TreeHollow:HIDER
"""


def owl():
    """An owl's two soft hoots."""
    out = []
    for i in snd.samples(1.1):
        t = i / snd.RATE
        v = 0.0
        for start, length in ((0.0, 0.35), (0.55, 0.45)):
            u = t - start
            if 0 <= u < length:
                v += 0.5 * math.sin(2 * math.pi * 380 * u) * math.sin(math.pi * u / length)
        out.append(v)
    return out


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255"
                                              if file in UNCLICKABLE else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", ROOM, room_ini=ROOM_INI, items=ITEMS,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={"owl": (owl(), 0.6)},
        objects="; The tree hollow has no text objects.\n",
        texts="; Texts of the tree hollow, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; The items of the tree hollow show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, ROOM)
    writer.write_text(os.path.join(case, "items_ext.ini"), EXT)
    writer.write_text(os.path.join(case, "_events.ini"), EVENTS)


if __name__ == "__main__":
    main()
