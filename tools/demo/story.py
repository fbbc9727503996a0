#!/usr/bin/env python3
"""Draws and writes what the demo's story events show and play, besides the rooms: the case-complete
splash's titles "Investigation_complete" and "The_end" (global image group) with its jingle
"investigation_completed", the portraits and name plates of the phone call and the conversation
(image group "PhoneRings": "<personage>_Left_1" in colour and "_0" in grey, the same with
"_Right_" for the other side, "<personage>_name" and "_name_gray", for either speaker on either
side), the witness's picture "Orrin" (global image group, shown by an event for an item), the ring
tone "phone_ring" and the location-finished sound "location_completed", the two comic pages
"letter_p1.jpg" and "letter_p2.jpg" (language:Comics/) and the cut-scene "study.swf" with its key
frames (language:Flash/). Cut-scenes are passed over on Linux: the movie is a valid header with
empty frames, there for the header check and the key frames.

It also writes the two rooms the whole game shares, under _Locations/Global/ with their layouts and
texts under Language/English/_Locations/Global/: the travel map "GlobalMap" (a background of the
tag "GLOBAL" and the location doors: to the study and to the painting of the story cases, to each
puzzle room of the workshop (workshop.py's PUZZLE_ROOMS, today the puzzle screen), and to
the lodge's hall and garden; each shown to Veska by the cases' "GlobalMap.AI/Veska.ai", which
case.py, workshop.py and lodge.py write) and the cards board
"InvCards" (two pages side by side, each with its tab, the tab's mark "PAGE<n>_TAB", its open
indicator "PAGE<n>_OPENED", its closer and its card thumbnails "ICO_Signature" and the lodge's
"ICO_Note", or "ICO_Letter"; the first page starts open; the big pictures in Images/BigImages/,
sized for the card dialog's layout in GUI/Dialogs.agui).

The comic pages are JPEG files: the pages are drawn here and handed to jpeg.cpp, which
this script builds with the system's C++ compiler and libjpeg. Run it again after a change; the
output is committed.

    python3 -m tools.demo.story
"""
import math
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

from . import writer
from . import art
from . import cluescenes
from . import lodge
from . import sounds as snd
from . import workshop

ROOT = art.ROOT


def draw_victim_card():
    """The victim card's picture: the blood trace the first examination finds."""
    return cluescenes.draw_blood(64, 64, 3)

LANGUAGE = os.path.join(ROOT, "Language", "English")
# The personages of the calls and conversations: Veska plays; Orrin is the painter's old friend
# she talks to, no playing personage.
PLAYER = "Veska"
OTHER = "Orrin"


# ---- Pictures ----------------------------------------------------------------------------------

def lettered(canvas, text, scale, y, color):
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(canvas, (canvas.width - font.text_width(text, scale)) / 2, y, text, color, scale)


def draw_title(text):
    # A brass plaque with the title; the splash grows it from the centre.
    w, h = 560, 140
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, art.shade(art.BRASS, 0.7))
    c.ellipse(w / 2, h / 2, w / 2 - 10, h / 2 - 10, (60, 40, 30, 235))
    lettered(c, text, 3.0, h / 2 - 36, (255, 224, 140, 255))
    return c


def greyed(canvas):
    out = art.Canvas(canvas.width, canvas.height)
    for y in range(canvas.height):
        src, dst = canvas.rows[y], out.rows[y]
        for x in range(canvas.width):
            r, g, b, a = src[x * 4:x * 4 + 4]
            v = art.clamp(0.3 * r + 0.59 * g + 0.11 * b)
            dst[x * 4:x * 4 + 4] = bytes((v, v, v, a))
    return out


def draw_photo(hair, skin, coat, facing):
    # Head and shoulders on a plain ground, 160 x 200 as the dialogs' photo frames.
    w, h = 160, 200
    c = art.Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, h, (70, 84, 110), (36, 42, 60))
    cx = 80 + 6 * facing
    c.ellipse(cx, 206, 66, 52, coat)                  # shoulders
    c.rect(cx - 12, 118, cx + 12, 160, skin)          # neck
    c.ellipse(cx, 82, 38, 46, hair)                   # hair behind
    c.ellipse(cx + 3 * facing, 90, 30, 38, skin)      # face
    c.polygon([(cx - 36, 74), (cx, 40), (cx + 36, 74), (cx + 18, 58), (cx - 18, 62)], hair)
    for dx in (-11, 11):
        c.ellipse(cx + dx + 4 * facing, 88, 3.2, 3.2, (40, 30, 30))
    c.line(cx - 8 + 4 * facing, 112, cx + 8 + 4 * facing, 112, 2, (170, 80, 80))
    c.rect(0, 0, w, 3, art.BRASS)
    c.rect(0, h - 3, w, h, art.BRASS)
    return c


def draw_name_plate(name):
    w, h = 160, 36
    c = art.Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, h, (90, 62, 36), (60, 40, 24))
    c.rect(2, 2, w - 2, 3, art.shade(art.BRASS, 0.9))
    lettered(c, name, 1.0, 8, (255, 232, 170, 255))
    return c


def draw_comic_page(page):
    # 800 x 660, the comics window's picture: panels with a caption each.
    w, h = 800, 660
    c = art.Canvas(w, h, (236, 226, 200, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    panels = [(20, 20, 390, 320), (410, 20, 780, 320), (20, 340, 780, 640)]
    captions = {
        1: ["Veska reads the letter again.", "The same hand...", "Who painted the portrait?"],
        2: ["She holds it to the painting.", "A match!", "The signature is the writer's own."],
    }[page]
    for i, (x0, y0, x1, y1) in enumerate(panels):
        c.rect(x0 - 3, y0 - 3, x1 + 3, y1 + 3, (30, 24, 20))
        c.vgradient(x0, y0, x1, y1, (58, 78, 66) if page == 1 else (84, 60, 44), (30, 36, 40))
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        if i == 0:
            c.ellipse(mx, my + 20, 70, 90, (120, 50, 60))
            c.ellipse(mx, my - 60, 38, 46, (60, 36, 28))
            c.ellipse(mx, my - 54, 30, 38, (236, 196, 162))
        elif i == 1:
            c.rect(int(mx - 80), int(my - 60), int(mx + 80), int(my + 60), (240, 232, 210))
            for k in range(5):
                c.line(mx - 60, my - 36 + k * 16, mx + 50 - 10 * k, my - 36 + k * 16, 2, (80, 70, 110))
        else:
            c.rect(int(mx - 120), int(y0 + 30), int(mx + 120), int(y1 - 60), art.shade(art.BRASS, 0.8))
            c.rect(int(mx - 108), int(y0 + 42), int(mx + 108), int(y1 - 72), (70, 84, 120))
            c.line(mx - 60, y1 - 100, mx + 60, y1 - 110, 3, (30, 20, 20))
        c.rect(x0, y1 - 40, x1, y1, (250, 244, 224))
        text = captions[i]
        font.draw(c, x0 + 12, y1 - 30, text, (40, 30, 20, 255), 1.0)
    return c


def write_ppm(path, canvas):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (canvas.width, canvas.height))
        for row in canvas.rows:
            f.write(bytes(v for i, v in enumerate(row) if i % 4 != 3))


def write_comics():
    folder = os.path.join(LANGUAGE, "Comics")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        tool = os.path.join(scratch, "demo_jpeg")
        subprocess.run(["g++", "-std=c++20", "-O2", os.path.join(HERE, "jpeg.cpp"),
                        "-ljpeg", "-o", tool], check=True)
        for page in (1, 2):
            ppm = os.path.join(scratch, "page.ppm")
            write_ppm(ppm, draw_comic_page(page))
            subprocess.run([tool, ppm, os.path.join(folder, "letter_p%d.jpg" % page), "85"],
                           check=True)


# ---- The cut-scene -----------------------------------------------------------------------------

MOVIE = "study.swf"
MOVIE_FRAMES = 360
KEY_FRAMES = (40, 120, 300)


def movie_bytes():
    """An uncompressed movie: 800 x 600 at 24 frames a second, a background colour and empty
    frames."""
    nbits = 15
    values = (0, 800 * 20, 0, 600 * 20)
    bits = format(nbits, "05b") + "".join(format(v, "0%db" % nbits) for v in values)
    bits += "0" * (-len(bits) % 8)
    rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    body = rect + struct.pack("<HH", 24 * 256, MOVIE_FRAMES)
    body += struct.pack("<H", (9 << 6) | 3) + bytes((24, 30, 40))  # SetBackgroundColor
    body += struct.pack("<H", 1 << 6) * MOVIE_FRAMES                # ShowFrame
    body += struct.pack("<H", 0)                                    # End
    return b"FWS" + bytes((8,)) + struct.pack("<I", 8 + len(body)) + body


def write_flash():
    folder = os.path.join(LANGUAGE, "Flash")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, MOVIE), "wb") as f:
        f.write(movie_bytes())
    writer.write_text(os.path.join(folder, "key_frames.ini"),
                         "; The frames \"skip\" jumps to, per movie, in any order.\n[KeyFrames]\n"
                         "%s = %s\n" % (MOVIE, ", ".join(str(k) for k in KEY_FRAMES)))


# ---- Sounds ------------------------------------------------------------------------------------

def jingle():
    # Three rising notes and a chord that rings on: the splash is timed by the jingle's whole
    # seconds (5 of these 5.9), so the screen darkens behind the growing title for two and a half
    # seconds and the title stands on black as long again before it fades.
    out = []
    notes = ((0.0, 523.25, 0.5), (0.3, 659.25, 0.5), (0.6, 783.99, 0.6), (1.0, 1046.5, 1.6),
             (1.0, 523.25, 1.8), (1.0, 659.25, 1.7))
    for i in snd.samples(5.9):
        t = i / snd.RATE
        out.append(sum(snd.ping(t - start, f, decay) for start, f, decay in notes))
    return out


def ring():
    out = []
    for i in snd.samples(1.6):
        t = i / snd.RATE
        on = (t % 0.4) < 0.3 and t < 1.2
        out.append((math.sin(2 * math.pi * 440 * t) + math.sin(2 * math.pi * 480 * t)) * on)
    return out


def chime():
    out = []
    for i in snd.samples(0.8):
        t = i / snd.RATE
        out.append(snd.ping(t, 880, 0.2) + snd.ping(t - 0.15, 1318.5, 0.25))
    return out


# ---- The map and the cards board --------------------------------------------------------------

def draw_map(road=()):
    """The map's paper; with `road`, a path through those points drawn on it."""
    w, h = 845, 768
    c = art.Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, h, (226, 210, 170), (196, 174, 130))
    for k in range(12):
        c.line(40 + k * 70, 30, 20 + k * 72, h - 30, 1, (170, 146, 104, 90))
    # Opaque, so that the road's pieces do not darken where they meet.
    for (x0, y0), (x1, y1) in zip(road, road[1:]):
        c.line(x0, y0, x1, y1, 6, (170, 137, 96, 255))
    c.rect(0, 0, w, 8, art.DARK_WOOD)
    c.rect(0, h - 8, w, h, art.DARK_WOOD)
    lettered(c, "Veska's town", 2.0, 40, (90, 50, 24, 255))
    return c


# A place on the travel map: a house on its patch of grass. The map's label comes up just above
# the pointer resting on a place, one line about 36 pixels high: the house is several times that
# high, so that the label never hides the place it names. The Lodge's four places are large; the
# workshop's many puzzle places are smaller houses on a grid (workshop.MAP_PLACE).
MAP_PLACE = (170, 160)


def draw_map_place(roof, wall, size=MAP_PLACE):
    w, h = size
    sx, sy = w / 170.0, h / 160.0
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h - 12 * sy, w / 2 - 2, 11 * sy, (130, 150, 80, 210))
    c.rect(round(28 * sx), round(72 * sy), w - round(28 * sx), h - round(14 * sy), wall)
    c.polygon([(12 * sx, 76 * sy), (w / 2, 10 * sy), (w - 12 * sx, 76 * sy)], roof)
    c.rect(w // 2 - round(16 * sx), h - round(64 * sy), w // 2 + round(16 * sx), h - round(14 * sy),
           art.DARK_WOOD)
    for x in (42, 170 - 70):
        x0 = round(x * sx)
        c.rect(x0, round(90 * sy), x0 + round(28 * sx), round(114 * sy), (250, 236, 190))
        c.rect(x0 + round(13 * sx), round(90 * sy), x0 + round(15 * sx), round(114 * sy),
               art.DARK_WOOD)
    return c


def draw_map_place_done(size, look=None):
    """A solved place's house: the same house faded to grey under a green tick."""
    c = greyed(draw_map_place(*(look or PUZZLE_PLACE_LOOK), size=size))
    w, h = size
    c.ellipse(w - 24, 24, 20, 20, (40, 130, 60, 255))
    c.line(w - 34, 24, w - 27, 32, 5, (240, 255, 240, 255))
    c.line(w - 27, 32, w - 13, 15, 5, (240, 255, 240, 255))
    return c


def draw_board():
    w, h = 845, 768
    c = art.Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, h, art.shade(art.WOOD, 1.1), art.DARK_WOOD)
    lettered(c, "Cards", 2.0, 24, (255, 224, 140, 255))
    return c


def draw_tab_mark():
    # A brass frame standing out round the tab of an open page.
    c = art.Canvas(TAB_MARK[2], TAB_MARK[3])
    c.rect(0, 0, c.width, c.height, (255, 214, 120, 255))
    c.rect(3, 3, c.width - 3, c.height - 3, (120, 80, 30, 255))
    return c


def draw_tab(n):
    c = art.Canvas(120, 40)
    c.rect(0, 0, 120, 40, art.shade(art.BRASS, 0.8))
    c.rect(3, 3, 117, 37, (90, 62, 36))
    lettered(c, "Page %d" % n, 1.0, 12, (255, 232, 170, 255))
    return c


def draw_page():
    c = art.Canvas(PAGE[2], PAGE[3])
    c.rect(0, 0, c.width, c.height, (236, 226, 200, 255))
    c.rect(0, 0, c.width, 6, art.BRASS)
    return c


def draw_close():
    c = art.Canvas(32, 32)
    c.ring(16, 16, 12, 3, (120, 40, 30, 255))
    c.line(10, 10, 22, 22, 3, (120, 40, 30, 255))
    c.line(22, 10, 10, 22, 3, (120, 40, 30, 255))
    return c


# The board: two pages side by side (x of each, then y, width, height), so that opening one never
# covers the other; a tab above each page and, while the page is open, a mark round its tab.
PAGE = (20, 150, 390, 440)
PAGE_X = (20, 435)
TAB = (20, 92)          # offset of a tab from its page's left, and its y
TAB_MARK = (-6, -6, 132, 52)  # the mark's place and size about its tab
# A big picture's width; the card dialog's "InvCardArea" (GUI/Dialogs.agui) stands where a picture
# of this size (and 1.3 times as high) is centred above its Continue button.
BIG_CARD = 340


def draw_card(thing, size):
    """A card: the thing on a framed ground, as a thumbnail (size 96) or a big picture."""
    c = art.Canvas(size, int(size * 1.3), (0, 0, 0, 255))
    c.vgradient(0, 0, c.width, c.height, (244, 236, 214), (214, 200, 170))
    c.rect(0, 0, c.width, 4, art.BRASS)
    c.rect(0, c.height - 4, c.width, c.height, art.BRASS)
    factor = size / 96 * 1.1
    picture = art.scaled(thing, factor) if factor != 1 else thing
    c.paste(picture, (c.width - picture.width) // 2, (c.height - picture.height) // 2)
    return c


def door_object(door):
    """A door's picture and layout object: "ToPuzzle" -> "to_puzzle"."""
    return "to_" + "".join("_" + c.lower() if c.isupper() else c for c in door[2:]).lstrip("_")


# The workshop's puzzle rooms, one place each. Their houses share one look.
PUZZLE_PLACE_LOOK = ((70, 120, 70), (220, 210, 160))

def bezier(p0, p1, p2, p3, steps=20):
    """The points of a cubic curve from p0 to p3, as a polyline of `steps` segments."""
    def at(t):
        u = 1 - t
        return tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                     for a, b, c, d in zip(p0, p1, p2, p3))
    return tuple(at(k / steps) for k in range(steps + 1))


# The lodge's two places on the map (the places of its hall and garden, their looks), and the road
# between them: from the hall's door round to the garden's, clear of both houses.
LODGE_PLACES = {"to_hall": ((300, 470), ((110, 70, 40), (170, 120, 80))),
                "to_garden": ((400, 250), ((50, 110, 50), (190, 220, 170)))}
LODGE_ROAD = bezier((385, 622), (560, 690), (660, 470), (485, 402))

MAP_ITEMS = """; The travel map: one background (tag GLOBAL, the fallback) and the location doors. A door shows
; when its room exists in the game and the personage's script for it begins with ONESELF.
; Each case draws its own paper: while the lodge's hall is in the game (its background shows) the
; map's background stays locked and shows its locked look, the paper with the lodge's road; in the
; workshop, whose houses stand where that road runs, it is the plain paper.
[Background]
Object=background
ObjectOnItemLocked=background_lodge
DepFromInvisibleItem=LodgeHall:BACKGROUND
UserData=BACKGROUND
Group=GLOBAL

[ToStudy]
Class=Door
Object=to_study
UseRoom=DemoStudy

[ToPortrait]
Class=Door
Object=to_portrait
UseRoom=DemoPortrait

; The workshop's puzzle rooms (the puzzle screen is also a room of the second story case).
""" + "".join("[%s]\nClass=Door\nObject=%s\nUseRoom=%s\n\n" % (door, door_object(door), room)
              for room, door, _place, _label, _win in workshop.PUZZLE_ROOMS) + """; Over each puzzle room's door, the mark of the room solved: an item that locks once the room
; shows its win item, and then shows its locked look, the house done (grey, ticked); unlocked it
; shows nothing. It never takes a click (AlphaClick 255): the door under it still leads in.
""" + "".join("[%sDone]\nObject=%s_open\nObjectOnItemLocked=%s_done\nDepFromInvisibleItem=%s:%s\n\n"
              % (door, door_object(door), door_object(door), room, win)
              for room, door, _place, _label, win in workshop.PUZZLE_ROOMS) + """; The lodge case's hall and garden. Each shows its house done (grey, ticked) once there is nothing
; left to do there, as the workshop's do; here the door itself locks, and a click on it says so.
; The hall is done once the garden's place is open: Veska reaches the garden only through the hall's
; door, which the hall's search, chest and note free. The garden is done once its lantern is no more
; in sight: the garden's place opens only after the lantern has been shown, and then the lantern
; leaves the garden only into Veska's hands.
[ToHall]
Class=Door
Object=to_hall
ObjectOnItemLocked=to_hall_done
DepFromInvisibleItem=ToGarden
UseRoom=LodgeHall

[ToGarden]
Class=Door
Object=to_garden
ObjectOnItemLocked=to_garden_done
DepFromVisibleItem=LodgeGarden:Lantern
UseRoom=LodgeGarden
"""

BOARD_ITEMS = """; The cards board. A page is the items of its Group; a page shows its items that carry a
; UserData; "<page>_OPENED" tells it is open. A tab (UserData: the page) opens its page, an item
; whose name begins with CLOSE closes it. A thumbnail "ICO_<card>" shows once its card is
; collected; its big picture is Images/BigImages/<card>.png. A thumbnail opens its card because
; items_ext.ini beside this file makes it a quest item. The pages lie side by side; the first one,
; which holds the lodge's card, starts open, so that the board opens on it with its card. The
; mark round a tab belongs to the tab's page: it shows while the page is open, and a click on it
; opens the page as the tab does.
[Background]
Object=background

[PAGE1_TAB]
Object=tab_mark1
Group=PAGE1
UserData=PAGE1

[PAGE2_TAB]
Object=tab_mark2
Group=PAGE2
UserData=PAGE2
Visible=0

[OpenPage1]
Object=tab1
UserData=PAGE1

[OpenPage2]
Object=tab2
UserData=PAGE2

[PAGE1_OPENED]
Object=page1
Group=PAGE1
UserData=page

[PAGE2_OPENED]
Object=page2
Group=PAGE2
UserData=page
Visible=0

[CLOSE_Page1]
Object=close1
Group=PAGE1
UserData=PAGE1

[CLOSE_Page2]
Object=close2
Group=PAGE2
UserData=PAGE2
Visible=0

[ICO_Signature]
Object=ico_signature
Group=PAGE1
Visible=0

[ICO_Letter]
Object=ico_letter
Group=PAGE2
Visible=0

; The lodge case's note.
[ICO_Note]
Object=ico_note
Group=PAGE1
Visible=0

; The workshop's victim card, opened on leaving the first examination once it is done.
[ICO_VICTIM_MARROWBY_ALLEY_BLOOD2]
Object=ico_victim
Group=PAGE2
Visible=0
"""

BOARD_EXT = """; The board's thumbnails are kept (a click opens the big picture); the rest is clicked and
; nothing on the board is searched for.
""" + "".join("[%s]\nIsQuestItem=%s\n\n" % (name, "Inventory" if name.startswith("ICO_") else "No")
              for name in ("Background", "PAGE1_TAB", "PAGE2_TAB", "OpenPage1", "OpenPage2",
                           "PAGE1_OPENED", "PAGE2_OPENED", "CLOSE_Page1", "CLOSE_Page2",
                           "ICO_Signature", "ICO_Letter", "ICO_Note",
                           "ICO_VICTIM_MARROWBY_ALLEY_BLOOD2"))


def write_global_room(name, description, items, pictures, layout, texts, sounds=(), ext=None):
    # A global room has no case of its own: its extension (ext) lies beside its data.
    writer.write_room(
        ROOT, LANGUAGE, "Global", name,
        room_ini="; %s\n[Room]\nClass=%s\nRoomSize=845 768\n" % (description, name),
        items=items, pictures=pictures, layout=layout,
        sounds={file: (signal, None) for file, signal in sounds},
        objects="; The %s has no text objects of its own.\n" % description.split(":")[0].lower(),
        texts=texts, ext=ext)


def hover_tick():
    out = []
    for i in snd.samples(0.06):
        t = i / snd.RATE
        out.append(snd.ping(t, 1760, 0.015))
    return out


def board_layout():
    """The board's objects in drawing order: a tab's mark under its tab, the pages, then their
    closers and cards."""
    places = [("background", 0, 0)]
    for n, x in enumerate(PAGE_X, 1):
        places.append(("tab_mark%d" % n, x + TAB[0] + TAB_MARK[0], TAB[1] + TAB_MARK[1]))
    for n, x in enumerate(PAGE_X, 1):
        places.append(("tab%d" % n, x + TAB[0], TAB[1]))
    for n, x in enumerate(PAGE_X, 1):
        places.append(("page%d" % n, x, PAGE[1]))
    for n, x in enumerate(PAGE_X, 1):
        places.append(("close%d" % n, x + PAGE[2] - 40, PAGE[1] + 10))
    # The lodge's card first: it is the one card of the demo's case.
    places += [("ico_note", PAGE_X[0] + 40, PAGE[1] + 60),
               ("ico_signature", PAGE_X[0] + 180, PAGE[1] + 60),
               ("ico_letter", PAGE_X[1] + 40, PAGE[1] + 60),
               ("ico_victim", PAGE_X[1] + 180, PAGE[1] + 60)]
    lines = ["%s {X=%d, Y=%d%s}\n" % (name, x, y, ", AlphaClick=255" if name == "background" else "")
             for name, x, y in places]
    return "".join(lines)


def write_map_and_board():
    write_global_room(
        "GlobalMap", "The travel map: the places of the cases",
        MAP_ITEMS,
        {"background": (draw_map(), "0565"),
         "background_lodge": (draw_map(LODGE_ROAD), "0565"),
         "to_study": (draw_map_place((150, 60, 50), (220, 200, 170)), "4444"),
         "to_portrait": (draw_map_place((60, 80, 130), (200, 190, 210)), "4444"),
         **{door_object(door): (draw_map_place(*PUZZLE_PLACE_LOOK, size=workshop.MAP_PLACE), "4444")
            for _room, door, _place, _label, _win in workshop.PUZZLE_ROOMS},
         **{door_object(door) + "_done": (draw_map_place_done(workshop.MAP_PLACE), "4444")
            for _room, door, _place, _label, _win in workshop.PUZZLE_ROOMS},
         **{door_object(door) + "_open": (art.Canvas(4, 4), "4444")
            for _room, door, _place, _label, _win in workshop.PUZZLE_ROOMS},
         **{name: (draw_map_place(*look), "4444") for name, (_at, look) in LODGE_PLACES.items()},
         **{name + "_done": (draw_map_place_done(MAP_PLACE, look), "4444")
            for name, (_at, look) in LODGE_PLACES.items()}},
        "background {X=0, Y=0, AlphaClick=255}\nbackground_lodge {X=0, Y=0, AlphaClick=255}\n"
        "to_study {X=150, Y=260}\n"
        "to_portrait {X=560, Y=450}\n"
        + "".join("%s {X=%d, Y=%d}\n" % ((door_object(door),) + place)
                  for _room, door, place, _label, _win in workshop.PUZZLE_ROOMS)
        + "".join("%s_open {X=%d, Y=%d, AlphaClick=255}\n%s_done {X=%d, Y=%d, AlphaClick=255}\n"
                  % ((door_object(door),) + place + (door_object(door),) + place)
                  for _room, door, place, _label, _win in workshop.PUZZLE_ROOMS)
        + "".join("%s {X=%d, Y=%d}\n%s_done {X=%d, Y=%d}\n" % ((name,) + at + (name,) + at)
                  for name, (at, _look) in LODGE_PLACES.items()),
        "; Texts of the travel map: a door's tooltip is its item name.\n"
        "ToStudy = \"The study\"\nToPortrait = \"The painting\"\n"
        + "".join("%s = \"%s\"\n" % (door, label)
                  for _room, door, _place, label, _win in workshop.PUZZLE_ROOMS)
        + "ToHall = \"Lodge hall\"\nToGarden = \"Lodge garden\"\n"
        "; What a click on a lodge place that is done says (Veska's BadUse for it).\n"
        "hall_done = \"The hall is searched and its chest is open: nothing more to do there.\"\n"
        "garden_done = \"The lantern is found: nothing more to do in the garden.\"\n",
        sounds=[("cursor_hover_icon", hover_tick())])
    write_global_room(
        "InvCards", "The cards board: the cards of every case",
        BOARD_ITEMS,
        {"background": (draw_board(), "0565"),
         "tab_mark1": (draw_tab_mark(), "4444"), "tab_mark2": (draw_tab_mark(), "4444"),
         "tab1": (draw_tab(1), "4444"), "tab2": (draw_tab(2), "4444"),
         "page1": (draw_page(), "4444"), "page2": (draw_page(), "4444"),
         "close1": (draw_close(), "4444"), "close2": (draw_close(), "4444"),
         "ico_signature": (draw_card(art.draw_signature(), 96), "4444"),
         "ico_letter": (draw_card(art.draw_letter(), 96), "4444"),
         "ico_note": (draw_card(lodge.draw_note(), 96), "4444"),
         "ico_victim": (draw_card(draw_victim_card(), 96), "4444")},
        board_layout(),
        "; Texts of the cards board.\ntitle = \"Cards\"\n",
        ext=BOARD_EXT)
    big = os.path.join(ROOT, "_Locations", "Global", "InvCards", "Images", "BigImages")
    draw_card(art.draw_signature(), BIG_CARD).save(os.path.join(big, "Signature.png"))
    draw_card(art.draw_letter(), BIG_CARD).save(os.path.join(big, "Letter.png"))
    draw_card(lodge.draw_note(), BIG_CARD).save(os.path.join(big, "Note.png"))
    draw_card(draw_victim_card(), BIG_CARD).save(
        os.path.join(big, "VICTIM_MARROWBY_ALLEY_BLOOD2.png"))


# ---- Writing -----------------------------------------------------------------------------------

def main():
    images = os.path.join(ROOT, "Images")
    titles = {"Investigation_complete": "Case complete", "The_end": "The end"}
    for name, text in titles.items():
        draw_title(text).save(os.path.join(images, name + ".png"))
    writer.add_list_lines(os.path.join(images, "_images.list"),
                             ["%s.png 4444 8888" % name for name in titles])

    portraits = {}
    # Each speaker may take either side; a portrait faces the middle of the dialog.
    for who, hair, skin, coat in ((PLAYER, (60, 36, 28), (236, 196, 162), (120, 50, 60)),
                                  (OTHER, (150, 150, 156), (214, 170, 140), (50, 64, 90))):
        for side, facing in (("Left", 1), ("Right", -1)):
            photo = draw_photo(hair, skin, coat, facing)
            portraits["%s_%s_1" % (who, side)] = photo
            portraits["%s_%s_0" % (who, side)] = greyed(photo)
            if who == OTHER and side == "Right":
                photo.save(os.path.join(images, OTHER + ".png"))
                writer.add_list_lines(os.path.join(images, "_images.list"),
                                         [OTHER + ".png 0565 8888"])
        plate = draw_name_plate(who)
        portraits[who + "_name"] = plate
        portraits[who + "_name_gray"] = greyed(plate)
    folder = os.path.join(images, "PhoneRings")
    for name, canvas in portraits.items():
        canvas.save(os.path.join(folder, name + ".png"))
    writer.add_list_lines(os.path.join(folder, "_images.list"),
                             ["%s.png 0565 8888" % name for name in portraits])

    sounds = os.path.join(ROOT, "Sounds")
    made = {"investigation_completed": jingle(), "phone_ring": ring(),
            "location_completed": chime()}
    for name, signal in made.items():
        snd.write_wav(os.path.join(sounds, name + ".wav"), signal)
    writer.add_list_lines(os.path.join(sounds, "_sounds.list"),
                             [name + ".wav" for name in made])

    write_comics()
    write_flash()
    write_map_and_board()


if __name__ == "__main__":
    main()
