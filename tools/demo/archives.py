#!/usr/bin/env python3
"""Writes the demo's law archives "LawArchives" (room class LawArchives): an archive seen from
above, a grid of 3 x 4 bookcases on 64-pixel tiles with tracks between them. The player drives the
yellow rover with the arrow keys, or clicks a place on a track, and stops beside a bookcase to read
the year written on it; the years 1972 and 1987 are wanted. A grey rover of the archive drives
about now and then: bumping into it shows a warning, and clicking the warning starts over. Both
years found, the room shows "Archives searched" (an event of the room), which the workshop's end
waits for.

The room draws the archive itself from its tile items (floor, walls, bookcases and their tops, the
books, a shadow), all hidden as scene items; the rovers' pictures and their collision boxes come
in four facings. Its room.ini (with the game's section [ArchivesArea]), items.ini, pictures and
sounds go under _Locations/Rooms/LawArchives/, its layouts, objects and texts (the years of the
bookcases among them) under Language/English/_Locations/Rooms/LawArchives/, its items_ext.ini and
_events.ini under _Investigations/Workshop/LawArchives/. The travel map's door and Veska's script
(VESKA_AI) come from workshop.py; the floating years use the font "arialnarrow20" of the
demo's GUI. Run it again after a change; the output is committed.

    python3 -m tools.demo.archives
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
NAME = "LawArchives"
W, H = 845, 768
# The room stands at the right of the screen: its x there is this much larger.
ROOM_X = 1024 - W
WIN_ITEM = "ARCHIVES_DONE"

TILE = 64
ROWS, COLS = 3, 4
BACK_W, BACK_H = TILE * (COLS + 2), TILE * (ROWS + 2)
# Where the archive shows, in room pixels: the whole background, and two pixels to spare below
# (the view then starts at the top).
DISPLAY = (40, 190, BACK_W, BACK_H + 2)

# The years on the bookcases, row by row (top row first), and the wanted ones.
CELLS = [
    ["1958", "1964", "1972", "1969"],
    ["1975", "1981", "1990", "1966"],
    ["1987", "1979", "1961", "1983"],
]
TARGETS = ["1972", "1987"]

# The rovers: a picture of 40 x 40 around a collision box of 24 x 24 centred on the position.
VIEW = 40
BODY = 24
FACINGS = ["LEFT", "FORWARD", "RIGHT", "BACK"]
# Books lying on the bookcases: (size, offset inside the bookcase tile).
BOOKS = [((26, 18), (8, 40)), ((20, 24), (36, 8)), ((30, 14), (20, 26))]

INK = (255, 232, 170, 255)
DARK = (40, 30, 24, 255)
FLOOR = (120, 116, 108)
RAIL = (70, 66, 60, 255)
WALL = (96, 70, 52)
SHELF = (118, 78, 46)

# The plates beside the archive (room pixels).
# Above y 60, where the hint's balloon opens over the room's top left.
TITLE = (40, 0, 384, 58)
INSET = (460, 190, 360, 230)
FOUND_1972 = (460, 440, 170, 60)
FOUND_1987 = (650, 440, 170, 60)
WIN_PLATE = (500, 544, 280, 120)
WARNING = (40, 530, 384, 60)
TARGETS_SIGN = (460, 40, 360, 110)

SPEED = 120          # the rover, pixels a second
SOLVING_SPEED = 200  # the rover driving itself (Skip)
OTHER_SPEED = 80
OTHERS = 1
# The grey rover stands a long while between its trips.
STOP_TIME = (20, 30)


def font():
    return art.BitmapFont(art.FONT_FOLDER)


def text_centred(c, box, text, color, scale):
    x, y, w, h = box
    f = font()
    f.draw(c, x + (w - f.text_width(text, scale)) / 2, y, text, color, scale)


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (62, 48, 40), (34, 26, 22))
    # Panels of dark wood on the walls of the reading room.
    for x in range(0, W, 60):
        c.rect(x, 0, x + 2, H, (48, 36, 30, 255))
    x, y, w, h = DISPLAY
    c.rect(x - 10, y - 10, x + w + 10, y + h + 10, art.shade(art.BRASS, 0.6))
    c.rect(x - 6, y - 6, x + w + 6, y + h + 6, DARK)
    x, y, w, h = TITLE
    c.rect(x, y, x + w, y + h, (30, 24, 20, 220))
    text_centred(c, (x, y + 3, w, h), "Law archives", INK, 1.4)
    text_centred(c, (x, y + 38, w, h), "Arrow keys or a click drive the rover", INK, 0.8)
    x, y, w, h = TARGETS_SIGN
    c.rect(x, y, x + w, y + h, (30, 24, 20, 220))
    text_centred(c, (x, y + 18, w, h), "Wanted:", INK, 1.2)
    text_centred(c, (x, y + 60, w, h), "the files of " + " and ".join(TARGETS), INK, 1.1)
    return c


def rails(c, edges):
    """The track along the named edges of a tile: two thin rails on the tile's edge line."""
    for edge in edges:
        if edge in ("top", "bottom"):
            y = 0 if edge == "top" else TILE
            c.rect(0, y - 6, TILE, y - 4, RAIL)
            c.rect(0, y + 4, TILE, y + 6, RAIL)
        else:
            x = 0 if edge == "left" else TILE
            c.rect(x - 6, 0, x - 4, TILE, RAIL)
            c.rect(x + 4, 0, x + 6, TILE, RAIL)


def draw_floor():
    c = art.Canvas(TILE, TILE, FLOOR + (255,))
    for k in range(0, TILE, 16):
        c.rect(0, k, TILE, k + 1, art.shade(FLOOR, 0.92) + (255,))
    rails(c, ("top", "bottom", "left", "right"))
    return c


def draw_wall(part):
    """A wall tile; the inner edge keeps a strip of floor with its rails, where a track runs."""
    c = draw_floor()
    thick = 40
    left = "LEFT" in part
    right = "RIGHT" in part
    up = part.startswith("UP")
    down = part.startswith("DOWN")
    x0, x1, y0, y1 = 0, TILE, 0, TILE
    if up:
        y1 = thick
    if down:
        y0 = TILE - thick
    if part in ("LEFT", "UP_LEFT", "DOWN_LEFT"):
        x1 = thick if part == "LEFT" else TILE
    if part in ("RIGHT", "UP_RIGHT", "DOWN_RIGHT"):
        x0 = TILE - thick if part == "RIGHT" else 0
    c.rect(x0, y0, x1, y1, WALL + (255,))
    # The corners are wall on both outer sides.
    if part in ("UP_LEFT", "DOWN_LEFT"):
        c.rect(0, 0, thick, TILE, WALL + (255,))
    if part in ("UP_RIGHT", "DOWN_RIGHT"):
        c.rect(TILE - thick, 0, TILE, TILE, WALL + (255,))
    for k in range(4, TILE, 12):
        if up or down:
            c.rect(k, y0, k + 1, y1, art.shade(WALL, 0.8) + (255,))
        if left or right:
            c.rect(x0, k, x1, k + 1, art.shade(WALL, 0.8) + (255,))
    return c


def draw_bookcase():
    """A bookcase seen from above, inset from the tile's edges where the tracks run."""
    c = art.Canvas(TILE, TILE)
    c.rect(10, 10, TILE - 10, TILE - 10, SHELF + (255,))
    c.rect(13, 13, TILE - 13, TILE - 13, art.shade(SHELF, 0.75) + (255,))
    for k in range(17, TILE - 14, 8):
        c.rect(14, k, TILE - 14, k + 3, art.shade(SHELF, 1.25) + (255,))
    return c


def draw_bookcase_top():
    """The bookcase's cornice, drawn over the rovers passing behind it."""
    c = art.Canvas(TILE, TILE)
    c.rect(8, 8, TILE - 8, 14, art.shade(SHELF, 1.35) + (255,))
    return c


def draw_book(size, color):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(color, 0.6) + (255,))
    c.rect(1, 1, w - 1, h - 1, color + (255,))
    c.rect(2, h // 2 - 1, w - 2, h // 2 + 1, (230, 220, 190, 255))
    return c


def draw_shadow():
    """A soft shadow inside the edges of the archive's window, drawn at the room's corner."""
    x, y, w, h = DISPLAY
    c = art.Canvas(x + w, y + h)
    for d in range(12):
        a = int(110 * (1 - d / 12) ** 2)
        color = (0, 0, 0, a)
        c.rect(x + d, y + d, x + w - d, y + d + 1, color)
        c.rect(x + d, y + h - d - 1, x + w - d, y + h - d, color)
        c.rect(x + d, y + d + 1, x + d + 1, y + h - d - 1, color)
        c.rect(x + w - d - 1, y + d + 1, x + w - d, y + h - d - 1, color)
    return c


def draw_rover(facing, body, trim):
    """A rover seen from above: a cart with a reading lamp at its front, the front towards the
    facing (forward is up, back is down)."""
    c = art.Canvas(VIEW, VIEW)
    m = VIEW / 2
    c.ellipse(m + 2, m + 3, 15, 15, (0, 0, 0, 90))
    c.rect(8, 8, VIEW - 8, VIEW - 8, art.shade(body, 0.7) + (255,))
    c.rect(10, 10, VIEW - 10, VIEW - 10, body + (255,))
    front = {"LEFT": (9, m), "FORWARD": (m, 9), "RIGHT": (VIEW - 9, m), "BACK": (m, VIEW - 9)}
    fx, fy = front[facing]
    c.line(m, m, fx, fy, 4, trim)
    c.ellipse(fx, fy, 4, 4, (255, 250, 210, 255))
    return c


def draw_box():
    """The collision box of a rover: never drawn."""
    return art.Canvas(BODY, BODY, (255, 0, 255, 60))


def draw_dot():
    c = art.Canvas(10, 10)
    c.ellipse(5, 5, 4, 4, (255, 236, 120, 230))
    return c


def draw_arrow(direction):
    c = art.Canvas(22, 22)
    tips = {
        "RIGHT": [(3, 3), (19, 11), (3, 19)],
        "LEFT": [(19, 3), (3, 11), (19, 19)],
        "DOWN": [(3, 3), (19, 3), (11, 19)],
        "UP": [(3, 19), (19, 19), (11, 3)],
    }
    c.polygon(tips[direction], (255, 236, 120, 240))
    return c


def draw_plate(size, lines, border):
    w, h = size
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(border, 0.8) + (255,))
    c.rect(4, 4, w - 4, h - 4, (30, 24, 20, 235))
    y = 14
    for text, scale in lines:
        text_centred(c, (0, y, w, h), text, INK, scale)
        y += int(30 * scale)
    return c


def in_display(x, y):
    """A room point inside the archive's window, so that no item of the scene sits over it."""
    return (DISPLAY[0] + x, DISPLAY[1] + y)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) in the room or None), in the order drawn."""
    made = {"background": (draw_background(), "0565", (0, 0))}
    # The tiles and the rest of the archive are items the room draws itself; they stand hidden
    # at the archive's corner.
    corner = in_display(0, 0)
    made["floor"] = (draw_floor(), "4444", corner)
    for part in ("UP_LEFT", "UP", "UP_RIGHT", "RIGHT", "DOWN_RIGHT", "DOWN", "DOWN_LEFT", "LEFT"):
        made["wall_" + part.lower()] = (draw_wall(part), "4444", corner)
    made["bookcase"] = (draw_bookcase(), "4444", corner)
    made["bookcase_up"] = (draw_bookcase_top(), "4444", corner)
    for n, (size, _offset) in enumerate(BOOKS, 1):
        color = [(150, 40, 40), (40, 80, 140), (60, 120, 60)][n - 1]
        made["books%d" % n] = (draw_book(size, color), "4444", corner)
    made["shadow"] = (draw_shadow(), "4444", (0, 0))
    # The view pictures sit 8 pixels up and left of their boxes: centred on the same point.
    box = in_display(100, 100)
    view = (box[0] - (VIEW - BODY) // 2, box[1] - (VIEW - BODY) // 2)
    for facing in FACINGS:
        made["rover_" + facing.lower()] = (
            draw_rover(facing, (226, 178, 40), (120, 60, 20, 255)), "4444", view)
        made["other_" + facing.lower()] = (
            draw_rover(facing, (128, 140, 156), (60, 64, 80, 255)), "4444", view)
        made["box_rover_" + facing.lower()] = (draw_box(), "4444", box)
        made["box_other_" + facing.lower()] = (draw_box(), "4444", box)
    made["route_dot"] = (draw_dot(), "4444", corner)
    for direction in ("RIGHT", "LEFT", "DOWN", "UP"):
        made["arrow_" + direction.lower()] = (draw_arrow(direction), "4444", corner)
    made["first_inset"] = (draw_plate(INSET[2:], [
        ("The archive's rover", 1.2),
        ("Arrow keys drive it along", 0.9),
        ("the tracks; or click a track.", 0.9),
        ("Stop beside a bookcase", 0.9),
        ("to read its year.", 0.9),
        ("Click here to begin.", 0.9)], art.BRASS), "4444", INSET[:2])
    made["found_1972"] = (draw_plate(FOUND_1972[2:], [("1972 found", 1.1)], (90, 150, 90)),
                          "4444", FOUND_1972[:2])
    made["found_1987"] = (draw_plate(FOUND_1987[2:], [("1987 found", 1.1)], (90, 150, 90)),
                          "4444", FOUND_1987[:2])
    made["warning"] = (draw_plate(WARNING[2:], [("Bump! Click here to start over.", 1.0)],
                                  (190, 60, 50)), "4444", WARNING[:2])
    made["plate"] = (art.win_plate(WIN_PLATE[2:], "Archives searched", 1.2, 12, INK), "4444",
                     WIN_PLATE[:2])
    return made


def item(name, obj, *extra):
    return "[%s]\nObject=%s\n%s\n" % (name, obj, "".join(line + "\n" for line in extra))


def items_ini():
    out = ["; Scene items of the law archives, in the order they are drawn. The archive's tiles,\n"
           "; rovers and route marks are drawn by the room inside its window: hidden here.\n"]
    out.append(item("Background", "background"))
    hidden = "Visible=0"
    out.append(item("FLOOR", "floor", hidden))
    for part in ("UP_LEFT", "UP", "UP_RIGHT", "RIGHT", "DOWN_RIGHT", "DOWN", "DOWN_LEFT", "LEFT"):
        out.append(item("WALL_" + part, "wall_" + part.lower(), hidden))
    out.append(item("BOOKCASE", "bookcase", hidden))
    out.append(item("BOOKCASE_UP", "bookcase_up", hidden))
    for n in range(1, len(BOOKS) + 1):
        out.append(item("#N_BOOKS%d" % n, "books%d" % n, hidden))
    out.append(item("#N_SHADOW", "shadow", hidden))
    out.append("; The rovers: a box (its size is the collision box) and a picture per facing.\n")
    for facing in FACINGS:
        out.append(item("#N_PLATFORM_" + facing, "box_rover_" + facing.lower(), hidden))
        out.append(item("#N_PLATFORM_VIEW_" + facing, "rover_" + facing.lower(), hidden))
        out.append(item("#N_OTHERPLATFORM_" + facing, "box_other_" + facing.lower(), hidden))
        out.append(item("#N_OTHERPLATFORM_VIEW_" + facing, "other_" + facing.lower(), hidden))
    out.append(item("#N_ROUTE_VISUALIZER", "route_dot", hidden))
    for direction in ("RIGHT", "LEFT", "DOWN", "UP"):
        out.append(item("#N_ROUTE_%s_ARROW" % direction, "arrow_" + direction.lower(), hidden))
    out.append("; The plates: shown by the room (and the win plate by the room's event).\n")
    out.append(item("FIRST_INSET", "first_inset", hidden, "HighlightOnMouseHover=1"))
    out.append(item("#N_WARNING", "warning", hidden, "HighlightOnMouseHover=1"))
    out.append(item("YEAR1972_FOUND", "found_1972", hidden))
    out.append(item("YEAR1987_FOUND", "found_1987", hidden))
    out.append(item(WIN_ITEM, "plate", hidden))
    return "".join(out)


def room_ini():
    x, y, w, h = DISPLAY
    anchor = "%d %d" % (BODY // 2, BODY // 2)
    lines = ["; The law archives: a room as large as its background (845x768), the archive's\n"
             "; game in section ArchivesArea (the window is in screen pixels).\n",
             "[Room]\nClass=%s\nRoomSize=%d %d\n\n" % (NAME, W, H),
             "[ArchivesArea]\n",
             "PlatformSpeed = %d\n" % SPEED,
             "PlatformSpeedSolving = %d\n" % SOLVING_SPEED,
             "OtherPlatformSpeed = %d\n" % OTHER_SPEED,
             "OtherPlatformsNumber = %d\n" % OTHERS,
             "MinStopTime = %d\nMaxStopTime = %d\n" % STOP_TIME,
             "Rows = %d\nCols = %d\n" % (ROWS, COLS),
             "DisplayRect = %d %d %d %d\n" % (x + ROOM_X, y, w, h)]
    for facing in ("Left", "Forward", "Right", "Back"):
        lines.append("Platform%sPoint = %s\n" % (facing, anchor))
        lines.append("OtherPlatform%sPoint = %s\n" % (facing, anchor))
    for n, (_size, (ox, oy)) in enumerate(BOOKS, 1):
        lines.append("books%d_point = %d %d\n" % (n, ox, oy))
    return "".join(lines)


ITEMS_EXT = """; The law archives in the workshop case: the first inset and the warning are taken by a
; click (the room closes them); nothing here is searched for.
[FIRST_INSET]
IsQuestItem=Inventory

[#N_WARNING]
IsQuestItem=Inventory
"""

EVENTS = """; The law archives' story: with both years found, the room shows its win item, which the
; workshop's end waits for.
[EventForItem]
EventName = LawArchivesSearched
Location = {name}
VisibilityItems = {name}:YEAR1972_FOUND, {name}:YEAR1987_FOUND
ShowItem = {name}:{win}
""".format(name=NAME, win=WIN_ITEM)

VESKA_AI = """; Veska in the law archives: the years to find. The first inset and the warning are
; clicked away.
[ROOM]
RoomTask = task

[FIRST_INSET]
UseTo = NONE

[#N_WARNING]
UseTo = NONE
"""

TEXTS = [
    ("title", "Law archives"),
    ("task", "Find the files of 1972 and 1987 in the law archives."),
    ("task1", "1972 found. Now find the files of 1987."),
    ("task2", "1987 found. Now find the files of 1972."),
    ("TargetYears", " ".join(TARGETS)),
    ("Hint", "Follow the dotted line to the nearest year still wanted."),
    ("firstMessage", "Drive the rover beside the bookcases and read their years: the files of "
                     "1972 and 1987 are wanted. Mind the archive's other rover."),
] + [("Cells%d" % (n + 1), " ".join(row)) for n, row in enumerate(CELLS)]


def hum():
    """The rover's motor: a low buzz with a little rattle."""
    noise = snd.Noise(51)
    out = []
    for i in snd.samples(0.3):
        t = i / snd.RATE
        out.append(0.25 * math.sin(2 * math.pi * 90 * t) + 0.08 * math.sin(2 * math.pi * 180 * t)
                   + 0.04 * noise())
    return out


def bump():
    """Two carts knocking together."""
    noise = snd.Noise(53)
    out = []
    for i in snd.samples(0.35):
        t = i / snd.RATE
        out.append(0.6 * snd.ping(t, 140, 0.08) + 0.4 * noise() * math.exp(-t / 0.02))
    return out


def reading():
    """Pages turned while the rover stands beside a bookcase."""
    noise = snd.Noise(57)
    out = []
    for i in snd.samples(0.8):
        t = i / snd.RATE
        swell = math.sin(math.pi * min(1.0, t / 0.8)) ** 2
        out.append(0.12 * noise() * swell)
    return snd.lowpass(out, 2500)


def found():
    """A bright two-note chime."""
    out = []
    for i in snd.samples(0.6):
        t = i / snd.RATE
        out.append(0.4 * snd.ping(t, 880, 0.15) + 0.4 * snd.ping(t - 0.12, 1320, 0.2))
    return out


def main():
    made = pictures()
    writer.write_room(
        ROOT, LANGUAGE, "Rooms", NAME, room_ini=room_ini(), items=items_ini(),
        pictures=writer.pictures_of(made),
        layout=writer.layout_of(made),
        sounds={"rover_move": (hum(), 0.4), "rover_collision": (bump(), 0.8),
                "rover_stop": (reading(), 0.5), "rover_found_needed": (found(), 0.8)},
        objects="; The law archives have no text objects.\n",
        texts="; Texts of the law archives, loaded under the room's group.\n"
        + writer.text_lines(TEXTS),
        item_texts="; The law archives' items show no texts of their own.\n")
    case = os.path.join(ROOT, "_Investigations", CASE, NAME)
    writer.write_text(os.path.join(case, "items_ext.ini"), ITEMS_EXT)
    writer.write_text(os.path.join(case, "_events.ini"), EVENTS)


if __name__ == "__main__":
    main()
