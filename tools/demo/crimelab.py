#!/usr/bin/env python3
"""Writes the demo's crime lab: the bottles puzzle "CrimeLabButtles" (room class CrimeLabButtles)
and its analysis room "ForensicLabAnalysis" (room class CrimeLabMain).

In the bottles room five sample bottles stand on a shelf; under each place a plaque names a
formula, and each bottle carries a label and a description that gives the formula of what is in
it. The contents start on the wrong places: the player clicks a bottle, then another, and the two
swap label and description, until each bottle stands over the plaque of its formula. Then the
"Unsorted" sign goes, "WINPUZZLE" shows and the analysis starts in the analysis room, whose sample
rack mirrors the bottles' labels and descriptions: there the monitor counts "Processing" up by a
dot every half second, then shows "Analysis complete" and the results; a click on them shows what
was found, and a click on "Continue" lays the lab report on the bench and completes the lab.

Both rooms go under _Locations/Puzzles/, their layouts, objects and texts under
Language/English/_Locations/Puzzles/, their case settings (room_ext.ini) under the Workshop's
folder for each room. Their places on the Workshop's travel map and Veska's scripts for them
(BOTTLES_AI and ANALYSIS_AI below: the bottles are clicked through hers) come from
workshop.py. Run it again after a change; the output is committed.

    python3 -m tools.demo.crimelab
"""
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
BOTTLES = "CrimeLabButtles"
ANALYSIS = "ForensicLabAnalysis"
W, H = 845, 768

# The bottles in the order they stand when sorted: (name, label, formula on the plaque and in the
# description, the rest of the description).
SAMPLES = [
    ("AMMONIA", "Ammonia", "NH3", "Sharp smell, clear."),
    ("ETHANOL", "Ethanol", "C2H5OH", "Burns blue."),
    ("IODINE", "Iodine", "I2", "Brown, stains."),
    ("SALINE", "Saline", "NaCl", "In water. Salty."),
    ("VINEGAR", "Vinegar", "CH3COOH", "Sour."),
]
WIN_ORDER = [name for name, _label, _formula, _about in SAMPLES]
# The starting arrangement comes from this list (see the room): every bottle starts wrong.
SHUFFLE_ORDER = ["IODINE", "SALINE", "ETHANOL", "VINEGAR", "AMMONIA"]
PREFIX = "_LAB"


def arrangement():
    """The labels' order after the room's shuffle of WIN_ORDER by SHUFFLE_ORDER."""
    shown = list(WIN_ORDER)
    count = min(len(SHUFFLE_ORDER), len(WIN_ORDER))
    for t in range(count):
        for d in range(t + 1, count):
            if WIN_ORDER[d] == SHUFFLE_ORDER[t]:
                shown[t], shown[d] = shown[d], shown[t]
                break
    return shown


assert all(a != b for a, b in zip(arrangement(), WIN_ORDER))

# Where things stand. The bottles: a row of places BOTTLE wide, STEP apart from X0.
BOTTLE = (130, 260)
STEP = 160
X0 = (W - (len(SAMPLES) - 1) * STEP - BOTTLE[0]) // 2
BOTTLE_Y = 250
TAG = (124, 34)
TAG_Y = 205
PLAQUE_Y = 540
SIGN = (300, 110, 245, 44)
# Where the "unsorted" sign hung, which goes once the bottles are sorted: clear of the plaques, the
# line of how to play and the message under them.
PLATE = ((W - 320) // 2, 92, 320, 80)
# How to play, written under the shelf: clear of the plaques over it and of the message and the
# panel's buttons under it.
HELP_Y = PLAQUE_Y + 72

# The analysis room: the monitor's screen and what shows on it, the sample rack, and the bench
# below the rack, where the report and the plate lie clear of the rack's cards and of the message.
SCREEN = (100, 60, 645, 330)
MONITOR = (130, 80, 585, 56)
FOUND = (130, 150, 300, 36)
RESULT = (130, 190, 585, 90)
RESULTS_IN = (272, 220, 300, 60)
CONTINUE = (322, 290, 200, 56)
RACK_Y = 440
RACK_TAG = (130, 30)
RACK_ABOUT = (130, 80)
RACK_BOTTOM = RACK_Y + RACK_TAG[1] + 6 + RACK_ABOUT[1] + 8
BENCH_Y = RACK_BOTTOM + 16
REPORT = (40, BENCH_Y + 8, 250, 76)
DONE_PLATE = (480, BENCH_Y + 8, 330, 76)

INK_TEXT = (255, 232, 170, 255)
DARK = (40, 30, 24, 255)
GLASS = (190, 220, 230, 150)
SCREEN_GREEN = (120, 240, 140, 255)


def bottle_x(i):
    return X0 + i * STEP


def draw_bottles_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (206, 214, 218), (150, 160, 168))
    c.rect(0, 0, W, 48, (40, 52, 60, 255))
    centred(c, "Each bottle over the plaque of its formula", 1.1, 12, INK_TEXT)
    # The shelf under the bottles and its plaques.
    c.rect(20, BOTTLE_Y + BOTTLE[1], W - 20, BOTTLE_Y + BOTTLE[1] + 22, art.DARK_WOOD)
    c.rect(20, BOTTLE_Y + BOTTLE[1] + 22, W - 20, PLAQUE_Y + 64, art.WOOD)
    font = art.BitmapFont(art.FONT_FOLDER)
    for i, (_name, _label, formula, _about) in enumerate(SAMPLES):
        x = bottle_x(i)
        c.rect(x, PLAQUE_Y, x + BOTTLE[0], PLAQUE_Y + 44, art.shade(art.BRASS, 0.7))
        c.rect(x + 3, PLAQUE_Y + 3, x + BOTTLE[0] - 3, PLAQUE_Y + 41, art.BRASS)
        font.draw(c, x + (BOTTLE[0] - font.text_width(formula, 0.9)) / 2, PLAQUE_Y + 11, formula,
                  DARK, 0.9)
    font.draw(c, 40, HELP_Y, "Click a bottle, then another: the two swap their contents.",
              DARK, 0.75)
    return c


def draw_bottle():
    w, h = BOTTLE
    c = art.Canvas(w, h)
    # Neck and stopper, then the body; the description is written low on the body.
    c.rect(w // 2 - 14, 0, w // 2 + 14, 22, (120, 80, 60, 255))
    c.rect(w // 2 - 18, 22, w // 2 + 18, 70, GLASS)
    c.polygon([(w / 2 - 18, 70), (w / 2 + 18, 70), (w - 4, 110), (4, 110)], GLASS)
    c.rect(4, 110, w - 4, h - 4, GLASS)
    c.rect(12, 150, w - 12, h - 12, (250, 250, 244, 230))
    c.rect(8, 112, 14, h - 10, (255, 255, 255, 120))
    return c


def draw_tag():
    w, h = TAG
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (120, 96, 60, 255))
    c.rect(2, 2, w - 2, h - 2, (244, 232, 200, 255))
    return c


def draw_sign():
    w, h = SIGN[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (150, 40, 40, 255))
    c.rect(3, 3, w - 3, h - 3, (200, 60, 50, 255))
    centred(c, "Samples unsorted", 0.9, 11, INK_TEXT)
    return c


def draw_plate(text, size):
    return art.win_plate(size, text, 1.2, 15, INK_TEXT)


def bottles_pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room or None when no object of the layout
    shows it)."""
    return {
        "background": (draw_bottles_background(), "0565", (0, 0)),
        "sign": (draw_sign(), "4444", SIGN[:2]),
        "plate": (draw_plate("Sorted", PLATE[2:]), "4444", PLATE[:2]),
        # The backgrounds of the bottles' and the labels' text objects.
        "bottle": (draw_bottle(), "4444", None),
        "tag": (draw_tag(), "4444", None),
    }


def draw_analysis_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (70, 78, 88), (36, 40, 48))
    c.rect(0, 0, W, 48, (24, 28, 34, 255))
    centred(c, "The analyser", 1.1, 12, INK_TEXT)
    x, y, w, h = SCREEN
    c.rect(x - 12, y - 12, x + w + 12, y + h + 12, (150, 156, 164, 255))
    c.rect(x, y, x + w, y + h, (10, 24, 14, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, x + 30, y + h - 30, "The analyser reads the sorted lab bottles.",
              (90, 150, 100, 255), 0.75)
    # The sample rack: a place for each bottle's label and description, its name over it.
    c.rect(20, RACK_Y - 8, W - 20, RACK_BOTTOM, (110, 116, 124, 255))
    font.draw(c, 30, RACK_Y - 32, "Samples", INK_TEXT, 0.8)
    # The bench.
    c.rect(0, BENCH_Y, W, H, art.DARK_WOOD)
    c.rect(0, BENCH_Y, W, BENCH_Y + 10, art.WOOD)
    return c


def draw_button(text, size):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (40, 110, 60, 255))
    c.rect(3, 3, w - 3, h - 3, (70, 170, 96, 255))
    centred(c, text, 0.9, (h - 22) / 2, DARK)
    return c


def draw_caption(text, size):
    w, h = size
    c = art.Canvas(w, h)
    art.BitmapFont(art.FONT_FOLDER).draw(c, 0, (h - 24) / 2, text, SCREEN_GREEN, 1.0)
    return c


def draw_report():
    w, h = REPORT[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (244, 240, 228, 255))
    c.rect(0, 0, w, 14, (40, 90, 150, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, 12, 20, "Lab report", DARK, 0.9)
    font.draw(c, 12, 48, "Found: iodine", DARK, 0.8)
    return c


def analysis_pictures():
    return {
        "background": (draw_analysis_background(), "0565", (0, 0)),
        "substance_found": (draw_caption("Substance found:", FOUND[2:]), "4444", FOUND[:2]),
        "results_in": (draw_button("Results in: view", RESULTS_IN[2:]), "4444", RESULTS_IN[:2]),
        "continue_on": (draw_button("Continue", CONTINUE[2:]), "4444", CONTINUE[:2]),
        "report": (draw_report(), "4444", REPORT[:2]),
        "plate": (draw_plate("Analysed", DONE_PLATE[2:]), "4444", DONE_PLATE[:2]),
    }


def layout_of(made):
    return "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                             ", AlphaClick=255" if file == "background" else "")
                   for file, (_canvas, _format16, place) in made.items() if place is not None)


ROOM_INI = """; {what}: as large as its background ({w}x{h}).
[Room]
Class={cls}
RoomSize={w} {h}
"""

BOTTLES_EXT_INI = """; The bottles in their sorted order, the list their starting arrangement comes from, the
; suffix of their text keys and the sign taken down once they are sorted.
[Options]
winOrder = {win}
shuffleOrder = {shuffle}
prefix = {prefix}
ItemToHide = {room}:#N_SIGN
""".format(win=", ".join(WIN_ORDER), shuffle=", ".join(SHUFFLE_ORDER), prefix=PREFIX,
           room=BOTTLES)

ANALYSIS_EXT_INI = """; Three dots, half a second apart, then the results: two seconds.
[Progress]
targetTime = 0.5
targetCount = 3
winMonitor = RESULT_MONITOR
winText = RESULT_TEXT
winItem = REPORT
"""


def bottles_items():
    out = ["""; Scene items of the lab bottles, in the order they are drawn. Every object has its section,
; so that none becomes an item of its own.
[Background]
Object=background

; Taken down once the bottles are sorted.
[#N_SIGN]
Object=sign

; The bottles (each shows its description) and their labels.
"""]
    for name, _label, _formula, _about in SAMPLES:
        out.append("[%s]\nObject=bottle_%s\nHighlightOnMouseHover=1\n\n" % (name, name.lower()))
        out.append("[T%s]\nObject=tag_%s\n\n" % (name, name.lower()))
    out.append("; Shown once the bottles are sorted.\n[WINPUZZLE]\nObject=plate\nVisible=0\n")
    return "".join(out)


def text_object(name, cls, place, size=None, *, image=None, color=None, borders=None,
                font_size, horz="center", vert="center", text_color="FF282018"):
    """The objects.ini section of a text object (`cls` "text" or "strline") at `place`: its size
    from `size` or its background picture `image`, a box of `color` (none: the text alone),
    (horizontal, vertical) `borders`, the demo font."""
    keys = [("Class", cls), ("X", place[0]), ("Y", place[1])]
    if size:
        keys += [("Width", size[0]), ("Height", size[1])]
    if image:
        keys.append(("Image", image))
    if color:
        keys.append(("Color", color))
    if borders:
        keys += [("HorzBorders", borders[0]), ("VertBorders", borders[1])]
    keys += [("Font", "Demo"), ("FontSize", font_size), ("HorzFormat", horz),
             ("VertFormat", vert), ("TextColor", text_color)]
    return "[%s]\n%s\n" % (name, "".join("%s=%s\n" % key for key in keys))


def bottles_objects():
    out = ["; The bottles and their labels: text over a picture, the texts set by the room.\n"]
    for i, (name, _label, _formula, _about) in enumerate(SAMPLES):
        x = bottle_x(i)
        out.append(text_object("bottle_" + name.lower(), "text", (x, BOTTLE_Y), image="bottle",
                               borders=(16, 24), font_size=0.55, vert="bottom"))
        out.append(text_object("tag_" + name.lower(), "strline",
                               (x + (BOTTLE[0] - TAG[0]) // 2, TAG_Y), image="tag", font_size=0.7))
    return "".join(out)


def analysis_items():
    out = ["""; Scene items of the analyser, in the order they are drawn.
[Background]
Object=background

; The monitor, the results and what they show.
[MONITOR]
Object=monitor
Visible=0

[SUBSTANCE_FOUND]
Object=substance_found
Visible=0

[RESULT_MONITOR]
Object=result_monitor
Visible=0

[LAB_RESULTS_IN]
Object=results_in
Visible=0
HighlightOnMouseHover=1

[CONTINUE_ON]
Object=continue_on
Visible=0
HighlightOnMouseHover=1

; The rack's copies of the bottles' labels and descriptions.
"""]
    for name, _label, _formula, _about in SAMPLES:
        out.append("[%s]\nObject=rack_%s\n\n[T%s]\nObject=rack_tag_%s\n\n"
                   % (name, name.lower(), name, name.lower()))
    out.append("""; The lab report laid on the bench, and the lab complete.
[REPORT]
Object=report
Visible=0

[WINPUZZLE]
Object=plate
Visible=0
""")
    return "".join(out)


def analysis_objects():
    out = ["; The monitor's two lines: green on the screen, no box of their own.\n",
           text_object("monitor", "strline", MONITOR[:2], MONITOR[2:], color="00000000",
                       font_size=1.0, horz="left", text_color="FF78F08C"),
           text_object("result_monitor", "text", RESULT[:2], RESULT[2:], color="00000000",
                       font_size=0.8, horz="left", vert="top", text_color="FF78F08C"),
           "; The rack's places: a label over a description.\n"]
    for i, (name, _label, _formula, _about) in enumerate(SAMPLES):
        x = bottle_x(i)
        out.append(text_object("rack_tag_" + name.lower(), "strline", (x, RACK_Y), RACK_TAG,
                               color="FFF4E8C8", font_size=0.65))
        out.append(text_object("rack_" + name.lower(), "text", (x, RACK_Y + RACK_TAG[1] + 6),
                               RACK_ABOUT, color="FFDCE6EA", borders=(8, 6), font_size=0.55))
    return "".join(out)


def bottles_texts():
    lines = [("title", "The lab bottles"),
             ("task_lab_bottles", "Put each bottle over the plaque of its formula.")]
    for name, label, formula, about in SAMPLES:
        lines.append((name + PREFIX, label))
        lines.append(("MESSAGE_ABOUT_" + name + PREFIX, "%s. %s" % (formula, about)))
    return ("; Texts of the lab bottles, loaded under the room's group.\n"
            + writer.text_lines(lines))


ANALYSIS_TEXTS = [
    ("title", "The analyser"),
    ("task_lab_analysis", "Read what the analyser finds in the samples."),
    ("PROCESSING", "Processing"),
    ("COMPLETE", "Analysis complete"),
    ("RESULT_TEXT", "Iodine: the brown stain on the letter is iodine."),
]

# Veska's scripts for the two rooms: the bottles are hers to click.
BOTTLES_AI = ("; Veska at the lab bottles: each bottle is clicked for its own sake.\n"
              "[ROOM]\nRoomTask = task_lab_bottles\n\n"
              + "\n".join("[%s]\nUseTo = ONESELF\n" % name for name in WIN_ORDER))
ANALYSIS_AI = """; Veska at the analyser: the room answers the clicks on its results itself.
[ROOM]
RoomTask = task_lab_analysis
"""


def glass_clink():
    return [0.5 * snd.ping(t, 2200, 0.05) + 0.3 * snd.ping(t - 0.07, 2600, 0.06)
            for t in (i / snd.RATE for i in snd.samples(0.3))]


def chime():
    return [0.4 * snd.ping(t, 660, 0.2) + 0.35 * snd.ping(t - 0.15, 880, 0.25)
            + 0.3 * snd.ping(t - 0.3, 1320, 0.3)
            for t in (i / snd.RATE for i in snd.samples(0.9))]


def write_bottles():
    made = bottles_pictures()
    sounds = {"buttles_select": snd.click(), "buttles_swap": glass_clink(), "buttles_win": chime()}
    writer.write_room(
        ROOT, LANGUAGE, "Puzzles", BOTTLES,
        room_ini=ROOM_INI.format(what="The lab bottles", cls=BOTTLES, w=W, h=H),
        items=bottles_items(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout_of(made), sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects=bottles_objects(), texts=bottles_texts(),
        item_texts="; Texts of the lab bottles' items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", "Workshop", BOTTLES,
                                      "room_ext.ini"), BOTTLES_EXT_INI)


def write_analysis():
    made = analysis_pictures()
    writer.write_room(
        ROOT, LANGUAGE, "Puzzles", ANALYSIS,
        room_ini=ROOM_INI.format(what="The crime lab's analyser", cls="CrimeLabMain", w=W, h=H),
        items=analysis_items(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout_of(made), objects=analysis_objects(),
        texts="; Texts of the analyser, loaded under the room's group.\n"
              + writer.text_lines(ANALYSIS_TEXTS),
        item_texts="; Texts of the analyser's items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", "Workshop", ANALYSIS,
                                      "room_ext.ini"), ANALYSIS_EXT_INI)


def main():
    write_bottles()
    write_analysis()


if __name__ == "__main__":
    main()
