#!/usr/bin/env python3
"""Writes the demo's gun shop "WeaponsStore" (room class WeaponsStore): a shop wall with a pegboard,
a shelf and a counter where Veska searches for the things of her task, and under it the picture
panel that shows the task: an icon for each thing or set of things, with how many are left to find
under it, greyed and ticked once all are found. Three revolvers and two boxes of cartridges are
sets; the knife, the holster and the scope single things. Once all are found the shop's story
shows "STORE_SEARCHED", which the workshop's end waits for.

It writes the room under _Locations/Rooms/WeaponsStore/ (room.ini, items.ini, pictures with the
panel's icons) and its layouts and texts under Language/English/_Locations/Rooms/WeaponsStore/,
and beside the workshop's files the case's items_ext.ini and _events.ini for the room. The room's
place on the travel map and Veska's script come from workshop.py (VESKA_AI below). Run
it again after a change; the output is committed.

    python3 -m tools.demo.weapons
"""
import os

from . import writer
from . import art

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
NAME = "WeaponsStore"
CASE = "Workshop"
W, H = 845, 768
WIN_ITEM = "STORE_SEARCHED"

# The picture panel lies on the counter's front, above the message and the panel's buttons, which
# stand over the room's bottom edge.
PANEL = (0, 540, W, 128)
SLOT = (80, 112)
SLOTS = [(92 + 136 * i, 548) for i in range(5)]
ICON = 80
ARROWS = {"ARROW_LEFT": (16, 584), "ARROW_RIGHT": (W - 56, 584)}
PLATE = (250, 460, 345, 70)

# The things to find: item -> (its set or None, kind, place).
THINGS = {
    "REVOLVER_1": ("REVOLVERS", "revolver", (120, 150)),
    "REVOLVER_2": ("REVOLVERS", "revolver", (560, 300)),
    "REVOLVER_3": ("REVOLVERS", "revolver", (330, 470)),
    "CARTRIDGES_1": ("CARTRIDGES", "cartridges", (430, 140)),
    "CARTRIDGES_2": ("CARTRIDGES", "cartridges", (140, 460)),
    "KNIFE": (None, "knife", (660, 150)),
    "HOLSTER": (None, "holster", (260, 250)),
    "SCOPE": (None, "scope", (620, 470)),
}
SIZES = {"revolver": (110, 60), "cartridges": (70, 50), "knife": (110, 34),
         "holster": (60, 90), "scope": (120, 40)}
ENTRIES = ["REVOLVERS", "CARTRIDGES", "KNIFE", "HOLSTER", "SCOPE"]
ENTRY_KIND = {"REVOLVERS": "revolver", "CARTRIDGES": "cartridges", "KNIFE": "knife",
              "HOLSTER": "holster", "SCOPE": "scope"}

VESKA_AI = """; Veska in the gun shop: the five things of her search, the sets counted as one.
[ROOM]
RoomTask = task_weapons
ISpyItemsCount = 5
"""

EVENTS = """; The gun shop's story: with everything of Veska's search found, the room shows its win item,
; which the workshop's end waits for.
[EventForItem]
EventName = WeaponsStoreSearched
Location = {name}
WinItemsList = @Veska:{name}:ISPY
ShowItem = {name}:{win}
""".format(name=NAME, win=WIN_ITEM)

TEXTS = [
    ("title", "Gun shop"),
    ("task_weapons", "Find what the panel shows: the number says how many are left."),
    ("REVOLVERS", "Revolvers"),
    ("CARTRIDGES", "Cartridge boxes"),
    # The notepad names a set by how many of it are left.
    ("REVOLVERS_1", "Revolver (1)"),
    ("REVOLVERS_2", "Revolvers (2)"),
    ("REVOLVERS_3", "Revolvers (3)"),
    ("CARTRIDGES_1", "Cartridge box (1)"),
    ("CARTRIDGES_2", "Cartridge boxes (2)"),
    ("KNIFE", "Hunting knife"),
    ("HOLSTER", "Holster"),
    ("SCOPE", "Rifle scope"),
]

STEEL = (96, 100, 110)
LEATHER = (130, 78, 40)


def draw_thing(kind, scale=1.0):
    w, h = SIZES[kind]
    w, h = int(w * scale), int(h * scale)
    c = art.Canvas(w, h)
    s = scale
    if kind == "revolver":
        c.rect(int(4 * s), int(6 * s), int(84 * s), int(20 * s), STEEL + (255,))  # barrel
        c.ellipse(78 * s, 22 * s, 16 * s, 14 * s, art.shade(STEEL, 0.8) + (255,))  # cylinder
        c.polygon([(84 * s, 20 * s), (106 * s, 22 * s), (100 * s, 58 * s), (84 * s, 58 * s)],
                  LEATHER + (255,))  # grip
        c.ring(70 * s, 40 * s, 7 * s, 2 * s, art.shade(STEEL, 0.6) + (255,))  # guard
        c.seen_whole()
    elif kind == "cartridges":
        c.rect(0, int(10 * s), w, h, (160, 40, 36, 255))
        c.rect(0, int(10 * s), w, int(18 * s), (200, 170, 80, 255))
        for k in range(4):
            x = (8 + 16 * k) * s
            c.rect(int(x), 0, int(x + 9 * s), int(12 * s), (220, 180, 70, 255))
    elif kind == "knife":
        c.polygon([(0, 16 * s), (70 * s, 6 * s), (70 * s, 26 * s)], (200, 204, 212, 255))
        c.rect(int(70 * s), int(6 * s), int(76 * s), int(28 * s), (60, 60, 64, 255))
        c.rect(int(76 * s), int(10 * s), w, int(24 * s), LEATHER + (255,))
    elif kind == "holster":
        c.polygon([(4 * s, 0), (56 * s, 0), (46 * s, 88 * s), (16 * s, 88 * s)], LEATHER + (255,))
        c.rect(0, int(8 * s), w, int(18 * s), art.shade(LEATHER, 0.7) + (255,))
    elif kind == "scope":
        c.rect(int(14 * s), int(12 * s), int(106 * s), int(28 * s), (40, 42, 46, 255))
        c.rect(0, int(6 * s), int(20 * s), int(34 * s), (30, 32, 36, 255))
        c.rect(int(100 * s), int(4 * s), w, int(36 * s), (30, 32, 36, 255))
        c.ellipse(110 * s, 20 * s, 6 * s, 12 * s, (120, 170, 220, 255))
    return c


def draw_icon(kind):
    """The panel's picture of a thing: the thing scaled to fit ICON pixels, on a pale card."""
    c = art.Canvas(ICON, ICON)
    c.rect(0, 0, ICON, ICON, (226, 216, 190, 255))
    c.rect(2, 2, ICON - 2, ICON - 2, (242, 234, 212, 255))
    w, h = SIZES[kind]
    scale = min((ICON - 12) / w, (ICON - 12) / h)
    thing = draw_thing(kind, scale)
    c.paste(thing, (ICON - thing.width) // 2, (ICON - thing.height) // 2)
    return c


def draw_found():
    """Laid over a found entry's greyed icon: a green tick."""
    c = art.Canvas(ICON, ICON)
    c.line(16, 42, 34, 62, 8, (60, 190, 80, 255))
    c.line(34, 62, 66, 18, 8, (60, 190, 80, 255))
    return c


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 420, (110, 120, 104), (84, 92, 80))
    # The pegboard.
    c.rect(90, 120, 760, 250, (170, 140, 100))
    for y in range(132, 250, 18):
        for x in range(102, 760, 18):
            c.ellipse(x, y, 2, 2, (110, 88, 60, 255))
    # The shelf.
    c.rect(60, 340, 790, 352, art.DARK_WOOD)
    c.rect(60, 352, 790, 358, art.shade(art.DARK_WOOD, 0.6))
    # The counter, its front down to the room's bottom edge: under the picture panel its foot
    # shows whenever no message stands over it.
    c.rect(0, 420, W, H, art.WOOD)
    c.rect(0, 420, W, 432, art.shade(art.WOOD, 1.25))
    c.rect(0, PANEL[1] - 20, W, PANEL[1] + PANEL[3], art.shade(art.WOOD, 0.8))
    foot = PANEL[1] + PANEL[3]
    c.rect(0, foot, W, foot + 8, art.shade(art.WOOD, 1.15))
    for x in range(20, W - 20, 170):
        c.rect(x, foot + 20, x + 150, H - 30, art.shade(art.WOOD, 0.9))
    c.rect(0, H - 18, W, H, art.shade(art.DARK_WOOD, 0.7))
    font = art.BitmapFont(art.FONT_FOLDER)
    title = "Gun shop"
    font.draw(c, (W - font.text_width(title, 1.4)) / 2, 40, title, (250, 240, 210, 255), 1.4)
    hint = "Find what the panel below shows."
    font.draw(c, (W - font.text_width(hint, 0.8)) / 2, 84, hint, (250, 240, 210, 255), 0.8)
    return c


def draw_panel():
    x, y, w, h = PANEL
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.DARK_WOOD, 0.8))
    c.rect(0, 0, w, 4, art.BRASS)
    return c


def draw_slot():
    w, h = SLOT
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (50, 34, 24, 255))
    c.rect(0, ICON + 4, w, h, (36, 24, 18, 255))
    return c


def draw_arrow(right):
    c = art.Canvas(40, 40)
    points = [(8, 4), (34, 20), (8, 36)] if right else [(32, 4), (6, 20), (32, 36)]
    c.polygon(points, art.BRASS + (255,))
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room, or None for the panel's images), in
    drawing order."""
    made = {"background": (draw_background(), "0565", (0, 0))}
    for item, (_group, kind, place) in THINGS.items():
        made[item.lower()] = (draw_thing(kind), "4444", place)
    made["spypanel"] = (draw_panel(), "4444", PANEL[:2])
    for number, place in enumerate(SLOTS, start=1):
        made["spyobj_%d" % number] = (draw_slot(), "4444", place)
    for item, place in ARROWS.items():
        made[item.lower()] = (draw_arrow(item == "ARROW_RIGHT"), "4444", place)
    made["searched"] = (art.win_plate(PLATE[2:], "All found", 1.0, 12, (255, 232, 170, 255)),
                        "4444", PLATE[:2])
    for entry in ENTRIES:
        made["ispy_" + entry] = (draw_icon(ENTRY_KIND[entry]), "4444", None)
    made["ispy_FINDED"] = (draw_found(), "4444", None)
    return made


ROOM_INI = """; The gun shop: searched for Veska's task, shown on the picture panel under the counter.
[Room]
Class={name}
RoomSize={w} {h}
""".format(name=NAME, w=W, h=H)


def items_ini():
    out = ["""; Items of the gun shop: the things to find (the revolvers and the cartridge boxes each a
; set), the picture panel with its five slots and its two arrows, and the win plate.
[BACKGROUND]
Object=background
"""]
    for item, (group, _kind, _place) in THINGS.items():
        out.append("\n[%s]\nObject=%s\n" % (item, item.lower()))
        if group:
            out.append("ISpyGroup=%s\n" % group)
    out.append("\n[SPYPANEL]\nObject=spypanel\nVisible=0\n")
    for number in range(1, len(SLOTS) + 1):
        out.append("\n[SPYOBJ_%d]\nObject=spyobj_%d\n" % (number, number))
    for item in ARROWS:
        out.append("\n[%s]\nObject=%s\n" % (item, item.lower()))
    out.append("\n[%s]\nObject=searched\nVisible=0\n" % WIN_ITEM)
    return "".join(out)


def items_ext():
    names = (["BACKGROUND", "SPYPANEL"] + ["SPYOBJ_%d" % n for n in range(1, len(SLOTS) + 1)]
             + list(ARROWS) + [WIN_ITEM])
    return ("; The gun shop in the workshop: only the things of the panel are searched for.\n"
            + "".join("[%s]\nIsISpyItem=0\n\n" % name for name in names)).rstrip("\n") + "\n"


def main():
    made = pictures()
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", NAME, room_ini=ROOM_INI, items=items_ini(),
        pictures=writer.pictures_of(made), layout=writer.layout_of(made),
        objects="; The gun shop has no text objects.\n",
        texts="; Texts of the gun shop, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; The gun shop's items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "items_ext.ini"), items_ext())
    writer.write_text(os.path.join(case, "_events.ini"), EVENTS)


if __name__ == "__main__":
    main()
