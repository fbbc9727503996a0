#!/usr/bin/env python3
"""Writes the demo's overgrown garden "DrVollin" (room class DrVollin): a garden shed's corner
overgrown with brambles and haunted by flies. A click on a bramble makes it fade away, clearing
what lies behind it: the watering can and the trowel of Veska's search lie under two of them.
Three flies buzz about; a click catches one. Every thing found, the garden says so (the room's win
item CLEARED).

Its room.ini, items.ini, pictures and compound animations (the flies: the cafe's wing beats, see
cafe.py) go under _Locations/Rooms/DrVollin/, its layouts, texts and objects under
Language/English/_Locations/Rooms/DrVollin/, and the Workshop case's files for the room under
_Investigations/Workshop/DrVollin/: room_ext.ini (the flies), items_ext.ini (the brambles are no
search items) and _events.ini (the search complete, CLEARED shows). The travel map's door and
Veska's script for the room come from workshop.py (VESKA_AI here). Run it again after a
change; the output is committed.

    python3 -m tools.demo.brambles
"""
import os

from . import writer
from . import art
from . import cafe

ROOT = art.ROOT
LANGUAGE = art.LANGUAGE
NAME = "DrVollin"
W, H = 845, 768
WIN_ITEM = "CLEARED"
GROUND_Y = 470
SIGN = (560, 60, 240, 70)

# The things to find: name -> (picture, place and size).
FINDS = {
    "WateringCan": ("can", (120, 520, 110, 80)),
    "Trowel": ("trowel", (470, 560, 90, 40)),
}
# The brambles: name -> (place and size); the first two hide the finds.
BRAMBLES = {
    "Bramble1": (90, 480, 170, 150),
    "Bramble2": (430, 520, 170, 120),
    "Bramble3": (250, 430, 180, 130),
    "Bramble4": (640, 470, 180, 150),
}
# The flies, as the cafe's: layout place, path, frames per second, endless.
FLIES = {
    "Fly1": ((300, 150), cafe.circle_path(70, 30, 16), 10, True),
    "Fly2": ((560, 230), cafe.eight_path(90, 40, 20), 10, True),
    "Fly3": ((80, 260), cafe.zigzag_path(200, 50, 18), 8, True),
}


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, GROUND_Y, (150, 190, 220), (206, 222, 210))
    c.vgradient(0, GROUND_Y, W, H, (96, 120, 60), (60, 80, 40))
    # The shed's wall, left.
    c.rect(0, 120, 260, GROUND_Y, art.WOOD + (255,))
    for x in range(0, 260, 40):
        c.rect(x, 120, x + 3, GROUND_Y, art.DARK_WOOD + (255,))
    return c


def draw_bramble(w, h, seed):
    c = art.Canvas(w, h)
    stem = (70, 50, 40, 255)
    leaf = (50, 100, 40, 255)
    # A dense bush under the canes: nothing behind it shows or takes a click.
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, (40, 76, 34, 255))
    for k in range(9):
        x0 = (seed * 37 + k * 53) % w
        c.line(x0, h - 2, (x0 + 60 * ((k % 3) - 1)) % w, 6 + (k * 17) % (h // 2), 5, stem)
    for k in range(26):
        x = (seed * 13 + k * 41) % (w - 20) + 10
        y = (seed * 7 + k * 29) % (h - 20) + 10
        c.ellipse(x, y, 12, 8, leaf if k % 4 else (120, 30, 60, 255))
    return c


def draw_can():
    w, h = FINDS["WateringCan"][1][2:]
    c = art.Canvas(w, h)
    c.rect(20, 20, 80, h - 2, (150, 160, 170, 255))
    c.line(80, 40, w - 4, 10, 6, (150, 160, 170, 255))
    c.ring(30, 20, 14, 4, (120, 130, 140, 255))
    return c.seen_whole()


def draw_trowel():
    w, h = FINDS["Trowel"][1][2:]
    c = art.Canvas(w, h)
    c.polygon([(0, h / 2), (40, 4), (50, h / 2), (40, h - 4)], (170, 176, 186, 255))
    c.rect(50, h // 2 - 5, w - 2, h // 2 + 5, art.WOOD + (255,))
    return c


def draw_sign():
    x, y, w, h = SIGN
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.DARK_WOOD + (255,))
    c.rect(4, 4, w - 4, h - 4, art.WOOD + (255,))
    art.BitmapFont(art.FONT_FOLDER).draw(c, 20, 20, "All clear!", (250, 246, 200, 255), 1.2)
    return c


def pictures():
    """file -> (canvas, 16-bit format, (x, y) or None for a picture no object shows)."""
    made = {"background": (draw_background(), "0565", (0, 0)),
            "sign": (draw_sign(), "4444", SIGN[:2]),
            "can": (draw_can(), "4444", FINDS["WateringCan"][1][:2]),
            "trowel": (draw_trowel(), "4444", FINDS["Trowel"][1][:2])}
    for k, (name, (x, y, w, h)) in enumerate(BRAMBLES.items()):
        made[name.lower()] = (draw_bramble(w, h, k + 1), "4444", (x, y))
    made["fly_strip"] = (cafe.draw_fly_strip(), "4444", None)
    return made


ROOM_INI = cafe.room_ini(
    "; The overgrown garden: a location of the bramble class, as large as its background (845x768).",
    NAME)

ITEMS_INI = cafe.items_head("garden", "What the garden shows once every thing is found",
                            WIN_ITEM) + "".join(
    "\n; A thing of the search, under a bramble.\n[%s]\nObject=%s\n" % (name, picture)
    for name, (picture, _place) in FINDS.items()) + "".join(
    "\n; A bramble: it fades away when clicked.\n[%s]\nObject=%s\nISpyGroup=BRAMBLES\n"
    % (name, name.lower()) for name in BRAMBLES) + cafe.fly_items(FLIES)

ROOM_EXT = """; The garden's flies: 5 s after the player comes in they slow down, within a second, to under a
; third of their speed, as the cafe's do: slow enough that a click aimed where a fly was seen a
; moment before still finds it (at half speed the fly over the path had always flown on). A click
; catches a fly when a 40 x 30 rectangle round the mouse touches it.
[FlyManager]
Animations = {flies}
GlobalAnimationSpeed = 1
CursorSize = 40 30
MinGlobalSpeed = 0.3
TimeForSlowDown = 5
TimerSlow = 4
""".format(flies=", ".join(FLIES))

ITEMS_EXT = """; The garden in the workshop case: the flies and the things under the brambles are searched
; for; the brambles are only in the way.
[BACKGROUND]
IsISpyItem=0

[{win}]
IsISpyItem=0
""".format(win=WIN_ITEM) + "".join("\n[%s]\nIsISpyItem=0\n" % name for name in BRAMBLES)

EVENTS = cafe.search_events(
    "; The garden's story: every thing found, the search is complete and the garden says so (the\n"
    "; room's win item, which the workshop's end waits for).\n",
    NAME, WIN_ITEM, "GardenSearched", "GardenClear", "msg_garden_clear")

VESKA_AI = """; Veska in the overgrown garden: the flies and the two things under the brambles; the brambles
; are clicked away (the room does the rest), never with a complaint.
[ROOM]
RoomTask = task_brambles
FirstEnter = brambles_first
ISpyItemsCount = {count}
""".format(count=len(FINDS) + len(FLIES)) + "".join(
    "\n[%s]\nUseTo = ONESELF\n" % name for name in BRAMBLES)


def room_texts():
    lines = [
        ("title", "The overgrown garden"),
        ("task_brambles", "Find the garden tools under the brambles and catch the flies."),
        ("brambles_first", "Brambles everywhere, and flies! Click a bramble to clear it away."),
        ("WateringCan", "Watering can"),
        ("Trowel", "Trowel"),
        ("Fly1", "Fly over the shed"),
        ("Fly2", "Fly over the path"),
        ("Fly3", "Fly by the wall"),
        ("msg_garden_clear", "The tools are found and the flies are gone."),
    ]
    return "; Texts of the garden, loaded under the room's group.\n" + writer.text_lines(lines)


def main():
    made = pictures()
    layout = "".join(
        "%s {X=%d, Y=%d}\n" % (file, place[0], place[1])
        for file, (_canvas, _format16, place) in made.items() if place) + "".join(
        "%s {X=%d, Y=%d}\n" % (fly.lower(), place[0], place[1])
        for fly, (place, _path, _fps, _endless) in FLIES.items())
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", NAME, room_ini=ROOM_INI, items=ITEMS_INI,
        pictures=writer.pictures_of(made),
        layout=layout, objects=cafe.objects_ini(FLIES), texts=room_texts(),
        item_texts="; The garden's items show no texts of their own.\n")
    cafe.write_fly_anims(NAME, [(fly, path, fps, endless)
                                for fly, (_place, path, fps, endless) in FLIES.items()])
    cafe.write_case_files(NAME, ROOM_EXT, ITEMS_EXT, EVENTS)


if __name__ == "__main__":
    main()
