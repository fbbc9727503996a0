#!/usr/bin/env python3
"""Writes the demo's anagram "Anagram" (room class Anagram): the words "OPEN THE DOOR" chalked on
wooden tiles, shuffled to "PONE HTE ROOD". The player clicks a tile (its letter turns red) and
then another: the two fly to each other's place. Once every tile stands where its letter belongs
(any O where an O belongs), the letters turn green, Veska's message shows and the plate
"WINPUZZLE" with it.

The phrase's letters take the slot items LET1..LET11 in order (the "rand" list), and the one
prepared shuffle "RAND1" puts them on the board; each word starts a row. Four exchanges solve it:
LET1 with LET2, LET3 with LET4, LET5 with LET6 and LET8 with LET11.

Its room.ini (options, phrase key and shuffle), items.ini, pictures and sounds go under
_Locations/Puzzles/Anagram/, its layouts, the letter tiles (one-line text objects), the texts and
the hint under Language/English/_Locations/Puzzles/Anagram/. The room's place on the Workshop's
travel map and Veska's script for it come from workshop.py. Run it again after a
change; the output is committed.

    python3 -m tools.demo.anagram
"""
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
NAME = "Anagram"
W, H = 845, 768

PHRASE = "OPEN THE DOOR"
# For each slot on the board, the index of the phrase's letter (blanks left out) shown there.
SHUFFLE = [1, 0, 3, 2, 5, 4, 6, 10, 8, 9, 7]
TIME_FLY = 0.4
HINT = "Three words: the first and the last have four letters; you walk through the last one."

LETTERS = PHRASE.replace(" ", "")
assert sorted(SHUFFLE) == list(range(len(LETTERS)))

# A tile: its picture, the wooden face inside it (a clear margin keeps the rows apart), where the
# first one stands; the board and the plate.
TILE = (64, 84)
FACE_MARGIN = 6
FIRST = (272, 230)
BOARD = (212, 180, 420, 340)
PLATE = (260, 572, 325, 94)

INK_TEXT = (255, 232, 170, 255)
DARK_TEXT = (60, 36, 20, 255)
TILE_WOOD = (226, 196, 140, 255)


def shown():
    """The board as it first shows: the shuffled letters, words on their rows."""
    words, start = [], 0
    for word in PHRASE.split(" "):
        words.append("".join(LETTERS[SHUFFLE[i]] for i in range(start, start + len(word))))
        start += len(word)
    return " ".join(words)


assert shown() == "PONE HTE ROOD"


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 1.15), art.DARK_WOOD)
    c.rect(0, 0, W, 48, (40, 26, 18, 255))
    # The title in the dark band, above where the hint's balloon opens.
    centred(c, "Put the tiles back in order", 1.4, 7, INK_TEXT)
    x, y, w, h = BOARD
    c.rect(x + 6, y + 8, x + w + 6, y + h + 8, (30, 20, 14, 140))  # its shadow
    c.rect(x, y, x + w, y + h, (52, 70, 58, 255))
    c.rect(x + 6, y + 6, x + w - 6, y + h - 6, (40, 56, 46, 255))
    centred(c, "Click a tile, then the tile to swap it with.", 0.9, y + h + 24, INK_TEXT)
    return c


def draw_tile():
    w, h = TILE
    c = art.Canvas(w, h)
    top, bottom = FACE_MARGIN, h - FACE_MARGIN
    c.rect(0, top, w, bottom, art.shade(TILE_WOOD, 0.6))  # the tile's edge
    c.rect(0, top, w, bottom - 6, TILE_WOOD)
    c.rect(3, top + 3, w - 3, bottom - 9, art.shade(TILE_WOOD, 1.08))
    return c


def draw_plate():
    return art.win_plate(PLATE[2:], PHRASE, 1.3, 15, INK_TEXT)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) on the screen, or None for a tile)."""
    return {
        "background": (draw_background(), "0565", (0, 0)),
        "plate": (draw_plate(), "4444", PLATE[:2]),
        "tile": (draw_tile(), "4444", None),
    }


ROOM_INI = """; The demo's anagram: OPEN THE DOOR, shuffled. As large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; Seconds an exchange takes; the slot of each letter of the phrase in turn.
[OPTIONS]
timefly = {fly}
rand = {rand}

; The text key of the phrase.
[STRING]
string = phrase

; The prepared shuffle: for each slot, the letter shown there.
[TextRand]
textrand = 1
RAND1 = {shuffle}
""".format(name=NAME, w=W, h=H, fly=TIME_FLY,
           rand=", ".join(str(n) for n in range(1, len(LETTERS) + 1)),
           shuffle=", ".join(str(i) for i in SHUFFLE))

ITEMS_INI = ("; Scene items of the anagram: a slot for every letter of the phrase, and the plate.\n"
             "[Background]\nObject=background\n\n"
             + "".join("[LET%d]\nObject=let%d\n\n" % (n, n) for n in range(1, len(LETTERS) + 1))
             + "; Shown once the phrase stands.\n[WINPUZZLE]\nObject=plate\nVisible=0\n")

OBJECTS_INI = ("; The letter tiles: one character on a wooden tile; the room colours the letter and "
               "lays the\n; tiles out from where the first one stands.\n"
               + "".join("""[let{n}]
Class=strline
X={x}
Y={y}
Image=tile
Color=FFFFFFFF
Font=Demo
FontSize=1.6
HorzFormat=center
VertFormat=center
TextColor=FF000000

""".format(n=n, x=FIRST[0], y=FIRST[1]) for n in range(1, len(LETTERS) + 1)))

# Veska's script for the room: its task. The tiles are the room's to click.
VESKA_AI = "; Veska at the anagram: the tiles are the room's.\n[ROOM]\nRoomTask = task_anagram\n"


def room_texts():
    lines = [
        ("title", "The tiles"),
        ("task_anagram", "Put the tiles back in order."),
        ("phrase", PHRASE),
        ("HINT", HINT),
        ("VESKA_FINALMSG", "OPEN THE DOOR: the tiles say what Veska has to do next."),
    ]
    return "; Texts of the anagram, loaded under the room's group.\n" + writer.text_lines(lines)


def knock():
    """A tile picked up: one dry knock of wood."""
    return [0.7 * snd.ping(i / snd.RATE, 700, 0.015) for i in snd.samples(0.12)]


def slide():
    """Two tiles sliding past each other: a short rising whoosh of two tones."""
    return [0.35 * snd.ping(t, 300 + 500 * t, 0.25) + 0.25 * snd.ping(t - 0.1, 500 + 400 * t, 0.2)
            for t in (i / snd.RATE for i in snd.samples(0.4))]


def chime():
    """The phrase stands: three rising notes."""
    return [0.5 * snd.ping(t, 660, 0.3) + 0.5 * snd.ping(t - 0.15, 830, 0.3)
            + 0.5 * snd.ping(t - 0.3, 990, 0.4)
            for t in (i / snd.RATE for i in snd.samples(1.0))]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                               ", AlphaClick=255" if file == "background" else "")
                     for file, (_canvas, _format16, place) in made.items() if place)
    sounds = {"anagram_symbol_choose": knock(), "anagram_symbol_exchange": slide(),
              "anagram_puzzle_complete": chime()}
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=ITEMS_INI,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects=OBJECTS_INI, texts=room_texts(),
        item_texts="; Texts of the anagram's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
