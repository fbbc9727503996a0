#!/usr/bin/env python3
"""Writes the demo's library rooms, three places of the Workshop's travel map:

- "LibraryDatabase" (room class LibraryDatabase): the library's catalogue computer. A note stuck
  to the monitor gives the password, BOOKWORM; typed into the password field (Enter or OK) it
  logs in. Then names are typed into the name field: Quarrow, Vollin and Turant have entries,
  each showing its card; once two different entries were read the button "Done" shows, and
  clicking it shows the plate "PUZZLE_COMPLITE". A wrong password shows an error, closed by Enter
  or a click.
- "LibraryFrontDesk" (room class LibraryFrontDesk): the front desk. On entering, the librarian's
  note "Back in a moment" shows (PAUSE_START) and Veska waits while "veska_wait" (footsteps)
  plays; when it has ended the librarian's bell (PAUSE_END) shows.
- "MarketBookstore" (room class MarketBookstore): the bookstore on the market. On entering, the
  sign "Closed for five minutes" shows (PAUSE_START); after three seconds it goes and the sign
  "Open" (PAUSE_END) shows.

Each room's own folders are laid out by writer.write_room; the Workshop case's files for them
(items_ext.ini, room_ext.ini, _events.ini) go under _Investigations/Workshop/<room>/, and the
travel map's doors and Veska's scripts (VESKA_AI) come from workshop.py. Run it again
after a change; the output is committed.

    python3 -m tools.demo.library
"""
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
CASE = "Workshop"
W, H = 845, 768
INK = (255, 232, 170, 255)
# Above the catalogue's heading on the screen.
PLATE = (250, 26, 345, 90)

DATABASE = "LibraryDatabase"
FRONT_DESK = "LibraryFrontDesk"
BOOKSTORE = "MarketBookstore"

PASSWORD = "bookworm"
# The catalogue's entries: (words, the alternative's words or None, the card shown, a remark).
ENTRIES = [
    ("Edwin Quarrow", "Quarrow", "QUARROW, Edwin. Local history; borrowed 'Old Houses of the "
                                 "Market' in 1887, never returned.", None),
    ("Vollin", None, "VOLLIN, Dr. Botany; the bramble garden behind the market, 1885.",
     "Vollin: the doctor with the brambles."),
    ("Turant", None, "TURANT, Ada. Shapes and puzzles; a box with a padlock, donated 1889.", None),
]
MUST_VIEW = 2
BOOKSTORE_PAUSE = 3.0

# ---- Places in the terminal (x, y, w, h) ---------------------------------------------------------

MONITOR = (90, 80, 665, 520)
SCREEN = (130, 115, 585, 440)
LABEL_PASS = (160, 150, 200, 36)
FIELD_PASS = (160, 190, 370, 44)
OK_PASS = (545, 190, 80, 44)
LABEL_NAME = (160, 250, 200, 36)
FIELD_NAME = (160, 290, 370, 44)
OK_NAME = (545, 290, 80, 44)
RESULT = (160, 350, 525, 130)
ERROR = (160, 250, 465, 60)
DONE = (585, 490, 110, 44)
# Stuck on the monitor's corner, above the message and the panel's buttons.
NOTE = (620, 566, 220, 96)
SCREEN_INK = (150, 240, 160, 255)
SCREEN_DARK = (16, 40, 26, 255)


def font():
    return art.BitmapFont(art.FONT_FOLDER)


def label(size, text, ink, scale=1.0, fill=None):
    w, h = size
    c = art.Canvas(w, h, fill or (0, 0, 0, 0))
    f = font()
    f.draw(c, 6, (h - 24 * scale) / 2, text, ink, scale)
    return c


def button(size, text):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(SCREEN_INK, 0.55))
    c.rect(3, 3, w - 3, h - 3, art.shade(SCREEN_INK, 0.85))
    f = font()
    f.draw(c, (w - f.text_width(text, 1.0)) / 2, (h - 24) / 2, text, SCREEN_DARK, 1.0)
    return c


def draw_terminal():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (70, 60, 70), (40, 34, 40))
    # The desk under the monitor, the keyboard on it.
    c.rect(0, 600, W, H, art.DARK_WOOD)
    c.rect(0, 600, W, 612, art.shade(art.WOOD, 1.1))
    c.rect(170, 640, 520, 720, (60, 60, 66, 255))
    for row in range(3):
        for key in range(12):
            x = 182 + key * 28
            y = 650 + row * 22
            c.rect(x, y, x + 24, y + 18, (110, 110, 118, 255))
    x, y, w, h = MONITOR
    c.rect(x, y, x + w, y + h, (196, 190, 170, 255))
    c.rect(x + 8, y + 8, x + w - 8, y + h - 8, (170, 164, 146, 255))
    c.rect(x + w // 2 - 60, y + h, x + w // 2 + 60, y + h + 30, (150, 144, 128, 255))
    x, y, w, h = SCREEN
    c.rect(x, y, x + w, y + h, SCREEN_DARK)
    font().draw(c, x + 20, y + 4, "MARKET LIBRARY - CATALOGUE", SCREEN_INK, 1.0)
    c.rect(x + 20, y + 30, x + w - 20, y + 32, SCREEN_INK)
    # The note stuck on the monitor's corner, by the keyboard: the password.
    x, y, w, h = NOTE
    c.rect(x, y, x + w, y + h, (250, 236, 120, 255))
    f = font()
    f.draw(c, x + 12, y + 14, "Password:", (60, 40, 20, 255), 1.0)
    f.draw(c, x + 12, y + 54, PASSWORD.upper(), (150, 30, 30, 255), 1.4)
    return c


def database_pictures():
    made = {"background": (draw_terminal(), "0565", (0, 0))}
    made["text_pass"] = (label(LABEL_PASS[2:], "Password:", SCREEN_INK), "4444", LABEL_PASS[:2])
    made["ok_pass"] = (button(OK_PASS[2:], "OK"), "4444", OK_PASS[:2])
    made["text_name"] = (label(LABEL_NAME[2:], "Name:", SCREEN_INK), "4444", LABEL_NAME[:2])
    made["ok_name"] = (button(OK_NAME[2:], "OK"), "4444", OK_NAME[:2])
    made["done"] = (button(DONE[2:], "Done"), "4444", DONE[:2])
    made["plate"] = (art.win_plate(PLATE[2:], "Found", 1.6, 20, INK), "4444", PLATE[:2])
    made["inv9"] = (art.Canvas(4, 4), "4444", (0, 0))
    return made


def text_object(name, place, fill, ink, extra=""):
    x, y, w, h = place
    return ("[{name}]\nClass={cls}\nX={x}\nY={y}\nWidth={w}\nHeight={h}\nHorzBorders=10\n"
            "Font=Demo\nFontSize={size}\nHorzFormat=left\nVertFormat={vert}\nColor={fill}\n"
            "TextColor={ink}\n{extra}\n").format(
                name=name, cls="text", x=x, y=y, w=w, h=h,
                size="0.8" if h > 60 else "1.0", vert="top" if h > 60 else "center", fill=fill,
                ink=ink, extra=extra)


# The fields are pale with dark letters, so that their black caret shows; the result card and the
# error are dark with pale letters, like the rest of the screen.
DATABASE_OBJECTS = ("; The two fields, the result card and the error: text objects.\n"
                    + text_object("field_pass", FIELD_PASS, "FFE6F0E6", "FF0A2A14")
                    + text_object("field_name", FIELD_NAME, "FFE6F0E6", "FF0A2A14")
                    + text_object("result", RESULT, "FF10301C", "FF96F0A0")
                    + text_object("error", ERROR, "FF782020", "FFFFF0DC"))

DATABASE_ROOM_INI = """; The library's catalogue computer: a close-up as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=DATABASE, w=W, h=H)

DATABASE_ITEMS = """; Scene items of the catalogue computer, in the order they are drawn.
[BACKGROUND]
Object=background

; The password screen.
[TEXT_PASS]
Object=text_pass

[EDIT_PASS]
Object=field_pass

[OK_PASS]
Object=ok_pass
HighlightOnMouseHover=1

; The name screen, shown once logged in.
[TEXT_NAME]
Object=text_name
Visible=0

[EDIT_NAME]
Object=field_name

[OK_NAME]
Object=ok_name
Visible=0
HighlightOnMouseHover=1

[RESULT]
Object=result
Visible=0

; Shown over the password field after a wrong password.
[ERR]
Object=error
Visible=0

; Shown once enough entries were read; leaving the room then finishes it too (INV9).
[EXIT]
Object=done
Visible=0
HighlightOnMouseHover=1

[INV9]
Object=inv9
Visible=0

[PUZZLE_COMPLITE]
Object=plate
Visible=0
"""

DATABASE_EXT = """; The catalogue computer in the workshop case: nothing here is searched for.
""" + "".join("[%s]\nIsISpyItem=0\n\n" % item for item in (
    "BACKGROUND", "TEXT_PASS", "EDIT_PASS", "OK_PASS", "TEXT_NAME", "EDIT_NAME", "OK_NAME",
    "RESULT", "ERR", "EXIT", "INV9", "PUZZLE_COMPLITE"))

DATABASE_ROOM_EXT = """; The catalogue's entries: NAME1..NAME{count} with their cards RES1..RES{count}; {must}
; different entries read show the button "Done".
[options]
needpass = 1
count = {count}
mustview = {must}
prefixName = NAME
prefixRes = RES
""".format(count=len(ENTRIES), must=MUST_VIEW)


def database_texts():
    texts = [
        ("title", "The library catalogue"),
        ("ROOM_TASK1", "Log in to the library catalogue: the password is on the yellow note."),
        ("ROOM_TASK2", "Look up two of the names: Quarrow, Vollin, Turant."),
        ("lib_first", "A yellow note by the keyboard says the password is BOOKWORM."),
        ("PASSWORD", PASSWORD),
        ("WRONG_PASS", "Wrong password. Press Enter."),
        ("WRONG_NAME", "No such name in the catalogue."),
    ]
    for i, (words, alternative, card, remark) in enumerate(ENTRIES, 1):
        texts.append(("NAME%d" % i, words))
        if alternative:
            texts.append(("NAME%d0" % i, alternative))
        texts.append(("RES%d" % i, card))
        if remark:
            texts.append(("MSG_NAME%d" % i, remark))
    return texts


DATABASE_AI = """; Veska at the catalogue computer: the fields, the buttons, the error and "Done" are clicked
; for their own sake (the room does the rest).
[ROOM]
RoomTask = ROOM_TASK1
FirstEnter = lib_first
""" + "".join("\n[%s]\nUseTo = ONESELF\n" % item for item in (
    "EDIT_PASS", "EDIT_NAME", "OK_PASS", "OK_NAME", "ERR", "EXIT"))


# ---- The pause rooms -----------------------------------------------------------------------------

SIGN = (250, 200, 345, 110)
BELL = (560, 412, 90, 70)


def draw_desk_room():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    art.draw_wall_and_floor(c)
    # Shelves of books behind the counter.
    for row in range(3):
        y = 120 + row * 110
        c.rect(60, y + 90, 785, y + 100, art.DARK_WOOD)
        for k in range(40):
            x = 70 + k * 18
            hue = [(150, 50, 50), (50, 90, 150), (60, 120, 70), (170, 140, 60)][(k + row) % 4]
            c.rect(x, y + 20 + (k * 7 + row * 5) % 20, x + 14, y + 90, hue + (255,))
    # The counter.
    c.rect(40, 480, 805, 700, art.DARK_WOOD)
    c.rect(40, 480, 805, 500, art.shade(art.WOOD, 1.2))
    return c


def draw_store_room():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 520, (120, 150, 190), (170, 190, 210))
    c.rect(0, 520, W, H, (120, 110, 100, 255))
    # The shop front with its window and door.
    c.rect(80, 120, 765, 560, (90, 50, 40, 255))
    c.rect(80, 120, 765, 180, (60, 30, 24, 255))
    font().draw(c, 300, 136, "MARKET BOOKS", INK, 1.2)
    c.rect(120, 200, 470, 520, (40, 50, 60, 255))
    c.rect(520, 200, 720, 560, (50, 34, 28, 255))
    for k in range(12):
        x = 140 + k * 27
        c.rect(x, 430 - (k % 3) * 20, x + 22, 520, [(150, 50, 50), (50, 90, 150),
                                                    (170, 140, 60)][k % 3] + (255,))
    return c


def sign(text, fill):
    w, h = SIGN[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(fill, 0.6))
    c.rect(5, 5, w - 5, h - 5, fill)
    f = font()
    lines = text.split("\n")
    for i, line in enumerate(lines):
        f.draw(c, (w - f.text_width(line, 1.0)) / 2, (h - 28 * len(lines)) / 2 + 28 * i, line,
               (30, 24, 20, 255), 1.0)
    return c


def draw_bell():
    w, h = BELL[2:]
    c = art.Canvas(w, h)
    c.rect(5, h - 12, w - 5, h, art.DARK_WOOD)
    c.ellipse(w / 2, h - 14, w / 2 - 8, h / 2 - 8, art.BRASS)
    c.rect(w // 2 - 3, 6, w // 2 + 3, 20, art.shade(art.BRASS, 0.7))
    return c


def wait_tune():
    """Footsteps going away and coming back: about four seconds."""
    out = []
    for i in snd.samples(4.0):
        t = i / snd.RATE
        step = t % 0.5
        level = 0.5 * (1.0 - abs(t - 2.0) / 2.0) + 0.1
        out.append(level * snd.ping(step, 180, 0.03))
    return out


PAUSE_ITEMS = """; Scene items of the {what}: the sign that the wait begins and what shows when it is over.
[BACKGROUND]
Object=background

[PAUSE_START]
Object=pause_start
Visible=0

[PAUSE_END]
Object=pause_end
Visible=0
"""

PAUSE_EXT = """; Nothing in the {what} is searched for.
[BACKGROUND]
IsISpyItem=0

[PAUSE_START]
IsISpyItem=0

[PAUSE_END]
IsISpyItem=0
"""

PAUSE_EVENTS = """; The {what}'s story: on entering, the wait begins; the room ends it.
[EventForItem]
EventName = {name}Wait
Location = {name}
ShowItem = {name}:PAUSE_START
"""

PAUSE_AI = """; Veska at the {what}: she waits.
[ROOM]
RoomTask = task_wait
"""

FRONT_DESK_TEXTS = [
    ("title", "The library's front desk"),
    ("task_wait", "The librarian is away: wait at the desk until the bell shows."),
]

BOOKSTORE_TEXTS = [
    ("title", "The bookstore on the market"),
    ("task_wait", "The bookstore is closed for a while: wait until it opens."),
]


def write(kind, name, what, room_ini, items, made, texts, case_files, objects=None, sounds=None):
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, ", AlphaClick=255"
                                              if file == "background" else "")
                     for file, (_canvas, _format16, (x, y)) in made.items())
    writer.write_room(
        ROOT, LANGUAGE, kind, name, room_ini=room_ini, items=items,
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds=sounds,
        objects=objects or "; The %s has no text objects.\n" % what,
        texts="; Texts of the %s, loaded under the room's group.\n" % what
        + writer.text_lines(texts),
        item_texts="; The items of the %s show no texts of their own.\n" % what)
    case = os.path.join(ROOT, "_Investigations", CASE, name)
    for file, text in case_files.items():
        writer.write_text(os.path.join(case, file), text)


def pause_room(name, what, inv, extra, background, start, end, texts, sounds=None):
    room_ini = "; The {what}: a room as large as its background (845x768).\n[Room]\nClass={name}\n" \
               "RoomSize={w} {h}\n".format(what=what, name=name, w=W, h=H)
    made = {"background": (background, "0565", (0, 0)), "pause_start": start,
            "pause_end": end}
    room_ext = "; The {what} is a pause of case {inv}.\n[SETUPINV]\ninv = {inv}\n{extra}".format(
        what=what, inv=inv, extra=extra)
    write("Rooms", name, what, room_ini, PAUSE_ITEMS.format(what=what), made, texts,
          {"items_ext.ini": PAUSE_EXT.format(what=what), "room_ext.ini": room_ext,
           "_events.ini": PAUSE_EVENTS.format(what=what, name=name)}, sounds=sounds)


def main():
    write("Puzzles", DATABASE, "catalogue computer", DATABASE_ROOM_INI, DATABASE_ITEMS,
          database_pictures(), database_texts(),
          {"items_ext.ini": DATABASE_EXT, "room_ext.ini": DATABASE_ROOM_EXT},
          objects=DATABASE_OBJECTS, sounds={"type_symbol": (snd.click(), 0.5)})
    pause_room(FRONT_DESK, "front desk", 8, "", draw_desk_room(),
               (sign("Back in\na moment", (240, 230, 200, 255)), "4444", SIGN[:2]),
               (draw_bell(), "4444", BELL[:2]), FRONT_DESK_TEXTS,
               sounds={"veska_wait": (wait_tune(), 0.7)})
    pause_room(BOOKSTORE, "bookstore", 4, "pause = %s\n" % BOOKSTORE_PAUSE, draw_store_room(),
               (sign("Closed for\nfive minutes", (230, 200, 190, 255)), "4444", SIGN[:2]),
               (sign("Open", (200, 230, 190, 255)), "4444", SIGN[:2]), BOOKSTORE_TEXTS)


# Veska's scripts for the three rooms (workshop.py writes them).
VESKA_AI = {
    DATABASE: DATABASE_AI,
    FRONT_DESK: PAUSE_AI.format(what="front desk"),
    BOOKSTORE: PAUSE_AI.format(what="bookstore"),
}

if __name__ == "__main__":
    main()
