#!/usr/bin/env python3
"""Writes the demo's wall safe "SafeRoom" (room class Safe): a safe in the workshop's wall with a
keypad and a small display. The number keys carry letters like a phone's; a key pressed again
gives the next letter printed on it, the arrows move the cursor over the display's cells and Enter
checks the code word. The code is the name of the witness Veska met in the lodge's garden in the
first case (ORRIN), as a note pinned beside the safe says, with how the keypad is worked; a right
word opens the door on a bundle of letters, a wrong one has the second display refuse it. Its
room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/SafeRoom/, its layouts,
objects and texts (the code word and the keys' letters among them) under
Language/English/_Locations/Puzzles/SafeRoom/.

The travel map's door and Veska's script for the room come from workshop.py (its
PUZZLE_ROOMS and ROOM_AI, which takes VESKA_AI from here). Run it again after a change; the output
is committed.

    python3 -m tools.demo.safe
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
NAME = "SafeRoom"
W, H = 845, 768

CODE_WORD = "ORRIN"
# The letters printed on each number key, its digit last, as a phone's keypad has them.
KEY_LETTERS = {
    "1": "1", "2": "ABC2", "3": "DEF3", "4": "GHI4", "5": "JKL5", "6": "MNO6", "7": "PQRS7",
    "8": "TUV8", "9": "WXYZ9", "0": "0",
}
HINTS = [
    "The note beside the safe: the code word is the witness's name, from the lodge's garden.",
    "Each number key gives the letters printed on it in turn; the arrows move to the next cell.",
    "Type ORRIN: three presses of 6, three of 7 twice, three of 4, two of 6.",
]

# Where things stand: the safe's door, the cell display and the message display on it, the keys
# (three columns of four rows, then the tall Enter key), the contents behind the door and the
# plate shown once it is open.
DOOR = (190, 60, 465, 600)
DISPLAY = (250, 100, 345, 64)
DISPLAY2 = (250, 172, 345, 40)
KEY = (88, 62)
KEY_LEFT, KEY_TOP, KEY_DX, KEY_DY = 250, 240, 100, 80
ENTER = (555, 240, 60, 302)
CONTENT = (300, 370, 240, 140)
PLATE = (250, 20, 345, 76)
# The note pinned on the wall right of the safe: where the code comes from, and the keypad.
NOTE = (682, 80, 152, 340)
NOTE_LINES = ["The code word:", "the name of the", "witness Veska", "met in the", "lodge's garden.",
              "", "Press a key", "again for its", "next letter.", "The arrows go", "to the next",
              "cell; ENTER", "checks the word."]
# The keypad's rows, as the keys' items are named.
ROWS = [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"], ["_LEFT", "0", "_RIGHT"]]

INK_TEXT = (255, 232, 170, 255)
STEEL = (120, 126, 134)
DARK_STEEL = (70, 74, 80)
KEY_FACE = (206, 208, 212, 255)
KEY_INK = (40, 40, 46, 255)


def key_places():
    """item name -> (x, y) of each key of the grid."""
    places = {}
    for row, keys in enumerate(ROWS):
        for column, key in enumerate(keys):
            places["#N_KEY" + key] = (KEY_LEFT + column * KEY_DX, KEY_TOP + row * KEY_DY)
    return places


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (116, 104, 92), (70, 62, 56))
    # Bricks of the wall around the safe.
    for row in range(0, H, 40):
        c.rect(0, row, W, row + 3, (88, 78, 70, 255))
        offset = 0 if (row // 40) % 2 == 0 else 60
        for x in range(offset, W, 120):
            c.rect(x, row, x + 3, row + 40, (88, 78, 70, 255))
    x, y, w, h = DOOR
    # The safe's frame and its dark inside, seen once the door is open.
    c.rect(x - 16, y - 16, x + w + 16, y + h + 16, art.shade(DARK_STEEL, 0.8) + (255,))
    c.rect(x, y, x + w, y + h, (24, 22, 22, 255))
    shelf = y + h * 11 // 20
    c.rect(x + 20, shelf, x + w - 20, shelf + 10, (60, 56, 52, 255))
    draw_note(c)
    return c


def draw_note(c):
    x, y, w, h = NOTE
    c.rect(x + 4, y + 4, x + w + 4, y + h + 4, (0, 0, 0, 90))
    c.rect(x, y, x + w, y + h, (244, 236, 210, 255))
    c.ellipse(x + w / 2, y + 8, 5, 5, (170, 40, 40, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    for k, line in enumerate(NOTE_LINES):
        if line:
            font.draw(c, x + 10, y + 20 + 24 * k, line, KEY_INK, 0.7)


def draw_door():
    x, y, w, h = DOOR
    c = art.Canvas(w, h)
    c.vgradient(0, 0, w, h, art.shade(STEEL, 1.15), STEEL)
    c.rect(6, 6, w - 6, h - 6, art.shade(STEEL, 1.05) + (255,))
    # The hinges and the handle.
    for hy in (60, h - 100):
        c.rect(0, hy, 14, hy + 40, art.shade(DARK_STEEL, 0.9) + (255,))
    c.ellipse(w - 26, h / 2 + 120, 12, 12, DARK_STEEL + (255,))
    return c


def draw_screen(box, rim, glass, inset):
    """A display: a dark rim around its glass."""
    x, y, w, h = box
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, rim)
    c.rect(inset, inset, w - inset, h - inset, glass)
    return c


def key_face(w, h, face):
    """A key of the keypad: its steel rim and its face, nothing printed on it yet."""
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(DARK_STEEL, 0.7) + (255,))
    c.rect(3, 3, w - 3, h - 3, face)
    return c


def draw_key(label, letters):
    w, h = KEY
    c = key_face(w, h, KEY_FACE)
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, (w - font.text_width(label, 1.1)) / 2, 4, label, KEY_INK, 1.1)
    if letters:
        font.draw(c, (w - font.text_width(letters, 0.6)) / 2, 36, letters, (120, 40, 40, 255), 0.6)
    return c


def draw_arrow(left):
    w, h = KEY
    c = key_face(w, h, KEY_FACE)
    tip, back = (20, w - 24) if left else (w - 20, 24)
    c.polygon([(tip, h / 2), (back, h / 2 - 14), (back, h / 2 + 14)], KEY_INK)
    return c


def draw_enter():
    x, y, w, h = ENTER
    return key_face(w, h, (196, 214, 200, 255))


def draw_open_door():
    # The door swung open: seen edge-on at the frame's left.
    x, y, w, h = DOOR
    c = art.Canvas(70, h)
    c.polygon([(0, 0), (70, 30), (70, h - 30), (0, h)], art.shade(STEEL, 0.9) + (255,))
    c.polygon([(6, 10), (64, 36), (64, h - 36), (6, h - 10)], art.shade(STEEL, 1.1) + (255,))
    return c


def draw_content():
    x, y, w, h = CONTENT
    c = art.Canvas(w, h)
    for k in range(4):
        c.rect(10 + k * 6, 20 + k * 14, w - 40 + k * 6, 80 + k * 14, (236, 228, 204, 255))
        c.rect(10 + k * 6, 20 + k * 14, w - 40 + k * 6, 24 + k * 14, (170, 150, 120, 255))
    c.rect(w // 2 - 8, 10, w // 2 + 8, h - 10, (160, 40, 40, 255))
    return c


def draw_plate():
    return art.win_plate(PLATE[2:], "Opened", 1.5, 18, INK_TEXT)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in the order the items are drawn."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "open_door": (draw_open_door(), "4444", (DOOR[0] - 70, DOOR[1])),
        "content": (draw_content(), "4444", CONTENT[:2]),
        "door": (draw_door(), "4444", DOOR[:2]),
        "display": (draw_screen(DISPLAY, (20, 24, 20, 255), (28, 58, 36, 255), 4), "4444",
                    DISPLAY[:2]),
        "display2": (draw_screen(DISPLAY2, (20, 20, 24, 255), (40, 30, 30, 255), 3), "4444",
                     DISPLAY2[:2]),
    }
    for name, place in key_places().items():
        key = name[len("#N_KEY"):]
        if key == "_LEFT":
            canvas = draw_arrow(True)
        elif key == "_RIGHT":
            canvas = draw_arrow(False)
        else:
            canvas = draw_key(key, KEY_LETTERS[key][:-1] if len(KEY_LETTERS[key]) > 1 else "")
        made["key" + key.lower()] = (canvas, "4444", place)
    made["key_enter"] = (draw_enter(), "4444", ENTER[:2])
    made["plate"] = (draw_plate(), "4444", PLATE[:2])
    return made


ROOM_INI = """; The wall safe: a close-up as large as its background (845x768). Its keypad, display and door
; are its own items: the room is the safe's room "SafeRoom" itself.
[Room]
Class=Safe
RoomSize={w} {h}

; The code word's cells, and the interface fonts of the cells and the Enter caption (KeyTextFont)
; and of the cell width (DisplayTextFont).
[PuzzleData]
CharacterCellCount = {cells}
KeyTextFont = Demo
DisplayTextFont = Demo
""".format(w=W, h=H, cells=len(CODE_WORD))


def items_ini():
    out = ["""; Scene items of the safe, in the order they are drawn. Opening it hides every item but the
; background, the open door, the contents and the win item.
[BACKGROUND]
Object=background

; The open door and the bundle of letters behind the closed one.
[DOOR_OPENED]
Object=open_door
Visible=0

[SAFE_CONTENT]
Object=content

[#N_DOOR]
Object=door

; The display of the cells (drawn by the room) and the display of its messages.
[#N_DISPLAY]
Object=display

[#N_DISPLAY2_FRAME]
Object=display2

[#N_DISPLAY2]
Object=display2_text

; The keypad: the number keys, the arrows and Enter.
"""]
    for name in key_places():
        out.append("[%s]\nObject=%s\nHighlightOnMouseHover=1\n\n" % (name, "key" + name[6:].lower()))
    out.append("[#N_KEY_ENTER]\nObject=key_enter\nHighlightOnMouseHover=1\n\n")
    out.append("; Shown once the safe is open.\n[WINPUZZLE]\nObject=plate\nVisible=0\n")
    return "".join(out)


OBJECTS_INI = """; The message display's text: one line, centred on the display.
[display2_text]
Class=strline
X={x}
Y={y}
Width={w}
Height={h}
Color=01FFFFFF
Font=Demo
FontSize=0.8
HorzFormat=center
VertFormat=center
TextColor=FFFF6050
""".format(x=DISPLAY2[0], y=DISPLAY2[1], w=DISPLAY2[2], h=DISPLAY2[3])

# Veska's script for the room: its task, and every key clicked by her.
VESKA_AI = ("; Veska at the wall safe: the keys are hers to press.\n"
            "[ROOM]\nRoomTask = task_safe\n\n"
            + "".join("[%s]\nUseTo = ONESELF\n\n" % name for name in key_places())
            + "[#N_KEY_ENTER]\nUseTo = ONESELF\n")


def room_texts():
    lines = [
        ("title", "The wall safe"),
        ("task_safe", "Open the wall safe with its code word."),
        ("CodeWord", CODE_WORD),
    ]
    lines += [("key" + key, letters) for key, letters in KEY_LETTERS.items()]
    lines += [("Hint%d" % (i + 1), hint) for i, hint in enumerate(HINTS)]
    lines += [
        ("WrongCodeWord", "Wrong code"),
        ("EnterCodeWord", "Enter the code"),
        ("keyEnter", "ENTER"),
    ]
    return "; Texts of the safe, loaded under the room's group.\n" + writer.text_lines(lines)


def opening():
    """The bolts drawn back, then the heavy door swinging."""
    noise = snd.Noise(31)
    out = []
    for i in snd.samples(0.9):
        t = i / snd.RATE
        bolts = sum(snd.ping(t - k * 0.09, 500 - 60 * k, 0.03) for k in range(3))
        swing = 0.25 * noise() * math.exp(-((t - 0.55) / 0.2) ** 2)
        out.append(0.5 * bolts + swing)
    return out


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255" if file == "background"
                                                else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=ROOM_INI,
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={"safe_opening": (opening(), 0.7)}, objects=OBJECTS_INI,
        texts=room_texts(),
        item_texts="; Texts of the safe's items, loaded under the room's group.\n")


if __name__ == "__main__":
    main()
