#!/usr/bin/env python3
"""Writes the demo's pipe-flow puzzle "PipeFlow" (room class PipeFlow): water runs from the inlet
tank at the top left through a network of three sections to the outlet tank at the bottom right.
Two valves steer it: the upper one, on the pipe down from the inlet, is the start valve (shut at
first: the water waits above it); the lower one, at a junction, sends the water left into a dead
end or right towards the outlet, and starts turned the wrong way. The player turns the lower valve
to the right and opens the upper one; the water fills the outlet and the plate shows. Water sent
into the dead end fails the run ("DidntWork"): it runs again from the inlet, the start valve shut
again, the lower valve as the player left it. A valve the water has reached no longer turns; the
red button (yellow under the mouse) starts everything afresh.

Each section is three pictures the size of its rectangle: the water (#N_SLUSH<n>), the empty pipe
laid over it (#N_SLUSH_HIDER<n>, opaque exactly on the pipe's inside, which the room makes
transparent where the water flows) and the pipe walls (#N_WALLS<n>). Hiders and walls are 32-bit
at every colour depth: the room reads and writes their pixels.

Its room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/PipeFlow/, its layouts,
objects and texts under Language/English/_Locations/Puzzles/PipeFlow/. The travel map's door and
Veska's script for the room (VESKA_AI below: the valves and the reset button are clicked through
hers) come from workshop.py. Run it again after a change; the output is committed.

    python3 -m tools.demo.pipeflow
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
NAME = "PipeFlow"
W, H = 845, 768

# Steps of the flow a second, while playing and after Skip.
FLOW_SPEED = 600
FLOW_SPEED_SOLVING = 1500

# The inside of the pipes, (x0, y0, x1, y1) in room pixels, x1 and y1 excluded. The pipes are 24
# pixels wide inside, their walls WALL pixels thick.
WALL = 4
# The inlet lies below the corner where the rooms' text hints open, its label too.
INLET = (80, 210, 160, 270)
OUTLET = (570, 560, 690, 620)
PIPES = [
    INLET,
    (160, 228, 312, 252),   # from the inlet to the right
    (288, 228, 312, 504),   # down past the start valve to the junction
    (100, 480, 288, 504),   # the junction's left arm
    (100, 480, 124, 546),   # ... down into the dead end
    (312, 480, 632, 504),   # the junction's right arm
    (608, 480, 632, 560),   # ... down to the outlet
    OUTLET,
]
# The sections: their rectangles (x, y, width, height), which tile the network.
SECTIONS = [
    (60, 130, 380, 270),
    (60, 400, 725, 160),
    (440, 560, 345, 70),
]
START = (100, 230)    # in the inlet
END = (680, 612)      # the outlet's far bottom corner: the run is won once it is full
# The valves' sides (items N_LOCK<n>_<SIDE>) and pictures.
SIDES = {
    "N_LOCK1_UP": (288, 312, 24, 20),
    "N_LOCK2_LEFT": (264, 480, 24, 24),
    "N_LOCK2_RIGHT": (312, 480, 24, 24),
}
VALVE1 = (276, 300, 48, 48)
VALVE2 = (268, 460, 64, 64)
RESET = (745, 26, 76, 76)
PLATE = (420, 250, 345, 90)
FULL = (704, 572, 110, 36)

INK = (238, 232, 214, 255)
PIPE_INSIDE = (92, 98, 110, 255)
WATER = (46, 150, 222, 255)
IRON = (164, 170, 182, 255)


def inside(x, y):
    return any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in PIPES)


def section_picture(section, colour, grow=0):
    """The section's rectangle, painted `colour` on the pipes' inside (grown by `grow`)."""
    sx, sy, sw, sh = section
    c = art.Canvas(sw, sh)
    for x0, y0, x1, y1 in PIPES:
        c.rect(x0 - grow - sx, y0 - grow - sy, x1 + grow - sx, y1 + grow - sy, colour)
    return c


def draw_hider(section):
    return section_picture(section, PIPE_INSIDE)


def draw_slush(section):
    c = section_picture(section, WATER)
    # A lighter streak along the middle of each pipe.
    sx, sy, _sw, _sh = section
    for x0, y0, x1, y1 in PIPES[1:-1]:
        if x1 - x0 > y1 - y0:
            c.rect(x0 - sx, (y0 + y1) // 2 - 3 - sy, x1 - sx, (y0 + y1) // 2 + 1 - sy,
                   (120, 200, 246, 255))
        else:
            c.rect((x0 + x1) // 2 - 3 - sx, y0 - sy, (x0 + x1) // 2 + 1 - sx, y1 - sy,
                   (120, 200, 246, 255))
    return c


def draw_walls(section):
    c = section_picture(section, IRON, WALL)
    sx, sy, sw, sh = section
    for y in range(sh):
        row = c.rows[y]
        for x in range(sw):
            if inside(x + sx, y + sy):
                row[x * 4:x * 4 + 4] = b"\0\0\0\0"
    return c


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (72, 80, 88), (40, 44, 50))
    # Bricks of the wall.
    for row, y in enumerate(range(120, H, 40)):
        c.rect(0, y, W, y + 2, (52, 58, 64, 255))
        for x in range(-40 + (row % 2) * 40, W, 80):
            c.rect(x, y, x + 2, y + 40, (52, 58, 64, 255))
    c.rect(0, 0, W, 112, (30, 32, 38, 255))
    # High in the dark band: the hints' balloon opens below y 60.
    centred(c, "Lead the water to the outlet", 1.4, 14, INK)
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, INLET[0] - 4, INLET[1] - 32, "Inlet", INK, 1.0)
    font.draw(c, OUTLET[0] + 2, OUTLET[3] + 10, "Outlet", INK, 1.0)
    # The dead end's cap.
    c.rect(96, 546, 128, 556, art.shade(art.BRASS, 0.7))
    return c


def draw_valve(size, closed_sides, open_sides, shut):
    """A brass valve seen from the front: a wheel, a bar across each shut side and an arrow
    towards each open side (sides "up", "left", "right"). `shut` reddens the hub."""
    w, h = size
    c = art.Canvas(w, h)
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 2
    c.ellipse(cx, cy, r, r, art.shade(art.BRASS, 0.75))
    c.ellipse(cx, cy, r - 4, r - 4, art.BRASS)
    for side in closed_sides:
        # A bar across the pipe on that side.
        if side == "up":
            c.rect(int(cx - r + 6), int(cy - 5), int(cx + r - 6), int(cy + 5), (170, 40, 36, 255))
        else:
            x = cx + (r * 0.45 if side == "right" else -r * 0.45)
            c.rect(int(x - 4), int(cy - r + 8), int(x + 4), int(cy + r - 8), (170, 40, 36, 255))
    for side in open_sides:
        if side == "up":
            c.polygon([(cx, cy - r + 6), (cx - 9, cy - 4), (cx + 9, cy - 4)], (40, 130, 60, 255))
            c.rect(int(cx - 3), int(cy - 6), int(cx + 3), int(cy + r - 8), (40, 130, 60, 255))
        elif side == "left":
            c.polygon([(cx - r + 6, cy), (cx - 4, cy - 10), (cx - 4, cy + 10)], (40, 130, 60, 255))
        else:
            c.polygon([(cx + r - 6, cy), (cx + 4, cy - 10), (cx + 4, cy + 10)], (40, 130, 60, 255))
    c.ellipse(cx, cy, 6, 6, (170, 40, 36, 255) if shut else (40, 130, 60, 255))
    return c


def draw_reset(colour):
    w, h = RESET[2:]
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, art.shade(colour, 0.6))
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, colour)
    # A turning arrow.
    c.ring(w / 2, h / 2, 18, 5, INK)
    c.rect(int(w / 2 - 2), int(h / 2 - 26), int(w / 2 + 24), int(h / 2 + 2), colour)
    c.polygon([(w / 2 + 6, h / 2 - 26), (w / 2 + 6, h / 2 - 8), (w / 2 + 22, h / 2 - 17)], INK)
    return c


def draw_full():
    c = art.Canvas(*FULL[2:])
    c.rect(0, 0, FULL[2], FULL[3], (40, 120, 60, 230))
    centred(c, "Full", 1.2, 6, INK)
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in the order the items are drawn."""
    made = {"background": (draw_background(), "0565", (0, 0))}
    for n, section in enumerate(SECTIONS, 1):
        made["slush%d" % n] = (draw_slush(section), "4444", section[:2])
    for n, section in enumerate(SECTIONS, 1):
        made["hider%d" % n] = (draw_hider(section), "8888", section[:2])
    for n, section in enumerate(SECTIONS, 1):
        made["walls%d" % n] = (draw_walls(section), "8888", section[:2])
    for item, (x, y, w, h) in SIDES.items():
        made[item.lower()] = (art.Canvas(w, h), "4444", (x, y))
    made["lock1_shut"] = (draw_valve(VALVE1[2:], ["up"], [], True), "4444", VALVE1[:2])
    made["lock1_open"] = (draw_valve(VALVE1[2:], [], ["up"], False), "4444", VALVE1[:2])
    made["lock2_left"] = (draw_valve(VALVE2[2:], ["right"], ["left"], False), "4444", VALVE2[:2])
    made["lock2_right"] = (draw_valve(VALVE2[2:], ["left"], ["right"], False), "4444",
                           VALVE2[:2])
    made["reset_yellow"] = (draw_reset((226, 190, 50, 255)), "4444", RESET[:2])
    made["reset_red"] = (draw_reset((196, 52, 44, 255)), "4444", RESET[:2])
    made["start"] = (art.Canvas(4, 4), "4444", START)
    made["end"] = (art.Canvas(4, 4), "4444", END)
    made["full"] = (draw_full(), "4444", FULL[:2])
    made["plate"] = (art.win_plate(PLATE[2:], "Flowing", 1.6, 20, INK), "4444", PLATE[:2])
    return made


ROOM_INI = """; The pipe-flow puzzle: a close-up as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; Steps of the water a second, and after Skip; Skip opens the lower valve to the right, then the
; start valve.
[PuzzleData]
FlowSpeed = {speed}
FlowSpeedSolving = {solving}
UnlockToSolve = 2_right 1_up

; The start valve: shut at first.
[Lock1]
Locked = up
StateItem = #N_LOCK1_STATE1

; The junction: open to the left (the dead end) at first.
[Lock2]
Locked = right
StateItem = #N_LOCK2_STATE1
""".format(name=NAME, w=W, h=H, speed=FLOW_SPEED, solving=FLOW_SPEED_SOLVING)


def items_ini():
    out = ["""; Scene items of the pipes, in the order they are drawn. Every object has its section, so that
; none becomes an item of its own.
[Background]
Object=background

; The three sections: the water, the empty pipe over it, the walls.
"""]
    for kind, prefix in (("slush", "#N_SLUSH"), ("hider", "#N_SLUSH_HIDER"),
                         ("walls", "#N_WALLS")):
        for n in range(1, len(SECTIONS) + 1):
            out.append("[%s%d]\nObject=%s%d\n\n" % (prefix, n, kind, n))
    out.append("; The valves' sides: places only, never drawn.\n")
    for item in SIDES:
        out.append("[%s]\nObject=%s\nVisible=0\n\n" % (item, item.lower()))
    out.append("""; The valves' pictures: the room shows the one of each valve's state.
[#N_LOCK1_STATE1]
Object=lock1_shut
HighlightOnMouseHover=1

[#N_LOCK1_STATE2]
Object=lock1_open
Visible=0
HighlightOnMouseHover=1

[#N_LOCK2_STATE1]
Object=lock2_left
HighlightOnMouseHover=1

[#N_LOCK2_STATE2]
Object=lock2_right
Visible=0
HighlightOnMouseHover=1

; The reset button: the red one hides while the mouse is on it, and the yellow one takes the click.
[#N_RESET_BUTTON_YELLOW]
Object=reset_yellow

[#N_RESET_BUTTON_RED]
Object=reset_red

; Where the water starts and where it must arrive: places only.
[N_START]
Object=start
Visible=0

[N_END]
Object=end
Visible=0

; Shown as the outlet fills, and the plate 1.5 s later.
[SLUSH_ANIM]
Object=full
Visible=0

[WINPUZZLE]
Object=plate
Visible=0
""")
    return "".join(out)


VESKA_AI = ("; Veska at the pipes: the valves and the reset button are clicked for their own sake.\n"
            "[ROOM]\nRoomTask = task_pipes\n\n"
            + "\n".join("[%s]\nUseTo = ONESELF\n" % item
                        for item in ("#N_LOCK1_STATE1", "#N_LOCK1_STATE2", "#N_LOCK2_STATE1",
                                     "#N_LOCK2_STATE2", "#N_RESET_BUTTON_YELLOW")))

TEXTS = [
    ("title", "The pipes"),
    ("task_pipes", "Lead the water to the outlet."),
    ("Hint", "Turn the lower valve towards the outlet, then open the upper valve."),
    ("DidntWork", "The water ran into the dead end. Set the valves and open the upper one again."),
]


def bubbling():
    noise = snd.Noise(31)
    out = []
    for i in snd.samples(0.35):
        t = i / snd.RATE
        v = 0.15 * noise()
        for k, start in enumerate((0.02, 0.09, 0.17, 0.26)):
            v += 0.5 * snd.ping(t - start, 520 + 140 * k, 0.025)
        out.append(v)
    return snd.lowpass(out, 2400)


def chime():
    return [0.5 * snd.ping(t, 880, 0.3) + 0.4 * snd.ping(t - 0.12, 1320, 0.35)
            for t in (i / snd.RATE for i in snd.samples(0.8))]


def gurgle_down():
    out = []
    phase = 0.0
    for i in snd.samples(0.6):
        t = i / snd.RATE
        freq = 300 - 380 * t
        phase += max(40.0, freq) / snd.RATE
        out.append(math.sin(2 * math.pi * phase) * math.exp(-t / 0.3))
    return out


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    sounds = {"pipe_liquid_move": bubbling(), "pipe_valve_turn": snd.unlock(),
              "pipe_done": chime(), "pipe_corrupted": gurgle_down()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.6) for file, signal in sounds.items()},
        objects="; The pipes have no text objects.\n",
        texts="; Texts of the pipes, loaded under the room's group.\n" + writer.text_lines(TEXTS),
        item_texts="; Texts of the pipes' items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
