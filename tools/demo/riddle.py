#!/usr/bin/env python3
"""Writes the demo's symbol riddle "DecodingRiddle" (room class DecodingRiddle): a shopping list
pinned on the workbench, "OIL, TEA, JAM, CUP.", whose every third letter (commas, blanks and the
full stop not counted) names what Veska needs: LAMP. The room lays the list out as one symbol per
character on the paper and four empty slots below it; the player clicks a slot, then a symbol,
and the riddle is solved once each slot holds its very letter (the A of JAM is not the A of TEA).
"Start again" empties the slots; Backspace and Delete clear one.

Its room.ini (the text field), items.ini, pictures and sounds go under
_Locations/Puzzles/DecodingRiddle/, its layouts, the template of the symbols (a one-line text
object), the texts and the hints under Language/English/_Locations/Puzzles/DecodingRiddle/. The
room's place on the Workshop's travel map and Veska's script for it (VESKA_AI below: the symbols,
slots and the button are clicked through it) come from workshop.py. Run it again after
a change; the output is committed.

    python3 -m tools.demo.riddle
"""
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
NAME = "DecodingRiddle"
W, H = 845, 768

# The riddle: every WHAT_SYMBOL-th letter of TEXT spells ANSWER.
TEXT = "OIL, TEA, JAM, CUP."
WHAT_SYMBOL = 3
ANSWER = "LAMP"
# Each a line or two: the hints' balloon then ends above the paper.
HINTS = [
    "Count letters only, not commas or blanks.",
    "Every third letter: the L of OIL is first.",
    "Take the A of TEA, not the A of JAM.",
]

# Where things stand: the paper, the text field on it (x, y, width, height), the cell of each
# symbol, the button and the plate. The paper hangs below where the hints' balloon reaches
# (it opens over the room's top left corner), so that a hint and the list it speaks of are
# read together.
PAPER = (100, 156, 645, 414)
FIELD = (140, 180, 560, 300)
CELL = (40, 48)
BUTTON = (100, 584, 200, 56)
PLATE = (420, 564, 325, 100)

INK_TEXT = (255, 232, 170, 255)
DARK_TEXT = (60, 36, 20, 255)
PAPER_COLOUR = (244, 236, 214, 255)


# The characters the room does not count as letters.
NOT_LETTERS = " .,!?@'`#$;%^&*(){}_[]|"


def answer_positions():
    """The 1-based symbol numbers of the answer in the text."""
    positions, count = [], 0
    for number, c in enumerate(TEXT, 1):
        if c in NOT_LETTERS:
            continue
        count += 1
        if count == WHAT_SYMBOL:
            positions.append(number)
            count = 0
    return positions


assert "".join(TEXT[p - 1] for p in answer_positions()) == ANSWER


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 1.15), art.DARK_WOOD)
    c.rect(0, 0, W, 48, (40, 26, 18, 255))
    # The title in the dark band, above where the hints' balloon opens.
    centred(c, "Every third letter names what Veska needs", 1.1, 11, INK_TEXT)
    x, y, w, h = PAPER
    c.rect(x + 6, y + 8, x + w + 6, y + h + 8, (30, 20, 14, 140))  # its shadow
    c.rect(x, y, x + w, y + h, PAPER_COLOUR)
    for pin_x in (x + 24, x + w - 24):
        c.ellipse(pin_x, y + 20, 8, 8, (170, 40, 40, 255))
        c.ellipse(pin_x - 2, y + 18, 3, 3, (240, 170, 160, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, x + 40, y + h - 60, "Click a slot, then a letter.", DARK_TEXT, 0.8)
    font.draw(c, x + 40, y + h - 34, "Backspace or Delete clears a slot.", DARK_TEXT, 0.8)
    return c


def draw_button(pressed=False):
    w, h = BUTTON[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.BRASS, 0.5))
    c.rect(3, 3, w - 3, h - 3, art.shade(art.BRASS, 0.65 if pressed else 0.9))
    centred(c, "Start again", 1.0, 16, DARK_TEXT)
    return c


def draw_plate():
    return art.win_plate(PLATE[2:], "Solved: %s" % ANSWER, 1.4, 17, INK_TEXT)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) on the screen)."""
    return {
        "background": (draw_background(), "0565", (0, 0)),
        "reset_button": (draw_button(), "4444", BUTTON[:2]),
        "plate": (draw_plate(), "4444", PLATE[:2]),
    }


ROOM_INI = """; The demo's symbol riddle: every third letter of a shopping list. As large as its background
; (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; Where the room lays out the symbols of the text (x, y, width, height); the slots follow below.
[PuzzleData]
TextFieldRect = {field}
""".format(name=NAME, w=W, h=H, field=", ".join(str(v) for v in FIELD))

# The case's settings for the room (room_ext.ini in the Workshop's folder for it).
ROOM_EXT_INI = """; The text set and which letters make the answer.
[Room]
ResPostfix = 0
WhatSymbol = {n}
""".format(n=WHAT_SYMBOL)

ITEMS_INI = """; Scene items of the riddle. The symbols and slots are cloned from the template at load.
[Background]
Object=background

; The template of every symbol and slot: a one-line text object of objects.ini.
[#N_DUMMY_ITEM]
Object=symbol_cell
Visible=0

; Empties the slots.
[CONTINUE_BTN]
Object=reset_button
HighlightOnMouseHover=1

; Shown once the riddle is solved.
[WINPUZZLE]
Object=plate
Visible=0
"""

OBJECTS_INI = """; The template of the symbols and slots: one character, centred in its cell; black on a
; nearly clear box (the room colours the selected slot).
[symbol_cell]
Class=strline
X={x}
Y={y}
Width={cw}
Height={ch}
Color=01FFFFFF
Font=Demo
FontSize=0.9
HorzFormat=center
VertFormat=center
TextColor=FF000000
""".format(x=FIELD[0], y=FIELD[1], cw=CELL[0], ch=CELL[1])

# Veska's script for the room: its task, and every symbol, slot and the button clicked by her.
VESKA_AI = ("; Veska at the riddle: the symbols, the slots and the button are hers to click.\n"
            "[ROOM]\nRoomTask = task_riddle\n\n"
            + "".join("[#N_FIRSTLINE_SYMBOL_%d]\nUseTo = ONESELF\n\n" % i
                      for i in range(1, len(TEXT) + 1))
            + "".join("[#N_SECONDLINE_SYMBOL_%d]\nUseTo = ONESELF\n\n" % j
                      for j in range(1, len(ANSWER) + 1))
            + "[CONTINUE_BTN]\nUseTo = ONESELF\n")


def room_texts():
    lines = [
        ("title", "The shopping list"),
        ("task_riddle", "Spell what Veska needs with every third letter of the list."),
        ("Text_0", TEXT),
        ("ArrangedText_0", ANSWER),
    ]
    lines += [("Hint%d_0" % (i + 1), hint) for i, hint in enumerate(HINTS)]
    return "; Texts of the riddle, loaded under the room's group.\n" + writer.text_lines(lines)


def print_tick():
    """A typebar striking the paper, ringing a little."""
    return [0.7 * snd.ping(i / snd.RATE, 900, 0.02) + 0.2 * snd.ping(i / snd.RATE, 1800, 0.08)
            for i in snd.samples(0.3)]


def reset_clunk():
    """The slots' carriage thrown back: two dull knocks."""
    return [0.6 * snd.ping(t, 220, 0.04) + 0.5 * snd.ping(t - 0.12, 180, 0.06)
            for t in (i / snd.RATE for i in snd.samples(0.35))]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    sounds = {"symbol_print": print_tick(), "click_reset_button": reset_clunk()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=ITEMS_INI,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects=OBJECTS_INI, texts=room_texts(),
        item_texts="; Texts of the riddle's items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", "Workshop", NAME, "room_ext.ini"),
                         ROOM_EXT_INI)


if __name__ == "__main__":
    main()
