#!/usr/bin/env python3
"""Writes the demo's cafe "Ostrelle" (room class Ostrelle): a cafe whose flies buzz about until the
player catches them. Its room.ini, items.ini, pictures and compound animations (one a fly, from a
strip of wing beats) under _Locations/Rooms/Ostrelle/, its layouts, texts and objects under
Language/English/_Locations/Rooms/Ostrelle/, and the Workshop case's files for the room under
_Investigations/Workshop/Ostrelle/: room_ext.ini (the flies: section FlyManager and a section per
fly that pauses), items_ext.ini (only the flies are searched for) and _events.ini (the search
complete, then the chalkboard's "No flies!" shows: the room's win item CleanSign).

Three flies circle, sweep and dart without rest; the fourth sits on the cup and now and then takes
a turn over the table, and is caught only in the air. All of them slow down to under a third of
their speed 25 seconds after the player comes in. A click catches a fly when a 40 x 30 rectangle
round the mouse touches it.

The travel map's door and Veska's script for the room come from workshop.py. Run it
again after a change; the output is committed.

    python3 -m tools.demo.cafe
"""
import math
import os

from . import writer
from . import art

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
NAME = "Ostrelle"
CASE = "Workshop"
W, H = 845, 768
WIN_ITEM = "CleanSign"

FLOOR_Y = 520
COUNTER = (470, 330, 845, 520)  # the counter's front, x0 y0 x1 y1
CAKE = (640, 300)               # the cake's centre on the counter
WINDOW = (60, 70, 300, 300)     # x0 y0 x1 y1
BOARD = (360, 70, 560, 220)     # the chalkboard
TABLE = (210, 470, 130)         # centre x, top y, half width
CUP = (250, 452)                # the cup on the table (its rim's centre)
SIGN = (372, 110, 176, 60)      # where "No flies!" is written on the board

FLY = (22, 18)  # one cell of the fly strip: two wing beats side by side
INK = (236, 230, 214, 255)
DARK_TEXT = (60, 36, 20, 255)


# ---- The flies: each a compound animation of the two wing beats moved along a path ---------------

def circle_path(rx, ry, steps):
    return [(rx + rx * math.cos(2 * math.pi * i / steps),
             ry + ry * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def eight_path(rx, ry, steps):
    return [(rx + rx * math.sin(2 * math.pi * i / steps),
             ry + ry * math.sin(4 * math.pi * i / steps)) for i in range(steps)]


def zigzag_path(width, height, steps):
    out = []
    for i in range(steps):
        t = i / (steps - 1)
        out.append((width * t, height / 2 + height / 2 * math.sin(t * 5 * math.pi)))
    return out


def hop_path(steps):
    """From the cup's rim up over the table and back to the rim."""
    out = []
    for i in range(steps):
        t = i / (steps - 1)
        out.append((60 + 60 * math.sin(2 * math.pi * t), 70 - 70 * math.sin(math.pi * t)))
    return out


# name -> (layout place of the animation's top-left, path of the fly's top-left within it,
# frames per second, endless or once, pause "min max" seconds for one that waits between turns).
FLIES = {
    "Fly1": ((CAKE[0] - 70, CAKE[1] - 86), circle_path(60, 26, 16), 10, True, None),
    "Fly2": ((90, 110), eight_path(80, 40, 20), 10, True, None),
    "Fly3": ((330, 560), zigzag_path(220, 60, 18), 8, True, None),
    "Fly4": ((CUP[0] - 60 - FLY[0] // 2, CUP[1] - 70 - FLY[1]), hop_path(14), 10, False, "1 2"),
}


def anim_ini(name, path, fps, endless):
    width = int(max(x for x, _y in path)) + FLY[0] + 1
    height = int(max(y for _x, y in path)) + FLY[1] + 1
    lines = ["; %s: the fly's wing beats moved along its path%s." % (
        name, " for ever" if endless else ", once a turn; it stays in sight between turns"),
        "[_General_]", "Width=%d" % width, "Height=%d" % height,
        "NLoops=%d" % (0 if endless else 1), "ShowStoped=1", "",
        "[_Play_]", "buzz=(Fps=%d)" % fps, "", "[buzz]", "Texture=fly_strip"]
    for i, (x, y) in enumerate(path):
        lines.append("Frame=(Rect=%d 0 %d %d)(Disp=%d %d)" % ((i % 2) * FLY[0], FLY[0], FLY[1],
                                                              round(x), round(y)))
    return "\n".join(lines) + "\n"


def draw_fly_strip():
    fw, fh = FLY
    c = art.Canvas(fw * 2, fh)
    for beat in range(2):
        x0 = beat * fw
        lift = 5 if beat == 0 else 1
        wing = (200, 226, 246, 170)
        c.ellipse(x0 + 8, 7 - lift / 2, 5, 3 + lift / 2, wing)
        c.ellipse(x0 + 14, 7 - lift / 2, 5, 3 + lift / 2, wing)
        c.ellipse(x0 + 11, 11, 6, 4, (34, 36, 40, 255))
        c.ellipse(x0 + 17, 10, 3, 3, (24, 26, 30, 255))
        c.ellipse(x0 + 18, 9, 1.2, 1.2, (170, 40, 30, 255))
        for leg in (7, 11, 15):
            c.line(x0 + leg, 14, x0 + leg - 1, 17, 1, (30, 30, 30, 255))
    return c


# ---- The cafe ------------------------------------------------------------------------------------

WALL_TOP = (236, 206, 160)
WALL_BOTTOM = (214, 172, 120)


def lettered(canvas, x, y, text, scale, color):
    art.BitmapFont(art.FONT_FOLDER).draw(canvas, x, y, text, color, scale)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, FLOOR_Y, WALL_TOP, WALL_BOTTOM)
    # A striped paper on the wall and a chequered floor.
    for x in range(0, W, 48):
        c.rect(x, 0, x + 6, FLOOR_Y, (0, 0, 0, 18))
    tile = 48
    for y in range(FLOOR_Y, H, tile):
        for x in range(0, W, tile):
            dark = ((x // tile) + (y - FLOOR_Y) // tile) % 2
            c.rect(x, y, x + tile, y + tile, (70, 52, 40) if dark else (226, 214, 190))
    # The window on the street.
    x0, y0, x1, y1 = WINDOW
    c.rect(x0 - 10, y0 - 10, x1 + 10, y1 + 10, art.DARK_WOOD)
    c.vgradient(x0, y0, x1, y1, (150, 196, 232), (214, 232, 240))
    c.rect((x0 + x1) // 2 - 3, y0, (x0 + x1) // 2 + 3, y1, art.DARK_WOOD)
    c.rect(x0, (y0 + y1) // 2 - 3, x1, (y0 + y1) // 2 + 3, art.DARK_WOOD)
    c.polygon([(x0, y0), (x0 + 60, y0), (x0 + 40, y1), (x0, y1)], (180, 60, 50, 200))
    c.polygon([(x1, y0), (x1 - 60, y0), (x1 - 40, y1), (x1, y1)], (180, 60, 50, 200))
    # The chalkboard with the day's cakes.
    bx0, by0, bx1, by1 = BOARD
    c.rect(bx0 - 8, by0 - 8, bx1 + 8, by1 + 8, art.WOOD)
    c.rect(bx0, by0, bx1, by1, (44, 56, 50))
    lettered(c, bx0 + 22, by0 + 12, "Cafe Ostrelle", 1.0, INK)
    c.rect(bx0 + 20, by0 + 38, bx1 - 20, by0 + 40, (200, 200, 190, 160))
    # The counter with its cake under a bell, and the coffee machine.
    cx0, cy0, cx1, cy1 = COUNTER
    c.rect(cx0 - 10, cy0 - 16, cx1, cy0, art.shade(art.WOOD, 1.2))
    c.vgradient(cx0, cy0, cx1, cy1, art.WOOD, art.DARK_WOOD)
    for x in range(cx0 + 20, cx1, 90):
        c.rect(x, cy0 + 20, x + 70, cy1 - 20, art.shade(art.WOOD, 0.85))
    kx, ky = CAKE
    c.ellipse(kx, ky + 28, 70, 10, (230, 230, 236))
    c.rect(kx - 50, ky - 4, kx + 50, ky + 26, (236, 180, 190))
    c.ellipse(kx, ky - 4, 50, 10, (250, 226, 230))
    c.rect(kx - 50, ky + 8, kx + 50, ky + 12, (120, 60, 50))
    for i in range(5):
        c.ellipse(kx - 40 + 20 * i, ky - 8, 5, 5, (200, 30, 50))
    c.rect(cx0 + 20, cy0 - 120, cx0 + 110, cy0 - 16, (150, 154, 160))
    c.rect(cx0 + 30, cy0 - 110, cx0 + 100, cy0 - 70, (80, 84, 90))
    c.rect(cx0 + 58, cy0 - 70, cx0 + 70, cy0 - 40, (60, 60, 64))
    # The table, its chairs and the cup.
    tx, ty, half = TABLE
    c.ellipse(tx, ty, half, 18, art.shade(art.WOOD, 1.25))
    c.rect(tx - 8, ty + 10, tx + 8, ty + 170, art.DARK_WOOD)
    c.ellipse(tx, ty + 174, 50, 10, art.DARK_WOOD)
    for side in (-1, 1):
        sx = tx + side * (half + 40)
        c.rect(sx - 30, ty - 60, sx + 30, ty - 50, art.DARK_WOOD)
        c.rect(sx - 26, ty - 50, sx - 20, ty + 120, art.DARK_WOOD)
        c.rect(sx + 20, ty - 50, sx + 26, ty + 120, art.DARK_WOOD)
        c.rect(sx - 34, ty + 40, sx + 34, ty + 50, art.WOOD)
    ux, uy = CUP
    c.ellipse(ux, uy + 20, 24, 5, (236, 236, 240))
    c.rect(ux - 14, uy, ux + 14, uy + 18, (246, 246, 250))
    c.ring(ux + 18, uy + 8, 5, 3, (246, 246, 250))
    c.ellipse(ux, uy, 14, 4, (110, 70, 40))
    return c


def draw_sign():
    x, y, w, h = SIGN
    c = art.Canvas(w, h)
    lettered(c, 14, 10, "No flies!", 1.6, (250, 246, 200, 255))
    c.line(10, h - 8, w - 10, h - 10, 2, (250, 246, 200, 200))
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) on the screen or None for a picture no object shows)."""
    return {
        "background": (draw_background(), "0565", (0, 0)),
        "sign": (draw_sign(), "4444", SIGN[:2]),
        "fly_strip": (draw_fly_strip(), "4444", None),
    }


def room_ini(comment, name):
    """room.ini of a fly room as large as the background (845x768), after its comment line."""
    return comment + """
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=name, w=W, h=H)


def items_head(place, win_shows, win):
    """The start of a fly room's items.ini: the background, then the win item "sign", hidden."""
    return """; Scene items of the {place}. The background takes clicks, so that a click beside a fly still
; reaches the room and catches it.
[BACKGROUND]
Object=background

; {shows}: the room's win item.
[{win}]
Object=sign
Visible=0
""".format(place=place, shows=win_shows, win=win)


def fly_items(flies):
    """The items.ini sections of the flies."""
    return "".join("\n; A fly (a compound animation).\n[%s]\nObject=%s\n" % (fly, fly.lower())
                   for fly in flies)


ROOM_INI = room_ini(
    "; The demo's cafe: a location of the fly-catching class, as large as its background (845x768).",
    NAME)

ITEMS_INI = (items_head("cafe", "What the chalkboard says once every fly is caught", WIN_ITEM)
             + fly_items(FLIES))

ROOM_EXT = """; The cafe's flies: three that never rest and one that waits on the cup between its turns.
; Their slow-down comes in three phases. Full speed for the first 25 s in the room, long enough
; for Veska's words on entering and the notepad's tip to be read and the flies to be watched; then
; they slow down, each frame taking a growing share off their speed, so that within a second or
; two (TimerSlow's 60 s is how long that share takes to grow whole, not how long the flies take)
; they come down to under a third of their speed; and there they stay. A click catches a fly when
; a 40 x 30 rectangle round the mouse touches it.
[FlyManager]
Animations = {flies}
GlobalAnimationSpeed = 1
CursorSize = 40 30
MinGlobalSpeed = 0.3
TimeForSlowDown = 25
TimerSlow = 60
""".format(flies=", ".join(FLIES)) + "".join(
    "\n; %s rests %s seconds between its turns.\n[%s]\nTimer = %s\n" % (fly, timer.replace(" ", " to "),
                                                                       fly, timer)
    for fly, (_place, _path, _fps, _endless, timer) in FLIES.items() if timer)

ITEMS_EXT = """; The cafe in the workshop case: only the flies are searched for.
[BACKGROUND]
IsISpyItem=0

[{win}]
IsISpyItem=0
""".format(win=WIN_ITEM)


def search_events(comment, name, win, searched, done, text_id):
    """_events.ini of a room whose search, once complete, says `text_id` and shows its win item."""
    return comment + """[SearchFinish]
EventName = {searched}
Location = {name}
WinItemsList = @Veska:{name}:ISPY
TextId = {text_id}

[EventForItem]
EventName = {done}
AfterEvents = {searched}
Location = {name}
ShowItem = {name}:{win}
""".format(name=name, win=win, searched=searched, done=done, text_id=text_id)


EVENTS = search_events(
    "; The cafe's story: every fly caught, the search is complete and the chalkboard says so (the\n"
    "; room's win item, which the workshop's end waits for).\n",
    NAME, WIN_ITEM, "FliesCaught", "CafeClean", "msg_flies_caught")


def objects_ini(flies):
    """objects.ini of a room whose objects are its flies."""
    out = ["; The flies play compound animations of AdvAnims/.\n"]
    for fly in flies:
        out.append("[%s]\nClass=adv_animation\n\n" % fly.lower())
    return "".join(out).rstrip("\n") + "\n"


def write_case_files(room, room_ext, items_ext, events):
    """The Workshop case's room_ext.ini, items_ext.ini and _events.ini for the room."""
    case = os.path.join(ROOT, "_Investigations", CASE, room)
    writer.write_text(os.path.join(case, "room_ext.ini"), room_ext)
    writer.write_text(os.path.join(case, "items_ext.ini"), items_ext)
    writer.write_text(os.path.join(case, "_events.ini"), events)


def write_fly_anims(room, flies):
    """The compound animations of a room's flies: (name, path, frames per second, endless)."""
    anims = os.path.join(ROOT, "_Locations", "Rooms", room, "AdvAnims")
    writer.write_text(os.path.join(anims, "_animations.list"),
                         "".join(fly.lower() + "\n" for fly, _path, _fps, _endless in flies))
    for fly, path, fps, endless in flies:
        writer.write_text(os.path.join(anims, fly.lower() + ".ini"),
                             anim_ini(fly, path, fps, endless))


def room_texts():
    lines = [
        ("title", "Cafe Ostrelle"),
        ("task_cafe", "Catch the flies before the guests come."),
        ("cafe_first", "Flies all over the cafe! Click where one buzzes to catch it."),
        ("Fly1", "Fly over the cake"),
        ("Fly2", "Fly at the window"),
        ("Fly3", "Fly over the floor"),
        ("Fly4", "Fly on the cup"),
        ("msg_flies_caught", "Every fly is caught: the cafe can open."),
    ]
    return "; Texts of the cafe, loaded under the room's group.\n" + writer.text_lines(lines)


def main():
    made = pictures()
    layout = "background {X=0, Y=0}\n" + "sign {X=%d, Y=%d}\n" % SIGN[:2] + "".join(
        "%s {X=%d, Y=%d}\n" % (fly.lower(), place[0], place[1])
        for fly, (place, _path, _fps, _endless, _timer) in FLIES.items())
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", NAME, room_ini=ROOM_INI, items=ITEMS_INI,
        pictures=writer.pictures_of(made),
        layout=layout, objects=objects_ini(FLIES), texts=room_texts(),
        item_texts="; The cafe's items show no texts of their own.\n")
    write_fly_anims(NAME, [(fly, path, fps, endless)
                           for fly, (_place, path, fps, endless, _timer) in FLIES.items()])
    write_case_files(NAME, ROOM_EXT, ITEMS_EXT, EVENTS)


if __name__ == "__main__":
    main()
