#!/usr/bin/env python3
"""Writes the demo's police computer "PoliceComputer" (room class PoliceComputer): a crime-database
terminal with two tasks. The name search: the player looks up the two people of the case, Harlan
Voss (also on file as Harry Voss) and Mira Quell, typing each name on the enter-name page. The
suspect profile: the player marks what the witness saw (his hand, his height, his marks) and
submits it; a wrong profile opens the error page and the terminal explains the mistakes one by
one. The note on the desk and the message on entering tell both. Once both are done the room shows
its "Solved" plate.

Its room.ini (the profile form), items.ini, pictures and sounds go under
_Locations/CloseUps/PoliceComputer/, its layouts, objects and texts under
Language/English/_Locations/CloseUps/PoliceComputer/, its room_ext.ini (the names, both tasks on)
under _Investigations/Workshop/PoliceComputer/. The travel map's door and Veska's script (VESKA_AI)
come from workshop.py. Run it again after a change; the output is committed.

    python3 -m tools.demo.police
"""
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
CASE = "Workshop"
NAME = "PoliceComputer"
KIND = "CloseUps"
W, H = 845, 768

# The names to find: name -> its accepted forms (texts <name>_1, <name>_2, ...).
NAMES = [("HARLAN", ["Harlan Voss", "Harry Voss"]), ("MIRA", ["Mira Quell"])]
# The profile: (group, its cells' labels, single choice, the correct cells, cells also allowed).
GROUPS = [
    ("Hand", ["Left", "Right"], True, [0], []),
    ("Height", ["Short", "Medium", "Tall"], True, [2], []),
    ("Marks", ["Scar", "Tattoo", "Glasses", "Beard"], False, [1, 2], [3]),
]

SCREEN = (60, 20, 725, 520)  # the monitor's glass
GREEN = (120, 230, 150, 255)
DIM = (70, 150, 100, 255)
GLASS = (14, 40, 36)
INK = (255, 232, 170, 255)
PAPER_INK = (50, 40, 30, 255)

# Where things stand (x, y, w, h) in room pixels.
CAPTION = (90, 40, 665, 50)
CAPTION_TEXT = (90, 100, 665, 34)
BUTTON = (360, 60)
BTN_LOOKNAME = (200, 170)
BTN_KILLER = (200, 260)
CHECK = (56, 56)
CHECK_LUN = (590, 172)
CHECK_KILLER = (590, 262)
FIELD = (150, 180, 545, 60)
SUBMIT = (200, 440)
ESCAPE = (445, 440)
SMALL_BUTTON = (200, 56)
MESSAGE = (70, 30, 705, 480)
CELL = (110, 44)
CELL_X0 = 250
CELL_STEP = 125
ROW_Y = [110, 185, 260]
EPD = (90, 340, 665, 60)
ERR = (200, 140, 445, 190)
RESULT_TEXT = (110, 120, 625, 200)
# The desk below the monitor: the printer, the note and the plate stand above the message and the
# panel's buttons, which lie over the room's bottom edge.
DESK_Y = SCREEN[1] + SCREEN[3] + 40
PRINTER = (60, 584, 170, 80)
NOTE = (250, 586, 400, 78)
NOTE_LINES = ["Look up: Harlan Voss, Mira Quell.", "Witness: left-handed, tall, tattoo, glasses;",
              "a beard? not sure."]
PLATE = (662, 586, 170, 78)


def font():
    return art.BitmapFont(art.FONT_FOLDER)


def lettered(canvas, x, y, text, scale, color):
    font().draw(canvas, x, y, text, color, scale)


def centred_in(canvas, text, scale, y, color, x0=0, width=None):
    f = font()
    width = canvas.width if width is None else width
    f.draw(canvas, x0 + (width - f.text_width(text, scale)) / 2, y, text, color, scale)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, DESK_Y, (46, 50, 60), (30, 32, 40))
    # The monitor: a grey bezel round the glass.
    x, y, w, h = SCREEN
    c.rect(x - 30, y - 30, x + w + 30, y + h + 40, (150, 150, 140, 255))
    c.rect(x - 22, y - 22, x + w + 22, y + h + 30, (120, 120, 112, 255))
    c.vgradient(x, y, x + w, y + h, GLASS, art.shade(GLASS, 0.7))
    for line in range(y, y + h, 4):
        c.rect(x, line, x + w, line + 1, (20, 52, 46, 255))
    c.ellipse(x + w + 8, y + h + 16, 5, 5, (90, 230, 120, 255))
    # The desk.
    c.vgradient(0, DESK_Y, W, H, art.shade(art.WOOD, 1.1), art.DARK_WOOD)
    # The note on the desk: what the terminal is for, in the detective's hand.
    nx, ny, nw, nh = NOTE
    c.rect(nx, ny, nx + nw, ny + nh, (236, 228, 204, 255))
    c.rect(nx, ny, nx + nw, ny + 4, art.shade(art.BRASS, 0.8))
    for i, line in enumerate(NOTE_LINES):
        lettered(c, nx + 12, ny + 10 + 22 * i, line, 0.66, PAPER_INK)
    return c


def draw_bar(size, text, scale, color=GREEN, fill=(20, 70, 56, 255)):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, fill)
    c.rect(0, h - 3, w, h, color)
    centred_in(c, text, scale, (h - 24 * scale) / 2, color)
    return c


def draw_caption_text(size, text):
    c = art.Canvas(*size)
    centred_in(c, text, 0.9, (size[1] - 22) / 2, DIM)
    return c


def draw_button(size, text, scale=1.0):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, GREEN)
    c.rect(3, 3, w - 3, h - 3, (16, 60, 46, 255))
    centred_in(c, text, scale, (h - 24 * scale) / 2, GREEN)
    return c


def draw_check():
    w, h = CHECK
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, (30, 120, 60, 255))
    c.line(14, 29, 24, 40, 6, (230, 255, 230, 255))
    c.line(24, 40, 43, 16, 6, (230, 255, 230, 255))
    return c


def framed_box(size, edge, fill, border):
    """A box of `fill` in a frame of `edge`, `border` pixels wide."""
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, edge)
    c.rect(border, border, w - border, h - border, fill)
    return c


def draw_profile_row(group, labels):
    x0 = 90
    w = CELL_X0 - x0 + CELL_STEP * len(labels)
    c = art.Canvas(w, CELL[1])
    lettered(c, 0, 10, group, 0.9, GREEN)
    for i, label in enumerate(labels):
        x = CELL_X0 - x0 + CELL_STEP * i
        c.rect(x, 0, x + CELL[0], CELL[1], DIM)
        c.rect(x + 2, 2, x + CELL[0] - 2, CELL[1] - 2, (16, 60, 46, 255))
        centred_in(c, label, 0.75, 12, GREEN, x0=x, width=CELL[0])
    return c


def draw_selector():
    w, h = CELL
    c = art.Canvas(w, h)
    for inset in range(4):
        c.rect(inset, inset, w - inset, inset + 1, (255, 220, 90, 255))
        c.rect(inset, h - inset - 1, w - inset, h - inset, (255, 220, 90, 255))
        c.rect(inset, inset, inset + 1, h - inset, (255, 220, 90, 255))
        c.rect(w - inset - 1, inset, w - inset, h - inset, (255, 220, 90, 255))
    return c


def draw_err_box():
    """The database's notice: a found record as well as a profile that does not fit, so in the
    terminal's own colours, not an alarm's."""
    x, y, w, h = ERR
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, GREEN)
    c.rect(4, 4, w - 4, h - 4, (10, 44, 38, 250))
    c.rect(4, 4, w - 4, 34, (20, 70, 56, 255))
    lettered(c, 14, 7, "Database", 0.8, GREEN)
    lettered(c, w - 150, h - 30, "Press Enter", 0.7, DIM)
    return c


def draw_result_box():
    """The box of a result's text: the names' (FIND_RESULTS) or the profile's
    (PROFILE_TITLE_TEXT)."""
    return framed_box(RESULT_TEXT[2:], DIM, (16, 60, 46, 255), 2)


def draw_printer():
    w, h = PRINTER[2:]
    c = art.Canvas(w, h)
    c.rect(0, 26, w, h, (70, 72, 76, 255))
    c.rect(20, 0, w - 20, 34, (236, 232, 220, 255))
    for i in range(3):
        c.rect(30, 8 + 8 * i, w - 30, 10 + 8 * i, (120, 120, 120, 255))
    c.rect(12, 60, w - 12, 66, (30, 30, 32, 255))
    c.ellipse(w - 22, 44, 5, 5, (90, 230, 120, 255))
    return c


def cell_places():
    """The profile's cells in the order the form numbers them (from 1), each at its box."""
    return [(CELL_X0 + CELL_STEP * i, ROW_Y[row]) for row, (_g, labels, _s, _a, _x)
            in enumerate(GROUPS) for i in range(len(labels))]


def pictures():
    """file -> (canvas, 16-bit format, (x, y) on the screen, or None for a text's picture)."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "printer": (draw_printer(), "4444", PRINTER[:2]),
        "message": (framed_box(MESSAGE[2:], DIM, (10, 44, 38, 255), 3), "4444", MESSAGE[:2]),
        "caption": (draw_bar(CAPTION[2:], "CRIME DATABASE", 1.4), "4444", CAPTION[:2]),
        "caption_text": (draw_caption_text(CAPTION_TEXT[2:], "Choose a search"), "4444",
                         CAPTION_TEXT[:2]),
        "btn_lookname": (draw_button(BUTTON, "Look up a name"), "4444", BTN_LOOKNAME),
        "btn_killer": (draw_button(BUTTON, "Suspect profile"), "4444", BTN_KILLER),
        "check_lun": (draw_check(), "4444", CHECK_LUN),
        "check_killer": (draw_check(), "4444", CHECK_KILLER),
        "en_title": (draw_bar(CAPTION[2:], "LOOK UP A NAME", 1.4), "4444", CAPTION[:2]),
        "en_help": (draw_caption_text(CAPTION_TEXT[2:], "Type the name, then press Enter"),
                    "4444", CAPTION_TEXT[:2]),
        "field": (framed_box(FIELD[2:], GREEN, (226, 240, 226, 255), 3), "4444", None),
        "pr_title": (draw_bar((CAPTION[2], 44), "SUSPECT PROFILE", 1.2), "4444",
                     (CAPTION[0], CAPTION[1] + 6)),
        "msg_epd": (draw_caption_text(EPD[2:], "Mark what the witness saw, then Submit"),
                    "4444", EPD[:2]),
        "submit": (draw_button(SMALL_BUTTON, "Submit"), "4444", SUBMIT),
        "escape": (draw_button(SMALL_BUTTON, "Back"), "4444", ESCAPE),
        "rs_title": (draw_bar(CAPTION[2:], "SEARCH RESULT", 1.4), "4444", CAPTION[:2]),
        "result_box": (draw_result_box(), "4444", None),
        "profile_box": (draw_result_box(), "4444", None),
        "err_box": (draw_err_box(), "4444", None),
        "plate": (art.win_plate(PLATE[2:], "Solved", 1.6, 20, INK), "4444", PLATE[:2]),
    }
    for row, (group, labels, _single, _answers, _extra) in enumerate(GROUPS):
        made["row_" + group.lower()] = (draw_profile_row(group, labels), "4444", (90, ROW_Y[row]))
        made[group.lower() + "_selector"] = (draw_selector(), "4444", (CELL_X0, ROW_Y[row]))
    for number, place in enumerate(cell_places(), start=1):
        made["cellmenu_%d" % number] = (art.Canvas(*CELL), "4444", place)
    return made


ROOM_INI = """; The police computer: a crime-database terminal, as large as its background ({w}x{h}).
[Room]
Class={name}
RoomSize={w} {h}

; The suspect profile: the hand and the height one choice each, the marks any of four (a beard
; may be marked or not). The cells count from 0 in each group; they stand at the _CELLMENU_ items.
[CellsManager]
dx = {gap}
dy = -1
groups = {groups}
{answers}
""".format(name=NAME, w=W, h=H, gap=CELL_STEP - CELL[0],
           groups=", ".join("%s %d %s" % (g, len(labels), "s" if single else "m")
                            for g, labels, single, _a, _x in GROUPS),
           answers="".join("%s = %s\n" % (g, ", ".join(str(a) for a in answers))
                           + ("%sA = %s\n" % (g, ", ".join(str(x) for x in extra)) if extra
                              else "")
                           for g, _labels, _single, answers, extra in GROUPS).rstrip("\n"))

ROOM_EXT = """; The police computer in the workshop case: the two people to look up, and both tasks on.
[editbox]
name = {names}

[menu]
lookname = 1
killer = 1
""".format(names=", ".join(name for name, _forms in NAMES))


def items_ini():
    out = ["""; Scene items of the police computer, in the order they are drawn. The pages show and hide
; their own items; every one starts hidden.
[Background]
Object=background

; The printer beside the terminal: the records are printed here.
[INV5]
Object=printer

; The panel behind the profile and the result.
[MESSAGE]
Object=message
Visible=0

; The main page.
[CAPTION_CRIME_COMPUTER]
Object=caption
Visible=0

[CAPTION_CRIME_COMPUTER_TEXT]
Object=caption_text
Visible=0

[BTN_LOOKNAME]
Object=btn_lookname
Visible=0

[BTN_KILLER]
Object=btn_killer
Visible=0

[CHECK_LUN]
Object=check_lun
Visible=0

[CHECK_KILLER]
Object=check_killer
Visible=0

; The enter-name page: its title, help and the field's frame, then the field.
[EN_TITLE]
Object=en_title
Group=ENTERNAME
Visible=0

[EN_HELP]
Object=en_help
Group=ENTERNAME
Visible=0

[EDITBOXTEXT]
Object=editboxtext
Visible=0

; The profile page.
[PR_TITLE]
Object=pr_title
Group=PROFILE
Visible=0

[MSG_EPD]
Object=msg_epd
Visible=0
"""]
    for group, _labels, _single, _answers, _extra in GROUPS:
        out.append("\n[PR_%s]\nObject=row_%s\nGroup=PROFILE\nVisible=0\n"
                   % (group.upper(), group.lower()))
    out.append("\n; Where the profile's cells stand, by their numbers across the groups.\n")
    for number in range(1, len(cell_places()) + 1):
        out.append("[_CELLMENU_%d]\nObject=cellmenu_%d\nVisible=0\n\n" % (number, number))
    out.append("; The profile's selectors, named after their groups; hidden until a cell is "
               "chosen.\n")
    for group, _labels, _single, _answers, _extra in GROUPS:
        out.append("[%s]\nObject=%s_selector\nVisible=0\n\n" % (group, group.lower()))
    out.append("""; The buttons of the enter-name and profile pages (Back also closes the error page).
[SUBMIT]
Object=submit
Visible=0

[ESCAPE]
Object=escape
Visible=0

; The result page.
[RS_TITLE]
Object=rs_title
Group=RESULT
Visible=0

; The names' result (its text set by the room) and the profile's; the room shows the one of
; the task just done.
[FIND_RESULTS]
Object=find_results
Group=RESULT
Visible=0

[PROFILE_TITLE_TEXT]
Object=profile_result
Group=RESULT
Visible=0

; The error page, over every other.
[ERR]
Object=err
Visible=0

; Shown once both tasks are done.
[PUZZLE_COMPLITE]
Object=plate
Visible=0
""")
    return "".join(out)


def text_object(name, cls, box, image, font_size, text_color, *, borders=(0, 0), horz="left",
                vert="center", string_id=None):
    keys = [("Class", cls), ("X", box[0]), ("Y", box[1]), ("Width", box[2]), ("Height", box[3]),
            ("Image", image), ("HorzBorders", borders[0]), ("VertBorders", borders[1]),
            ("Font", "sys_s"), ("FontSize", font_size), ("HorzFormat", horz),
            ("VertFormat", vert), ("TextColor", text_color)]
    if string_id:
        keys.append(("StringID", string_id))
    return "[%s]\n%s\n" % (name, "".join("%s=%s\n" % key for key in keys))


def objects_ini():
    return ("; The field, the error page's box and the results' texts: text over a picture, the "
            "texts set by the room\n; but the profile's, which is the room's text KILLER_RESULT.\n"
            + text_object("editboxtext", "strline", FIELD, "field", 0.8, "FF000000",
                          borders=(14, 0))
            + text_object("err", "text", ERR, "err_box", 0.8, "FF78E696", borders=(20, 44),
                          horz="center", vert="top")
            + text_object("find_results", "text", RESULT_TEXT, "result_box", 0.85, "FF78E696",
                          borders=(20, 30), horz="center", vert="center")
            + text_object("profile_result", "text", RESULT_TEXT, "profile_box", 0.85, "FF78E696",
                          borders=(20, 30), horz="center", vert="center",
                          string_id=NAME + ":KILLER_RESULT"))


TEXTS = [
    ("title", "Police computer"),
    ("task_police", "Look up Harlan Voss and Mira Quell, then check the suspect profile."),
    ("police_first", "The note on the desk: look up Harlan Voss and Mira Quell. The witness saw a "
                     "tall, left-handed man with a tattoo and glasses; a beard, maybe."),
    ("ROOM_TASK_1", "Harlan Voss is found. Look up Mira Quell; check the suspect profile."),
    ("ROOM_TASK_2", "Mira Quell is found. Look up Harlan Voss; check the suspect profile."),
    ("ROOM_TASK_NAMES", "Both records are found. Check the suspect profile."),
    ("NO_PERSON", "Record found and printed."),
    ("NO_INF", "The profile does not fit the witness."),
    ("MSG_ENTERWRONGNAME", "No record under that name."),
    ("MSG_NAMES_CHEK", "Both records are found."),
    ("FIND_RESULTS2", "Both records found: Harlan Voss and Mira Quell. The files are printing."),
    ("KILLER_RESULT", "The profile matches one man on file. His file is printing."),
    ("ERROR_1", "Mark every line of the profile."),
    ("ERROR_2_0", "The witness saw him write with his left hand."),
    ("ERROR_2_1", "The witness says he was tall."),
    ("ERROR_3_2_1", "The witness saw a tattoo."),
    ("ERROR_3_2_2", "The witness saw glasses."),
    ("ERROR_4_2", "The witness saw no such mark."),
]


def room_texts():
    lines = list(TEXTS)
    for name, forms in NAMES:
        for k, form in enumerate(forms, start=1):
            lines.append(("%s_%d" % (name, k), form))
    return ("; Texts of the police computer, loaded under the room's group; <name>_<n> are the "
            "accepted forms of the names, ERROR_ the profile's codes.\n"
            + writer.text_lines(lines))


VESKA_AI = """; Veska at the police computer: two names to look up and the suspect's profile.
[ROOM]
RoomTask = task_police
FirstEnter = police_first
"""


def key_tick():
    return [0.6 * snd.ping(i / snd.RATE, 1400, 0.008) for i in snd.samples(0.03)]


def hover_blip():
    return [0.4 * snd.ping(i / snd.RATE, 2000, 0.02) for i in snd.samples(0.05)]


def beeps(freqs):
    out = []
    for freq in freqs:
        out += [0.5 * snd.ping(i / snd.RATE, freq, 0.06) for i in snd.samples(0.12)]
    return out


def main():
    made = pictures()
    layout = writer.layout_of(made)
    sounds = {"pc_button_mouseclick": snd.click(), "pc_button_mouseover": hover_blip(),
              "pc_type_symbol": key_tick(), "pc_result_failed": beeps([440, 330]),
              "pc_result_complete": beeps([660, 880, 1100])}
    writer.write_room(
        ROOT, LANGUAGE, KIND, NAME, room_ini=ROOM_INI, items=items_ini(),
        pictures=writer.pictures_of(made),
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects=objects_ini(), texts=room_texts(),
        item_texts="; The police computer's items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "room_ext.ini"), ROOM_EXT)


if __name__ == "__main__":
    main()
