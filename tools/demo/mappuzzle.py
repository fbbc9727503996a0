#!/usr/bin/env python3
"""Writes the demo's two street-map puzzles, "MapPuzzle" (room class MapPuzzle) and "MapPuzzle2"
(room class MapPuzzle2): a town map on the desk, a note with the directions beside it, a blue
marker, an eraser and a compass. The player crosses out, with the marker, every street that is not
on the way the note describes, until only the way's streets stay clean; the brass plate
"STREET_WIN" then shows. A click on a street crosses it out (a ruler slides in, the pen runs along
it), a click on a crossed-out street erases it, the eraser wipes every stroke.

The first map: seven straight streets; the way from home to the station is Elm Street, Mill Road
and Quay Lane (street1, street2, street3); Park Row, Kiln Street, Bell Alley and Fox Lane are
crossed out (street4..street7). The Hints button crosses out one of those and Veska says why.

The second map: eight street sections, two of them bent streets of two sections each ([EQUAL]:
road2 = road3 is Canal Street, road6 = road7 the Long Walk), which count as one street: one
stroke crosses the whole street out. The way from the museum to the harbour is Tower Road and
Canal Street (road5, road2, road3); North Street, South Street, the Long Walk and Mint Lane are
crossed out.

Each room's room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/<room>/, its
layouts, texts and objects under Language/English/_Locations/Puzzles/<room>/, and its streets
(room_ext.ini) into the Workshop's folder for it. The rooms' places on the Workshop's travel map
and Veska's scripts for them come from workshop.py. Run it again after a change; the
output is committed.

    python3 -m tools.demo.mappuzzle
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
W, H = 845, 768

# Where things stand in the room (x, y, width, height).
MAP = (30, 64, 520, 520)
NOTE = (572, 64, 256, 340)
COMPASS = (748, 420, 76, 76)
ERASER = (584, 428, 120, 50)
MARKER = (580, 520, 230, 34)
# The plate lies right of the lines below the map, clear of the map, the marker and the message.
PLATE = (535, 596, 300, 70)
SHADOW = (6, 6)  # how far the shadows of the marker and the eraser fall

PAPER = (238, 230, 204, 255)
ROAD = (252, 250, 244, 255)
ROAD_EDGE = (150, 140, 120, 255)
BLOCK = (214, 200, 168, 255)
INK_TEXT = (255, 232, 170, 255)
MAP_TEXT = (60, 52, 44, 255)
NOTE_TEXT = (40, 40, 70, 255)
MARKER_BLUE = (30, 70, 190, 255)
ROAD_WIDTH = 16
# The stroke across a street, and the clear band along the ruler's edge that the pen runs in.
STROKE_WIDTH = 8
RULER = (300, 30)
RULER_EDGE = 10

# The two maps: the streets (label, (x1, y1, x2, y2) in room pixels, remarks, where the label
# stands or None for a street labelled already), the way, the equal sections, the landmarks and the
# note's lines.
MAPS = {
    "MapPuzzle": {
        "prefix": "street",
        "list": "LIST_01",
        "title": "Find the way to the station",
        "streets": [
            ("Elm Street", (150, 110, 150, 560), [], (162, 236)),
            ("Mill Road", (60, 330, 520, 330), [], (318, 304)),
            ("Quay Lane", (430, 110, 430, 560), [], (442, 396)),
            ("Park Row", (60, 190, 520, 190), ["hint_park"], (318, 164)),
            ("Kiln Street", (60, 480, 520, 480), ["hint_kiln", "hint_kiln_2"],
             (444, 454)),
            ("Bell Alley", (200, 380, 380, 560), ["hint_bell"], (240, 390)),
            ("Fox Lane", (290, 110, 290, 330), [], (302, 236)),
        ],
        "way": [1, 2, 3],
        "equal": [],
        "landmarks": [("Home", (150, 560)), ("Station", (430, 110))],
        "note": ["The way to the", "station:", "", "From home go up", "Elm Street, turn",
                 "right into Mill", "Road, then left up", "Quay Lane.", "",
                 "Cross out every", "other street."],
        "remarks": [
            ("hint_park", "Park Row runs along the top: the way never gets that far."),
            ("hint_kiln", "Kiln Street lies below Mill Road: no turn of the way goes there."),
            ("hint_kiln_2", "Kiln Street is too far south."),
            ("hint_bell", "Bell Alley leads away from the station."),
        ],
    },
    "MapPuzzle2": {
        "prefix": "road",
        "list": "LIST_02",
        "title": "Find the way to the harbour",
        "streets": [
            ("North Street", (60, 150, 520, 150), [], (250, 124)),
            ("Canal Street", (60, 330, 290, 290), [], (222, 262)),
            ("Canal Street", (290, 290, 520, 330), [], None),
            ("South Street", (60, 500, 520, 500), [], (444, 474)),
            ("Tower Road", (170, 100, 170, 560), [], (182, 196)),
            ("Long Walk", (440, 100, 390, 400), [], (434, 214)),
            ("Long Walk", (390, 400, 440, 560), [], None),
            ("Mint Lane", (230, 420, 350, 570), [], (264, 432)),
        ],
        "way": [5, 2, 3],
        "equal": [(2, 3), (6, 7)],
        "landmarks": [("Museum", (170, 560)), ("Harbour", (520, 330))],
        "note": ["The way to the", "harbour:", "", "From the museum go", "up Tower Road, turn",
                 "right into Canal", "Street and follow", "it to the harbour.", "",
                 "A bent street counts", "once: one stroke", "crosses it all."],
        "remarks": [],
    },
}

CROSS_CLICK = "Two streets meet there: click a little further along the one to cross out."
ERROR = "Wait, the way goes along a street I crossed out. Let me start again from there."


def street_angle(x1, y1, x2, y2):
    """The angle the stroke picture is turned by (counter-clockwise on the screen): its length,
    drawn downwards, along the street."""
    return math.atan2(x2 - x1, y2 - y1)


def lettered(canvas, x, y, text, scale, color):
    art.BitmapFont(art.FONT_FOLDER).draw(canvas, x, y, text, color, scale)


def text_width(text, scale):
    return art.BitmapFont(art.FONT_FOLDER).text_width(text, scale)


def draw_background(title):
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 1.15), art.DARK_WOOD)
    c.rect(0, 0, W, 48, (40, 26, 18, 255))
    centred(c, title, 1.4, 12, INK_TEXT)
    x, y, w, h = MAP
    c.rect(x + 8, y + 10, x + w + 8, y + h + 10, (30, 20, 14, 140))  # the map's shadow
    lines = ["Click a street to cross it out, a crossed-out street to erase it.",
             "The eraser wipes the map clean."]
    for i, line in enumerate(lines):
        lettered(c, 30, 592 + 18 * i, line, 0.7, INK_TEXT)
    return c


def draw_map(config):
    x0, y0, w, h = MAP
    c = art.Canvas(w, h, PAPER)
    c.rect(0, 0, w, 3, art.shade(PAPER, 0.8))
    c.rect(0, h - 3, w, h, art.shade(PAPER, 0.8))
    c.rect(0, 0, 3, h, art.shade(PAPER, 0.8))
    c.rect(w - 3, 0, w, h, art.shade(PAPER, 0.8))
    # Blocks of houses in a loose grid, under the roads.
    for by in range(20, h - 20, 70):
        for bx in range(20, w - 20, 70):
            c.rect(bx, by, bx + 46, by + 46, BLOCK)
    streets = config["streets"]
    for _label, (x1, y1, x2, y2), _hints, _place in streets:
        c.line(x1 - x0, y1 - y0, x2 - x0, y2 - y0, ROAD_WIDTH + 2, ROAD_EDGE)
    for _label, (x1, y1, x2, y2), _hints, _place in streets:
        c.line(x1 - x0, y1 - y0, x2 - x0, y2 - y0, ROAD_WIDTH, ROAD)
    for label, _line, _hints, place in streets:
        if place is None:
            continue
        lx, ly = place[0] - x0, place[1] - y0
        tw = text_width(label, 0.6)
        c.rect(int(lx) - 2, int(ly), int(lx + tw) + 2, int(ly) + 16, art.shade(PAPER, 1.03))
        lettered(c, lx, ly, label, 0.6, MAP_TEXT)
    for name, (px, py) in config["landmarks"]:
        px, py = px - x0, py - y0
        c.ellipse(px, py, 12, 12, (170, 40, 40, 255))
        c.ellipse(px, py, 6, 6, (250, 240, 220, 255))
        tw = text_width(name, 0.7)
        lx = max(4, min(w - tw - 4, px - tw / 2))
        ly = py + 14 if py < h - 40 else py - 34
        c.rect(int(lx) - 3, int(ly), int(lx + tw) + 3, int(ly) + 19, (250, 240, 220, 255))
        lettered(c, lx, ly, name, 0.7, (140, 30, 30, 255))
    return c


def draw_note(lines):
    w, h = NOTE[2:]
    c = art.Canvas(w, h, (0, 0, 0, 0))
    c.rect(4, 6, w, h, (30, 20, 14, 120))  # its shadow
    c.rect(0, 0, w - 4, h - 6, (246, 242, 226, 255))
    for y in range(40, h - 10, 26):
        c.rect(10, y + 18, w - 14, y + 19, (180, 196, 220, 255))
    for i, line in enumerate(lines):
        lettered(c, 14, 20 + 26 * i, line, 0.75, NOTE_TEXT)
    return c


def draw_marker(shadow):
    """The blue marker lying on the desk, its tip to the left."""
    w, h = MARKER[2:]
    c = art.Canvas(w, h)
    body = (20, 20, 20, 110) if shadow else MARKER_BLUE
    cap = (20, 20, 20, 110) if shadow else art.shade(MARKER_BLUE, 0.6)
    c.polygon([(2, h / 2), (26, 6), (26, h - 6)], (20, 20, 20, 110) if shadow else (40, 40, 50, 255))
    c.rect(26, 4, w - 60, h - 4, body)
    c.rect(w - 60, 2, w - 4, h - 2, cap)
    if not shadow:
        c.rect(30, 7, w - 64, 11, art.shade(MARKER_BLUE, 1.6))
    return c


def draw_pen():
    """The marker in the hand: smaller, its tip at the middle of its left edge (where it turns)."""
    w, h = 120, 20
    c = art.Canvas(w, h)
    c.polygon([(0, h / 2), (18, 3), (18, h - 3)], (40, 40, 50, 255))
    c.rect(18, 2, w - 34, h - 2, MARKER_BLUE)
    c.rect(w - 34, 1, w, h - 1, art.shade(MARKER_BLUE, 0.6))
    c.rect(22, 5, w - 38, 8, art.shade(MARKER_BLUE, 1.6))
    return c


def draw_stroke():
    """One stroke of ink: as wide as the stroke, stretched along the street by the room."""
    c = art.Canvas(STROKE_WIDTH, 16)
    c.rect(0, 0, STROKE_WIDTH, 16, MARKER_BLUE)
    return c


def draw_ruler():
    """The ruler: a clear band along its top edge, where the pen runs, then the rule itself."""
    w, h = RULER
    c = art.Canvas(w, h)
    c.rect(0, RULER_EDGE, w, h, (236, 226, 170, 210))
    c.rect(0, RULER_EDGE, w, RULER_EDGE + 2, (120, 100, 60, 230))
    for x in range(6, w - 4, 10):
        c.rect(x, RULER_EDGE, x + 1, RULER_EDGE + (9 if x % 50 == 6 else 5), (80, 60, 40, 255))
    return c


def draw_eraser(shadow):
    w, h = ERASER[2:]
    c = art.Canvas(w, h)
    if shadow:
        c.rect(0, 0, w - 6, h - 6, (20, 20, 20, 110))
        return c
    c.rect(0, 0, w - 6, h - 6, (230, 110, 120, 255))
    c.rect(0, 0, 40, h - 6, (90, 110, 190, 255))
    lettered(c, 50, 10, "ERASE", 0.7, (255, 255, 255, 255))
    return c


def draw_compass():
    w, h = COMPASS[2:]
    c = art.Canvas(w, h)
    cx, cy, r = w / 2, h / 2, w / 2 - 2
    c.ellipse(cx, cy, r, r, art.shade(art.BRASS, 0.8))
    c.ellipse(cx, cy, r - 5, r - 5, (246, 240, 220, 255))
    c.polygon([(cx, cy - r + 8), (cx + 6, cy), (cx - 6, cy)], (170, 40, 40, 255))
    c.polygon([(cx, cy + r - 8), (cx + 6, cy), (cx - 6, cy)], (60, 60, 70, 255))
    lettered(c, cx - 5, 6, "N", 0.6, (60, 40, 30, 255))
    return c


def pictures(config):
    """file -> (canvas, 16-bit format, (x, y) in the room, or None for the board's pictures)."""
    return {
        "background": (draw_background(config["title"]), "0565", (0, 0)),
        "map": (draw_map(config), "0565", MAP[:2]),
        "note": (draw_note(config["note"]), "4444", NOTE[:2]),
        "compass": (draw_compass(), "4444", COMPASS[:2]),
        "eraser_shadow": (draw_eraser(True), "4444", (ERASER[0] + SHADOW[0], ERASER[1] + SHADOW[1])),
        "eraser": (draw_eraser(False), "4444", ERASER[:2]),
        "marker_shadow": (draw_marker(True), "4444", (MARKER[0] + SHADOW[0], MARKER[1] + SHADOW[1])),
        "marker": (draw_marker(False), "4444", MARKER[:2]),
        "plate": (art.win_plate(PLATE[2:], "Way found", 1.3, 15, INK_TEXT), "4444", PLATE[:2]),
        "marker2": (draw_pen(), "4444", None),
        "mrk2": (draw_stroke(), "4444", None),
        "liner": (draw_ruler(), "4444", None),
    }


def room_ini(name):
    return """; The demo's street map "{name}": the board fills the room (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=name, w=W, h=H)


def items_ini(config):
    return """; Scene items of the street map, in the order the room draws them.
[BACKGROUND]
Object=background

; The map takes the clicks on its streets.
[MAP_AREA]
Object=map

[{list}]
Object=note

[#S_MARKER_BLUE]
Object=marker_shadow

[MARKER_BLUE]
Object=marker

[#S_ERASER]
Object=eraser_shadow

; Wipes every stroke.
[ERASER]
Object=eraser
HighlightOnMouseHover=1

; Shown once only the way's streets are clean.
[STREET_WIN]
Object=plate
Visible=0

[COMPASS]
Object=compass
""".format(list=config["list"])


def room_ext_ini(config):
    prefix = config["prefix"]
    out = ["""; The streets of the map: the centre line (v) takes the clicks, the pen runs along m (the room
; moves it 4 pixels left and down, which centres the 8-pixel stroke on a street drawn left to right
; or top to bottom), a is the turn of the stroke, h the keys of what Veska says of it.
[STREETS]
name = {prefix}
count = {count}
win = {win}
""".format(prefix=prefix, count=len(config["streets"]),
           win=", ".join("%s%d" % (prefix, n) for n in config["way"]))]
    for n, (label, (x1, y1, x2, y2), hints, _place) in enumerate(config["streets"], 1):
        out.append("""
; {label}
[{prefix}{n}]
v = {x1} {y1} {x2} {y2}
m = {x1} {y1} {x2} {y2}
a = {a:.5f}
""".format(label=label, prefix=prefix, n=n, x1=x1, y1=y1, x2=x2, y2=y2,
           a=street_angle(x1, y1, x2, y2)))
        if hints:
            out.append("h = %s\n" % ", ".join(hints))
    if config["equal"]:
        out.append("\n; The sections of one bent street, which count as one.\n[EQUAL]\n")
        for a, b in config["equal"]:
            out.append("%s%d = %s%d\n" % (prefix, a, prefix, b))
    return "".join(out)


def veska_ai(task):
    return ("; Veska at the street map: the map, the marker and the eraser are the room's.\n"
            "[ROOM]\nRoomTask = %s\n" % task)


VESKA_AI = veska_ai("task_mappuzzle")
VESKA_AI_2 = veska_ai("task_mappuzzle2")


def room_texts(name, config):
    task = "task_mappuzzle" if name == "MapPuzzle" else "task_mappuzzle2"
    lines = [
        ("title", "The street map"),
        (task, config["title"] + ": cross out every street off the way."),
        ("VESKA_CROSSCLICK", CROSS_CLICK),
        ("VESKA_ERROR", ERROR),
    ] + config["remarks"]
    return ("; Texts of the street map, loaded under the room's group.\n"
            + writer.text_lines(lines))


def slide():
    """The ruler sliding over the paper: a short soft whoosh."""
    noise = snd.Noise(21)
    out = snd.lowpass([noise() for _ in snd.samples(0.35)], 900)
    return [0.6 * v * math.sin(math.pi * i / len(out)) for i, v in enumerate(out)]


def scribble():
    """The felt tip on the paper: a dry hiss, one second, looped."""
    noise = snd.Noise(23)
    out = snd.lowpass([noise() for _ in snd.samples(1.0)], 2500)
    return [0.35 * v * (0.8 + 0.2 * math.sin(2 * math.pi * 6 * i / snd.RATE))
            for i, v in enumerate(out)]


def rub():
    """The eraser rubbed over the map."""
    noise = snd.Noise(25)
    out = snd.lowpass([noise() for _ in snd.samples(0.5)], 600)
    return [0.5 * v * abs(math.sin(2 * math.pi * 5 * i / snd.RATE)) for i, v in enumerate(out)]


def buzz():
    """Two streets under the click: a low double buzz."""
    return [0.4 * math.sin(2 * math.pi * 140 * t) * (1 if (t % 0.15) < 0.09 else 0)
            for t in (i / snd.RATE for i in snd.samples(0.3))]


def rustle():
    """The map's paper moved."""
    noise = snd.Noise(27)
    return [0.4 * v * math.exp(-i / snd.RATE / 0.12)
            for i, v in enumerate(snd.lowpass([noise() for _ in snd.samples(0.4)], 3000))]


def write(name, config):
    made = pictures(config)
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                               ", AlphaClick=255" if file == "background" else "")
                     for file, (_canvas, _format16, place) in made.items() if place)
    sounds = {"marker_liner": slide(), "marker_paint": scribble(), "marker_erase": rub(),
              "marker_cross": buzz(), "marker_paper": rustle()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", name, room_ini=room_ini(name),
        items=items_ini(config),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The street map has no text objects.\n", texts=room_texts(name, config),
        item_texts="; Texts of the street map's items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", "Workshop", name, "room_ext.ini"),
                         room_ext_ini(config))


def main():
    for name, config in MAPS.items():
        write(name, config)


if __name__ == "__main__":
    main()
