#!/usr/bin/env python3
"""Writes the demo's library archives maze twice (room class LibraryArchivesMaze): the room
"LibraryArchivesMaze", where Veska follows her companion Orrin through the archive rooms, and
"LibraryArchivesMazeAlone", where she finds the way by herself. Five archive rooms are shown one at
a time on one screen: a gallery (the top walk line) over a floor (the bottom walk line), joined by
stairs at the left and the right, with up to four doors. The player clicks a point of either line
to walk there, or a door to go through it. Each room's correct door leads on to the next room
(a sign marks it); the others lead astray. Leaving room 5 through its correct door ends the maze
and shows the plate "Out of the archives".

With Orrin he walks ahead through the correct doors and waits unseen by the next one; after two
wrong rooms in a row he comes to fetch her. Alone a tick shows for every room passed, rooms 2, 4
and 5 have their sounds and rooms 4 and 5 their messages; after two wrong rooms she is lost, and
the plate "Lost" starts the maze again from room 1.

Each folder: room.ini (walk-line settings and the walkers' anchor points), items.ini, the pictures
(the hall, the doors and their dark openings, the stairs, the two walk-line pictures whose alpha
tells the door points and stair ends, the signs, the ticks, the plates, and a strip of looks for
each walker), the walkers' clips as compound animations (AdvAnims/), the sounds; its layouts,
objects and texts under Language/English/_Locations/Puzzles/<room>/; and the case's room_ext.ini
(rooms, doors, route, speeds, room sounds) and items_ext.ini under _Investigations/Workshop/<room>/.
The travel map's doors and Veska's script (VESKA_AI) come from workshop.py. Run it again
after a change; the output is committed.

    python3 -m tools.demo.archivemaze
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
WITH_ORRIN = "LibraryArchivesMaze"
ALONE = "LibraryArchivesMazeAlone"
W, H = 845, 768

INK = (255, 232, 170, 255)
DARK_INK = (50, 34, 22, 255)

# The two walk lines: where the walkers' feet stand, and the lines' extent.
TOP_Y = 360
BOTTOM_Y = 660  # above the message and the panel's buttons, which lie over the bottom edge
LINE_X = 60
LINE_W = 725
# The stair ends on both lines, and the stairs' pictures between them.
STAIR_LEFT_X = 90
STAIR_RIGHT_X = 755
STAIRS = {"left": (STAIR_LEFT_X - 50, TOP_Y, 100, BOTTOM_Y - TOP_Y),
          "right": (STAIR_RIGHT_X - 50, TOP_Y, 100, BOTTOM_Y - TOP_Y)}
# The doors by number: the middle of the sill and the line it stands on.
DOOR = (96, 176)
DOORS = {1: (230, TOP_Y), 2: (600, TOP_Y), 3: (310, BOTTOM_Y), 4: (560, BOTTOM_Y)}
# The maze rooms: the doors each shows, its stairs, and its correct way on (a door number).
ROOMS = [
    ("134", True, True, 4),
    ("1234", False, True, 2),
    ("1234", True, False, 3),
    ("124", True, True, 1),
    ("234", False, True, 4),
]
SPEED = 240  # pixels a second, both walkers

# The walkers: a strip of looks (left, left step, right, right step, front, back) of one size,
# pinned at the middle of the feet.
FIGURE = (44, 100)
LOOKS = ["left", "left_step", "right", "right_step", "front", "back"]
# Clip base -> (looks in order, frames a second, endless).
CLIPS = {
    "STAY_LEFT_ANIM": (["left"], 4, True),
    "STAY_RIGHT_ANIM": (["right"], 4, True),
    "MAN_MOVE_LEFT_ANIM": (["left_step", "left"], 6, True),
    "MAN_MOVE_RIGHT_ANIM": (["right_step", "right"], 6, True),
    "ROTATE_LEFT_TO_RIGHT_ANIM": (["left", "front", "right"], 9, False),
    "ROTATE_RIGHT_TO_LEFT_ANIM": (["right", "front", "left"], 9, False),
    "LEFT_TO_FACE_ANIM": (["left", "front"], 6, False),
    "RIGHT_TO_FACE_ANIM": (["right", "front"], 6, False),
    "BACK_TO_LEFT_ANIM": (["back", "left"], 6, False),
    "BACK_TO_RIGHT_ANIM": (["back", "right"], 6, False),
    "LEFT_TO_BACK_ANIM": (["left", "back"], 6, False),
    "RIGHT_TO_BACK_ANIM": (["right", "back"], 6, False),
    "OUT_TO_DOOR_ANIM": (["back", "back", "back", "back"], 4, False),
    "COME_FROM_DOOR_ANIM": (["front", "front", "front", "front"], 4, False),
    "FACE_TO_LEFT_ANIM": (["front", "left"], 6, False),
    "FACE_TO_RIGHT_ANIM": (["front", "right"], 6, False),
}
# Who walks, with the colours of coat, hair (or hat) and skin.
WALKERS = {
    "VESKA": ((150, 52, 64), (110, 60, 30), (236, 200, 170)),
    "ORRIN": ((70, 84, 110), (40, 36, 34), (220, 186, 156)),
}

SIGN = (110, 34)
NAME_PLATE = (260, 40)
TICK = (64, 30)
PLATE = (360, 150)

# room_ext.ini [RoomSounds] alone: room -> its sounds.
ROOM_SOUNDS = {2: ["pages_turning"], 4: ["clock_ticks"], 5: ["far_whisper"]}


# ---- Pictures -------------------------------------------------------------------------------------

def draw_hall():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    wall = (112, 92, 74)
    c.vgradient(0, 0, W, TOP_Y, art.shade(wall, 0.7), wall)
    # Bookcases along the upper wall, between the door places.
    for x0 in range(20, W - 20, 70):
        c.rect(x0, 60, x0 + 60, TOP_Y - 12, art.DARK_WOOD)
        for shelf in range(5):
            y = 72 + shelf * 56
            for k in range(7):
                tone = ((x0 // 70 + shelf * 3 + k) % 5)
                book = [(130, 40, 40), (40, 80, 120), (60, 100, 50), (150, 120, 60),
                        (90, 60, 110)][tone]
                c.rect(x0 + 4 + k * 8, y + 6 + (k % 3) * 3, x0 + 10 + k * 8, y + 46, book)
            c.rect(x0, y + 46, x0 + 60, y + 50, art.WOOD)
    # The gallery: its floor and railing, then the lower hall under it.
    c.rect(0, TOP_Y, W, TOP_Y + 14, art.WOOD)
    c.rect(0, TOP_Y + 14, W, TOP_Y + 20, art.DARK_WOOD)
    low = (88, 74, 62)
    c.vgradient(0, TOP_Y + 20, W, BOTTOM_Y, art.shade(low, 0.6), low)
    for x0 in range(170, W - 170, 90):
        c.rect(x0, TOP_Y + 20, x0 + 14, BOTTOM_Y, art.shade(art.WOOD, 0.8))
    c.rect(0, BOTTOM_Y, W, H, (70, 52, 40))
    for x0 in range(0, W, 48):
        c.rect(x0, BOTTOM_Y, x0 + 2, H, (56, 40, 30))
    return c


def draw_door():
    w, h = DOOR
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.WOOD, 1.1))
    for y0 in (12, h // 2 + 6):
        c.rect(12, y0, w - 12, y0 + h // 2 - 24, art.shade(art.WOOD, 0.85))
    c.ellipse(w - 16, h / 2 + 6, 5, 5, art.BRASS)
    return c


def draw_doorway():
    w, h = DOOR
    c = art.Canvas(w + 12, h + 8)
    c.rect(0, 0, w + 12, h + 8, art.DARK_WOOD)
    c.rect(6, 6, w + 6, h + 8, (16, 12, 10, 255))
    return c


def draw_stairs(side):
    """A steep flight from the floor up to the gallery's end, rails at its sides."""
    _x, _y, w, h = STAIRS[side]
    c = art.Canvas(w, h)
    steps = 14
    for k in range(steps):
        sy = int(h - (k + 1) * h / steps)
        c.rect(10, sy, w - 10, sy + 9, art.shade(art.WOOD, 0.9 + 0.025 * k))
        c.rect(10, sy + 9, w - 10, sy + 11, art.DARK_WOOD)
    c.rect(2, 0, 10, h, art.DARK_WOOD)
    c.rect(w - 10, 0, w - 2, h, art.DARK_WOOD)
    return c


def draw_line(y, doors):
    """A walk line's picture, three rows: the door points (row 0), the line (row 1) and the two
    stair ends (row 2), told by their alpha."""
    c = art.Canvas(LINE_W, 3)
    for x in range(LINE_W):
        c.rows[1][x * 4:x * 4 + 4] = bytes((60, 40, 28, 255))
    for number, (dx, dy) in doors.items():
        if dy == y:
            column = dx - LINE_X
            c.rows[0][column * 4:column * 4 + 4] = bytes((60, 40, 28, 255))
    for end in (STAIR_LEFT_X, STAIR_RIGHT_X):
        column = end - LINE_X
        c.rows[2][column * 4:column * 4 + 4] = bytes((60, 40, 28, 255))
    return c


def draw_label(size, text, scale, fill=(40, 28, 20, 230), ink=INK):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, fill)
    c.rect(0, 0, w, 2, art.BRASS)
    c.rect(0, h - 2, w, h, art.BRASS)
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, (w - font.text_width(text, scale)) / 2, (h - 26 * scale) / 2, text, ink, scale)
    return c


def draw_sign():
    """"This way", with an arrow down to the door under it."""
    w, h = SIGN
    c = draw_label(SIGN, "This way", 0.8, (230, 210, 150, 240), DARK_INK)
    c.polygon([(w - 14, 8), (w - 4, 8), (w - 9, h - 6)], (170, 40, 30, 255))
    return c


def draw_tick(number):
    w, h = TICK
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (236, 226, 200, 230))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, 6, 2, str(number), DARK_INK, 0.9)
    c.line(30, 16, 38, 24, 3, (40, 130, 50, 255))
    c.line(38, 24, 56, 6, 3, (40, 130, 50, 255))
    return c


def draw_figure(look, coat, hair, skin):
    w, h = FIGURE
    c = art.Canvas(w, h)
    cx = w / 2
    facing = {"left": -1, "left_step": -1, "right": 1, "right_step": 1}.get(look, 0)
    stepping = look.endswith("_step")
    # Legs: apart when stepping.
    spread = 7 if stepping else 3
    c.rect(int(cx - spread - 4), 70, int(cx - spread + 2), h - 2, (40, 40, 54, 255))
    c.rect(int(cx + spread - 2), 70, int(cx + spread + 4), h - 2, (40, 40, 54, 255))
    c.rect(int(cx - spread - 6), h - 4, int(cx - spread + 3 + 3 * facing), h, (24, 20, 20, 255))
    c.rect(int(cx + spread - 3 + 3 * facing), h - 4, int(cx + spread + 6), h, (24, 20, 20, 255))
    # The coat, the head and where it looks.
    c.polygon([(cx - 12, 30), (cx + 12, 30), (cx + 16, 74), (cx - 16, 74)], coat + (255,))
    c.ellipse(cx, 18, 10, 11, skin + (255,))
    if look == "back":
        c.ellipse(cx, 17, 10.5, 11, hair + (255,))
    else:
        c.ellipse(cx, 11, 10.5, 6, hair + (255,))
        if facing:
            c.ellipse(cx + 5 * facing, 18, 2, 2, (30, 30, 40, 255))
        else:
            c.ellipse(cx - 4, 18, 1.8, 1.8, (30, 30, 40, 255))
            c.ellipse(cx + 4, 18, 1.8, 1.8, (30, 30, 40, 255))
    return c


def draw_strip(walker):
    coat, hair, skin = WALKERS[walker]
    w, h = FIGURE
    c = art.Canvas(w * len(LOOKS), h)
    for index, look in enumerate(LOOKS):
        c.paste(draw_figure(look, coat, hair, skin), index * w, 0)
    return c


def door_place(number):
    x, y = DOORS[number]
    return (x - DOOR[0] // 2, y - DOOR[1])


def pictures(alone):
    """file -> (canvas, 16-bit format, (x, y) in the room or None), in the order drawn."""
    made = {"background": (draw_hall(), "0565", (0, 0))}
    for number in DOORS:
        x, y = door_place(number)
        made["doorway%d" % number] = (draw_doorway(), "4444", (x - 6, y - 8))
    for number in DOORS:
        made["door%d" % number] = (draw_door(), "4444", door_place(number))
    for side in ("left", "right"):
        made["stairs_" + side] = (draw_stairs(side), "4444", STAIRS[side][:2])
    made["route_top"] = (draw_line(TOP_Y, DOORS), "8888", (LINE_X, TOP_Y - 1))
    made["route_bottom"] = (draw_line(BOTTOM_Y, DOORS), "8888", (LINE_X, BOTTOM_Y - 1))
    for number, (x, y) in DOORS.items():
        made["sign%d" % number] = (draw_sign(), "4444", (x - SIGN[0] // 2, y - DOOR[1] - 44))
    for number in range(1, len(ROOMS) + 1):
        made["name%d" % number] = (draw_label(NAME_PLATE, "Archive room %d" % number, 1.0),
                                   "4444", ((W - NAME_PLATE[0]) // 2, 8))
    if alone:
        for number in range(1, len(ROOMS) + 1):
            made["tick%d" % number] = (draw_tick(number), "4444",
                                       (W - (len(ROOMS) + 1 - number) * (TICK[0] + 6), 54))
        made["lost"] = (art.win_plate(PLATE, "Lost: start again", 1.0, 12, INK), "4444",
                        ((W - PLATE[0]) // 2, 180))
    made["win"] = (art.win_plate(PLATE, "Out of the archives", 1.0, 12, INK), "4444",
                   ((W - PLATE[0]) // 2, 180))
    # The walkers' looks: textures of their clips, no objects of their own.
    walkers = ["ORRIN", "VESKA"] if not alone else ["VESKA"]
    for walker in walkers:
        made[walker.lower() + "_strip"] = (draw_strip(walker), "4444", None)
    return made


# ---- Clips ----------------------------------------------------------------------------------------

def clip_names(walker):
    """(item name, object name) of every clip of the walker."""
    out = []
    for base in CLIPS:
        if walker == "ORRIN" and base.startswith("STAY_"):
            continue  # the companion stands in his walking clip
        out.append(("%s_%s" % (base, walker), ("%s_%s" % (walker, base)).lower()))
    return out


def clip_ini(walker, base):
    looks, fps, endless = CLIPS[base]
    w, h = FIGURE
    lines = ["; %s %s: %s." % (walker.capitalize(), base, ", ".join(looks)),
             "[_General_]", "Width=%d" % w, "Height=%d" % h, "NLoops=%d" % (0 if endless else 1),
             "ShowStoped=1", "", "[_Play_]", "run=(Fps=%d)" % fps, "", "[run]",
             "Texture=%s_strip" % walker.lower()]
    for look in looks:
        lines.append("Frame=(Rect=%d 0 %d %d)(Disp=0 0)" % (LOOKS.index(look) * w, w, h))
    return "\n".join(lines) + "\n"


def walkers_of(alone):
    return ["VESKA"] if alone else ["ORRIN", "VESKA"]


# ---- Files ----------------------------------------------------------------------------------------

def item(name, obj, *extra):
    return "[%s]\nObject=%s\n%s\n" % (name, obj, "".join(line + "\n" for line in extra))


def items_ini(alone):
    out = ["; Scene items of the archives maze, in the order they are drawn. The room shows the\n"
           "; items of the maze room on screen (names holding _RI_) and hides the others.\n"]
    out.append(item("BACKGROUND", "background"))
    for number in DOORS:
        out.append(item("#N_RI_DOOR%d_BKGND" % number, "doorway%d" % number, "Visible=0"))
    for number in DOORS:
        out.append(item("#N_RI_DOOR%d" % number, "door%d" % number, "Visible=0",
                        "HighlightOnMouseHover=1"))
    out.append(item("#N_RI_STEPS_LEFT", "stairs_left", "Visible=0"))
    out.append(item("#N_RI_STEPS_RIGHT", "stairs_right", "Visible=0"))
    out.append("; The walk lines: their pictures' alpha tells the door points and stair ends.\n")
    out.append(item("#N_ROUTE_TOP", "route_top"))
    out.append(item("#N_ROUTE_BOTTOM", "route_bottom"))
    out.append("; The walkers' clips: the room shows one of each walker at a time.\n")
    for walker in walkers_of(alone):
        for name, obj in clip_names(walker):
            out.append(item(name, obj, "Visible=0"))
    out.append("; In front of the walkers: each room's name and the sign over its way on.\n")
    for number in range(1, len(ROOMS) + 1):
        out.append(item("#N_RI_NAME%d" % number, "name%d" % number, "Visible=0"))
    for number in DOORS:
        out.append(item("#N_RI_SIGN%d" % number, "sign%d" % number, "Visible=0"))
    if alone:
        out.append("; A tick for every room passed; the way back to the start when lost.\n")
        for number in range(1, len(ROOMS) + 1):
            out.append(item("#N_CHECKED%d" % number, "tick%d" % number, "Visible=0"))
        out.append(item("#N_LOST", "lost", "Visible=0", "HighlightOnMouseHover=1"))
    out.append(item("WINPUZZLE", "win", "Visible=0"))
    return "".join(out)


def objects_ini(alone):
    out = ["; The walkers' clips play compound animations of AdvAnims/.\n"]
    for walker in walkers_of(alone):
        for _name, obj in clip_names(walker):
            out.append("[%s]\nClass=adv_animation\n\n" % obj)
    return "".join(out).rstrip("\n") + "\n"


def room_ini(name, alone):
    out = ["; The library archives maze%s: a puzzle screen as large as its hall (845x768).\n"
           % (" without the companion" if alone else ""),
           "[Room]\nClass=LibraryArchivesMaze\nRoomSize=%d %d\n\n" % (W, H),
           "; Walks longer than this fade out and in again.\n",
           "[Teleportation]\nmaxMoveWithoutTeleport = 250\nteleportDistance = 50\n"]
    for walker in walkers_of(alone):
        out.append("\n; Where %s's clips are pinned: the middle of the feet.\n[%sAnimationPoint]\n"
                   % (walker.capitalize(), walker.capitalize()))
        for index, (clip, _obj) in enumerate(clip_names(walker), 1):
            out.append("anim%d = %s %d %d\n" % (index, clip, FIGURE[0] // 2, FIGURE[1]))
    return "".join(out)


def room_ext(alone):
    out = ["; The archives maze in the workshop case: five rooms, the route through them.\n",
           "[PuzzleData]\ndisplayedRoomId = 1\nwithOrrin = %d\n" % (0 if alone else 1),
           "speedVeska = %d\nspeedOrrin = %d\n" % (SPEED, SPEED)]
    route = []
    for doors, _left, _right, way in ROOMS:
        route.append(str(doors.index(str(way)) + 1))
    out.append("correctRoute = %s\n" % " ".join(route))
    for number, (doors, left, right, way) in enumerate(ROOMS, 1):
        out.append("\n[Room%d]\ndoors = %s\nleftSteps = %d\nrightSteps = %d\n"
                   "foreGndItems = #N_RI_NAME%d #N_RI_SIGN%d\n"
                   % (number, doors, int(left), int(right), number, way))
    if alone:
        out.append("\n; Heard on arrival in a route room, after a pause of 1 or 2 seconds.\n"
                   "[RoomSounds]\nwaitBeforeFirstPlay = 3\nwaitDownRange = 1\nwaitUpRange = 3\n")
        for number, sounds in ROOM_SOUNDS.items():
            out.append("room%d = %s\n" % (number, ", ".join(sounds)))
    return "".join(out)


ITEMS_EXT = """; The archives maze in the workshop case: nothing to search for or carry.
"""

TEXTS_COMMON = [
    ("title", "Library archives"),
    ("lostWithOrrin", "This is not the way Orrin went. Go back through the door you came in."),
    ("Orrinhint", "This way! Follow me."),
    ("backToRightRoom", "Back on the right way."),
    ("lostWithoutOrrin", "You are lost in the archives! Close this tip, then click the plate to "
                         "start again."),
    ("Room4Msg", "Room 4: the oldest shelves. The way out is near."),
    ("Room5Msg", "Room 5: the last room. Its sign shows the way out."),
    ("Room6Msg1", "Room 6."),
    ("Room6Msg2", "Room 6, again."),
    ("Room10Msg", "Room 10."),
]

TASKS = {
    WITH_ORRIN: ("task_archive_maze", "Follow Orrin through the archive rooms 1 to 5 and out: "
                                      "click a door to go through it."),
    ALONE: ("task_maze_alone", "Find the way through the archive rooms 1 to 5 and out: the sign "
                               "over a door shows the way on."),
}

VESKA_AI = {
    WITH_ORRIN: """; Veska in the archives maze with Orrin: walk after him to the way out.
[ROOM]
RoomTask = task_archive_maze
""",
    ALONE: """; Veska alone in the archives maze: the signs show the way out.
[ROOM]
RoomTask = task_maze_alone
""",
}


# ---- Sounds ---------------------------------------------------------------------------------------

def footsteps(seed, pitch):
    """Two heel taps on a wooden floor."""
    noise = snd.Noise(seed)
    out = []
    for i in snd.samples(0.42):
        t = i / snd.RATE
        v = 0.0
        for start in (0.0, 0.21):
            u = t - start
            if u >= 0:
                v += 0.5 * snd.ping(u, pitch, 0.02) + 0.3 * noise() * math.exp(-u / 0.01)
        out.append(v)
    return out


def door_open():
    """A creak rising in pitch."""
    out = []
    for i in snd.samples(0.5):
        t = i / snd.RATE
        f = 300 + 500 * t
        out.append(0.3 * math.sin(2 * math.pi * f * t) * math.sin(math.pi * t / 0.5)
                   * (0.6 + 0.4 * math.sin(2 * math.pi * 31 * t)))
    return out


def door_close():
    noise = snd.Noise(19)
    return [0.7 * snd.ping(i / snd.RATE, 110, 0.06) + 0.3 * noise() * math.exp(-i / snd.RATE
                                                                                 / 0.02)
            for i in snd.samples(0.3)]


def wrong_way():
    """Two falling tones."""
    out = []
    for i in snd.samples(0.6):
        t = i / snd.RATE
        out.append(0.4 * snd.ping(t, 440, 0.12) + 0.4 * snd.ping(t - 0.25, 330, 0.15))
    return out


def pages():
    noise = snd.Noise(23)
    return snd.lowpass([0.5 * noise() * math.sin(math.pi * (i / snd.RATE) / 0.5) ** 2
                        for i in snd.samples(0.5)], 2500)


def ticks():
    return [sum(0.5 * snd.ping(i / snd.RATE - k * 0.25, 2000, 0.01) for k in range(3))
            for i in snd.samples(0.7)]


def whisper():
    noise = snd.Noise(29)
    return snd.lowpass([0.3 * noise() * math.sin(math.pi * (i / snd.RATE) / 0.8)
                        for i in snd.samples(0.8)], 1200)


def sounds(alone):
    made = {"maze_steps_veska": (footsteps(31, 700), 0.6),
            "maze_door_open": (door_open(), 0.7),
            "maze_door_close": (door_close(), 0.8),
            "maze_wrong_way": (wrong_way(), 0.7)}
    if alone:
        made.update({"pages_turning": (pages(), 0.8), "clock_ticks": (ticks(), 0.7),
                     "far_whisper": (whisper(), 0.9)})
    else:
        made["maze_steps_orrin"] = (footsteps(37, 520), 0.5)
    return made


# ---- Writing --------------------------------------------------------------------------------------

def write_room(name, alone):
    made = pictures(alone)
    layout = writer.layout_of(made)
    for walker in walkers_of(alone):
        for _item, obj in clip_names(walker):
            layout += "%s {X=0, Y=0}\n" % obj
    task = TASKS[name]
    writer.write_room(
        ROOT, LANGUAGE, KIND, name, room_ini=room_ini(name, alone), items=items_ini(alone),
        pictures=writer.pictures_of(made), layout=layout, sounds=sounds(alone),
        objects=objects_ini(alone),
        texts="; Texts of the archives maze, loaded under the room's group.\n"
        + writer.text_lines([task] + TEXTS_COMMON),
        item_texts="; The maze's items show no texts of their own.\n")
    anims = os.path.join(ROOT, "_Locations", KIND, name, "AdvAnims")
    listed = []
    for walker in walkers_of(alone):
        for base in CLIPS:
            if walker == "ORRIN" and base.startswith("STAY_"):
                continue
            obj = ("%s_%s" % (walker, base)).lower()
            writer.write_text(os.path.join(anims, obj + ".ini"), clip_ini(walker, base))
            listed.append(obj)
    writer.write_text(os.path.join(anims, "_animations.list"),
                         "".join(obj + "\n" for obj in listed))
    case = os.path.join(ROOT, "_Investigations", CASE, name)
    writer.write_text(os.path.join(case, "room_ext.ini"), room_ext(alone))
    writer.write_text(os.path.join(case, "items_ext.ini"), ITEMS_EXT)


def main():
    write_room(WITH_ORRIN, False)
    write_room(ALONE, True)


if __name__ == "__main__":
    main()
