#!/usr/bin/env python3
"""Writes the demo's dressing room "DressingRoom" (room class DressingRoom): a tailor's fitting
room where the player dresses the mannequin. A dress, a coat, a hat and a scarf lie on the table;
the hat lies on the coat (the coat is taken once the hat is off it), the coat goes over the dress
and the scarf over the coat. Held over the mannequin a thing shows as it will be worn; a click there
dresses the mannequin, a click elsewhere puts it back on the table. The card on the wall tells the
order.

Its room.ini, items.ini and pictures go under _Locations/Puzzles/DressingRoom/, its layouts,
objects and texts under Language/English/_Locations/Puzzles/DressingRoom/, and the Workshop case's
files for the room under _Investigations/Workshop/DressingRoom/: room_ext.ini (what lies on what,
what goes on first) and _events.ini (the mannequin dressed, the room shows its win item DRESSED).
The travel map's door and Veska's script for the room come from workshop.py (VESKA_AI
here). Run it again after a change; the output is committed.

    python3 -m tools.demo.dressing
"""
import os

from . import writer
from . import art

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
NAME = "DressingRoom"
CASE = "Workshop"
W, H = 845, 768
WIN_ITEM = "DRESSED"

MANNEQUIN = (470, 90, 240, 560)    # x, y, width, height
TABLE = (40, 470, 380, 30)         # the table top the things lie on
CARD = (40, 60, 360, 150)          # the order, written on a card on the wall
START = (40, 230, 360, 50)         # "Dress the mannequin": the puzzle's start item
PLATE = (110, 560, 240, 80)        # "Dressed", once every thing is worn
LIST = (40, 300, 360, 150)         # the fitting list, each line ticked as its thing is worn

INK = (40, 26, 18, 255)
INK_TEXT = (255, 232, 170, 255)

# thing -> (what it is, colour, lying place and size, worn place and size on the mannequin,
# the things lying on it, the things worn before it, ticked on the list).
THINGS = {
    "THING1": ("dress", (170, 60, 110), (60, 400, 120, 70), (510, 220, 160, 250), [], [], True),
    "THING2": ("coat", (90, 70, 50), (200, 390, 150, 80), (495, 200, 190, 300), ["THING3"],
               ["THING1"], True),
    "THING3": ("hat", (40, 40, 60), (230, 360, 90, 50), (540, 60, 100, 60), [], [], False),
    "THING4": ("scarf", (210, 180, 50), (80, 350, 110, 40), (540, 190, 100, 70), [],
               ["THING2"], True),
}


def font():
    return art.BitmapFont(art.FONT_FOLDER)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 560, (214, 196, 170), (190, 166, 140))
    c.rect(0, 560, W, H, art.DARK_WOOD + (255,))
    x, y, w, h = TABLE
    c.rect(x, y, x + w, y + h, art.WOOD + (255,))
    c.rect(x + 20, y + h, x + 36, 700, art.DARK_WOOD + (255,))
    c.rect(x + w - 36, y + h, x + w - 20, 700, art.DARK_WOOD + (255,))
    return c


def draw_mannequin():
    x, y, w, h = MANNEQUIN
    c = art.Canvas(w, h)
    skin = (226, 214, 196, 255)
    c.ellipse(w / 2, 70, 40, 48, skin)                       # the head
    c.rect(w // 2 - 12, 110, w // 2 + 12, 140, skin)             # the neck
    c.polygon([(40, 140), (w - 40, 140), (w - 60, 400), (60, 400)], skin)  # the body
    c.rect(w // 2 - 6, 400, w // 2 + 6, h - 30, art.DARK_WOOD + (255,))     # the stand
    c.ellipse(w / 2, h - 20, 70, 14, art.DARK_WOOD + (255,))
    return c


def garment(kind, colour, w, h, worn):
    c = art.Canvas(w, h)
    dark = art.shade(colour, 0.7) + (255,)
    if kind == "hat":
        c.ellipse(w / 2, h - 12, w / 2 - 2, 10, dark)
        c.rect(w // 4, 6, w - w // 4, h - 12, colour + (255,))
    elif kind == "scarf":
        c.rect(4, h // 4, w - 4, h // 2 + 6, colour + (255,))
        c.rect(w - 34, h // 4, w - 16, h - 2, dark)
    elif worn:
        # A dress or a coat as it hangs on the mannequin.
        c.polygon([(w * 0.2, 0), (w * 0.8, 0), (w - 2, h - 2), (2, h - 2)], colour + (255,))
        if kind == "coat":
            c.rect(w // 2 - 3, 0, w // 2 + 3, h, dark)
            for k in range(4):
                c.ellipse(w / 2 + 14, 30 + k * 60, 5, 5, dark)
    else:
        # Folded on the table.
        c.rect(0, 0, w, h, dark)
        c.rect(4, 4, w - 4, h - 4, colour + (255,))
        c.rect(0, h // 2 - 2, w, h // 2 + 2, dark)
    return c


def draw_card():
    x, y, w, h = CARD
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (240, 234, 214, 255))
    f = font()
    f.draw(c, 12, 10, "Fitting order:", INK, 0.9)
    f.draw(c, 12, 44, "the dress, then the coat,", INK, 0.8)
    f.draw(c, 12, 74, "then the scarf.", INK, 0.8)
    f.draw(c, 12, 104, "The hat goes on any time.", INK, 0.8)
    return c


def draw_start():
    x, y, w, h = START
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (60, 40, 30, 230))
    font().draw(c, 14, 12, "Dress the mannequin", INK_TEXT, 1.0)
    return c


TICK = (40, 110, 40, 255)


def draw_list_line(text):
    """A line of the fitting list, ticked: the tick drawn as a stroke (the font has no tick)."""
    c = art.Canvas(LIST[2], 36)
    c.rect(0, 0, LIST[2], 36, (240, 234, 214, 255))
    c.line(12, 18, 18, 26, 3, TICK)
    c.line(18, 26, 30, 9, 3, TICK)
    font().draw(c, 40, 6, text, TICK, 0.9)
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room), in the order the items are drawn."""
    made = {"background": (draw_background(), "0565", (0, 0)),
            "card": (draw_card(), "4444", CARD[:2]), "start": (draw_start(), "4444", START[:2]),
            "mannequin": (draw_mannequin(), "4444", MANNEQUIN[:2])}
    ticks = 0
    for thing, (kind, colour, off, up, _block, _prevs, ticked) in THINGS.items():
        made["%s_up" % kind] = (garment(kind, colour, up[2], up[3], True), "4444", up[:2])
        if ticked:
            made["%s_task" % kind] = (draw_list_line("the " + kind), "4444",
                                      (LIST[0], LIST[1] + 38 * ticks))
            ticks += 1
    # The things on the table on top of what is worn: the coat under the hat.
    for thing in ("THING1", "THING2", "THING4", "THING3"):
        kind, colour, off, _up, _block, _prevs, _ticked = THINGS[thing]
        made["%s_off" % kind] = (garment(kind, colour, off[2], off[3], False), "4444", off[:2])
    made["plate"] = (art.win_plate(PLATE[2:], "Dressed", 1.4, 18, INK_TEXT), "4444", PLATE[:2])
    return made


ROOM_INI = """; The dressing room: a close-up as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)


def items_ini():
    out = ["""; Scene items of the dressing room, in the order they are drawn. Every object has its section,
; so that none becomes an item of its own.
[Background]
Object=background

[CARD]
Object=card

; The puzzle takes the mouse while this shows.
[STARTPUZZLE]
Object=start

[MANEKEN]
Object=mannequin

; Worn by the mannequin, each shown as it is put on; the lines of the fitting list ticked with them.
"""]
    for thing, (kind, _colour, _off, _up, _block, _prevs, ticked) in THINGS.items():
        out.append("[%s_UP]\nObject=%s_up\nVisible=0\n\n" % (thing, kind))
        # The cursor picture: the thing as it will be worn.
        out.append("[%s]\nObject=%s_cursor\nVisible=0\n\n" % (thing, kind))
        if ticked:
            out.append("[TASK_%s]\nObject=%s_task\nVisible=0\n\n" % (thing, kind))
    out.append("; The things lying on the table.\n")
    for thing in ("THING1", "THING2", "THING4", "THING3"):
        kind = THINGS[thing][0]
        out.append("[%s_OFF]\nObject=%s_off\nHighlightOnMouseHover=1\n\n" % (thing, kind))
    out.append("; Shown once every thing is worn.\n[%s]\nObject=plate\nVisible=0\n" % WIN_ITEM)
    return "".join(out)


def objects_ini():
    out = ["; The cursor pictures share the worn pictures.\n"]
    for kind, *_rest in THINGS.values():
        out.append("[%s_cursor]\nImage=%s_up\n\n" % (kind, kind))
    return "".join(out).rstrip("\n") + "\n"


def layout(made):
    lines = []
    for file, (_canvas, _format16, (x, y)) in made.items():
        lines.append("%s {X=%d, Y=%d%s}" % (file, x, y, ", AlphaClick=255" if file == "background"
                                            else ""))
        if file.endswith("_up"):
            lines.append("%s_cursor {X=%d, Y=%d}" % (file[:-3], x, y))
    return "".join(line + "\n" for line in lines)


ROOM_EXT = """; The dressing room in the workshop case: the hat lies on the coat; the coat goes over the
; dress, the scarf over the coat.
""" + "".join("\n[%s]\n%s%s" % (thing, "blockItems = %s\n" % ", ".join(block) if block else "",
                                "prevsItems = %s\n" % ", ".join(prevs) if prevs else "")
              for thing, (_k, _c, _o, _u, block, prevs, _t) in THINGS.items() if block or prevs)

EVENTS = """; The dressing room's story: every thing worn, the room shows its win item, which the
; workshop's end waits for.
[EventForItem]
EventName = MannequinDressed
Location = {name}
VisibilityItems = {worn}
ShowItem = {name}:{win}
""".format(name=NAME, win=WIN_ITEM,
           worn=", ".join("%s:%s_UP" % (NAME, thing) for thing in THINGS))

TEXTS = [
    ("title", "The dressing room"),
    ("task_dressing", "Dress the mannequin in the order the card on the wall gives."),
    # What Veska says when a thing is put on before what goes under it, or taken from under
    # another (the room hands both clicks to her script).
    ("dressing_coat_first", "Not yet: the coat goes over the dress. Put the dress on first."),
    ("dressing_scarf_first", "Not yet: the scarf goes over the coat. Put the coat on first."),
    ("dressing_coat_under_hat", "The hat lies on the coat: take the hat first."),
]

# A word for each wrong placement: the thing held over the mannequin (its cursor picture) put on
# too early; and for the thing that cannot be taken while another lies on it.
BAD_USE = {"THING2": "dressing_coat_first", "THING4": "dressing_scarf_first"}
CLICK_USE = {"THING2_OFF": "dressing_coat_under_hat"}

VESKA_AI = """; Veska in the dressing room: the things, the mannequin and the card are clicked for their
; own sake (the room does the rest); she says why when a thing goes on too early or lies under
; another.
[ROOM]
RoomTask = task_dressing
""" + "".join("\n[%s]\nUseTo = ONESELF\n%s%s" % (
    item, "BadUse = %s\n" % BAD_USE[item] if item in BAD_USE else "",
    "ClickUse = %s\n" % CLICK_USE[item] if item in CLICK_USE else "")
    for item in ["MANEKEN", "CARD", "STARTPUZZLE"] + [thing + "_OFF" for thing in THINGS]
    + list(THINGS))


def main():
    made = pictures()
    writer.write_room(
        ROOT, LANGUAGE, "Puzzles", NAME, room_ini=ROOM_INI, items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout(made), objects=objects_ini(),
        texts="; Texts of the dressing room, loaded under the room's group.\n"
              + writer.text_lines(TEXTS),
        item_texts="; Texts of the dressing room's items, loaded under the room's group.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "room_ext.ini"), ROOM_EXT)
    writer.write_text(os.path.join(case, "_events.ini"), EVENTS)


if __name__ == "__main__":
    main()
