#!/usr/bin/env python3
"""Writes the demo's motel room "MotelCrimeScene" (room class MotelCrimeScene): a motel room full
of gas. A timer runs (90 seconds) while the gas hisses and breathes over the room; in the last
three seconds the room darkens, and when the time is up "Try again" shows. The player carries the
little table to the window and smashes it (the slippers and the phone are too light); the gas
escapes through it. Once the air is clear three clue spots yield a strip torn from the roll of tape,
a copy of the gas pipes pencilled on the wall and the room key; with all three taken the room shows
"Evidence found" (an event of the room), which the workshop's end waits for.

What the room hides or leaves by itself shapes the pictures: the desk pad and the radiator, which
the room takes away when the window breaks, are painted into the background and their items are
marks no one sees; the tape's roll and the pencilled sketch stay where they are once their clue is
taken (only the key leaves the bed); the sign of the puzzle stays shown to the end, so "Look for
clues" and then "Evidence found" cover it in its place.

Its room.ini, items.ini, pictures (the puff "par" among them) and sounds go under
_Locations/Rooms/MotelCrimeScene/, its layouts, objects and texts under
Language/English/_Locations/Rooms/MotelCrimeScene/, its room_ext.ini (timer, pulse points, the
cloud's grid), items_ext.ini (the quest items) and _events.ini under
_Investigations/Workshop/MotelCrimeScene/. The travel map's door and Veska's script (VESKA_AI) come
from workshop.py. Run it again after a change; the output is committed.

    python3 -m tools.demo.motel
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
NAME = "MotelCrimeScene"
W, H = 845, 768
FLOOR_Y = 470
WIN_ITEM = "EVIDENCE_FOUND"
LIMIT = 90  # seconds: time enough to look round and carry the table

INK = (255, 232, 170, 255)
DARK = (36, 28, 24, 255)
WALL = (96, 104, 88)
CARPET = (92, 58, 52)

# Where things stand (x, y, w, h) in room pixels.
WINDOW = (560, 80, 220, 210)
MIRROR = (60, 100, 110, 150)
RADIATOR = (585, 320, 170, 80)
DESK = (250, 380, 260, 90)
DESK_PAD = (270, 362, 120, 18)
PHONE = (420, 334, 70, 44)
BED = (20, 480, 300, 140)
TABLE = (380, 520, 110, 96)
TUFLI = (560, 560, 96, 40)
SKATE = (690, 560, 130, 40)
DOOR = (20, 70, 30, 380)
VENT = (460, 60, 90, 50)
TAPE = (620, 430, 80, 34)
SKETCH = (380, 150, 96, 120)
BED_CLUE = (180, 520, 70, 34)
# "Gas leak!" while the gas is in the room, then "Look for clues" and "Evidence found", each over
# the one before.
SIGN = (20, 14, 345, 40)
TRY_AGAIN = (300, 300, 245, 90)
CLEAR = (670, 185)
# The pulse points: (item, (x, y), radius, pause, start, speed).
PULSES = [
    ("WIN1", (220, 260), 220, 2.0, 1.0, 0.8),
    ("WIN2", (620, 520), 240, 3.0, 2.0, 0.6),
]
# The clue items go to the inventory strip: pictures no larger than its slot.
CLUE = (34, 34)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, FLOOR_Y, art.shade(WALL, 0.9), WALL)
    for x in range(0, W, 40):
        c.rect(x, 0, x + 2, FLOOR_Y, art.shade(WALL, 0.85))
    c.vgradient(0, FLOOR_Y, W, H, CARPET, art.shade(CARPET, 0.7))
    c.rect(0, FLOOR_Y - 6, W, FLOOR_Y, art.DARK_WOOD)
    # The intact mirror, the door and the desk behind the items.
    x, y, w, h = MIRROR
    c.rect(x - 6, y - 6, x + w + 6, y + h + 6, art.shade(art.BRASS, 0.7))
    c.vgradient(x, y, x + w, y + h, (170, 190, 200), (120, 140, 150))
    x, y, w, h = DOOR
    c.rect(x, y, x + w, y + h, art.DARK_WOOD)
    x, y, w, h = DESK
    c.rect(x, y, x + w, y + 14, art.shade(art.WOOD, 1.2))
    c.rect(x + 10, y + 14, x + w - 10, y + h, art.WOOD)
    c.rect(x + 20, y + 24, x + w - 20, y + h - 10, art.shade(art.WOOD, 0.8))
    # The radiator and the desk pad stay when the window breaks: they are the room's own.
    c.paste(draw_radiator(), *RADIATOR[:2])
    c.paste(draw_desk_pad(), *DESK_PAD[:2])
    return c


def draw_window(broken):
    x, y, w, h = WINDOW
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.WOOD, 0.9))
    c.vgradient(10, 10, w - 10, h - 10, (40, 54, 96), (70, 90, 130))
    if broken:
        # Jagged shards left in the frame, open night air between them.
        c.vgradient(10, 10, w - 10, h - 10, (16, 20, 40), (30, 36, 60))
        for points in ([(10, 10), (90, 10), (40, 70)], [(w - 10, 10), (w - 70, 10), (w - 10, 90)],
                       [(10, h - 10), (10, h - 80), (70, h - 10)],
                       [(w - 10, h - 10), (w - 90, h - 10), (w - 10, h - 60)]):
            c.polygon(points, (150, 180, 210, 200))
    else:
        c.rect(w // 2 - 3, 10, w // 2 + 3, h - 10, art.shade(art.WOOD, 0.9))
        c.rect(10, h // 2 - 3, w - 10, h // 2 + 3, art.shade(art.WOOD, 0.9))
        c.line(30, 30, 80, 80, 2, (200, 220, 240, 120))
    return c


def draw_broken_mirror():
    x, y, w, h = MIRROR
    c = art.Canvas(w, h)
    # Cracks running out from where the shock struck it.
    for x1, y1 in ((10, 10), (100, 20), (20, 140), (105, 130), (0, 80)):
        c.line(55, 75, x1, y1, 2, (40, 40, 44, 255))
    return c


def draw_radiator():
    x, y, w, h = RADIATOR
    c = art.Canvas(w, h)
    for k in range(8):
        c.rect(k * 21 + 2, 0, k * 21 + 18, h, (190, 186, 176, 255))
    c.rect(0, h - 10, w, h, (150, 146, 136, 255))
    return c


def draw_desk_pad():
    c = art.Canvas(*DESK_PAD[2:])
    c.rect(0, 0, DESK_PAD[2], DESK_PAD[3], (40, 80, 60, 255))
    return c


def draw_phone():
    w, h = PHONE[2:]
    c = art.Canvas(w, h)
    c.rect(6, 16, w - 6, h, (30, 30, 34, 255))
    c.ellipse(w / 2, 12, w / 2 - 2, 10, (40, 40, 46, 255))
    c.ellipse(w / 2, 30, 8, 8, (200, 200, 200, 255))
    return c


def draw_bed():
    w, h = BED[2:]
    c = art.Canvas(w, h)
    c.rect(0, 20, w, h, art.DARK_WOOD)
    c.rect(6, 26, w - 6, h - 20, (170, 150, 140, 255))
    c.ellipse(50, 40, 40, 18, (230, 226, 220, 255))
    return c


def draw_table():
    w, h = TABLE[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, 16, art.shade(art.WOOD, 1.3))
    for x in (6, w - 18):
        c.rect(x, 16, x + 12, h, art.WOOD)
    c.rect(6, 50, w - 6, 58, art.WOOD)
    return c.seen_whole()


def draw_slippers():
    w, h = TUFLI[2:]
    c = art.Canvas(w, h)
    for x in (24, 70):
        c.ellipse(x, h / 2, 22, 14, (200, 120, 160, 255))
        c.ellipse(x - 6, h / 2, 10, 8, (240, 200, 220, 255))
    return c


def draw_skateboard():
    w, h = SKATE[2:]
    c = art.Canvas(w, h)
    c.ellipse(w / 2, 14, w / 2 - 2, 10, (60, 120, 180, 255))
    for x in (24, w - 24):
        c.ellipse(x, 30, 8, 8, (230, 230, 230, 255))
    return c


def draw_door():
    w, h = DOOR[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.DARK_WOOD)
    c.rect(4, 4, w - 4, h, art.shade(art.DARK_WOOD, 1.3))
    c.ellipse(w - 10, h / 2, 5, 5, art.BRASS)
    return c


def draw_vent():
    w, h = VENT[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (140, 140, 136, 255))
    for k in range(5):
        c.rect(8, 8 + k * 8, w - 8, 12 + k * 8, (50, 50, 50, 255))
    return c


def draw_tape():
    """The roll of tape on the floor, its loose end lying out: it stays when a strip is torn off."""
    w, h = TAPE[2:]
    c = art.Canvas(w, h)
    c.polygon([(34, 20), (w - 2, 14), (w, 24), (36, 30)], (70, 70, 80, 230))
    c.ring(20, h / 2, 15, 6, (70, 70, 80, 255))
    # The cardboard core filled in: a click in the middle of the roll takes it too.
    c.ellipse(20, h / 2, 10, 10, (150, 140, 120, 255))
    c.ellipse(20, h / 2, 7, 7, (110, 100, 86, 255))
    return c


def draw_sketch():
    """The gas pipes pencilled on the wallpaper: copied, not taken, so it stays on the wall."""
    w, h = SKETCH[2:]
    c = art.Canvas(w, h)
    # A smudge of the pencil's rubbing: the whole drawing takes the click.
    c.rect(0, 0, w, h, (150, 156, 140, 60))
    pencil = (40, 44, 52, 230)
    c.line(12, 20, w - 12, 20, 2, pencil)
    c.line(w - 20, 20, w - 20, h - 20, 2, pencil)
    c.line(20, h - 30, w - 20, h - 30, 2, pencil)
    c.line(20, 20, 20, h - 30, 2, pencil)
    c.ring(30, h - 30, 7, 2, (150, 40, 40, 255))
    return c


def draw_bed_clue():
    w, h = BED_CLUE[2:]
    c = art.Canvas(w, h)
    c.ellipse(20, h / 2, 12, 12, art.BRASS)
    c.rect(28, h // 2 - 3, w - 6, h // 2 + 3, art.BRASS)
    return c


def draw_clue(kind):
    w, h = CLUE
    c = art.Canvas(w, h)
    if kind == "tape":
        c.polygon([(2, 12), (w - 4, 6), (w - 2, 16), (4, 22)], (70, 70, 80, 255))
    elif kind == "sketch":
        c.rect(2, 2, w - 2, h - 2, (226, 220, 200, 255))
        c.line(6, 10, w - 6, 10, 2, (40, 60, 140, 255))
        c.line(w - 8, 10, w - 8, h - 6, 2, (40, 60, 140, 255))
    else:
        c.ellipse(10, h / 2, 8, 8, art.BRASS)
        c.rect(16, h // 2 - 2, w - 2, h // 2 + 2, art.BRASS)
    return c


def draw_label(size, text, scale):
    w, h = size
    c = art.Canvas(w, h)
    # Opaque: each label covers the one before it in the same place.
    c.rect(0, 0, w, h, (30, 24, 20, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, (w - font.text_width(text, scale)) / 2, 8, text, INK, scale)
    return c


def draw_puff():
    """The gas: a soft grey-green blob, thickest in the middle."""
    size = 128
    c = art.Canvas(size, size)
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            if d < 1:
                a = 0.4 * (1 - d) ** 1.5
                c.rows[y][x * 4:x * 4 + 4] = bytes((186, 204, 170, int(a * 255)))
    return c


def dot():
    """A marker item's picture: one pixel the player cannot see."""
    return art.Canvas(2, 2)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room or None), in the order drawn."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "door": (draw_door(), "4444", DOOR[:2]),
        "vent": (draw_vent(), "4444", VENT[:2]),
        "window": (draw_window(False), "4444", WINDOW[:2]),
        "window_broken": (draw_window(True), "4444", WINDOW[:2]),
        "mirror_broken": (draw_broken_mirror(), "4444", MIRROR[:2]),
        # The room hides them when the window breaks: marks, the pictures are the background's.
        "radiator": (dot(), "4444", RADIATOR[:2]),
        "desk_pad": (dot(), "4444", DESK_PAD[:2]),
        "phone": (draw_phone(), "4444", PHONE[:2]),
        "bed": (draw_bed(), "4444", BED[:2]),
        "sketch": (draw_sketch(), "4444", SKETCH[:2]),
        "tape": (draw_tape(), "4444", TAPE[:2]),
        "bed_clue": (draw_bed_clue(), "4444", BED_CLUE[:2]),
        "table": (draw_table(), "4444", TABLE[:2]),
        "slippers": (draw_slippers(), "4444", TUFLI[:2]),
        "skateboard": (draw_skateboard(), "4444", SKATE[:2]),
        "clue_tape": (draw_clue("tape"), "4444", (TAPE[0], TAPE[1])),
        "clue_sketch": (draw_clue("sketch"), "4444", (SKETCH[0], SKETCH[1])),
        "clue_key": (draw_clue("key"), "4444", (BED_CLUE[0], BED_CLUE[1])),
        "sign": (draw_label(SIGN[2:], "Gas leak!", 1.0), "4444", SIGN[:2]),
        "start_marker": (dot(), "4444", SIGN[:2]),
        "search_sign": (draw_label(SIGN[2:], "Look for clues", 1.0), "4444", SIGN[:2]),
        "try_again": (art.win_plate(TRY_AGAIN[2:], "Try again", 1.4, 16, INK), "4444",
                      TRY_AGAIN[:2]),
        # Over the search sign once the three clues are taken.
        "plate": (draw_label(SIGN[2:], "Evidence found", 1.0), "4444", SIGN[:2]),
        "star_tape": (dot(), "4444", TAPE[:2]),
        "star_sketch": (dot(), "4444", SKETCH[:2]),
        "star_bed": (dot(), "4444", BED_CLUE[:2]),
        "clear_point": (dot(), "4444", CLEAR),
        # The puff is drawn by the room, not by an item.
        "par": (draw_puff(), "8888", None),
    }
    for item, (x, y), _r, _p, _s, _v in PULSES:
        made["pulse_" + item.lower()] = (dot(), "4444", (x, y))
    return made


def item(name, obj, *extra):
    return "[%s]\nObject=%s\n%s\n" % (name, obj, "".join(line + "\n" for line in extra))


def items_ini():
    out = ["; Scene items of the motel room, in the order they are drawn. Every object has its\n"
           "; section, so that none becomes an item of its own.\n"]
    out.append(item("Background", "background"))
    out.append(item("F_DOOR", "door", "Group=NOTCURSOR", "HighlightOnMouseHover=1"))
    out.append(item("F_VENT", "vent", "Group=NOTCURSOR", "HighlightOnMouseHover=1"))
    out.append(item("F_WINDOW", "window", "HighlightOnMouseHover=1"))
    out.append(item("BROKGLASS", "window_broken", "Visible=0"))
    out.append(item("ZERKALOBROKEN", "mirror_broken", "Visible=0"))
    out.append(item("F_RADIATOR", "radiator"))
    out.append(item("F_DESK_PAD", "desk_pad"))
    out.append(item("PHONE", "phone", "HighlightOnMouseHover=1"))
    out.append(item("F_BED", "bed"))
    out.append("; The clue spots, each with its star item; the evidence phase takes them.\n")
    out.append(item("SHEM", "sketch", "HighlightOnMouseHover=1"))
    out.append(item("SHEM_F", "star_sketch"))
    out.append(item("IZOLENTA", "tape", "HighlightOnMouseHover=1"))
    out.append(item("IZOLENTA_F", "star_tape"))
    out.append(item("F_BED_CLUE", "bed_clue", "HighlightOnMouseHover=1"))
    out.append(item("F_BED_CLUE_F", "star_bed"))
    out.append("; The things that can be carried to the window, and the skateboard in the way.\n")
    out.append(item("TABLE", "table", "HighlightOnMouseHover=1"))
    out.append(item("TUFLI", "slippers", "HighlightOnMouseHover=1"))
    out.append(item("SKATERC", "skateboard", "HighlightOnMouseHover=1"))
    out.append("; The clues: picked by the room, never shown in the scene.\n")
    out.append(item("CLUE_2", "clue_tape", "Visible=0"))
    out.append(item("CLUE_3", "clue_sketch", "Visible=0"))
    out.append(item("CLUE_4", "clue_key", "Visible=0"))
    out.append("; Markers: where the gas breathes and where it escapes to.\n")
    for name, _xy, _r, _p, _s, _v in PULSES:
        out.append(item(name, "pulse_" + name.lower()))
    out.append(item("CLEARPOINT", "clear_point"))
    out.append("; The puzzle runs while its marker shows (all along); \"Gas leak!\" shows while the "
               "gas is in\n; the room, the other signs as it goes.\n")
    out.append(item("START_PUZZLE", "start_marker"))
    out.append(item("GAS_SIGN", "sign"))
    out.append(item("DEP_ISPY", "search_sign", "Visible=0"))
    out.append(item("TRYAGAIN", "try_again", "Visible=0", "HighlightOnMouseHover=1"))
    out.append(item(WIN_ITEM, "plate", "Visible=0"))
    return "".join(out)


ITEMS_EXT = """; The motel in the workshop case: what can be carried to the window, the clues and
; "Try again" are quest items; every other item is of the search.
[TABLE]
IsQuestItem=OnlyCursor

[TUFLI]
IsQuestItem=OnlyCursor

[PHONE]
IsQuestItem=OnlyCursor

[CLUE_2]
IsQuestItem=Inventory
IsWinItem=InInventory

[CLUE_3]
IsQuestItem=Inventory
IsWinItem=InInventory

[CLUE_4]
IsQuestItem=Inventory
IsWinItem=InInventory

[TRYAGAIN]
IsQuestItem=Inventory
"""

ROOM_INI = """; The motel room full of gas: a room as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)


def room_ext():
    out = ["; The motel in the workshop case: the time allowed, where the gas breathes, its grid.\n"
           "[TIMER]\nLimit = %d\n\n" % LIMIT]
    for name, _xy, radius, pause, start, speed in PULSES:
        out.append("[%s]\nradius = %d\npause = %g\nstart = %g\nspeed = %g\n\n"
                   % (name, radius, pause, start, speed))
    out.append("; One puff in every cell of 120 by 120 pixels.\n[AUTOFRAME]\nframe = 120 120\n"
               "count = 1\n")
    return "".join(out)


EVENTS = """; The motel's story: with the three clues taken, the room shows its win item, which the
; workshop's end waits for; the window smashed, the gas goes out through it and "Gas leak!" goes
; with it (after the first, so that games saved before keep each event's state).
[EventForItem]
EventName = MotelEvidence
Location = {name}
WinItemsList = {name}:CLUE_2, {name}:CLUE_3, {name}:CLUE_4
ShowItem = {name}:{win}

[EventForItem]
EventName = MotelGasOut
Location = {name}
VisibilityItems = {name}:BROKGLASS
HideItem = {name}:GAS_SIGN
""".format(name=NAME, win=WIN_ITEM)

VESKA_AI = """; Veska in the motel room: the window to smash, then the clues. The table, the
; slippers and the phone can be carried to the window; "Try again" is taken to start over.
[ROOM]
RoomTask = task_motel
FirstEnter = motel_first

[TABLE]
UseTo = F_WINDOW

[TUFLI]
UseTo = F_WINDOW

[PHONE]
UseTo = F_WINDOW

[TRYAGAIN]
UseTo = NONE
"""

TEXTS = [
    ("title", "Motel room"),
    ("task_motel", "Smash the window before the gas gets you, then search the room."),
    ("motel_first", "The room is full of gas! Find something heavy to smash the window."),
    ("BREAKWINDOW_TUFLI", "That is far too light to break the glass."),
    ("BREAKWINDOW_CLEARED", "The gas escapes through the broken window: the air is clear."),
    ("BREAKWINDOW_ISPY", "Now search the room for three clues."),
    ("BREAKWINDOW_FIRSTHINT", "The glass is thick: it needs something heavy."),
    ("BREAKWINDOW_SECONDHINT", "Carry the little table to the window."),
    ("BREAKWINDOW_F_DOOR", "The door is jammed shut."),
    ("BREAKWINDOW_F_VENT", "The vent pours gas into the room."),
    ("MCS_EXAM_CLUE_2", "A strip of tape, torn from a roll."),
    ("MCS_EXAM_CLUE_3", "Someone pencilled the motel's gas pipes on the wall: you copy the "
                        "sketch."),
    ("MCS_EXAM_CLUE_4", "A room key with the tag of room 12."),
]


def hiss():
    """Gas escaping a pipe: bright noise, steady, to be looped."""
    noise = snd.Noise(41)
    return [0.25 * noise() for _ in snd.samples(0.8)]


def window_break():
    """Glass giving way: a crack, then falling shards."""
    noise = snd.Noise(43)
    out = []
    for i in snd.samples(0.7):
        t = i / snd.RATE
        v = 0.7 * noise() * math.exp(-t / 0.05)
        v += 0.3 * snd.ping(t - 0.1, 3100, 0.05) + 0.25 * snd.ping(t - 0.25, 2600, 0.06)
        out.append(v)
    return out


def main():
    made = pictures()
    layout = writer.layout_of(made)
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", NAME, room_ini=ROOM_INI, items=items_ini(),
        pictures=writer.pictures_of(made),
        layout=layout,
        sounds={"gas_hiss": (hiss(), 0.5), "window_break": (window_break(), 0.8)},
        objects="; The motel room has no text objects.\n",
        texts="; Texts of the motel room, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; The motel room's items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "room_ext.ini"), room_ext())
    writer.write_text(os.path.join(case, "items_ext.ini"), ITEMS_EXT)
    writer.write_text(os.path.join(case, "_events.ini"), EVENTS)


if __name__ == "__main__":
    main()
