#!/usr/bin/env python3
"""Writes the demo's puzzle screen "DemoPuzzle" (room class DemoPuzzle, the demo's own, no room of
the game): its room.ini with the form ("CellsManager": the ink, one choice of three, and the
seals, any of four) and the pair of the letter and its place on the desk ("ScreenInventaryPair"),
its items.ini, pictures and sounds under _Locations/Puzzles/DemoPuzzle/, and its layouts, text
objects and texts under Language/English/_Locations/Puzzles/DemoPuzzle/. The player lays the
letter of the second case on the desk, reads from it who wrote it, when, in which ink and under
which seals, types the name and the year, marks the form and presses Check.

The travel map's door to the screen comes from story.py, Veska's scripts for it from
case.py. Run it again after a change; the output is committed.

    python3 -m tools.demo.puzzle
"""
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "DemoPuzzle"
W, H = 845, 768

# What the letter tells, and so the answers.
WRITER, YEAR = "Orrin", "1887"
INKS = [("black", (30, 30, 34)), ("blue", (40, 70, 170)), ("red", (170, 40, 40))]
INK = 1
SEALS = [("red", (170, 40, 40)), ("green", (50, 130, 70)), ("gold", (214, 170, 72)),
         ("grey", (130, 130, 136))]
SEAL_ANSWERS = (0, 2)

# Where things stand on the screen.
STRIP = (0, 8, W, 32)  # the band: 13 repeats of 65 pixels, so that it wraps without a seam
LAMPS = [(222 + 52 * i, 96) for i in range(8)]
LAMP = 36
SLOT = (40, 170, 250, 180)
FIELDS = {"FieldName": (450, 176, 300, 40), "FieldYear": (450, 236, 300, 40)}
CELL = 50
GAP = 10
GROUPS = [("Ink", (170, 420), len(INKS)), ("Seals", (170, 510), len(SEALS))]
BUTTONS = {"BtnCheck": (460, 430, "Check"), "BtnClear": (620, 430, "Clear")}
BUTTON = (140, 50)
PLATE = (250, 570, 345, 90)

INK_TEXT = (255, 232, 170, 255)
DARK_TEXT = (60, 36, 20, 255)


def lettered(canvas, x, y, text, scale, color):
    art.BitmapFont(art.FONT_FOLDER).draw(canvas, x, y, text, color, scale)


def centred(canvas, text, scale, y, color):
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(canvas, (canvas.width - font.text_width(text, scale)) / 2, y, text, color, scale)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 1.15), art.DARK_WOOD)
    c.rect(0, 0, W, 48, (40, 26, 18, 255))
    centred(c, "Who wrote the letter?", 1.6, 56, INK_TEXT)
    # The sockets of the lamps.
    for x, y in LAMPS:
        c.ellipse(x + LAMP / 2, y + LAMP / 2, LAMP / 2 + 4, LAMP / 2 + 4, (40, 30, 24, 255))
    # The fields: their labels and paper.
    for (label, (x, y, w, h)) in zip(("Name", "Year"), FIELDS.values()):
        lettered(c, 350, y + 10, label, 1.0, INK_TEXT)
        c.rect(x - 4, y - 4, x + w + 4, y + h + 4, art.BRASS)
        c.rect(x, y, x + w, y + h, (240, 232, 210, 255))
    # The form: a row of choices per line, where the cells are laid out.
    for (label, (x, y), count), options in zip(GROUPS, (INKS, SEALS)):
        lettered(c, 40, y + 16, label, 1.0, INK_TEXT)
        for i in range(count):
            cx = x + i * (CELL + GAP) + CELL / 2
            cy = y + CELL / 2
            c.ellipse(cx, cy, CELL / 2 - 2, CELL / 2 - 2, (236, 226, 200, 255))
            colour = options[i][1] + (255,)
            if label == "Ink":
                c.ellipse(cx, cy + 4, 10, 13, colour)  # a drop
                c.polygon([(cx - 8, cy), (cx, cy - 16), (cx + 8, cy)], colour)
            else:
                c.ellipse(cx, cy, 15, 15, colour)  # a wax seal
                c.ring(cx, cy, 10, 2, art.shade(options[i][1], 0.7) + (255,))
    return c


def draw_strip():
    c = art.Canvas(W, STRIP[3], (0, 0, 0, 0))
    c.rect(0, 0, W, STRIP[3], (70, 46, 30, 255))
    for k in range(W // 65):
        x = k * 65
        c.polygon([(x + 6, 26), (x + 32, 6), (x + 58, 26)], art.shade(art.BRASS, 0.9) + (255,))
        c.ellipse(x + 32, 19, 4, 4, (250, 230, 170, 255))
    return c


def draw_lamp():
    c = art.Canvas(LAMP, LAMP)
    c.ellipse(LAMP / 2, LAMP / 2, LAMP / 2 - 1, LAMP / 2 - 1, (255, 214, 120, 255))
    c.ellipse(LAMP / 2 - 4, LAMP / 2 - 4, 6, 6, (255, 250, 220, 255))
    return c


def draw_slot():
    x, y, w, h = SLOT
    c = art.Canvas(w, h)
    # A faint shade over the whole place, so that a click or the letter anywhere inside it finds it.
    c.rect(0, 0, w, h, (0, 0, 0, 28))
    for i in range(0, w, 12):
        c.rect(i, 0, min(i + 6, w), 3, art.BRASS)
        c.rect(i, h - 3, min(i + 6, w), h, art.BRASS)
    for j in range(0, h, 12):
        c.rect(0, j, 3, min(j + 6, h), art.BRASS)
        c.rect(w - 3, j, w, min(j + 6, h), art.BRASS)
    lettered(c, 30, h / 2 - 24, "Lay the letter", 1.0, INK_TEXT)
    lettered(c, 70, h / 2 + 2, "here", 1.0, INK_TEXT)
    return c


def draw_letter_on_desk():
    x, y, w, h = SLOT
    c = art.Canvas(w, h, (0, 0, 0, 0))
    c.rect(0, 0, w, h, (244, 236, 214, 255))
    c.rect(0, 0, w, 4, art.shade(art.BRASS, 0.8))
    ink = INKS[INK][1] + (255,)
    lettered(c, 14, 14, "Dear friend,", 0.8, ink)
    lettered(c, 14, 42, "in %s ink, under" % INKS[INK][0], 0.8, ink)
    lettered(c, 14, 66, "%s and %s seals." % (SEALS[SEAL_ANSWERS[0]][0], SEALS[SEAL_ANSWERS[1]][0]),
             0.8, ink)
    lettered(c, 14, 108, "%s, %s" % (WRITER, YEAR), 1.0, ink)
    for i, seal in enumerate(SEAL_ANSWERS):
        c.ellipse(w - 30 - 34 * i, h - 28, 14, 14, SEALS[seal][1] + (255,))
    return c


def draw_selector():
    c = art.Canvas(CELL, CELL)
    c.ring(CELL / 2, CELL / 2, CELL / 2 - 3, 4, (40, 200, 90, 255))
    return c


def draw_button(text, pressed):
    w, h = BUTTON
    c = art.Canvas(w, h)
    face = art.shade(art.BRASS, 0.65 if pressed else 0.9)
    c.rect(0, 0, w, h, art.shade(art.BRASS, 0.5))
    c.rect(3, 3 + (2 if pressed else 0), w - 3, h - 3, face)
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, (w - font.text_width(text, 1.0)) / 2, 15 + (2 if pressed else 0), text,
              DARK_TEXT, 1.0)
    return c


def draw_plate():
    return art.win_plate(PLATE[2:], "Solved", 1.8, 22, INK_TEXT)


def cell_places():
    """The form's cells in the order the menus number them, each where its choice is drawn."""
    return [(x + i * (CELL + GAP), y) for _name, (x, y), count in GROUPS for i in range(count)]


def pictures():
    """file -> (canvas, 16-bit format, (x, y) on the screen)."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "Strip": (draw_strip(), "4444", STRIP[:2]),
        "slot": (draw_slot(), "4444", SLOT[:2]),
        "letter_on": (draw_letter_on_desk(), "4444", SLOT[:2]),
        "plate": (draw_plate(), "4444", PLATE[:2]),
    }
    lamp = draw_lamp()
    for i, place in enumerate(LAMPS):
        made["lamp%d" % (i + 1)] = (lamp, "4444", place)
    for name, (x, y), _count in GROUPS:
        made[name.lower() + "_selector"] = (draw_selector(), "4444", (x, y))
    for number, place in enumerate(cell_places()):
        made["cellmenu_%d" % number] = (art.Canvas(CELL, CELL), "4444", place)
    for name, (x, y, text) in BUTTONS.items():
        made[name.lower()] = (draw_button(text, False), "4444", (x, y))
        made[name.lower() + "_down"] = (draw_button(text, True), "4444", (x, y))
    return made


ROOM_INI = """; The demo's puzzle screen: who wrote the letter, and when. A room of the demo's own class, as
; large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; The form: the ink (one choice of three) and the seals (any of four), laid out in rows from their
; selectors, {gap} pixels apart. The cells count from 0.
[CellsManager]
dx = {gap}
dy = -1
groups = Ink {inks} s, Seals {seals} m
Ink = {ink}
Seals = {seal_answers}

; The letter from the inventory is laid on its place on the desk.
[ScreenInventaryPair]
LetterSlot = Letter

; The words the fields must hold (compared without regard to case).
[DemoPuzzle]
Name = {writer}
Year = {year}
""".format(name=NAME, w=W, h=H, gap=GAP, inks=len(INKS), seals=len(SEALS), ink=INK,
           seal_answers=", ".join(str(s) for s in SEAL_ANSWERS), writer=WRITER, year=YEAR)


def items_ini():
    sections = ["""; Scene items of the puzzle screen. Every object has its section, so that none becomes an item
; of its own.
[Background]
Object=background

; The band along the top: the room draws its picture tiled and scrolling, not the item.
[Strip]
Object=Strip
Visible=0

; The letter's place on the desk, and the letter lying there (shown once it is laid).
[LetterSlot]
Object=slot

[LetterSlot_ON]
Object=letter_on
Visible=0

; The two fields the player types into (text objects of objects.ini).
[FieldName]
Object=field_name

[FieldYear]
Object=field_year

; The plate that fades in when the puzzle is solved.
[SolvedPlate]
Object=plate
Visible=0
"""]
    sections.append("; The lamps along the top, lit one after another as a wave.\n")
    for i in range(len(LAMPS)):
        sections.append("[Lamp%d]\nObject=lamp%d\n\n" % (i + 1, i + 1))
    sections.append("; The form's selectors, named after their groups; hidden until a cell is "
                    "chosen.\n")
    for name, _place, _count in GROUPS:
        sections.append("[%s]\nObject=%s_selector\nVisible=0\n\n" % (name, name.lower()))
    sections.append("; Where the form's cells stand, by their numbers across the groups.\n")
    for number in range(len(cell_places())):
        sections.append("[_CELLMENU_%d]\nObject=cellmenu_%d\nVisible=0\n\n" % (number, number))
    sections.append("; The buttons and their pressed looks.\n")
    for name in BUTTONS:
        sections.append("[%s]\nObject=%s\nHighlightOnMouseHover=1\n\n" % (name, name.lower()))
        sections.append("[%sDown]\nObject=%s_down\nVisible=0\n\n" % (name, name.lower()))
    return "".join(sections).rstrip("\n") + "\n"


def objects_ini():
    out = ["; The two fields: one line of text each, typed by the player.\n"]
    for name, (x, y, w, h) in FIELDS.items():
        obj = "field_" + name[len("Field"):].lower()
        out.append("""[{obj}]
Class=text
X={x}
Y={y}
Width={w}
Height={h}
HorzBorders=8
Font=Demo
FontSize=0.6
HorzFormat=left
VertFormat=center
TextColor=FF302010

""".format(obj=obj, x=x, y=y, w=w, h=h))
    return "".join(out).rstrip("\n") + "\n"


def room_texts():
    lines = [
        ("title", "Who wrote the letter?"),
        ("task_puzzle", "Find out who wrote the letter, and when."),
        ("LetterSlot", "The letter's place on the desk"),
        ("msg_letter_placed", "The letter lies on the desk: read it."),
        # A click on the letter's place with nothing on it: what it wants, and what the letter
        # pinned over the desk says, for a player who holds no letter.
        ("msg_letter_wanted", "A letter from your inventory may be laid here and read. The one "
                              "pinned over the desk is signed %s, %s, in %s ink under a %s and a %s "
                              "seal." % (WRITER, YEAR, INKS[INK][0], SEALS[SEAL_ANSWERS[0]][0],
                                         SEALS[SEAL_ANSWERS[1]][0])),
        ("msg_cleared", "The form is empty again."),
        ("msg_solved", "Solved: %s wrote the letter in %s." % (WRITER, YEAR)),
        ("wrong_name", "That is not the name under the letter."),
        ("wrong_year", "The letter was written in another year."),
        ("ERROR_1", "Mark every line of the form."),
        ("ERROR_2_0", "The letter is not written in that ink."),
    ]
    for cell in range(len(SEALS)):
        lines.append(("ERROR_3_1_%d" % cell, "A seal of the letter is not marked."))
        lines.append(("ERROR_4_1_%d" % cell, "The letter bears no %s seal." % SEALS[cell][0]))
    lines.append(("ERROR_4_1", "The letter bears no such seal."))
    return ("; Texts of the puzzle screen, loaded under the room's group; ERROR_ are the form's "
            "codes.\n" + writer.text_lines(lines))


def key_tick():
    return [snd.ping(i / snd.RATE, 1200, 0.01) for i in snd.samples(0.04)]


def hover_ping():
    return [0.5 * snd.ping(i / snd.RATE, 1760, 0.02) for i in snd.samples(0.06)]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    sounds = {"type": key_tick(), "press": snd.click(), "hover": hover_ping()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects=objects_ini(), texts=room_texts(),
        item_texts="; Texts of the puzzle screen's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
