#!/usr/bin/env python3
"""Writes the demo's polygraph room "LieDetector" (room class LieDetector): Veska questions two
people of the house at a polygraph, the porter Grumm and then the cook Mrs Hale. A subject fades in;
the player picks a question in the list at the bottom; the polygraph's four tracks react half a
second later (strongly for a lie), the subject sometimes fidgets first, and the answer comes up in
the speech bubble beside the buttons LIE and TRUTH. A right judgement removes the question; a wrong
one (Veska says so), or none within 15 seconds, leaves it in the list. Once all of Grumm's answers
are judged right Mrs Hale comes in; after hers the room shows "WINPUZZLE".

Its room.ini (the polygraph's place and the two subjects with their fidgets), items.ini, pictures
and the sound "polygraph" go under _Locations/Puzzles/LieDetector/; its layouts, the text objects
of the question lines and the answer, and the texts (questions, answers, hint, the wrong judgement,
Veska's two remarks)
under Language/English/_Locations/Puzzles/LieDetector/. The room's place on the Workshop's travel
map and Veska's script for it (VESKA_AI below: the buttons and the question lines are clicked
through it) come from workshop.py. Run it again after a change; the output is
committed.

    python3 -m tools.demo.liedetector
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
NAME = "LieDetector"
W, H = 845, 768
# Where the case puts a room as wide as this one: the room area's left edge on the screen. The
# polygraph draws in screen pixels.
SCREEN_X = 1024 - W

# Where things stand in the room (x, y, width, height).
PAPER = (30, 50, 450, 270)       # the polygraph's paper
DIAGRAM = (45, 65, 420, 240)     # where the tracks draw, inside the paper
TRACKS = 4
SUBJECT = (505, 46, 310, 380)    # each subject's picture, below the title's line
BUBBLE = (30, 335, 450, 110)     # the answer's speech bubble (#N_RESPONSE_ARROW)
RESPONSE = (50, 348, 380, 84)    # the answer's text, inside the bubble
LIE = (505, 440, 145, 60)
TRUTH = (670, 440, 145, 60)
# The questions' panel, clear of the panel's Solve button at the bottom right.
DIALOG = (30, 485, 785, 180)
LINE_H = 52
LINES = [(50, 497 + k * (LINE_H + 6), 745, LINE_H) for k in range(3)]
PLATE = (250, 560, 345, 100)     # "Both questioned", shown once won

# The subjects: section, picture item, picture, text prefix, name, fidgets and their questions
# (question, answer, true, fidgets first).
SUBJECTS = [
    {
        "item": "SUBJECT_GRUMM", "picture": "grumm", "prefix": "grumm", "name": "Grumm, the porter",
        "colour": (90, 110, 150), "fidgets": [
            [("#N_GRUMM_CAP", 0.6), ("#N_GRUMM_SWEAT", 0.6)],
            [("#N_GRUMM_SWEAT", 1.0)],
        ],
        "questions": [
            ("Were you at the gate all night?", "All night, miss. Not a soul came by.", False,
             True),
            ("Did you lock the cellar door?", "I did, at ten, as I always do.", True, False),
            ("Do you know the gardener?", "Only to nod to. He keeps to himself.", True, False),
        ],
    },
    {
        "item": "SUBJECT_HALE", "picture": "hale", "prefix": "hale", "name": "Mrs Hale, the cook",
        "colour": (150, 90, 100), "fidgets": [
            [("#N_HALE_APRON", 0.8)],
        ],
        "questions": [
            ("Who baked the pie that night?", "I did, with my own hands.", True, False),
            ("Did you leave the kitchen after nine?", "Never. I was at the stove till late.",
             False, True),
            ("Was the back door open?", "It was open, for the heat of the ovens.", True, False),
        ],
    },
]

INK_TEXT = (255, 232, 170, 255)
DARK_TEXT = (50, 34, 24, 255)
PAPER_COLOUR = (244, 240, 226, 255)
GRID = (214, 200, 190, 255)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (70, 74, 84), (36, 36, 44))
    c.rect(0, 0, W, 56, (30, 26, 30, 255))
    centred(c, "The polygraph: is it a lie or the truth?", 1.1, 16, INK_TEXT)
    # The machine's cabinet around the paper.
    x, y, w, h = PAPER
    c.rect(x - 12, y - 12, x + w + 12, y + h + 12, art.DARK_WOOD)
    c.rect(x - 6, y - 6, x + w + 6, y + h + 6, art.shade(art.DARK_WOOD, 1.3))
    # The chair the subjects sit on.
    sx, sy, sw, sh = SUBJECT
    c.rect(sx + 30, sy + sh - 90, sx + sw - 30, sy + sh - 60, art.WOOD)
    return c


def draw_paper():
    w, h = PAPER[2:]
    c = art.Canvas(w, h, PAPER_COLOUR)
    dx, dy, dw, dh = DIAGRAM
    band = dh // TRACKS
    for k in range(TRACKS + 1):
        yy = dy - PAPER[1] + k * band
        c.rect(dx - PAPER[0], yy, dx - PAPER[0] + dw, yy + 1, GRID)
    for xx in range(0, dw, 30):
        c.rect(dx - PAPER[0] + xx, dy - PAPER[1], dx - PAPER[0] + xx + 1, dy - PAPER[1] + dh, GRID)
    return c


def draw_subject(subject):
    w, h = SUBJECT[2:]
    c = art.Canvas(w, h)
    colour = subject["colour"] + (255,)
    # Shoulders and body, head, eyes.
    c.ellipse(w / 2, h - 40, w / 2 - 20, 120, colour)
    c.ellipse(w / 2, 130, 70, 84, (226, 190, 160, 255))
    c.ellipse(w / 2 - 24, 120, 8, 6, DARK_TEXT)
    c.ellipse(w / 2 + 24, 120, 8, 6, DARK_TEXT)
    c.line(w / 2 - 20, 170, w / 2 + 20, 170, 3, DARK_TEXT)
    font = art.BitmapFont(art.FONT_FOLDER)
    c.rect(10, h - 44, w - 10, h - 6, (30, 26, 30, 220))
    font.draw(c, (w - font.text_width(subject["name"], 0.8)) / 2, h - 38, subject["name"],
              INK_TEXT, 0.8)
    return c


def draw_cap():
    c = art.Canvas(160, 70)
    c.ellipse(80, 50, 78, 18, (40, 50, 80, 255))
    c.ellipse(80, 36, 56, 32, (50, 64, 100, 255))
    return c


def draw_sweat():
    c = art.Canvas(40, 60)
    c.polygon([(20, 0), (36, 40), (4, 40)], (170, 210, 250, 230))
    c.ellipse(20, 40, 16, 16, (170, 210, 250, 230))
    return c


def draw_apron():
    c = art.Canvas(180, 150)
    c.rect(20, 0, 160, 150, (240, 240, 236, 255))
    c.rect(20, 60, 160, 70, (200, 200, 196, 255))
    return c


# Fidget pictures: item -> (picture, its place in the room).
FIDGET_ITEMS = {
    "#N_GRUMM_CAP": ("grumm_cap", draw_cap, (SUBJECT[0] + 75, SUBJECT[1] + 20)),
    "#N_GRUMM_SWEAT": ("grumm_sweat", draw_sweat, (SUBJECT[0] + 215, SUBJECT[1] + 80)),
    "#N_HALE_APRON": ("hale_apron", draw_apron, (SUBJECT[0] + 65, SUBJECT[1] + 225)),
}


def draw_bubble():
    w, h = BUBBLE[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w - 20, h, (250, 248, 236, 255))
    c.polygon([(w - 20, 30), (w, 50), (w - 20, 70)], (250, 248, 236, 255))
    return c


def draw_button(text, colour):
    w, h = LIE[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(colour, 0.6) + (255,))
    c.rect(4, 4, w - 4, h - 4, colour + (255,))
    centred(c, text, 1.2, h / 2 - 15, INK_TEXT)
    return c


def draw_dialog():
    w, h = DIALOG[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (24, 22, 30, 230))
    c.rect(3, 3, w - 3, h - 3, (48, 44, 60, 230))
    return c


def draw_selector():
    w, h = LINES[0][2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (120, 100, 40, 200))
    return c


def draw_plate():
    return art.win_plate(PLATE[2:], "Both questioned", 1.2, 15, INK_TEXT)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in the order the items are drawn."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "paper": (draw_paper(), "4444", PAPER[:2]),
    }
    for subject in SUBJECTS:
        made[subject["picture"]] = (draw_subject(subject), "4444", SUBJECT[:2])
    for picture, draw, place in FIDGET_ITEMS.values():
        made[picture] = (draw(), "4444", place)
    made["bubble"] = (draw_bubble(), "4444", BUBBLE[:2])
    made["btn_lie"] = (draw_button("LIE", (150, 50, 40)), "4444", LIE[:2])
    made["btn_truth"] = (draw_button("TRUTH", (50, 120, 60)), "4444", TRUTH[:2])
    made["asks_dialog"] = (draw_dialog(), "4444", DIALOG[:2])
    for n, line in enumerate(LINES, 1):
        made["selector%d" % n] = (draw_selector(), "4444", line[:2])
    made["plate"] = (draw_plate(), "4444", PLATE[:2])
    return made


def room_ini():
    out = ["""; The polygraph room: two subjects questioned in turn. As large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; The polygraph's diagram on the paper, in screen pixels (the room stands {sx} pixels from the
; screen's left edge): {tracks} tracks of {band} pixels.
[LieDetector]
trackNumber = {tracks}
trackSpeed = 0.05
truthAmplitude = 0.25
lieAmplitude = 1.0
amplitude = 0.1
diagramStart = 0.75
x = {x}
y = {y}
width = {dw}
height = {dh}
""".format(name=NAME, w=W, h=H, sx=SCREEN_X, tracks=TRACKS, band=DIAGRAM[3] // TRACKS,
           x=SCREEN_X + DIAGRAM[0], y=DIAGRAM[1], dw=DIAGRAM[2], dh=DIAGRAM[3])]
    for n, subject in enumerate(SUBJECTS, 1):
        answers = "".join("1" if truth else "0" for _q, _a, truth, _f in subject["questions"])
        fidget = "".join("1" if f else "0" for _q, _a, _t, f in subject["questions"])
        out.append("""
; {name}: a '1' per true answer and per answer given after a fidget, in question order.
[subject{n}]
item = {item}
answersKey = {answers}
fidgetAsks = {fidget}
prefix = {prefix}
""".format(name=subject["name"], n=n, item=subject["item"], answers=answers, fidget=fidget,
           prefix=subject["prefix"]))
        for k, steps in enumerate(subject["fidgets"], 1):
            out.append("fidgetAnim%d = %s\n" % (k, ", ".join("%s, %s" % step for step in steps)))
    return "".join(out)


def items_ini():
    out = ["""; Scene items of the polygraph room, in the order they are drawn.
[Background]
Object=background

[#N_PAPER]
Object=paper

; The subjects fade in and out; hidden until their turn.
"""]
    for subject in SUBJECTS:
        out.append("[%s]\nObject=%s\nVisible=0\n\n" % (subject["item"], subject["picture"]))
    out.append("; What the subjects do while they think of an answer.\n")
    for item, (picture, _draw, _place) in FIDGET_ITEMS.items():
        out.append("[%s]\nObject=%s\nVisible=0\n\n" % (item, picture))
    out.append("""; The answer in its bubble, and the two judgements.
[#N_RESPONSE_ARROW]
Object=bubble
Visible=0

[#N_RESPONSE]
Object=response
Visible=0

[#N_BTN_LIE]
Object=btn_lie
Visible=0
HighlightOnMouseHover=1

[#N_BTN_TRUTH]
Object=btn_truth
Visible=0
HighlightOnMouseHover=1

; The questions' list: its panel, and per line the selector under the mouse and the text.
[#N_ASKS_DIALOG]
Object=asks_dialog
Visible=0

""")
    for n in range(1, len(LINES) + 1):
        out.append("[#N_ASK_SELECTOR%d]\nObject=selector%d\nVisible=0\n\n" % (n, n))
        out.append("[#N_ASK%d]\nObject=ask_line%d\nVisible=0\n\n" % (n, n))
    out.append("; Shown once both subjects are questioned.\n[WINPUZZLE]\nObject=plate\nVisible=0\n")
    return "".join(out)


def objects_ini():
    out = ["; The question lines (one line each) and the answer (wrapped in its bubble).\n"]
    for n, (x, y, w, h) in enumerate(LINES, 1):
        out.append("""[ask_line{n}]
Class=strline
X={x}
Y={y}
Width={w}
Height={h}
Color=01FFFFFF
Font=Demo
FontSize=0.8
HorzFormat=left
VertFormat=center
TextColor=FFFFE8AA

""".format(n=n, x=x, y=y, w=w, h=h))
    x, y, w, h = RESPONSE
    out.append("""[response]
Class=text
X={x}
Y={y}
Width={w}
Height={h}
HorzBorders=6
Font=Demo
FontSize=0.8
HorzFormat=left
VertFormat=center
TextColor=FF302010
""".format(x=x, y=y, w=w, h=h))
    return "".join(out)


VESKA_AI = ("; Veska at the polygraph: the judgements and the question lines are hers to click.\n"
            "[ROOM]\nRoomTask = task_polygraph\n\n"
            "[#N_BTN_LIE]\nUseTo = ONESELF\n\n[#N_BTN_TRUTH]\nUseTo = ONESELF\n\n"
            + "".join("[#N_ASK%d]\nUseTo = ONESELF\n\n[#N_ASK_SELECTOR%d]\nUseTo = ONESELF\n\n"
                      % (n, n) for n in range(1, len(LINES) + 1))
            + "[#N_ASKS_DIALOG]\nUseTo = ONESELF\n")


def room_texts():
    lines = [
        ("title", "The polygraph"),
        ("task_polygraph", "Question Grumm and Mrs Hale at the polygraph."),
        ("Hint", "A lie makes the tracks swing wide; the truth barely moves them."),
        ("WrongJudgement", "That does not fit the tracks. I will ask it again."),
        ("VeskaMessage1", "Grumm has told me all he knows. Now Mrs Hale."),
        ("VeskaMessage2", "Both questioned: I know now who lied, and about what."),
    ]
    for subject in SUBJECTS:
        for i, (question, answer, _truth, _fidget) in enumerate(subject["questions"], 1):
            lines.append(("%s_ask%d" % (subject["prefix"], i), question))
            lines.append(("%s_answer%d" % (subject["prefix"], i), answer))
    return ("; Texts of the polygraph room, loaded under the room's group: the questions are read "
            "by\n; the class's name, the answers by the room's, both LieDetector.\n"
            + writer.text_lines(lines))


def scratch():
    """The pen of a track scratching across the paper."""
    noise = snd.Noise(31)
    return [0.25 * noise() * (0.6 + 0.4 * math.sin(2 * math.pi * 30 * i / snd.RATE))
            for i in snd.samples(0.25)]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=room_ini(),
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={"polygraph": (scratch(), 0.5)}, objects=objects_ini(),
        texts=room_texts(),
        item_texts="; Texts of the polygraph room's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
