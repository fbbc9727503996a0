#!/usr/bin/env python3
"""Writes the basement maze "BasementMaze" (room class BasementMaze): the dark basement under the
workshop that Veska walks in her cone of light to the alarm, dodging rats, steam and the killer.
Its data under _Locations/Puzzles/BasementMaze/: room.ini, items.ini, the pictures (the basement
drawn from the walk grid, Veska's sixteen looks, the light and its region, the rat and its eyes,
two vents, the killer, the three notes, the end pictures), the sounds, the two steam particle
systems, the walk grid "PathMap/dormhallway.map" (written by pathmap.py) and the rats' twelve
trajectories "Curves/trajectory_<n>.data"; its layouts, objects and texts under
Language/English/_Locations/Puzzles/BasementMaze/; and the case's items_ext.ini for it under
_Investigations/Workshop/BasementMaze/ (the picked notes; no search items).

The player clicks where Veska should go (or holds the arrow keys); a click on the alarm while it
lies in her light raises it. The travel map's door comes from workshop.py. Run it again
after a change; the output is committed.

    python3 -m tools.demo.maze
"""
import math
import os
import struct

from . import pathmap
from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "BasementMaze"
W, H = 845, 768
CELL = pathmap.DORM_CELL
COLUMNS, ROWS = pathmap.DORM_SIZE
START = pathmap.DORM_START
ALARM_CELL = pathmap.DORM_ALARM

VESKA = (24, 32)
# The light is drawn at half size and shown at twice it. The darkness reaches farther from her than
# the room's diagonal (1142 pixels) whichever way she turns, so that no corner is ever left lit;
# the region is the lit part alone.
LIGHT_ZOOM = 2
LIGHT = (1160, 1160)
REGION = (272, 272)
LIGHT_RADIUS = 34  # the glow round her, at the light's own size
CONE_LENGTH = 120
CONE_HALF_ANGLE = math.radians(30)
RAT = (20, 12)
EYES = (10, 4)
VENT = (12, 28)
KILLER = (28, 44)
NOTE = (360, 120)
ARREST = (420, 240)
PLAQUE = (220, 60)
ALARM = (28, 28)

# Vents: (item, facing key, place). "R" blows from the right wall into the room on its left.
VENTS = [("V1", "R", (528, 200)), ("V2", "L", (564, 500))]
# Each rat's run in room pixels: straight legs along the corridors and through the rooms, none
# on the west and bottom corridors Veska takes to the alarm.
RAT_RUNS = [
    [(160, 64), (420, 64)],
    [(780, 88), (480, 88)],
    [(776, 120), (776, 300)],
    [(760, 310), (760, 110)],
    [(340, 160), (500, 280)],
    [(500, 150), (350, 290)],
    [(300, 376), (620, 376)],
    [(630, 392), (320, 392)],
    [(248, 420), (248, 640)],
    [(600, 470), (700, 600)],
    [(700, 460), (600, 610)],
    [(632, 380), (632, 440)],
]
WALK_LOOKS = ["up", "right", "down", "left"]
DIAGONAL_LOOKS = ["upright", "downright", "downleft", "upleft"]
# Headings of the sixteen animation indices, in screen degrees (0 up, clockwise).
LOOK_ANGLES = [0, 90, 180, 270, 0, 90, 180, 270, 45, 135, 225, 315, 45, 135, 225, 315]

INK = (250, 236, 200, 255)
DARK_INK = (60, 36, 20, 255)


def veska_names():
    names = ["Veska_walk_" + look for look in WALK_LOOKS]
    names += ["Veska_stand_" + look for look in WALK_LOOKS]
    names += ["Veska_walk_" + look for look in DIAGONAL_LOOKS]
    names += ["Veska_stand_" + look for look in DIAGONAL_LOOKS]
    return names


# ---- Pictures ------------------------------------------------------------------------------------

def draw_background(rows):
    c = art.Canvas(W, H, (24, 20, 18, 255))
    for y, row in enumerate(rows):
        for x, value in enumerate(row):
            x0, y0 = x * CELL, y * CELL
            if value == pathmap.DORM_WALL:
                tone = 58 + ((x * 7 + y * 13) % 5) * 4
                c.rect(x0, y0, x0 + CELL, y0 + CELL, (tone, tone - 8, tone - 14, 255))
                c.rect(x0, y0 + CELL - 2, x0 + CELL, y0 + CELL, (40, 32, 28, 255))
                c.rect(x0 + (0 if y % 2 else CELL // 2), y0, x0 + (1 if y % 2 else CELL // 2 + 1),
                       y0 + CELL, (40, 32, 28, 255))
            else:
                tone = 120 + ((x * 5 + y * 3) % 4) * 5
                c.rect(x0, y0, x0 + CELL, y0 + CELL, (tone, tone - 4, tone - 10, 255))
                if value != 0:
                    for k in range(3):
                        c.ellipse(x0 + 4 + k * 4, y0 + 5 + (k % 2) * 6, 3, 2, (92, 74, 58, 255))
    # Pipes along the top wall, for the look of a boiler basement.
    c.rect(0, 20, W, 26, (96, 90, 84, 255))
    c.rect(0, 30, W, 34, (110, 70, 50, 255))
    return c


def draw_veska(angle, walking):
    w, h = VESKA
    c = art.Canvas(w, h)
    cx, cy = w / 2, h / 2 + 2
    if walking:
        c.ellipse(cx - 5, cy + 11, 3, 4, (40, 40, 60, 255))
        c.ellipse(cx + 5, cy + 9, 3, 4, (40, 40, 60, 255))
    else:
        c.ellipse(cx - 3, cy + 11, 3, 4, (40, 40, 60, 255))
        c.ellipse(cx + 3, cy + 11, 3, 4, (40, 40, 60, 255))
    c.ellipse(cx, cy + 1, 9, 10, (150, 60, 70, 255))  # her coat
    c.ellipse(cx, cy - 8, 6, 6, (236, 200, 170, 255))  # her head
    c.ellipse(cx, cy - 10, 6, 4, (110, 60, 30, 255))  # her hair
    # Where she looks: a bright marker on the side she faces.
    rad = math.radians(angle)
    mx, my = cx + 9 * math.sin(rad), cy - 9 * math.cos(rad)
    c.ellipse(mx, my, 3, 3, (255, 230, 120, 255))
    return c


def draw_light(region):
    """The darkness with a hole (region False) or the lit hole alone (region True): a glow round
    her and a cone ahead of her, up at angle 0."""
    w, h = REGION if region else LIGHT
    cx, cy = w / 2, h / 2
    c = art.Canvas(w, h)
    for y in range(h):
        row = c.rows[y]
        dy = y - cy
        for x in range(w):
            dx = x - cx
            d = math.hypot(dx, dy)
            lit = max(0.0, min(1.0, (LIGHT_RADIUS - d) / 10 + 1)) if d < LIGHT_RADIUS + 10 else 0.0
            if d < CONE_LENGTH + 12 and dy < 0:
                off = abs(math.atan2(dx, -dy))
                edge = max(0.0, min(1.0, (CONE_HALF_ANGLE - off) / 0.12))
                reach = max(0.0, min(1.0, (CONE_LENGTH - d) / 12 + 1))
                lit = max(lit, edge * reach)
            i = 4 * x
            if region:
                if lit > 0:
                    row[i:i + 4] = bytes((255, 226, 150, int(70 * lit)))
            else:
                row[i:i + 4] = bytes((4, 4, 8, int(255 * (1 - lit))))
    return c


def draw_rat():
    w, h = RAT
    c = art.Canvas(w, h)
    c.line(1, h / 2, 6, h / 2, 1.2, (170, 120, 120, 255))  # the tail
    c.ellipse(11, h / 2, 6, 4.5, (96, 88, 84, 255))
    c.ellipse(17, h / 2, 3, 2.5, (110, 100, 96, 255))
    return c


def draw_eyes():
    w, h = EYES
    c = art.Canvas(w, h)
    c.ellipse(2, 2, 1.8, 1.8, (255, 40, 30, 255))
    c.ellipse(8, 2, 1.8, 1.8, (255, 40, 30, 255))
    return c


def draw_vent():
    w, h = VENT
    c = art.Canvas(w, h, (50, 50, 56, 255))
    for y in range(3, h - 2, 5):
        c.rect(2, y, w - 2, y + 2, (20, 20, 24, 255))
    return c


def draw_killer(at=(0, 0), size=KILLER):
    """The killer, a tall figure in a black coat and hat, his pale face and the rim of his coat
    caught by her torch, standing at `at` in a picture of `size`. The room places his picture at
    her own corner (shifted left when she faces right, up when she faces down) and draws her over
    him: each of the four pictures stands him where he shows, behind her."""
    w, h = KILLER
    c = art.Canvas(*size)
    x, y = at
    cx = x + w // 2
    rim = (150, 150, 166, 255)
    coat = (22, 22, 28, 255)
    c.ellipse(cx, y + h - 3, 13, 3, (0, 0, 0, 140))  # his shadow
    c.polygon([(cx - 13, y + h - 3), (cx - 9, y + 17), (cx + 9, y + 17), (cx + 13, y + h - 3)], rim)
    c.polygon([(cx - 11, y + h - 5), (cx - 7, y + 19), (cx + 7, y + 19), (cx + 11, y + h - 5)],
              coat)
    c.ellipse(cx, y + 13, 7, 8, rim)
    c.ellipse(cx, y + 13, 6, 7, (214, 200, 186, 255))  # his face
    c.rect(cx - 4, y + 12, cx - 1, y + 14, (150, 20, 20, 255))
    c.rect(cx + 1, y + 12, cx + 4, y + 14, (150, 20, 20, 255))
    c.rect(cx - 6, y, cx + 6, y + 6, coat)  # his hat
    c.rect(cx - 11, y + 5, cx + 11, y + 8, coat)
    return c


# Where each killer picture stands him, behind her (index 10 she faces up, 11 right, 12 down, 13
# left), with the picture's size: below her, below on her left, above her, on her right.
KILLER_PLACES = {
    10: ((0, 30), (KILLER[0], KILLER[1] + 30)),
    11: ((0, 24), (KILLER[0], KILLER[1] + 24)),
    12: ((0, 0), KILLER),
    13: ((22, 0), (KILLER[0] + 22, KILLER[1])),
}


def draw_paper(size, lines, scale=1.0):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (236, 226, 200, 255))
    c.rect(0, 0, w, 4, (170, 40, 40, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    y = 18
    for line in lines:
        font.draw(c, (w - font.text_width(line, scale)) / 2, y, line, DARK_INK, scale)
        y += 32 * scale
    return c


def draw_alarm():
    w, h = ALARM
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (150, 20, 20, 255))
    c.ellipse(w / 2, h / 2, 9, 9, (230, 60, 50, 255))
    c.ellipse(w / 2 - 3, h / 2 - 3, 3, 3, (255, 200, 190, 255))
    return c


def alarm_place():
    x, y = ALARM_CELL
    return (x * CELL + 18, y * CELL - 6)


def pictures(rows):
    """file -> (canvas, 16-bit format, (x, y) on the screen, extra layout keys)."""
    made = {"background": (draw_background(rows), "0565", (0, 0), ", AlphaClick=255")}
    for index, name in enumerate(veska_names()):
        walking = index in (0, 1, 2, 3, 8, 9, 10, 11)
        made[name.lower()] = (draw_veska(LOOK_ANGLES[index], walking), "4444", (0, 0), "")
    made["light"] = (draw_light(False), "4444", (0, 0), ", AlphaClick=255")
    made["region"] = (draw_light(True), "4444", (0, 0), ", AlphaClick=8")
    made["rat"] = (draw_rat(), "4444", (0, 0), "")
    made["eyes"] = (draw_eyes(), "4444", (0, 0), "")
    for name, _facing, place in VENTS:
        made[name.lower()] = (draw_vent(), "4444", place, "")
    for n in range(10, 14):
        made["killer%d" % n] = (draw_killer(*KILLER_PLACES[n]), "4444", (0, 0), "")
    made["killer_stop"] = (draw_killer(*KILLER_PLACES[10]), "4444", (0, 0), "")
    made["veska_stop"] = (draw_veska(180, False), "4444", (0, 0), "")
    note_place = ((W - NOTE[0]) // 2, (H - NOTE[1]) // 2)
    made["note_rats"] = (draw_paper(NOTE, ["The rats got you!", "Click to try again."]), "4444",
                         note_place, "")
    made["note_steam"] = (draw_paper(NOTE, ["The steam burnt you!", "Click to try again."]),
                          "4444", note_place, "")
    made["note_killer"] = (draw_paper(NOTE, ["The killer caught you!", "Click to try again."]),
                           "4444", note_place, "")
    made["arrest"] = (draw_paper(ARREST, ["The alarm rang.", "The police took", "the killer away.",
                                          "Click to go on."]),
                      "4444", ((W - ARREST[0]) // 2, (H - ARREST[1]) // 2), "")
    made["complete"] = (draw_paper(PLAQUE, ["Escaped!"]), "4444", ((W - PLAQUE[0]) // 2, 20), "")
    made["alarm"] = (draw_alarm(), "4444", alarm_place(), "")
    return made


# ---- Files ---------------------------------------------------------------------------------------

def trajectory(points):
    """A trajectory file of straight legs through the points."""
    header = struct.pack("<III", 2, 8, 16 * len(points))
    settings = struct.pack("<iI", 2, 0)
    body = b"".join(struct.pack("<ffiB3x", float(x), float(y), 0, 0) for x, y in points)
    return header + settings + body


def steam_system(leftwards):
    spread = "2.85 3.45" if leftwards else "-0.3 0.3"
    return ("max_particles 60\nfps 30\nemitter_type 0\nemitter_life 1.6\nemitter_size -2 2\n"
            "emit_per_sec 40\nblend_mode 0\nspread %s\nparticle_life 0.8 1.3\n"
            "velocity 50 80\ngravity -10 -4\nwind -4 4\nsize 0.6 1.8 0.3\n"
            "color A0F0F0F8 00E8E8F0 0.1 0.2\ntexture spark\n" % spread)


ROOM_INI = """; The basement maze: a dark basement walked on a grid of {cell}-pixel cells ({columns} x {rows}
; over the 845x768 room), from the top-left corner down to the alarm at the bottom right.
[Room]
Class={name}
RoomSize={w} {h}

[Path]
MapSize = {columns} {rows}
CellSize = {cell}
MapEditorRect = 0 0 {w} {h}

[Units]
PersStartPos = {sx} {sy}
PersRenderDelta = 0 0
PersZoom = 1
lightR = {light_zoom}
PersSpeed = 110
PersVeskaAni = {veska}
EnableMouseClickMove = 1
PersSound = steps
MouseAni = Rat
MouseSpeed = 60
MouseRenderDelta = -10 -6
MouseZoom = 1
MousedSound = rats

; The darkness lets the walls show faintly; the region's glow is drawn as painted.
[Alpha]
dark = 0.94
light = 1

[VentInfo]
1 = R
2 = L
minTimeBetween = 10
maxTimeBetween = 15
""".format(name=NAME, w=W, h=H, cell=CELL, columns=COLUMNS, rows=ROWS, sx=START[0], sy=START[1],
           light_zoom=LIGHT_ZOOM, veska=", ".join(veska_names()))


def items_ini():
    out = ["""; Scene items of the basement maze. The room's code places and shows all but the background,
; the vents and the alarm.
[Background]
Object=background

[ALARM]
Object=alarm

[LIGHT]
Object=light

[REGION]
Object=region

[Rat]
Object=rat
Visible=0

[#H_EYES]
Object=eyes
Visible=0
"""]
    for name, _facing, _place in VENTS:
        out.append("\n[%s]\nObject=%s\n" % (name, name.lower()))
    for name in veska_names():
        out.append("\n[%s]\nObject=%s\nVisible=0\n" % (name, name.lower()))
    for n in range(10, 14):
        out.append("\n[#H_ANI%dI]\nObject=killer%d\nVisible=0\n" % (n, n))
    out.append("""
[#H_VESKA_STOP]
Object=veska_stop
Visible=0

[#H_KILLER_STOP]
Object=killer_stop
Visible=0

; The notes of a capture and the arrest: picked by a click.
[#N_RATS]
Object=note_rats
Visible=0

[#N_STEAM]
Object=note_steam
Visible=0

[#N_KILLER]
Object=note_killer
Visible=0

[#H_AREST]
Object=arrest
Visible=0

[PUZZLE_COMPLITE]
Object=complete
Visible=0
""")
    return "".join(out)


PICKED = ["#N_RATS", "#N_STEAM", "#N_KILLER", "#H_AREST"]


def items_ext(items):
    """The case's items_ext.ini for the room: the notes and the arrest are picked (quest items),
    and nothing of the basement is a search item."""
    names = [line[1:-1] for line in items.splitlines() if line.startswith("[")]
    out = ["; The basement in the workshop: no search items; the notes and the arrest are picked."]
    for name in names:
        out.append("[%s]\n%s" % (name, "IsQuestItem=Inventory" if name in PICKED
                                  else "IsISpyItem=0"))
    return "\n\n".join(out) + "\n"


VESKA_AI = """; Veska in the basement: to the alarm. The notes of a capture and the arrest are picked.
[ROOM]
RoomTask = task_maze

[#N_RATS]
UseTo = NONE

[#N_STEAM]
UseTo = NONE

[#N_KILLER]
UseTo = NONE

[#H_AREST]
UseTo = NONE
"""

TEXTS = [
    ("title", "The basement"),
    ("task_maze", "Find the alarm in the dark basement."),
    ("FIRST_ENTRY", "The door slams shut behind Veska. Somewhere down here is the alarm."),
    ("TURN_LIGHT", "She switches on her torch. Click where she should go, or use the arrow "
                   "keys; do not stand still for long."),
    ("WIN_MSG", "The alarm rings through the house!"),
    ("WIN_MSG2", "Footsteps on the stairs: help is coming."),
    ("HINT0", "The alarm is at the bottom right of the basement."),
    ("HINT1", "Keep away from the rats and from the hissing vents."),
    ("HINT2", "Keep moving: someone comes for those who stand still."),
]


def sounds():
    noise = snd.Noise(5)

    def hiss(seconds, rising):
        out = []
        for i in snd.samples(seconds):
            t = i / snd.RATE
            level = t / seconds if rising else max(0.0, 1 - t / seconds)
            out.append(0.6 * noise() * level)
        return snd.lowpass(out, 3000)

    def beeps(freq, count, gap):
        out = []
        for i in snd.samples(count * gap):
            t = i / snd.RATE
            out.append(snd.ping(t % gap, freq, 0.05))
        return out

    def siren():
        out = []
        phase = 0.0
        for i in snd.samples(1.2):
            t = i / snd.RATE
            freq = 700 + 300 * math.sin(2 * math.pi * t / 1.2)
            phase += freq / snd.RATE
            out.append(0.5 * math.sin(2 * math.pi * phase))
        return out

    def steps():
        return [snd.ping((i / snd.RATE) % 0.25, 180, 0.02) for i in snd.samples(0.5)]

    def squeaks():
        out = []
        for i in snd.samples(1.0):
            t = i / snd.RATE
            u = t % 0.45
            out.append(0.4 * math.sin(2 * math.pi * (3000 + 4000 * u) * u) * math.exp(-u / 0.05))
        return out

    def caught():
        return [snd.ping(i / snd.RATE, 110, 0.4) + 0.6 * snd.ping(i / snd.RATE, 117, 0.4)
                for i in snd.samples(0.8)]

    return {
        "basement_warning": beeps(1400, 3, 0.18),
        "basement_steam": hiss(1.4, False),
        "basement_pers_caught": caught(),
        "basement_door_close": snd.door(),
        "basement_alarm": siren(),
        "steps": steps(),
        "rats": squeaks(),
    }


def main():
    rows = pathmap.dormhallway_rows()
    made = pictures(rows)
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, extra)
                     for file, (_canvas, _format16, (x, y), extra) in made.items())
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place, _extra)
                  in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds().items()},
        objects="; The maze has no text objects.\n",
        texts=("; Texts of the basement maze, loaded under the room's group.\n"
               + writer.text_lines(TEXTS)),
        item_texts="; Texts of the basement maze's items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", "Workshop", NAME, "items_ext.ini"),
                         items_ext(items_ini()))
    data = os.path.join(ROOT, "_Locations", "Puzzles", NAME)
    pathmap.write_dormhallway(os.path.join(data, "PathMap", "dormhallway.map"))
    for n, points in enumerate(RAT_RUNS):
        path = os.path.join(data, "Curves", "trajectory_%u.data" % n)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(trajectory(points))
    particles = os.path.join(data, "Particles")
    for name, leftwards in (("#h_par_right", True), ("#h_par_left", False)):
        writer.write_text(os.path.join(particles, name + ".psys"), steam_system(leftwards))
    writer.write_text(os.path.join(particles, "_particles.list"),
                         "#h_par_right\n#h_par_left\n")


if __name__ == "__main__":
    main()
