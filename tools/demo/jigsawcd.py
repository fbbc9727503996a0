#!/usr/bin/env python3
"""Writes the demo's CD case "JigsawCD" (room class JigsawCD): an open CD wallet with four round
slots, each labelled with the number and title of the CD it holds, and four loose CDs on the desk
beside it. The player picks the CDs up into the inventory, takes one onto the cursor (it follows
the mouse as the full-size disc, at the angle it came in) and clicks a slot: the CD lies there as
it came. Pressing a CD and moving the mouse round its centre turns it; let go with its own CD's
label upright, it snaps straight, pulses and turns grey. A CD dropped on a slot that holds a wrong
or unturned one takes its place, the other comes onto the cursor; a CD carried off its slot comes
back onto the cursor. Four CDs in their slots, upright: "WINPUZZLE" shows.

The loose CDs CDINV1..CDINV4 are the inventory CDs (the room is its own sorcRoom); the room's
discs CD1..CD4 (hidden until put in a slot) are their big cursor items in Veska's script; CD1_..
CD4_ are the discs' glare, which stays still as a disc turns; CDCDINV1_..CDCDINV4_ are the glare
over a held disc; CD_1..CD_4 are the slots' hit points.

Its room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/JigsawCD/, its layouts,
objects and texts under Language/English/_Locations/Puzzles/JigsawCD/, and the case's settings
for it (room_ext.ini and items_ext.ini) under the Workshop's folder for the room. The travel
map's door comes from workshop.py, which takes Veska's script from VESKA_AI here. Run
it again after a change; the output is committed.

    python3 -m tools.demo.jigsawcd
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "JigsawCD"
W, H = 845, 768

# The discs: diameter, and the hit radius of a slot around its centre (a drag may go 20 pixels
# further before the disc comes off).
DISC = 160
RADIUS = 70
# The open wallet and the centres of its slots, room pixels.
CASE = (40, 110, 540, 500)
SLOTS = [(175, 245), (445, 245), (175, 485), (445, 485)]
# The loose CDs on the desk, right of the wallet (clear of the panel's buttons at the bottom
# right), and their size there.
LOOSE = 84
LOOSE_AT = [(660, 130), (700, 240), (650, 350), (705, 460)]
PLATE = (100, 20, 420, 80)
# How to play, written on the desk under the wallet: above the message and the panel's buttons.
HELP_Y = CASE[1] + CASE[3] + 12
HELP = ["Pick up the loose CDs; take one from the strip and click its slot.",
        "Turn its label upright: press it in its slot and circle the mouse round it."]
# Each CD's number is its slot's; the title and colour tell them apart.
TITLES = ["JAZZ", "ROCK", "BLUES", "FOLK"]
COLOURS = [(60, 96, 190), (186, 52, 48), (40, 140, 130), (214, 150, 40)]
COUNT = len(TITLES)

INK = (255, 232, 170, 255)
DARK = (30, 24, 20, 255)
SILVER = (206, 210, 220, 255)


def font():
    return art.BitmapFont(art.FONT_FOLDER)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    # A desk top of dark wood with its grain.
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 0.9), art.shade(art.DARK_WOOD, 0.9))
    for k in range(14):
        y = 30 + k * 54
        c.rect(0, y, W, y + 2, art.shade(art.DARK_WOOD, 0.8))
    f = font()
    for k, line in enumerate(HELP):
        f.draw(c, CASE[0], HELP_Y + 20 * k, line, INK, 0.7)
    return c


def draw_case():
    x0, y0, w, h = CASE
    c = art.Canvas(w, h)
    # The wallet's leather, its stitched edge and its felt liner.
    c.rect(0, 0, w, h, (46, 38, 34, 255))
    c.rect(10, 10, w - 10, h - 10, (24, 44, 36, 255))
    for k in range(14, w - 14, 12):
        c.rect(k, 5, k + 6, 7, (150, 130, 100, 255))
        c.rect(k, h - 7, k + 6, h - 5, (150, 130, 100, 255))
    f = font()
    for n, (sx, sy) in enumerate(SLOTS):
        cx, cy = sx - x0, sy - y0
        # The well the disc lies in, and the label of the CD it holds above it.
        c.ellipse(cx, cy, DISC / 2 + 4, DISC / 2 + 4, (14, 26, 22, 255))
        c.ring(cx, cy, DISC / 2 + 4, 2, (90, 120, 104, 255))
        c.ellipse(cx, cy, 14, 14, (60, 70, 64, 255))
        label = "%d %s" % (n + 1, TITLES[n])
        width = f.text_width(label, 0.8)
        c.rect(int(cx - width / 2 - 6), int(cy - DISC / 2 - 30), int(cx + width / 2 + 6),
               int(cy - DISC / 2 - 8), COLOURS[n] + (255,))
        f.draw(c, cx - width / 2, cy - DISC / 2 - 29, label, INK, 0.8)
    return c


def draw_disc(n):
    """CD n upright: its title reads across the top of the label, its number below the hole."""
    c = art.Canvas(DISC, DISC)
    r = DISC / 2
    # Silver from the hub to the rim, the coloured label between, a clear hole in the middle.
    c.ring(r, r, (r - 1 + 12) / 2, r - 1 - 12, SILVER)
    c.ring(r, r, r - 2, 2, (150, 156, 170, 255))
    c.ring(r, r, 41, 40, COLOURS[n] + (255,))
    c.ring(r, r, 15, 6, (236, 238, 244, 255))
    f = font()
    title = TITLES[n]
    f.draw(c, r - f.text_width(title, 1.0) / 2, r - 46, title, INK, 1.0)
    number = str(n + 1)
    f.draw(c, r - f.text_width(number, 1.0) / 2, r + 24, number, INK, 1.0)
    # An arrow over the title points up.
    c.polygon([(r, 16), (r - 7, 27), (r + 7, 27)], INK)
    return c


def draw_glare():
    """The light on a disc: two pale arcs that stay where they are as the disc turns."""
    c = art.Canvas(DISC, DISC)
    r = DISC / 2
    for start, end in ((200, 250), (20, 70)):
        for k in range(start, end, 2):
            a = math.radians(k)
            c.line(r + math.cos(a) * 30, r + math.sin(a) * 30, r + math.cos(a) * 70,
                   r + math.sin(a) * 70, 3, (255, 255, 255, 34))
    return c


def draw_marker():
    # A slot's hit point: its place only, never drawn.
    return art.Canvas(2, 2)


def draw_plate():
    return art.win_plate(PLATE[2:], "Sorted", 1.6, 20, INK)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room or None), in the order drawn."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "case": (draw_case(), "4444", CASE[:2]),
    }
    for n, (sx, sy) in enumerate(SLOTS):
        made["marker%d" % (n + 1)] = (draw_marker(), "4444", (sx, sy))
    for n, (lx, ly) in enumerate(LOOSE_AT):
        disc = draw_disc(n)
        made["loose%d" % (n + 1)] = (art.shrunk(disc, LOOSE, LOOSE).seen_whole(), "4444", (lx, ly))
        made["loose%d_icon" % (n + 1)] = (art.inventory_icon(disc), "4444", None)
    for n, (sx, sy) in enumerate(SLOTS):
        made["disc%d" % (n + 1)] = (draw_disc(n), "4444", (sx - DISC // 2, sy - DISC // 2))
    for n, (sx, sy) in enumerate(SLOTS):
        made["glare%d" % (n + 1)] = (draw_glare(), "4444", (sx - DISC // 2, sy - DISC // 2))
    for n in range(COUNT):
        made["held_glare%d" % (n + 1)] = (draw_glare(), "4444", (0, 0))
    made["plate"] = (draw_plate(), "4444", PLATE[:2])
    return made


ROOM_INI = """; The CD case: a close-up as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)

# The case's settings for the room (room_ext.ini in the Workshop's folder for it).
ROOM_EXT = """; The CD case in the workshop: four CDs, whose inventory CDs lie loose in the room
; itself.
[SETUP]
currRoom = {name}
sorcRoom = {name}
count = {count}

[BOX]
nameInRoom = CD
nameInInv = CDINV
radius = {radius}

[WINNER]
prefx = CDCASE
""".format(name=NAME, count=COUNT, radius=RADIUS)

# The loose CDs are picked into the inventory; nothing here is a search item.
ITEMS_EXT = ("; The loose CDs go into the inventory.\n"
             + "".join("[CDINV%d]\nIsQuestItem=Inventory\n\n" % (n + 1) for n in range(COUNT)))

# Veska's script for the room: a loose CD is useful (it goes to the case) and held shows as the
# room's disc; the discs in the case and the case itself are clicked for their own sake, so a
# click on a placed disc draws no complaint.
VESKA_AI = ("; Veska at the CD case: each CD back in its slot, its label upright.\n"
            "[ROOM]\nRoomTask = task_cdcase\n\n"
            + "".join("[CDINV%d]\nUseTo = CDBOX\nCursorBigItem = %s:CD%d\n\n" % (n + 1, NAME, n + 1)
                      for n in range(COUNT))
            + "".join("[CD%d]\nUseTo = ONESELF\n\n" % (n + 1) for n in range(COUNT))
            + "[CDBOX]\nUseTo = ONESELF\n")


def items_ini():
    out = ["""; Scene items of the CD case, in the order they are drawn. Every object has its
; section, so that none becomes an item of its own.
[Background]
Object=background

; The open wallet: a CD dropped inside it goes to the nearest slot.
[CDBOX]
Object=case

; The slots' hit points (the top-left corner of each), never drawn.
"""]
    for n in range(COUNT):
        out.append("[CD_%d]\nObject=marker%d\nVisible=0\n\n" % (n + 1, n + 1))
    out.append("; The loose CDs on the desk: picked into the inventory.\n")
    for n in range(COUNT):
        out.append("[CDINV%d]\nObject=loose%d\nHighlightOnMouseHover=1\n\n" % (n + 1, n + 1))
    out.append("; The discs as they lie in a slot, and as a held CD follows the mouse.\n")
    half = DISC // 2
    for n in range(COUNT):
        out.append("[CD%d]\nObject=disc%d\nVisible=0\nCursorHotSpot=%d, %d\n\n"
                   % (n + 1, n + 1, half, half))
    out.append("; The glare over a disc in a slot: it moves with the disc but never turns.\n")
    for n in range(COUNT):
        out.append("[CD%d_]\nObject=glare%d\nVisible=0\n\n" % (n + 1, n + 1))
    out.append("; The glare over a held disc.\n")
    for n in range(COUNT):
        out.append("[CDCDINV%d_]\nObject=held_glare%d\nVisible=0\nCursorHotSpot=%d, %d\n\n"
                   % (n + 1, n + 1, half, half))
    out.append("; Shown once every CD is in its place.\n[WINPUZZLE]\nObject=plate\nVisible=0\n")
    return "".join(out)


TEXTS = [
    ("title", "The CD case"),
    ("task_cdcase", "Put each CD in its slot of the case, its label upright."),
    ("CDCASE_WIN", "Every CD is back in its slot: the collection is complete."),
    ("CDERROR", "Some CDs were in the wrong slots: they are back in your inventory."),
]


def whir():
    """The disc turning in its well: a soft rushing sound that loops."""
    noise = snd.Noise(31)
    signal = snd.lowpass([noise() for _ in snd.samples(0.5)], 900)
    return [0.5 * v for v in signal]


def release():
    return [0.5 * snd.ping(i / snd.RATE, 1320, 0.08) + 0.3 * snd.ping(i / snd.RATE, 1980, 0.05)
            for i in snd.samples(0.3)]


def main():
    made = pictures()
    # The glares take no clicks: a press on a disc must reach the disc under its glare.
    passive = {"background"} | {"glare%d" % (n + 1) for n in range(COUNT)} \
        | {"held_glare%d" % (n + 1) for n in range(COUNT)}
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                              ", AlphaClick=255" if file in passive else "")
                     for file, (_canvas, _format16, place) in made.items() if place is not None)
    sounds = {"cd_put": snd.click(), "cd_release_right": release(), "cd_rotate": whir()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The CD case has no text objects.\n",
        texts="; Texts of the CD case, loaded under the room's group.\n"
              + writer.text_lines(TEXTS),
        item_texts="; Texts of the CD case's items, loaded under the room's group.\n")
    case = os.path.join(ROOT, "_Investigations", "Workshop", NAME)
    writer.write_text(os.path.join(case, "room_ext.ini"), ROOM_EXT)
    writer.write_text(os.path.join(case, "items_ext.ini"), ITEMS_EXT)


if __name__ == "__main__":
    main()
