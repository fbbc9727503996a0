#!/usr/bin/env python3
"""Writes the demo's dark alley and its two close-ups:
  - "MarrowbyAlley" (room class MarrowbyAlley): a night alley under a broken street lamp whose
    glass sputters. A crate, a bucket and a plank lie about; carried into the chalk square under
    the lamp each takes its place there, and stacked crate, bucket, plank they make a stand from
    which the bulb is set tight (LAMP, the room's win item). Only the last thing put down can be
    taken back; a click on the lamp head says how far off it still is, a click on the square what
    it is for, and a thing put down where it cannot stand says where it goes. The hatch on the lamp
    post opens the lamp's close-up. The alley stays dark until both the bulb is tight and the
    igniter fixed in the close-up; then the lamp burns and its beam falls on the alley (the case's
    events: the sputter ends with the repair, the beam shows once both are done).
  - "RepairLamp" (room class RepairLamp): that close-up. The hatch opens; three clicks on the
    igniter inside fix the lamp. Each click lights one of the three bulbs beside the hatch (the
    repair steps the alley's lamp follows: it flickers more and more often) and the third shows
    "Lamp fixed" with the lamp's glass burning steady.
  - "MarrowbyAlleyExam" (room class MarrowbyAlleyExam): the alley's cobbles up close, a search for
    three things a visitor dropped; found, "All found" shows.
Their room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/<room>/, their layouts,
objects and texts under Language/English/_Locations/Puzzles/<room>/, their case settings
(room_ext.ini, items_ext.ini, _events.ini) under the Workshop's folder for each room.

The travel map's doors and Veska's scripts for the rooms come from workshop.py (its
PUZZLE_ROOMS and ROOM_AI, which takes ALLEY_AI, LAMP_AI and EXAM_AI from here). Run it again after
a change; the output is committed.

    python3 -m tools.demo.alley
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
KIND = "Puzzles"
ALLEY = "MarrowbyAlley"
LAMP_ROOM = "RepairLamp"
EXAM = "MarrowbyAlleyExam"
W, H = 845, 768

INK = (255, 232, 170, 255)
NIGHT = (18, 22, 36)
BRICK = (70, 44, 40)
COBBLE = (46, 46, 52)
GLOW = (255, 226, 150)
IRON = (58, 62, 70)

# The flicker of both lamps: a burst of light, then dark for a while. The repair steps take 0.9 s
# off every pause each, so after the third the lamp hardly rests.
FLICKER = """; The lamp's flicker: the brightness runs at speed x step a second through each curve's values,
; then back to dark, and rests between pauseMIN and pauseMAX seconds before the next curve.
[FLATSETUP]
speed = 4
step = 1
pauseMIN = 1.4
pauseMAX = 2.8

[FLAT]
ampl = 0.3, 0.9, 0.5, 1.0

[FLAT]
ampl = 0.7, 0.2, 0.8

[FLAT]
ampl = 1.0, 0.4, 1.02, 0.6
"""

# ---- The alley -----------------------------------------------------------------------------------

GROUND_Y = 560
POST = (640, 130, 22, 560)       # the lamp post
HEAD = (596, 70, 110, 70)         # the lamp head: LAMP (the bulb set) over LampHead
HATCH = (632, 430, 38, 62)        # the hatch on the post: the close-up
GLASS = (HEAD[0] + HEAD[2] // 2, HEAD[1] + 48)  # the middle of the lamp's glass
SPUTTER = (GLASS[0] - 90, GLASS[1] - 70, 180, 140)  # the glow of the broken lamp's glass
BEAM = (430, HEAD[1], 400, 660)   # the burning lamp: its glass and the light under it
AREA = (330, 260, 260, 400)       # the chalk square the stand is built in
GARBAGE = (740, 520, 76, 104)
# The things: item -> (picture, place at home, its look in the square or None for the same).
THINGS = {
    "CRATE": ("crate", (60, 564), "CRATE_A"),
    "BUCKET": ("bucket", (236, 584), "BUCKET_A"),
    "PLANK": ("plank", (600, 634), None),
}
AREA_LOOKS = {"CRATE_A": "crate_stack", "BUCKET_A": "bucket_stack"}
# Slots: where each look stands in the square, after what was put down before it.
SLOTS = {
    "ICRATE_A": (390, 550),
    "IBUCKET_A": (415, 570),
    "IPLANK": (360, 636),
    "IBUCKET_A_CRATE_A": (420, 460),
    "IPLANK_CRATE_A-BUCKET_A": (360, 430),
}
WINNING = "CRATE_A-BUCKET_A-PLANK"
PHRASES = [
    ("CRATE_A", "ALLEY_CRATE"),
    ("BUCKET_A", "ALLEY_BUCKET_ALONE"),
    ("PLANK", "ALLEY_PLANK_ALONE"),
    ("CRATE_A-BUCKET_A", "ALLEY_CRATE_BUCKET"),
    (WINNING, "ALLEY_DONE"),
]


def draw_alley():
    c = art.Canvas(W, H, NIGHT + (255,))
    c.vgradient(0, 0, W, 140, (10, 12, 26), (26, 30, 48))
    # Brick walls on both sides and at the back.
    for x0, x1, shade in ((0, 250, 0.6), (250, 845, 0.45)):
        for row, y in enumerate(range(60 if x0 == 0 else 150, GROUND_Y, 22)):
            c.rect(x0, y, x1, y + 20, art.shade(BRICK, shade))
            offset = 0 if row % 2 else 24
            for x in range(x0 + offset, x1, 48):
                c.rect(x, y, x + 2, y + 20, art.shade(BRICK, shade * 0.6))
            c.rect(x0, y + 20, x1, y + 22, art.shade(BRICK, shade * 0.5))
    # A shut door at the back and a dim window.
    c.rect(120, 330, 210, GROUND_Y, (40, 30, 26, 255))
    c.rect(128, 338, 202, GROUND_Y, (52, 38, 30, 255))
    c.rect(300, 200, 380, 280, (30, 36, 52, 255))
    c.rect(338, 200, 342, 280, (20, 22, 30, 255))
    # The cobbled ground.
    c.vgradient(0, GROUND_Y, W, H, art.shade(COBBLE, 0.7), art.shade(COBBLE, 1.0))
    for row, y in enumerate(range(GROUND_Y + 8, H, 26)):
        for x in range(-20 + (row % 2) * 22, W, 44):
            c.rect(x, y, x + 40, y + 2, art.shade(COBBLE, 0.7))
    # The lamp post.
    x, y, w, h = POST
    c.rect(x, y, x + w, y + h, IRON + (255,))
    c.rect(x + 4, y, x + 8, y + h, art.shade(IRON, 1.4))
    c.rect(x - 14, y + h - 24, x + w + 14, y + h, art.shade(IRON, 0.8))
    c.rect(x - 40, y - 8, x + w, y, IRON + (255,))
    return c


GLASS_SHAPE = [(14, 38), (HEAD[2] - 14, 38), (HEAD[2] - 28, 58), (28, 58)]


def draw_head(bulb):
    """The lamp head, its glass dark; with the bulb set tight in it (LAMP), the bulb shows."""
    w, h = HEAD[2:]
    c = art.Canvas(w, h)
    c.polygon([(20, 10), (w - 20, 10), (w - 6, 38), (6, 38)], IRON + (255,))
    c.polygon(GLASS_SHAPE, (80, 78, 70, 255))
    if bulb:
        c.ellipse(w / 2, 47, 10, 8, (150, 146, 126, 255))
        c.ellipse(w / 2 - 3, 44, 3, 2, (196, 192, 170, 255))
    c.rect(w // 2 - 4, 0, w // 2 + 4, 12, IRON + (255,))
    return c


def draw_sputter():
    """The broken lamp's glass catching for a moment: a warm glow round the glass, fading to
    nothing before the picture's edge (the flicker sets how much of it shows)."""
    w, h = SPUTTER[2:]
    c = art.Canvas(w, h)
    cx, cy = GLASS[0] - SPUTTER[0], GLASS[1] - SPUTTER[1]
    for y in range(h):
        for x in range(w):
            d = math.hypot((x - cx) / (w / 2), (y - cy) / (h / 2))
            if d < 1:
                c.rows[y][x * 4:x * 4 + 4] = bytes(GLOW + (int(200 * (1 - d) ** 2),))
    return c


def draw_beam():
    """The burning lamp: its glass alight and the warm light falling from it onto the alley,
    fading out towards the ground and the sides, so that no edge of the picture shows."""
    w, h = BEAM[2:]
    c = art.Canvas(w, h)
    cx = GLASS[0] - BEAM[0]
    top = GLASS[1] - BEAM[1]
    for y in range(top, h):
        depth = (y - top) / (h - top)
        half = 30 + 0.27 * (y - top)
        fade = 0.55 * (1 - depth) ** 1.5
        for x in range(int(max(0, cx - half)), int(min(w, cx + half))):
            edge = 1 - abs(x - cx) / half
            a = int(255 * fade * min(1.0, edge * 2.0))
            if a > 0:
                c.rows[y][x * 4:x * 4 + 4] = bytes(GLOW + (a,))
    # The pool of light on the cobbles, soft all round.
    pool_x, pool_y, rx, ry = cx, GROUND_Y + 80 - BEAM[1], 170, 50
    for y in range(int(pool_y - ry), int(pool_y + ry)):
        for x in range(int(cx - rx), int(cx + rx)):
            d = math.hypot((x - pool_x) / rx, (y - pool_y) / ry)
            if d < 1 and 0 <= x < w and 0 <= y < h:
                c.blend(x, y, GLOW + (int(70 * (1 - d)),))
    # A soft halo round the glass, then the glass alight.
    gx, gy = HEAD[0] - BEAM[0], HEAD[1] - BEAM[1]
    hy, rx, ry = GLASS[1] - BEAM[1], 80, 50
    for y in range(max(0, hy - ry), hy + ry):
        for x in range(int(cx - rx), int(cx + rx)):
            d = math.hypot((x - cx) / rx, (y - hy) / ry)
            if d < 1:
                c.blend(x, y, GLOW + (int(110 * (1 - d) ** 2),))
    c.polygon([(gx + px, gy + py) for px, py in GLASS_SHAPE], (255, 238, 180, 255))
    c.ellipse(cx, GLASS[1] - BEAM[1] - 1, 10, 8, (255, 252, 230, 255))
    return c


def draw_hatch():
    w, h = HATCH[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(IRON, 1.3))
    c.rect(3, 3, w - 3, h - 3, art.shade(IRON, 1.1))
    for px, py in ((7, 7), (w - 8, 7), (7, h - 8), (w - 8, h - 8)):
        c.ellipse(px, py, 2.5, 2.5, (150, 150, 160, 255))
    c.rect(w - 12, h // 2 - 8, w - 7, h // 2 + 8, (150, 150, 160, 255))
    return c


def draw_area():
    w, h = AREA[2:]
    c = art.Canvas(w, h)
    chalk = (220, 220, 210, 150)
    for x in range(0, w, 20):
        c.rect(x, h - 3, min(w, x + 12), h, chalk)
    for y in range(h - 170, h, 20):
        c.rect(0, y, 3, min(h, y + 12), chalk)
        c.rect(w - 3, y, w, min(h, y + 12), chalk)
    return c


def draw_crate(w, h):
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.WOOD, 0.85))
    c.rect(6, 6, w - 6, h - 6, art.WOOD)
    for y in range(6, h - 6, 18):
        c.rect(6, y, w - 6, y + 2, art.shade(art.WOOD, 0.7))
    c.line(8, 8, w - 8, h - 8, 5, art.shade(art.WOOD, 0.75))
    return c


def draw_bucket(w, h):
    c = art.Canvas(w, h)
    c.polygon([(4, 14), (w - 4, 14), (w - 14, h - 2), (14, h - 2)], (120, 130, 140, 255))
    c.ellipse(w / 2, 14, w / 2 - 4, 8, (70, 76, 84, 255))
    c.ring(w / 2, 18, w / 2 - 10, 2, (170, 176, 186, 255))
    return c


def draw_plank():
    c = art.Canvas(240, 30)
    c.rect(0, 0, 240, 30, art.shade(art.WOOD, 1.15))
    c.rect(0, 26, 240, 30, art.shade(art.WOOD, 0.7))
    for x in (30, 110, 200):
        c.ellipse(x, 14, 5, 4, art.shade(art.WOOD, 0.7))
    return c


def draw_garbage():
    w, h = GARBAGE[2:]
    c = art.Canvas(w, h)
    c.polygon([(6, 14), (w - 6, 14), (w - 12, h), (12, h)], (70, 84, 70, 255))
    for x in range(18, w - 12, 14):
        c.rect(x, 22, x + 3, h - 6, (54, 66, 54, 255))
    c.rect(0, 6, w, 16, (84, 98, 84, 255))
    return c


def alley_pictures():
    """file -> (canvas, 16-bit format, (x, y)), in the order the items are drawn."""
    made = {
        "alley": (draw_alley(), "0565", (0, 0)),
        "area": (draw_area(), "4444", AREA[:2]),
        "lamp_head": (draw_head(False), "4444", HEAD[:2]),
        "lamp_set": (draw_head(True), "4444", HEAD[:2]),
        "hatch": (draw_hatch(), "4444", HATCH[:2]),
        "garbage": (draw_garbage(), "4444", GARBAGE[:2]),
        "crate": (draw_crate(150, 100), "4444", THINGS["CRATE"][1]),
        "bucket": (draw_bucket(80, 80), "4444", THINGS["BUCKET"][1]),
        "crate_stack": (draw_crate(150, 110), "4444", SLOTS["ICRATE_A"]),
        "bucket_stack": (draw_bucket(90, 90), "4444", SLOTS["IBUCKET_A"]),
        "plank": (draw_plank(), "4444", THINGS["PLANK"][1]),
        "sputter": (draw_sputter(), "8888", SPUTTER[:2]),
        "beam": (draw_beam(), "8888", BEAM[:2]),
        "alley_light": (art.Canvas(8, 8), "4444", (0, 0)),
    }
    for index, place in enumerate(SLOTS.values()):
        made["slot%d" % (index + 1)] = (art.Canvas(4, 4), "4444", place)
    return made


ALLEY_ROOM_INI = """; The dark alley: a room as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=ALLEY, w=W, h=H)


def alley_items():
    out = ["""; Scene items of the alley, in the order they are drawn. Every object has its section, so
; that none becomes an item of its own.
[Background]
Object=alley

; The chalk square where the stand is built. It takes clicks all over: Veska says what it is for,
; and a thing put down where it cannot stand hears where it goes.
[AREA]
Object=area

; The lamp's head, its glass dark; the bulb set tight once the stand is built (LAMP, the alley's
; win item). A click on it says how far off the lamp still is.
[LampHead]
Object=lamp_head

[LAMP]
Object=lamp_set
Visible=0

; The hatch on the post opens the lamp's close-up.
[LampPost]
Class=ZoomRoom
Object=hatch
UseRoom={lamp}
HighlightOnMouseHover=1

[GARBAGE]
Object=garbage

; The things, at home, and their looks inside the square (hidden until carried there).
[CRATE]
Object=crate
HighlightOnMouseHover=1

[BUCKET]
Object=bucket
HighlightOnMouseHover=1

[CRATE_A]
Object=crate_stack
Visible=0

[BUCKET_A]
Object=bucket_stack
Visible=0

; The plank looks the same in the square.
[PLANK]
Object=plank
HighlightOnMouseHover=1

; The broken lamp's glass sputtering, following its flicker: dark until the lamp catches, and
; gone once the igniter is fixed. It takes no clicks.
[LIGHT]
Object=sputter

; The lamp burning once the bulb is tight and the igniter fixed: its glass and its beam.
[LAMP_BEAM]
Object=beam
Visible=0

; Lit by the case's scripts only; the demo's alley stays dark.
[ALLEY_LIGHT]
Object=alley_light
Visible=0

; The slots: where a look stands after what was put down before it.
""".format(lamp=LAMP_ROOM)]
    for index, slot in enumerate(SLOTS):
        out.append("[%s]\nObject=slot%d\nVisible=0\n\n" % (slot, index + 1))
    return "".join(out).rstrip("\n") + "\n"


ALLEY_EXT = """; The alley in the workshop case: what is carried into the square, and how it is stacked.
[OBJECTS]
items = {things}
{onarea}
[WINCOMB]
var = {win}

; A remark for each sequence put down that has one.
[PHRASES]
{phrases}

{flicker}""".format(
    things=", ".join(THINGS),
    onarea="".join("\n[%s]\nOnArea = %s\n" % (thing, look)
                   for thing, (_picture, _place, look) in THINGS.items() if look),
    win=WINNING, phrases="\n".join("%s = %s" % pair for pair in PHRASES), flicker=FLICKER)

ALLEY_ITEMS_EXT = """; Nothing in the alley is searched for.
""" + "".join("[%s]\nIsISpyItem=0\n\n" % item for item in
              ["Background", "AREA", "LampHead", "LAMP", "LampPost", "GARBAGE", "CRATE", "BUCKET",
               "CRATE_A", "BUCKET_A", "PLANK", "LIGHT", "LAMP_BEAM", "ALLEY_LIGHT"]
              + list(SLOTS)).rstrip() + "\n"

ALLEY_TEXTS = [
    ("title", "The dark alley"),
    ("task_alley", "Build a stand under the lamp to set it right."),
    ("VESKA_COMBEMPTY", "The lamp is far too high to reach from the ground."),
    ("VESKA_COMBNOTEMPTY", "Still too high. The stand needs more on it."),
    ("ALLEY_CRATE", "A good sturdy base."),
    ("ALLEY_BUCKET_ALONE", "An upturned bucket alone is far too low."),
    ("ALLEY_PLANK_ALONE", "A plank on the ground gets me nowhere."),
    ("ALLEY_CRATE_BUCKET", "Higher. Something flat on top to stand on."),
    ("ALLEY_DONE", "From up here the bulb turns tight in the lamp."),
    ("ALLEY_SQUARE", "A chalk square right under the lamp: a stand built here would reach it."),
    ("ALLEY_CRATE_WRONG", "The crate has to stand at the bottom, on the cobbles."),
    ("ALLEY_BUCKET_WRONG", "The bucket only stands steady on the crate."),
    ("ALLEY_PLANK_WRONG", "The plank goes on top, once the crate and the bucket are stacked."),
    ("ALLEY_IGNITER", "The bulb is tight, but the lamp only sputters: its igniter needs fixing, "
                      "behind the hatch on the post."),
]

# The lamp's light in the case's story. The repair in the close-up ends the sputter; the lamp burns
# once the bulb is tight as well, whichever was done first; until the igniter is fixed, Veska says
# what the tight bulb still lacks.
ALLEY_EVENTS = """; The alley's lamp: its sputter ends with the repair, and it burns once the bulb is tight too.
[EventForItem]
EventName = AlleySputterEnds
VisibilityItems = {lamp}:WINPUZZLE
HideItem = {name}:LIGHT

[EventForItem]
EventName = AlleyLampBurns
VisibilityItems = {name}:LAMP, {lamp}:WINPUZZLE
ShowItem = {name}:LAMP_BEAM

[ShowMessage]
EventName = AlleyLampSputters
Location = {name}
VisibilityItems = {name}:LAMP, !{lamp}:WINPUZZLE
WaitCloseMessage = 1
TextId = ALLEY_IGNITER
""".format(name=ALLEY, lamp=LAMP_ROOM)

ALLEY_AI = """; Veska in the dark alley: the stand under the lamp. The hatch on the post opens the lamp's
; close-up. The chalk square says what it is for; each thing put down where it cannot stand (its
; look inside the square) says where it goes.
[ROOM]
RoomTask = task_alley

[LampPost]
UseTo = ONESELF

[AREA]
About = ALLEY_SQUARE

[CRATE_A]
BadUse = ALLEY_CRATE_WRONG

[BUCKET_A]
BadUse = ALLEY_BUCKET_WRONG

[PLANK]
BadUse = ALLEY_PLANK_WRONG
"""

# ---- The lamp's close-up -------------------------------------------------------------------------

LAMP_POST = (300, 0, 245, 768)
DOOR = (340, 330, 165, 230)       # the hatch shut
LEAF = (250, 330, 90, 230)        # the hatch swung open
LIGHTER = (380, 400, 90, 80)      # the igniter inside
BULBS = [(528, 350 + 44 * k) for k in range(3)]  # STEP_3, STEP_2, STEP_1, top down
LAMP_PLATE = (250, 574, 345, 90)
HALO = (180, 0, 485, 300)


def draw_lamp_background():
    c = art.Canvas(W, H, NIGHT + (255,))
    c.vgradient(0, 0, W, H, (14, 16, 30), (30, 32, 44))
    x, y, w, h = LAMP_POST
    c.rect(x, y, x + w, y + h, IRON + (255,))
    for k in range(0, w, 30):
        c.rect(x + k, y, x + k + 4, y + h, art.shade(IRON, 1.25))
    c.rect(x, 150, x + w, 170, art.shade(IRON, 0.7))
    c.rect(x, 640, x + w, 660, art.shade(IRON, 0.7))
    # The lamp head at the top.
    c.rect(x + 40, 40, x + w - 40, 150, art.shade(IRON, 0.8))
    c.rect(x + 60, 60, x + w - 60, 140, (90, 86, 74, 255))
    # The dark opening behind the hatch, and the empty bulb sockets.
    c.rect(DOOR[0], DOOR[1], DOOR[0] + DOOR[2], DOOR[1] + DOOR[3], (16, 14, 14, 255))
    for bx, by in BULBS:
        c.ellipse(bx + 12, by + 12, 12, 12, (40, 40, 44, 255))
    return c


def draw_halo(extra):
    w, h = HALO[2:]
    c = art.Canvas(w, h)
    cx, cy = w / 2, 100
    for y in range(h):
        for x in range(w):
            d = math.hypot((x - cx) / (w / 2), (y - cy) / (h * 0.7))
            if d < 1:
                a = int(230 * (1 - d) ** 1.5 * extra)
                c.rows[y][x * 4:x * 4 + 4] = bytes(GLOW + (min(255, a),))
    return c


def draw_lamp_burning():
    """The fixed lamp: its glass alight and a steady halo round it (over the dark glass of the
    background and the flicker's halo, which goes out with the repair)."""
    c = draw_halo(1.1)
    x, w = LAMP_POST[0], LAMP_POST[2]
    glass = (x + 60 - HALO[0], 60 - HALO[1], x + w - 60 - HALO[0], 140 - HALO[1])
    c.rect(glass[0], glass[1], glass[2], glass[3], (255, 238, 180, 255))
    c.ellipse((glass[0] + glass[2]) / 2, (glass[1] + glass[3]) / 2, 26, 22, (255, 252, 230, 255))
    return c


def draw_door_closed():
    w, h = DOOR[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(IRON, 1.4))
    c.rect(8, 8, w - 8, h - 8, art.shade(IRON, 1.2))
    for px, py in ((16, 16), (w - 16, 16), (16, h - 16), (w - 16, h - 16)):
        c.ellipse(px, py, 5, 5, (160, 160, 170, 255))
    c.rect(w - 28, h // 2 - 20, w - 16, h // 2 + 20, (170, 170, 180, 255))
    return c


def draw_door_open():
    """The hatch swung out to the left, seen edge-on, and the wires inside the opening."""
    w, h = DOOR[0] + DOOR[2] - LEAF[0], DOOR[3]
    c = art.Canvas(w, h)
    c.polygon([(0, 16), (LEAF[2], 0), (LEAF[2], h), (0, h - 16)], art.shade(IRON, 1.3) + (255,))
    c.polygon([(8, 24), (LEAF[2] - 6, 10), (LEAF[2] - 6, h - 10), (8, h - 24)],
              art.shade(IRON, 1.1) + (255,))
    inside = LEAF[2]
    for k, colour in enumerate(((180, 50, 40), (60, 90, 170), (200, 170, 60))):
        c.line(inside + 20 + 40 * k, 10, inside + 30 + 30 * k, h - 20, 4, colour + (255,))
    return c


def draw_lighter(level):
    w, h = LIGHTER[2:]
    c = art.Canvas(w, h)
    c.rect(10, 20, w - 10, h - 4, (110, 110, 118, 255))
    c.rect(16, 26, w - 16, h - 10, (80, 80, 88, 255))
    c.rect(w // 2 - 16, 4, w // 2 - 10, 22, (190, 190, 200, 255))
    c.rect(w // 2 + 10, 4, w // 2 + 16, 22, (190, 190, 200, 255))
    if level:
        # The hover look: the igniter outlined, brighter at each step.
        c.ring(w / 2, h / 2, min(w, h) / 2 - 3, 3, (255, 220, 120, 120 + 45 * level))
    return c


def draw_spark():
    c = art.Canvas(40, 40)
    for angle in range(0, 360, 45):
        a = math.radians(angle)
        c.line(20, 20, 20 + 17 * math.cos(a), 20 + 17 * math.sin(a), 2, (255, 236, 160, 255))
    c.ellipse(20, 20, 5, 5, (255, 255, 230, 255))
    return c


def draw_bulb():
    c = art.Canvas(24, 24)
    c.ellipse(12, 12, 11, 11, (120, 230, 110, 255))
    c.ellipse(9, 9, 4, 4, (220, 255, 210, 255))
    return c


def draw_pick(size):
    """A place that takes clicks without being seen."""
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (255, 255, 255, 4))
    return c


def lamp_pictures():
    lighter_at = LIGHTER[:2]
    made = {
        "lamp_background": (draw_lamp_background(), "0565", (0, 0)),
        "halo": (draw_halo(1.0), "8888", HALO[:2]),
        "halo_open": (draw_halo(1.25), "8888", HALO[:2]),
        "lamp_burning": (draw_lamp_burning(), "8888", HALO[:2]),
        "door_closed": (draw_door_closed(), "4444", DOOR[:2]),
        "door_open": (draw_door_open(), "4444", LEAF[:2]),
        "lighter": (draw_lighter(0), "4444", lighter_at),
    }
    for level in (1, 2, 3):
        made["lighter%d" % level] = (draw_lighter(level), "4444", lighter_at)
    for k, step in enumerate((3, 2, 1)):
        made["bulb%d" % step] = (draw_bulb(), "4444", BULBS[k])
    for k in (1, 2):
        made["spark%d" % k] = (draw_spark(), "4444", (LIGHTER[0] - 30 + 55 * k, LIGHTER[1] - 44))
    made["pick_door_closed"] = (draw_pick(DOOR[2:]), "4444", DOOR[:2])
    made["pick_door_open"] = (draw_pick(LEAF[2:]), "4444", LEAF[:2])
    made["pick_lighter"] = (draw_pick(LIGHTER[2:]), "4444", lighter_at)
    made["lamp_plate"] = (art.win_plate(LAMP_PLATE[2:], "Lamp fixed", 1.5, 18, INK), "4444",
                          LAMP_PLATE[:2])
    return made


# Pictures that only show: they never take a click from what lies under them.
LAMP_NO_CLICK = {"halo", "halo_open", "lamp_burning", "lighter1", "lighter2", "lighter3", "bulb3",
                 "bulb2", "bulb1", "spark1", "spark2", "lamp_plate"}

LAMP_ROOM_INI = """; The lamp's close-up: as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=LAMP_ROOM, w=W, h=H)

LAMP_ITEMS = [
    ("Background", "lamp_background", True, "the post, the lamp head and the hatch's opening"),
    ("LIGHT", "halo", True, "the lamp's flickering light with the hatch shut, and open"),
    ("LIGHT_1", "halo_open", False, None),
    ("PICK_LIGHTER_1", "lamp_burning", False, "the fixed lamp burning steady: its glass and halo"),
    ("DOOR_CLOSE", "door_closed", True, "the hatch, shut and open"),
    ("DOOR_OPEN", "door_open", False, None),
    ("LIGHTER", "lighter", False, "the igniter inside, and its look under the mouse at each step"),
    ("LIGHTER1", "lighter1", False, None),
    ("LIGHTER2", "lighter2", False, None),
    ("LIGHTER3", "lighter3", False, None),
    ("STEP_3", "bulb3", False, "the bulbs beside the hatch: a repair step each"),
    ("STEP_2", "bulb2", False, None),
    ("STEP_1", "bulb1", False, None),
    ("PICK_LIGHTER_2", "spark1", False, "the sparks at the igniter of the fixed lamp"),
    ("PICK_LIGHTER_3", "spark2", False, None),
    ("PICK_DOOR_CLOSE", "pick_door_closed", True, "where the hatch and the igniter take clicks"),
    ("PICK_DOOR_OPEN", "pick_door_open", False, None),
    ("PICK_LIGHTER", "pick_lighter", False, None),
    ("WINPUZZLE", "lamp_plate", False, "shown once the lamp is fixed"),
]


def lamp_items():
    out = ["; Scene items of the lamp's close-up, in the order they are drawn.\n"]
    for item, picture, visible, note in LAMP_ITEMS:
        if note:
            out.append("\n; %s%s.\n" % (note[0].upper(), note[1:]))
        out.append("[%s]\nObject=%s\n%s" % (item, picture, "" if visible else "Visible=0\n"))
    return "".join(out)


LAMP_EXT = "; The lamp in the workshop case: its flicker.\n" + FLICKER

LAMP_ITEMS_EXT = "; Nothing in the lamp's close-up is searched for.\n" + "".join(
    "[%s]\nIsISpyItem=0\n\n" % item for item, _p, _v, _n in LAMP_ITEMS).rstrip() + "\n"

LAMP_TEXTS = [
    ("title", "The street lamp"),
    ("task_lamp", "Open the hatch and fire the igniter until the lamp holds."),
]

LAMP_AI = """; Veska at the lamp's close-up: the hatch and the igniter (the room does the rest).
[ROOM]
RoomTask = task_lamp
"""

# ---- The alley up close --------------------------------------------------------------------------

CLUES = {
    "Button": ("button", (180, 520)),
    "Ticket": ("ticket", (520, 300)),
    "Matchbook": ("matchbook", (640, 600)),
}
PUDDLE = (300, 430, 220, 90)
EXAM_PLATE = (250, 40, 345, 90)


def draw_cobbles():
    c = art.Canvas(W, H, COBBLE + (255,))
    for row, y in enumerate(range(0, H, 48)):
        for x in range(-40 + (row % 2) * 40, W, 80):
            c.rect(x + 3, y + 3, x + 77, y + 45, art.shade(COBBLE, 1.1 + 0.1 * ((x // 80 + row) % 3)))
    return c


def draw_puddle():
    w, h = PUDDLE[2:]
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, (40, 60, 90, 200))
    c.ellipse(w / 2 - 30, h / 2 - 10, 40, 8, (120, 140, 170, 160))
    return c


def draw_button():
    c = art.Canvas(44, 44)
    c.ellipse(22, 22, 20, 20, (150, 110, 70, 255))
    c.ring(22, 22, 15, 2, (110, 80, 50, 255))
    for dx, dy in ((-5, -5), (5, -5), (-5, 5), (5, 5)):
        c.ellipse(22 + dx, 22 + dy, 2.5, 2.5, (60, 40, 26, 255))
    return c


def draw_ticket():
    c = art.Canvas(110, 56)
    c.rect(0, 0, 110, 56, (230, 214, 160, 255))
    c.rect(0, 0, 110, 12, (170, 60, 50, 255))
    art.BitmapFont(art.FONT_FOLDER).draw(c, 8, 20, "TRAM 7", (60, 40, 30, 255), 0.9)
    return c


def draw_matchbook():
    c = art.Canvas(70, 46)
    c.rect(0, 0, 70, 46, (40, 70, 150, 255))
    c.rect(0, 30, 70, 46, (220, 220, 210, 255))
    c.rect(6, 6, 64, 24, (230, 190, 60, 255))
    return c


EXAM_DRAW = {"button": draw_button, "ticket": draw_ticket, "matchbook": draw_matchbook}


def exam_pictures():
    made = {
        "cobbles": (draw_cobbles(), "0565", (0, 0)),
        "puddle": (draw_puddle(), "4444", PUDDLE[:2]),
    }
    for _item, (picture, place) in CLUES.items():
        made[picture] = (EXAM_DRAW[picture](), "4444", place)
    made["all_found"] = (art.win_plate(EXAM_PLATE[2:], "All found", 1.4, 16, INK), "4444",
                         EXAM_PLATE[:2])
    return made


EXAM_ROOM_INI = """; The alley up close: a plain room as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=EXAM, w=W, h=H)

EXAM_ITEMS = """; Scene items of the alley up close. The puddle's shimmer is set half a second in on every
; reset; the three dropped things are searched for; "All found" shows once they are.
[Background]
Object=cobbles

[PRESET09]
Object=puddle

""" + "".join("[%s]\nObject=%s\n\n" % (item, picture) for item, (picture, _p) in CLUES.items()) + \
    """[EXAM_DONE]
Object=all_found
Visible=0
"""

EXAM_ITEMS_EXT = """; The alley up close in the workshop case: only the dropped things are searched for.
[Background]
IsISpyItem=0

[PRESET09]
IsISpyItem=0

[EXAM_DONE]
IsISpyItem=0
"""

EXAM_EVENTS = """; The close-up's story: every dropped thing found, the search is complete and "All found"
; shows (the room's win item, which the workshop's end waits for).
[SearchFinish]
EventName = AlleyExamFound
Location = {name}
WinItemsList = @Veska:{name}:ISPY
TextId = msg_exam_found

[EventForItem]
EventName = AlleyExamDone
AfterEvents = AlleyExamFound
Location = {name}
ShowItem = {name}:EXAM_DONE
""".format(name=EXAM)

EXAM_TEXTS = [
    ("title", "The alley up close"),
    ("task_alley_exam", "Find what the visitor dropped in the alley."),
    ("msg_exam_found", "A coat button, a tram ticket and a matchbook: someone waited here."),
    ("Button", "Coat button"),
    ("Ticket", "Tram ticket"),
    ("Matchbook", "Matchbook"),
]

EXAM_AI = """; Veska in the alley up close: the three dropped things.
[ROOM]
RoomTask = task_alley_exam
ISpyItemsCount = 3
"""

# ---- Sounds --------------------------------------------------------------------------------------


def buzz():
    """The lamp catching: a short electric buzz."""
    out = []
    for i in snd.samples(0.25):
        t = i / snd.RATE
        envelope = min(1.0, t / 0.02) * max(0.0, 1 - t / 0.25)
        out.append(envelope * (0.6 * math.copysign(1, math.sin(2 * math.pi * 100 * t))
                               + 0.3 * math.sin(2 * math.pi * 300 * t)))
    return snd.lowpass(out, 2500)


def hatch():
    """The hatch's hinge: a short squeak and the stop."""
    out = []
    for i in snd.samples(0.2):
        t = i / snd.RATE
        squeak = math.sin(2 * math.pi * (900 + 600 * t) * t) * max(0.0, 1 - t / 0.14) * 0.5
        out.append(squeak + 0.7 * snd.ping(t - 0.15, 180, 0.015))
    return out


def spark():
    """The igniter firing: a crackle and a hum that fades."""
    noise = snd.Noise(41)
    out = []
    for i in snd.samples(0.25):
        t = i / snd.RATE
        out.append(0.5 * noise() * math.exp(-t / 0.04)
                   + 0.4 * math.sin(2 * math.pi * 120 * t) * math.exp(-t / 0.08))
    return out


def thud():
    noise = snd.Noise(29)
    return [0.8 * snd.ping(i / snd.RATE, 90, 0.06) + 0.2 * noise() * math.exp(-(i / snd.RATE) / 0.01)
            for i in snd.samples(0.25)]


# ---- Writing -------------------------------------------------------------------------------------


def layout_of(made, no_click=(), keys=None):
    """The layout lines: the first picture (the background) and those of no_click never take a
    click; keys adds an object's own settings after its place."""
    keys = keys or {}
    return "".join("%s {X=%d, Y=%d%s%s}\n" % (file, x, y, ", AlphaClick=255"
                                               if index == 0 or file in no_click else "",
                                               keys.get(file, ""))
                   for index, (file, (_c, _f, (x, y))) in enumerate(made.items()))


def write(name, room_ini, items, made, sounds, texts, ext, items_ext, events=None, no_click=(),
          keys=None):
    writer.write_room(
        ROOT, LANGUAGE, KIND, name, room_ini=room_ini, items=items,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout_of(made, no_click, keys),
        sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The room has no text objects.\n",
        texts="; Texts of the room, loaded under the room's group.\n" + writer.text_lines(texts),
        item_texts="; The room's items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, name)
    writer.write_text(os.path.join(case, "room_ext.ini"), ext)
    writer.write_text(os.path.join(case, "items_ext.ini"), items_ext)
    if events:
        writer.write_text(os.path.join(case, "_events.ini"), events)


def main():
    lamp_sound = buzz()
    write(ALLEY, ALLEY_ROOM_INI, alley_items(), alley_pictures(),
          {"alley_item_take": snd.click(), "alley_item_put": thud(),
           "alley_light_flashing": lamp_sound},
          ALLEY_TEXTS, ALLEY_EXT, ALLEY_ITEMS_EXT, events=ALLEY_EVENTS,
          no_click={"sputter", "beam", "alley_light"} | {"slot%d" % (i + 1) for i in range(len(SLOTS))},
          # The square takes clicks inside its chalk lines too; the sputter is dark until the lamp
          # first catches.
          keys={"area": ", AlphaClick=0", "sputter": ", Color=00FFFFFF"})
    write(LAMP_ROOM, LAMP_ROOM_INI, lamp_items(), lamp_pictures(),
          {"alley_light_flashing": lamp_sound, "alley_light_open": hatch(),
           "alley_light_fix": spark()},
          LAMP_TEXTS, LAMP_EXT, LAMP_ITEMS_EXT, no_click=LAMP_NO_CLICK)
    write(EXAM, EXAM_ROOM_INI, EXAM_ITEMS, exam_pictures(), {}, EXAM_TEXTS, "; No settings.\n",
          EXAM_ITEMS_EXT, events=EXAM_EVENTS)


if __name__ == "__main__":
    main()
