#!/usr/bin/env python3
"""Writes the demo's tourist coupon "TouristCoupon" (room class TouristCoupon): a coupon printed
with six columns of faint letters. The back of the coupon (Veska's first look at it, and the line
under the title) says which word to light: HARBOR, one letter in each column. The player clicks
letters to light them; the lit letters, column after column, make the green line drawn over the
coupon, and once it reads HARBOR the coupon is redeemed ("WINPUZZLE"). The first right letter lit
in a column shows a green ring; the Clear button puts every letter out.

It writes the room under _Locations/Puzzles/TouristCoupon/ (room.ini, items.ini, pictures, the
three letter sounds) and its layouts and texts under Language/English/_Locations/Puzzles/
TouristCoupon/; beside the workshop's files the case's room_ext.ini ([ANAGRAM] phrase) and
items_ext.ini. The green line is drawn with the font "kokila26" of the demo's GUI. The room's
place on the travel map and Veska's script come from workshop.py (VESKA_AI below). Run
it again after a change; the output is committed.

    python3 -m tools.demo.coupon
"""
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
NAME = "TouristCoupon"
CASE = "Workshop"
W, H = 845, 768

PHRASE = "H A R B O R"
# Each column's letters, top to bottom; the column's letter of the phrase is among them once.
COLUMNS = ["KHTW", "EUAO", "NSLR", "DBPG", "IUEO", "MRCS"]
CELL = 56
COLUMN_X = [150 + 96 * i for i in range(len(COLUMNS))]
ROW_Y = [250 + 84 * r for r in range(4)]
TAG_Y = 204
CLEAR = (600, 624, 120, 44)
PLATE = (222, 592, 330, 70)
PAPER = (100, 90, 645, 620)

INK = (60, 44, 30, 255)
FAINT = (150, 128, 96, 255)
LIT = (250, 214, 90, 255)
RIGHT = (90, 200, 110, 255)
PAPER_TONE = (238, 226, 196)

VESKA_AI = """; Veska at the tourist coupon: light the letters of the word on its back.
[ROOM]
RoomTask = task_coupon
FirstEnter = coupon_first
"""

ROOM_EXT = """; The coupon in the workshop: the word of its back, a letter for each column C1 to C6.
[ANAGRAM]
phrase = {phrase}
""".format(phrase=PHRASE)

TEXTS = [
    ("title", "Tourist coupon"),
    ("task_coupon", "Light the letters of the word on the coupon's back."),
    ("coupon_first", "The back of the coupon reads: light HARBOR, one letter in each column."),
    # A second letter in a column is refused with this remark (the room's thirty letters at once
    # are never reached: six columns, one letter each).
    ("VESKA_ORRIN_MANYLETTER", "One letter in each column: click the lit one to put it out, or "
                               "press Clear."),
]


def cell_name(column, row):
    return "C%d_%d" % (column + 1, row + 1)


def right_row(column):
    return COLUMNS[column].index(PHRASE.split()[column])


def centred(font, c, cx, y, text, color, scale):
    font.draw(c, cx - font.text_width(text, scale) / 2, y, text, color, scale)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (46, 60, 72), (24, 30, 40))
    x, y, w, h = PAPER
    c.rect(x + 6, y + 6, x + w + 6, y + h + 6, (0, 0, 0, 120))
    c.rect(x, y, x + w, y + h, PAPER_TONE)
    for k in range(x + 8, x + w - 8, 14):  # the perforated edge
        c.ellipse(k, y + 10, 3, 3, (200, 186, 150, 255))
        c.ellipse(k, y + h - 10, 3, 3, (200, 186, 150, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    centred(font, c, W / 2, y + 26, "TOURIST COUPON", INK, 1.3)
    centred(font, c, W / 2, y + 66, "Back: light HARBOR,", INK, 0.8)
    centred(font, c, W / 2, y + 88, "one letter in each column.", INK, 0.8)
    for column, letters in enumerate(COLUMNS):
        for row, letter in enumerate(letters):
            cx = COLUMN_X[column] + CELL / 2
            cy = ROW_Y[row] + CELL / 2
            c.ring(cx, cy, CELL / 2 - 3, 1.5, FAINT)
            centred(font, c, cx, cy - 12, letter, FAINT, 1.0)
    return c


def draw_tag(number):
    c = art.Canvas(CELL, 28)
    c.rect(0, 0, CELL, 28, art.shade(art.BRASS, 0.8))
    c.rect(2, 2, CELL - 2, 26, art.BRASS)
    font = art.BitmapFont(art.FONT_FOLDER)
    centred(font, c, CELL / 2, 2, str(number), INK, 1.0)
    return c


def draw_cell(letter, ring):
    c = art.Canvas(CELL, CELL)
    c.ellipse(CELL / 2, CELL / 2, CELL / 2 - 3, CELL / 2 - 3, LIT)
    if ring:
        c.ring(CELL / 2, CELL / 2, CELL / 2 - 3, 5, RIGHT)
    font = art.BitmapFont(art.FONT_FOLDER)
    centred(font, c, CELL / 2, CELL / 2 - 14, letter, INK, 1.2)
    return c


def draw_button(active):
    x, y, w, h = CLEAR
    c = art.Canvas(w, h)
    face = (170, 60, 50) if active else (120, 116, 110)
    c.rect(0, 0, w, h, art.shade(face, 0.6))
    c.rect(2, 2, w - 2, h - 2, face)
    font = art.BitmapFont(art.FONT_FOLDER)
    ink = (255, 244, 220, 255) if active else (190, 186, 180, 255)
    centred(font, c, w / 2, (h - 24) / 2, "Clear", ink, 1.0)
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in drawing order."""
    made = {"background": (draw_background(), "0565", (0, 0))}
    for column in range(len(COLUMNS)):
        made["c%d" % (column + 1)] = (draw_tag(column + 1), "4444", (COLUMN_X[column], TAG_Y))
    for column, letters in enumerate(COLUMNS):
        for row, letter in enumerate(letters):
            place = (COLUMN_X[column], ROW_Y[row])
            made[cell_name(column, row).lower()] = (draw_cell(letter, False), "4444", place)
            if row == right_row(column):
                made[cell_name(column, row).lower() + "_1"] = (draw_cell(letter, True), "4444",
                                                               place)
    made["btn_clear_on"] = (draw_button(True), "4444", CLEAR[:2])
    made["btn_clear_off"] = (draw_button(False), "4444", CLEAR[:2])
    made["solved"] = (art.win_plate(PLATE[2:], "Coupon redeemed", 1.0, 12,
                                    (255, 232, 170, 255)), "4444", PLATE[:2])
    return made


ROOM_INI = """; The tourist coupon: six columns of letter cells, C1 to C6; the word of its back is in the
; case's room_ext.ini.
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)


def items_ini():
    out = ["""; Items of the tourist coupon. Each column's tag is the group item C<n>; its letter cells
; C<n>_<row> show lit (UserData: the letter), the right one's ring C<n>_<row>_1 shows while it is
; the first right letter lit in its column.
[BACKGROUND]
Object=background
"""]
    for column in range(len(COLUMNS)):
        out.append("\n[C%d]\nObject=c%d\n" % (column + 1, column + 1))
    for column, letters in enumerate(COLUMNS):
        for row, letter in enumerate(letters):
            name = cell_name(column, row)
            out.append("\n[%s]\nObject=%s\nUserData=%s\nVisible=0\n" % (name, name.lower(), letter))
            if row == right_row(column):
                out.append("\n[%s_1]\nObject=%s_1\nVisible=0\n" % (name, name.lower()))
    out.append("""
[BTNCLEAR_ACTIVE]
Object=btn_clear_on
Visible=0

[BTNCLEAR_DEACTIVE]
Object=btn_clear_off

[WINPUZZLE]
Object=solved
Visible=0
""")
    return "".join(out)


def items_ext():
    names = ["BACKGROUND"] + ["C%d" % (column + 1) for column in range(len(COLUMNS))]
    for column, letters in enumerate(COLUMNS):
        for row in range(len(letters)):
            names.append(cell_name(column, row))
            if row == right_row(column):
                names.append(cell_name(column, row) + "_1")
    names += ["BTNCLEAR_ACTIVE", "BTNCLEAR_DEACTIVE", "WINPUZZLE"]
    return ("; The coupon in the workshop: nothing to search for.\n"
            + "".join("[%s]\nIsISpyItem=0\n\n" % name for name in names)).rstrip("\n") + "\n"


def main():
    made = pictures()
    layout = writer.layout_of(made)
    sounds = {
        "tourist_coupon_letter_right": [0.5 * snd.ping(i / snd.RATE, 880, 0.12)
                                        for i in snd.samples(0.3)],
        "tourist_coupon_letter_unlight": [0.4 * snd.ping(i / snd.RATE, 520, 0.08)
                                          for i in snd.samples(0.2)],
        "tourist_coupon_letter_wrong": snd.click(),
    }
    writer.write_room(
        ROOT, LANGUAGE, "Puzzles", NAME, room_ini=ROOM_INI, items=items_ini(),
        pictures=writer.pictures_of(made),
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The coupon has no text objects: the room draws the lit letters' line.\n",
        texts="; Texts of the tourist coupon, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; The coupon's items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "room_ext.ini"), ROOM_EXT)
    writer.write_text(os.path.join(case, "items_ext.ini"), items_ext())


if __name__ == "__main__":
    main()
