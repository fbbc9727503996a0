#!/usr/bin/env python3
"""Writes the demo's two records terminals: "CSFRegisterComputer" (the city's register of residents)
and "CSFRegisterComputer2" (the newspaper archive). Each is a computer screen with four query boxes
and a Search button; the player types the words that a note on the desk gives (and the room's first
message repeats), and presses Enter or Search.

The register (the case's variant 5, [SETUP] inv = 5) finds "Orrin Vale" of "Harbor Street" (every
keyword text must match); once its message is closed the printout shows and the case's events show
Continue, which completes the room. The Solve signal shows from the start, so the panel offers
Solve. The archive finds "Blue Harbor" of 1887 (both its keyword texts hold "harbor": one typed
word finds both); its result shows a link to the article, the article shows Continue.

Their room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/<room>/, their layouts,
text objects and texts under Language/English/_Locations/Puzzles/<room>/, their case settings
(room_ext.ini with the search's keyword key prefix and rule, items_ext.ini, _events.ini) under the
Workshop's folder for each room. The text objects use the fonts "sys_s" (the boxes) and "kokila26"
(titles and results), both names of the demo font.

The travel map's doors and Veska's scripts for the rooms come from workshop.py (its
PUZZLE_ROOMS and ROOM_AI, which takes REGISTER_AI and ARCHIVE_AI from here). Run it again after a
change; the output is committed.

    python3 -m tools.demo.records
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
CASE = "Workshop"
KIND = "Puzzles"
REGISTER = "CSFRegisterComputer"
ARCHIVE = "CSFRegisterComputer2"
W, H = 845, 768

# The screen and what stands on it. The note and the plate lie on the desk above the message
# and the panel's buttons, which stand over the room's bottom edge.
MONITOR = (40, 10, 805, 580)
SCREEN = (70, 40, 775, 550)
BOXES = [(150, 160 + 52 * i, 380, 38) for i in range(4)]
SEARCH = (560, 160, 150, 46)
CONTINUE = (560, 490, 150, 46)
TITLE = (100, 56, 640, 40)
PROMPT = (100, 110, 640, 34)
RESULT = (100, 380, 640, 40)
NOTE = (40, 588, 360, 76)
NOTE_LINE = 22
PLATE = (450, 586, 345, 80)
SIGNAL = (4, 4)

# The background draws each box's number this far left of it, and a frame this wide around it.
NUMBER_DX = 34
FRAME = 3

SCREEN_INK = (150, 240, 170, 255)
PAPER_INK = (50, 40, 30, 255)
PLATE_INK = (255, 232, 170, 255)

REGISTER_WORDS = ["Orrin Vale", "Harbor Street"]
ARCHIVE_WORDS = ["Blue Harbor", "Harbor 1887"]


def veska_ai(what, task, first):
    """Veska's script for a terminal: its task, the first message, and the boxes, Search and
    Continue clicked for their own sake."""
    sections = "".join("\n[%s]\nUseTo = ONESELF\n" % item for item in
                       ["EDIT%d" % (i + 1) for i in range(len(BOXES))]
                       + ["SEARCH_BTN", "CONTINUE_BTN"])
    return ("; Veska at %s: the boxes, Search and Continue are clicked for their own sake.\n"
            "[ROOM]\nRoomTask = %s\nFirstEnter = %s\n" % (what, task, first)) + sections


def items_head(what):
    """The start of a terminal's items.ini: the background and the search screen."""
    return ("; Scene items of %s's screen. Every object has its section, so that none becomes an\n"
            "; item of its own.\n[Background]\nObject=background\n\n" % what
            + "; The search screen: the prompt, the four boxes (text objects), the result line and "
              "the button.\n"
            + "[PROMT]\nObject=prompt\n\n"
            + "".join("[EDIT%d]\nObject=edit%d\n\n" % (i + 1, i + 1) for i in range(len(BOXES)))
            + "[RESULT_TEXT]\nObject=result_text\n")


def font():
    return art.BitmapFont(art.FONT_FOLDER)


def lettered(canvas, x, y, text, scale, color):
    font().draw(canvas, x, y, text, color, scale)


def draw_background(note_lines):
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, art.shade(art.WOOD, 1.1), art.DARK_WOOD)
    x0, y0, x1, y1 = MONITOR
    c.rect(x0, y0, x1, y1, (60, 62, 66, 255))
    c.rect(x0 + 6, y0 + 6, x1 - 6, y1 - 6, (84, 86, 92, 255))
    sx0, sy0, sx1, sy1 = SCREEN
    c.vgradient(sx0, sy0, sx1, sy1, (16, 40, 30, 255), (8, 24, 18, 255))
    # The boxes' paper and their numbers.
    for number, (x, y, w, h) in enumerate(BOXES, 1):
        lettered(c, x - NUMBER_DX, y + 8, "%d." % number, 1.0, SCREEN_INK)
        c.rect(x - FRAME, y - FRAME, x + w + FRAME, y + h + FRAME, (90, 140, 110, 255))
        c.rect(x, y, x + w, y + h, (236, 240, 232, 255))
    # The note on the desk that tells what to search for.
    nx, ny, nw, nh = NOTE
    c.rect(nx + 4, ny + 4, nx + nw + 4, ny + nh + 4, (40, 28, 20, 160))
    c.rect(nx, ny, nx + nw, ny + nh, (250, 232, 140, 255))
    for row, line in enumerate(note_lines):
        lettered(c, nx + 14, ny + 6 + NOTE_LINE * row, line, 0.75, PAPER_INK)
    return c


def draw_button(text, size):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (40, 110, 70, 255))
    c.rect(3, 3, w - 3, h - 3, (70, 170, 110, 255))
    f = font()
    f.draw(c, (w - f.text_width(text, 1.0)) / 2, h / 2 - 12, text, (16, 30, 20, 255), 1.0)
    return c


def draw_prompt(text):
    c = art.Canvas(PROMPT[2], PROMPT[3])
    lettered(c, 0, 4, text, 0.9, SCREEN_INK)
    return c


def draw_paper(size, lines, scale=0.9):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (244, 238, 222, 255))
    c.rect(0, 0, w, 6, art.shade(art.BRASS, 0.8))
    for row, (line, big) in enumerate(lines):
        lettered(c, 18, 20 + 36 * row, line, scale * (1.3 if big else 1.0), PAPER_INK)
    return c


def draw_link(text):
    f = font()
    w = int(f.text_width(text, 1.0)) + 8
    c = art.Canvas(w, 36)
    f.draw(c, 4, 4, text, (130, 200, 255, 255), 1.0)
    c.rect(4, 31, w - 4, 33, (130, 200, 255, 255))
    return c


def signal():
    return art.Canvas(*SIGNAL)


def plate(text):
    return art.win_plate(PLATE[2:], text, 1.4, 18, PLATE_INK)


# ---- The register -------------------------------------------------------------------------------

REGISTER_NOTE = ["Search the register for:", "Orrin Vale", "Harbor Street"]
# The printout lies over the whole form, the boxes' numbers and frames of the background included.
PRINTOUT = (100, 140, 645, 260)


def register_pictures():
    """file -> (canvas, 16-bit format, (x, y), clickable)."""
    return {
        "background": (draw_background(REGISTER_NOTE), "0565", (0, 0), False),
        "prompt": (draw_prompt("Type up to four search words, then Search or Enter."), "4444",
                   PROMPT[:2], False),
        "search_btn": (draw_button("Search", SEARCH[2:]), "4444", SEARCH[:2], True),
        "continue_btn": (draw_button("Continue", CONTINUE[2:]), "4444", CONTINUE[:2], True),
        "printout": (draw_paper(PRINTOUT[2:], [("CITY REGISTER", True), ("Orrin Vale", False),
                                               ("12 Harbor Street", False),
                                               ("Resident since 1879", False),
                                               ("Printed for V.", False)]),
                     "4444", PRINTOUT[:2], False),
        "plate": (plate("Record found"), "4444", PLATE[:2], False),
        "signal_solve": (signal(), "4444", (0, 0), False),
        "signal_input": (signal(), "4444", (0, 0), False),
        "signal_search": (signal(), "4444", (0, 0), False),
    }


REGISTER_ROOM_INI = """; The city's register of residents: a records terminal. A room of the game's class, as
; large as its background ({w}x{h}).
[Room]
Class={cls}
RoomSize={w} {h}
""".format(cls=REGISTER, w=W, h=H)

REGISTER_ITEMS = items_head("the register") + """
[TITLE_TEXT]
Object=title_text

[SEARCH_BTN]
Object=search_btn
HighlightOnMouseHover=1

; Shown by the case's events once the printout shows.
[CONTINUE_BTN]
Object=continue_btn
Visible=0
HighlightOnMouseHover=1

; The printout, shown and played once the found record's message is closed.
[#H_INDEX_OUT]
Object=printout
Visible=0

; The signals: Solve offered from the start; the title step; the found search.
[SOLVE_BTN]
Object=signal_solve

[INPUT_INV5]
Object=signal_input

[SEARCH_INV5]
Object=signal_search
Visible=0

[WINPUZZLE]
Object=plate
Visible=0
"""

REGISTER_EXT = """; The register as the workshop's case uses it: its variant, and the search's keyword texts
; (KEY1, KEY2, ... of the room's texts), every one of which must match.
[SETUP]
inv = 5

[SEARCH]
gname = KEY
mustbeall = 1
"""

REGISTER_EVENTS = """; The register's story: the printout out, the case shows Continue.
[EventForItem]
EventName = RegisterPrinted
Location = {name}
VisibilityItems = {name}:#H_INDEX_OUT
ShowItem = {name}:CONTINUE_BTN
""".format(name=REGISTER)

REGISTER_TEXTS = [
    ("title", "City register"),
    ("task_register", "Find the letter's writer in the city register."),
    ("register_first", "The note on the desk says: search the register for Orrin Vale of "
                       "Harbor Street."),
    ("KEY1", REGISTER_WORDS[0]),
    ("KEY2", REGISTER_WORDS[1]),
    ("TITLE_INV5_TEXT", "CITY REGISTER - RESIDENTS"),
    ("TEXT_INV5_RESULT", "1 record: Orrin Vale, 12 Harbor Street"),
    ("MSG_INV5_FINDDISK", "The record is found: the printer starts."),
    ("MSG_INV5_FAXFORVESKA", "The printout goes into Veska's file."),
    ("MSG_INV2_MANYARTICLES", "Too many records: add the other search words."),
    ("MSG_INV2_SEARCH_FAILD", "Nothing found. Read the note on the desk again."),
]

REGISTER_AI = veska_ai("the city register", "task_register", "register_first")

# ---- The archive --------------------------------------------------------------------------------

ARCHIVE_NOTE = ["Archive slip:", "Blue Harbor, 1887"]
ARTICLE = (100, 60, 645, 420)
LINK_AT = (150, 440)


def archive_pictures():
    return {
        "background": (draw_background(ARCHIVE_NOTE), "0565", (0, 0), False),
        "prompt": (draw_prompt("Search the newspaper archive: up to four words."), "4444",
                   PROMPT[:2], False),
        "search_btn": (draw_button("Search", SEARCH[2:]), "4444", SEARCH[:2], True),
        "continue_btn": (draw_button("Continue", CONTINUE[2:]), "4444", CONTINUE[:2], True),
        "hyperlink": (draw_link("Blue Harbor Gazette, 1887: read"), "4444", LINK_AT, True),
        "article": (draw_paper(ARTICLE[2:], [("BLUE HARBOR GAZETTE, 1887", True),
                                             ("A storm over the bay.", False),
                                             ("The lighthouse keeper,", False),
                                             ("Mr Orrin Vale, kept the lamp", False),
                                             ("burning all night and", False),
                                             ("brought the fishing boats home.", False)]),
                    "4444", ARTICLE[:2], False),
        "plate": (plate("Article read"), "4444", PLATE[:2], False),
    }


ARCHIVE_ROOM_INI = """; The newspaper archive: the second records terminal. A room of the game's class, as large as
; its background ({w}x{h}).
[Room]
Class={cls}
RoomSize={w} {h}
""".format(cls=ARCHIVE, w=W, h=H)

ARCHIVE_ITEMS = items_head("the archive") + """
[SEARCH_BTN]
Object=search_btn
HighlightOnMouseHover=1

; The found article's link, the article and the button under it.
[HYPERLINK]
Object=hyperlink
Visible=0
HighlightOnMouseHover=1

[ARTICLE]
Object=article
Visible=0

[CONTINUE_BTN]
Object=continue_btn
Visible=0
HighlightOnMouseHover=1

[WINPUZZLE]
Object=plate
Visible=0
"""

ARCHIVE_EXT = """; The archive's search: the keyword texts KW1, KW2, ... of the room's texts, every one of which
; must match.
[SEARCH]
gname = KW
mustbeall = 1
"""

ARCHIVE_TEXTS = [
    ("title", "Newspaper archive"),
    ("task_archive", "Find the newspaper article about Blue Harbor."),
    ("ROOM_TASK_2", "Read the article about Blue Harbor."),
    ("archive_first", "The archive slip says: Blue Harbor, 1887."),
    ("KW1", ARCHIVE_WORDS[0]),
    ("KW2", ARCHIVE_WORDS[1]),
    ("TEXT_RESULT", "1 article found: open the link."),
    ("MSG_WIN", "The article names the lighthouse keeper: Orrin Vale."),
    ("MSG_MANYARTICLES", "Too many articles: add the year."),
    ("MSG_SEARCH_FAILD", "No article found. Read the archive slip again."),
]

ARCHIVE_AI = veska_ai("the newspaper archive", "task_archive", "archive_first")


# ---- Text objects and sounds --------------------------------------------------------------------

def text_object(obj, place, font_name, size, color, horz="left", fill=None):
    x, y, w, h = place
    return """[{obj}]
Class=text
X={x}
Y={y}
Width={w}
Height={h}
HorzBorders=8
Font={font}
FontSize={size}
HorzFormat={horz}
VertFormat=center
{fill}TextColor={color}

""".format(obj=obj, x=x, y=y, w=w, h=h, font=font_name, size=size, horz=horz, color=color,
           fill="" if fill is None else "Color=%s\n" % fill)


def objects_ini(with_title):
    out = ["; The four query boxes in black on their white (the caret black too), the result line"
           + (" and the title" if with_title else "") + " in green\n; straight on the dark "
           "screen (no box of their own).\n"]
    for number, place in enumerate(BOXES, 1):
        out.append(text_object("edit%d" % number, place, "sys_s", 0.7, "FF000000"))
    out.append(text_object("result_text", RESULT, "kokila26", 0.8, "FF96F0AA", fill="00000000"))
    if with_title:
        out.append(text_object("title_text", TITLE, "kokila26", 1.0, "FF96F0AA", "center",
                               fill="00000000"))
    return "".join(out).rstrip("\n") + "\n"


def key_tick():
    return [0.6 * snd.ping(i / snd.RATE, 1500, 0.008) for i in snd.samples(0.03)]


def chime(freqs):
    out = []
    for i in snd.samples(0.45):
        t = i / snd.RATE
        out.append(sum(0.4 * snd.ping(t - 0.12 * k, f, 0.12) for k, f in enumerate(freqs)))
    return out


def buzz():
    return [0.5 * math.copysign(1, math.sin(2 * math.pi * 140 * i / snd.RATE))
            * max(0.0, 1 - i / snd.RATE / 0.3) for i in snd.samples(0.3)]


SOUNDS = {"pc_symbol_print": key_tick, "pc_click_button": snd.click,
          "pc_result_right": lambda: chime((660, 880)), "pc_result_wrong": buzz}


def write(name, room_ini, items, made, texts, ext, events=None, with_title=False):
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, x, y, "" if clicks else ", AlphaClick=255")
                     for file, (_c, _f, (x, y), clicks) in made.items())
    writer.write_room(
        ROOT, LANGUAGE, KIND, name, room_ini=room_ini, items=items,
        pictures={file: (canvas, format16) for file, (canvas, format16, _p, _k) in made.items()},
        layout=layout, sounds={file: (make(), 0.7) for file, make in SOUNDS.items()},
        objects=objects_ini(with_title),
        texts="; Texts of the terminal, loaded under the room's group; KEY and KW are the search's "
              "keyword texts.\n" + writer.text_lines(texts),
        item_texts="; The terminal's items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, name)
    writer.write_text(os.path.join(case, "room_ext.ini"), ext)
    writer.write_text(os.path.join(case, "items_ext.ini"),
                         "; The terminal has no quest items.\n")
    if events:
        writer.write_text(os.path.join(case, "_events.ini"), events)


def covers_form(place):
    """Whether a picture at place (x, y, w, h) hides the boxes' numbers and frames, which are
    the background's and stay when the boxes are hidden."""
    x, y, w, h = place
    return all(x <= bx - NUMBER_DX and bx + bw + FRAME <= x + w and y <= by - FRAME
               and by + bh + FRAME <= y + h for bx, by, bw, bh in BOXES)


def main():
    # What takes the search screen's place must hide its form whole.
    assert covers_form(PRINTOUT) and covers_form(ARTICLE)
    write(REGISTER, REGISTER_ROOM_INI, REGISTER_ITEMS, register_pictures(), REGISTER_TEXTS,
          REGISTER_EXT, REGISTER_EVENTS, with_title=True)
    write(ARCHIVE, ARCHIVE_ROOM_INI, ARCHIVE_ITEMS, archive_pictures(), ARCHIVE_TEXTS, ARCHIVE_EXT)


if __name__ == "__main__":
    main()
