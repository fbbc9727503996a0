#!/usr/bin/env python3
"""Writes the demo's flashlight scenes and the rooms around them, five places of the Workshop's
travel map:

- "CrimeScene" (room class CrimeScene): a dark back yard at night. A flashlight lies on a crate
  in the moonlight; taken from the inventory strip it lights a circle around the mouse, and three
  clues show in the dark: a shoe print, a torn button, a knife. A click on a lit clue tells what
  it is and takes it. All three found, the yard shows its plate "WINPUZZLE".
- "DeadWomenExam" (room class DeadWomenExam): the victim on the floor of a dark room. With the
  flashlight: a hair and the comb by her hand are clues, blood glows by her head and under her
  jacket; the jacket moved (click it) turns the comb over and bares the wound, which a click with
  the flashlight opens. The comb taken (either side), the hair found and the wound opened, the
  plate shows.
- "DeadWomenExam2" (room class DeadWomenExam2): the second examination. With the flashlight a
  ring is a clue; the legs and a card in her coat pocket are first remarked on, then a second
  click opens their close-ups: the legs the victim room, the card "DeadWomenExam2Card". Once the
  card is taken there, the legs remarked on and the ring found, the plate shows.
- "DeadWomen" (room class DeadWomen): the room where she was found, a plain search of three
  things; found, its plate shows.
- "DeadWomenExam2Card" (a plain room): the coat pocket with the card "CARD"; taken, its plate
  shows.

Each flashlight scene has its own flashlight to pick up, hidden when Veska enters holding one
already. The tip ("take the flashlight ...") shows shortly after entering. Each scene plays
"alley_flashlight" when the light crosses the room's edge.

Their room.ini, items.ini, pictures and sounds go under _Locations/<kind>/<room>/, their layouts,
objects and texts under Language/English/_Locations/..., and the Workshop case's files for them
(items_ext.ini, room_ext.ini, _events.ini) under _Investigations/Workshop/<room>/. The travel map's
doors and Veska's scripts (VESKA_AI) come from workshop.py. Run it again after a
change; the output is committed.

    python3 -m tools.demo.cluescenes
"""
import math
import os

from . import writer
from . import art
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
W, H = 845, 768
INK = (255, 232, 170, 255)
PLATE = (250, 30, 345, 90)
FLASH = (64, 30)              # the flashlight's picture; its lens is at the left
FLASH_HOT = (4, 15)           # the light's point on the held flashlight: its lens
# The light held in the scene: a circle as large as the scenes' reveal (radius 40 round the mouse)
# with the flashlight held from below right; its centre is the picture's hot spot.
LIGHT_RADIUS = 40
LIGHT_AT = 46                 # the circle's centre in the picture, both ways
LIGHT_SIZE = 136
MARKERS = ("SHOW_TIPS", "SHOW_TIPS_FIRST")

CRIME = "CrimeScene"
EXAM = "DeadWomenExam"
EXAM2 = "DeadWomenExam2"
VICTIM = "DeadWomen"
CARD_ROOM = "DeadWomenExam2Card"


def flashlight_ai(room):
    """The flashlight of a scene is an item Veska picks up; held in the scene it shows as its
    light, whichever scene's flashlight she brought."""
    return "\n[FLASH]\nUseTo = %s:UV\nCursorBigItem = %s:FLASH_LIGHT\n" % (room, room)


# Veska's script for each room, by the room's name (workshop.py writes them).
VESKA_AI = {
    CRIME: "; Veska in the dark yard: three clues to find with the flashlight.\n[ROOM]\n"
           "RoomTask = task_crime\nISpyItemsCount = 3\n" + flashlight_ai(CRIME),
    EXAM: "; Veska at the victim: a hair to find in the light; the comb and the wound wait "
          "under\n; the jacket. The turned comb is picked up. The notepad lists all four: the "
          "jacket to move, the\n; wound to open, the comb to take (either side up) and the "
          "hair.\n[ROOM]\nRoomTask = task_exam\nMustClickItems = JACKET_PICK, WOUND_BELLY_F\n"
          "MustPickItems = EVID_COMB\nISpyItemsCount = 1\n\n[EVID_COMB_FLIP]\n"
          "UseTo = DeadWomenExam:UV\n" + flashlight_ai(EXAM),
    EXAM2: "; Veska at the victim a second time: a ring to find in the light; her legs and the "
           "card\n; in her pocket looked at closely.\n[ROOM]\nRoomTask = task_exam2\n"
           "ISpyItemsCount = 1\n" + flashlight_ai(EXAM2),
    VICTIM: "; Veska in the victim's room: three things to find.\n[ROOM]\n"
            "RoomTask = task_victim\nISpyItemsCount = 3\n",
    CARD_ROOM: "; Veska at the victim's coat pocket: the card to take.\n[ROOM]\n"
               "RoomTask = task_card\nISpyItemsCount = 1\n",
}

# ---- Pictures ----------------------------------------------------------------------------------


def night_ground(c, top, colour):
    """Cobbles or floorboards in the dark below `top`: rows of faintly lighter stones."""
    c.rect(0, top, W, H, colour + (255,))
    for row, y in enumerate(range(top, H, 34)):
        for x in range(-(row % 2) * 30, W, 60):
            c.rect(x + 3, y + 3, x + 57, y + 31, art.shade(colour, 1.18) + (255,))


def draw_yard():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 260, (10, 14, 30), (24, 28, 44))
    c.ellipse(720, 70, 28, 28, (200, 204, 220, 255))
    c.ellipse(712, 64, 26, 26, (10, 14, 30, 255))
    # The back wall of a house, a door and a lit window far off.
    c.rect(0, 120, W, 300, (30, 30, 38, 255))
    for row, y in enumerate(range(120, 300, 20)):
        for x in range(-(row % 2) * 25, W, 50):
            c.rect(x + 2, y + 2, x + 48, y + 18, (36, 35, 44, 255))
    c.rect(90, 170, 170, 300, (22, 18, 20, 255))
    c.rect(560, 170, 620, 230, (90, 80, 40, 255))
    night_ground(c, 300, (26, 26, 32))
    # A dustbin on the right; the crate on the left where the flashlight lies in the moonlight.
    c.rect(700, 250, 790, 360, (34, 40, 38, 255))
    c.rect(694, 240, 796, 256, (44, 50, 48, 255))
    c.rect(40, 560, 180, 660, (60, 48, 34, 255))
    for y in (580, 610, 640):
        c.rect(40, y, 180, y + 3, (44, 34, 24, 255))
    c.ellipse(110, 556, 80, 14, (70, 72, 90, 120))
    return c


def draw_floor_room():
    """A dark room: the wall with a skirting board, the floor boards, a rug under the victim."""
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 250, (22, 22, 28), (30, 28, 32))
    c.rect(0, 240, W, 252, (40, 34, 30, 255))
    c.rect(0, 252, W, H, (34, 26, 20, 255))
    for x in range(0, W, 70):
        c.rect(x, 252, x + 2, H, (26, 20, 16, 255))
    c.rect(120, 330, 760, 700, (40, 24, 26, 255))
    c.rect(130, 340, 750, 690, (48, 30, 32, 255))
    # A faint window of moonlight on the wall, a table on the left where the flashlight lies.
    c.rect(600, 60, 700, 180, (34, 38, 54, 255))
    c.rect(20, 560, 110, 574, (60, 46, 32, 255))
    c.rect(30, 574, 40, 700, (50, 38, 26, 255))
    c.rect(90, 574, 100, 700, (50, 38, 26, 255))
    return c


def draw_victim(c, x, y, coat):
    """The victim lying on her back from left (head) to right (feet): a dim shape."""
    skin = (96, 82, 72, 255)
    c.ellipse(x, y, 30, 34, skin)
    c.ellipse(x - 6, y, 34, 40, (40, 30, 24, 200))
    c.ellipse(x, y, 26, 30, skin)
    c.rect(x + 30, y - 46, x + 250, y + 46, coat + (255,))
    c.line(x + 60, y - 40, x + 130, y - 96, 18, coat + (255,))
    c.line(x + 60, y + 40, x + 150, y + 86, 18, coat + (255,))
    c.ellipse(x + 134, y - 98, 11, 9, skin)
    c.ellipse(x + 156, y + 90, 11, 9, skin)
    c.line(x + 250, y - 22, x + 420, y - 30, 20, (56, 52, 60, 255))
    c.line(x + 250, y + 22, x + 420, y + 34, 20, (56, 52, 60, 255))
    c.ellipse(x + 430, y - 30, 14, 10, (30, 26, 28, 255))
    c.ellipse(x + 430, y + 34, 14, 10, (30, 26, 28, 255))


def draw_exam_room(coat):
    c = draw_floor_room()
    draw_victim(c, 210, 500, coat)
    return c


def draw_flashlight():
    w, h = FLASH
    c = art.Canvas(w, h)
    c.rect(14, 8, w - 2, h - 8, (40, 40, 46, 255))
    c.rect(18, 10, w - 6, 13, (90, 90, 100, 255))
    c.polygon([(2, 2), (16, 6), (16, h - 6), (2, h - 2)], (150, 150, 160, 255))
    c.rect(2, 4, 5, h - 4, (255, 246, 190, 255))
    c.rect(38, 8, 44, 12, (180, 40, 40, 255))
    return c


def draw_light_circle():
    """The flashlight's light as it is held over the dark: a warm pool of the reveal's radius
    round the hot spot, brightest in the middle and ending where the reveal ends, the beam that
    widens from the lens to it, and the flashlight itself held from below right."""
    c = art.Canvas(LIGHT_SIZE, LIGHT_SIZE)
    centre = LIGHT_AT
    ux, uy = math.sqrt(0.5), math.sqrt(0.5)
    vx, vy = -uy, ux

    def at(along, across):
        return (centre + ux * along + vx * across, centre + uy * along + vy * across)

    c.polygon([at(0, -38), at(50, -9), at(50, 9), at(0, 38)], (255, 240, 190, 44))
    for y in range(LIGHT_SIZE):
        row = c.rows[y]
        for x in range(LIGHT_SIZE):
            d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
            if d >= LIGHT_RADIUS + 1:
                continue
            alpha = 104 - 40 * (d / LIGHT_RADIUS) ** 2
            if d > LIGHT_RADIUS - 1:
                alpha *= (LIGHT_RADIUS + 1 - d) / 2
            row[x * 4:x * 4 + 4] = bytes((255, 240, 190, int(alpha)))
    # The flashlight: the lens, the head, then the body, turned towards the light.
    c.polygon([at(50, -12), at(64, -12), at(64, 12), at(50, 12)], (150, 150, 160, 255))
    c.polygon([at(49, -10), at(52, -10), at(52, 10), at(49, 10)], (255, 246, 190, 255))
    c.polygon([at(64, -8), at(112, -8), at(112, 8), at(64, 8)], (40, 40, 46, 255))
    c.polygon([at(68, -6), at(108, -6), at(108, -3), at(68, -3)], (90, 90, 100, 255))
    c.polygon([at(86, 2), at(92, 2), at(92, 6), at(86, 6)], (180, 40, 40, 255))
    return c


def draw_flashlight_icon():
    return art.inventory_icon(draw_flashlight())


def transparent(w, h):
    return art.Canvas(w, h)


def draw_shoe_print():
    c = art.Canvas(54, 110)
    mud = (120, 84, 50, 255)
    c.ellipse(27, 32, 22, 30, mud)
    c.ellipse(27, 88, 17, 20, mud)
    for k in range(5):
        c.rect(10, 14 + k * 10, 44, 17 + k * 10, (80, 54, 30, 255))
    return c


def draw_button():
    c = art.Canvas(40, 40)
    c.ellipse(20, 20, 17, 17, (160, 40, 40, 255))
    c.ring(20, 20, 13, 2, (120, 26, 26, 255))
    for dx, dy in ((-5, -5), (5, -5), (-5, 5), (5, 5)):
        c.ellipse(20 + dx, 20 + dy, 3, 3, (60, 14, 14, 255))
    c.line(34, 8, 39, 1, 2, (200, 190, 160, 255))
    return c


def draw_knife():
    c = art.Canvas(110, 40)
    c.polygon([(2, 20), (70, 10), (72, 28)], (200, 204, 214, 255))
    c.rect(70, 12, 108, 28, (70, 44, 26, 255))
    c.ellipse(40, 20, 12, 5, (150, 20, 20, 230))
    return c


def draw_hair():
    c = art.Canvas(90, 40)
    for k in range(3):
        pts = [(4 + t * 8, 20 + 10 * math.sin(t * 0.7 + k)) for t in range(11)]
        for a, b in zip(pts, pts[1:]):
            c.line(a[0], a[1] + k * 2, b[0], b[1] + k * 2, 3, (230, 190, 90, 255))
    return c.seen_whole()


def draw_comb(flipped):
    c = art.Canvas(70, 34)
    colour = (60, 160, 200, 255) if not flipped else (200, 210, 230, 255)
    c.rect(2, 2, 68, 12, colour)
    for x in range(4, 68, 5):
        c.rect(x, 12, x + 3, 32, colour)
    if flipped:
        # The back of the comb bears the maker's red stamp.
        c.rect(26, 4, 44, 10, (190, 30, 40, 255))
    return c


def draw_blood(w, h, seed):
    c = art.Canvas(w, h)
    for k in range(6):
        cx = w / 2 + (w / 3) * math.sin(seed * 3 + k * 1.7)
        cy = h / 2 + (h / 3) * math.cos(seed * 5 + k * 2.3)
        c.ellipse(cx, cy, w / 4, h / 4, (170, 20, 30, 255))
    return c


def draw_jacket(moved):
    c = art.Canvas(150, 110)
    cloth = (70, 80, 60, 255)
    if moved:
        c.polygon([(10, 30), (140, 10), (146, 90), (20, 104)], art.shade(cloth, 0.85))
    else:
        c.polygon([(6, 6), (144, 14), (140, 100), (12, 106)], cloth)
        c.line(74, 8, 76, 100, 3, art.shade(cloth, 0.7))
        for y in (30, 56, 82):
            c.ellipse(84, y, 4, 4, (150, 140, 100, 255))
    return c


def draw_wound(opened):
    c = art.Canvas(60, 30)
    if opened:
        c.ellipse(30, 15, 26, 11, (150, 20, 30, 255))
        c.ellipse(30, 15, 18, 5, (60, 6, 10, 255))
    else:
        c.ellipse(30, 15, 24, 7, (110, 40, 40, 255))
        c.line(10, 15, 50, 15, 2, (70, 20, 20, 255))
    return c


def draw_ring():
    c = art.Canvas(36, 36)
    c.ring(18, 20, 11, 4, (230, 200, 90, 255))
    c.ellipse(18, 7, 5, 5, (120, 200, 240, 255))
    return c.seen_whole()


def draw_legs_clue():
    """Marks on her ankles: scratches, seen only in the light."""
    c = art.Canvas(120, 90)
    for k in range(4):
        c.line(10 + k * 24, 14, 30 + k * 24, 76, 4, (200, 60, 60, 255))
    return c


def draw_card_clue():
    c = art.Canvas(60, 40)
    c.rect(2, 2, 58, 38, (236, 230, 210, 255))
    c.rect(6, 8, 40, 12, (40, 60, 110, 255))
    c.rect(6, 18, 50, 20, (90, 90, 90, 255))
    c.rect(6, 26, 44, 28, (90, 90, 90, 255))
    return c


def draw_pocket():
    w, h = CARD_SIZE
    c = art.Canvas(w, h, (0, 0, 0, 255))
    c.rect(0, 0, w, h, (50, 44, 66, 255))
    c.rect(60, 90, w - 60, h - 40, (70, 62, 90, 255))
    c.rect(60, 90, w - 60, 110, (86, 76, 108, 255))
    for x in range(70, w - 60, 24):
        c.rect(x, 104, x + 10, 106, (120, 110, 140, 255))
    return c


def draw_card_big():
    c = art.Canvas(200, 130)
    c.rect(0, 0, 200, 130, (240, 234, 214, 255))
    c.rect(6, 6, 194, 124, (250, 246, 232, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, 16, 14, "Marrowby Club", (40, 60, 110, 255), 1.0)
    font.draw(c, 16, 56, "Member No. 417", (60, 60, 60, 255), 1.0)
    c.rect(140, 80, 186, 116, (190, 40, 40, 255))
    return c


def draw_bedroom():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, 430, (120, 104, 120), (96, 84, 96))
    c.rect(0, 430, W, H, (110, 80, 56, 255))
    for x in range(0, W, 70):
        c.rect(x, 430, x + 2, H, (90, 64, 44, 255))
    # The bed, a chest of drawers, a window with curtains.
    c.rect(380, 330, 800, 560, (180, 170, 190, 255))
    c.rect(380, 300, 420, 560, (110, 74, 50, 255))
    c.rect(400, 340, 500, 390, (236, 232, 240, 255))
    c.rect(60, 300, 230, 500, (120, 84, 56, 255))
    for y in (320, 380, 440):
        c.rect(70, y, 220, y + 50, (136, 96, 64, 255))
        c.rect(136, y + 20, 154, y + 28, art.BRASS)
    c.rect(260, 70, 400, 240, (160, 190, 220, 255))
    c.rect(240, 60, 270, 260, (150, 40, 60, 255))
    c.rect(390, 60, 420, 260, (150, 40, 60, 255))
    return c


def draw_necklace():
    c = art.Canvas(70, 50)
    for k in range(12):
        a = math.pi * (0.1 + 0.8 * k / 11)
        c.ellipse(35 - 28 * math.cos(a), 6 + 36 * math.sin(a), 4, 4, (240, 240, 250, 255))
    return c.seen_whole()


def draw_glove():
    c = art.Canvas(60, 70)
    c.ellipse(30, 44, 20, 22, (40, 30, 40, 255))
    for k in range(4):
        c.line(16 + k * 9, 30, 14 + k * 10, 4, 7, (40, 30, 40, 255))
    return c


def draw_letter():
    c = art.Canvas(70, 50)
    c.rect(0, 0, 70, 50, (240, 236, 220, 255))
    c.polygon([(0, 0), (35, 26), (70, 0)], (210, 204, 186, 255))
    c.ellipse(35, 28, 6, 6, (180, 30, 30, 255))
    return c


# ---- Rooms -------------------------------------------------------------------------------------

CARD_SIZE = (520, 400)


class Room:
    """One room's content: its pictures (file -> (canvas, 16-bit format, (x, y) or None for a
    picture not placed, such as an inventory icon)), the files that take no clicks, its
    items.ini, items_ext.ini, room_ext.ini, _events.ini, texts and Veska's script."""

    def __init__(self, name, kind, size=(W, H)):
        self.name = name
        self.kind = kind
        self.size = size
        self.made = {}
        self.no_click = set()
        self.items = ""
        self.ext = ""
        self.room_ext = None
        self.events = ""
        self.texts = []

    def picture(self, file, canvas, at, format16="4444", click=True):
        self.made[file] = (canvas, format16, at)
        if not click:
            self.no_click.add(file)

    def item(self, name, file, extra="", comment=None):
        self.items += ("; %s\n" % comment if comment else "") + "[%s]\nObject=%s\n%s\n" % (
            name, file, extra)

    def not_searched(self, *names):
        self.ext += "".join("[%s]\nIsISpyItem=0\n\n" % name for name in names)

    def layout(self):
        return "".join("%s {X=%d, Y=%d%s}\n" % (file, at[0], at[1],
                                                ", AlphaClick=255" if file in self.no_click
                                                else "")
                       for file, (_canvas, _format16, at) in self.made.items() if at is not None)

    def write(self, what, sounds=None):
        room_ini = "; %s (%dx%d).\n[Room]\nClass=%s\nRoomSize=%d %d\n" % (
            what.capitalize(), self.size[0], self.size[1], CLASSES[self.name], self.size[0],
            self.size[1])
        writer.write_room(
            ROOT, LANGUAGE, self.kind, self.name, room_ini=room_ini,
            items="; Scene items of %s, in the order they are drawn.\n" % what + self.items,
            pictures={f: (canvas, fmt) for f, (canvas, fmt, _at) in self.made.items()},
            layout=self.layout(), sounds=sounds,
            objects="; %s has no text objects.\n" % what.capitalize(),
            texts="; Texts of %s, loaded under the room's group.\n" % what
            + writer.text_lines(self.texts),
            item_texts="; The items of %s show no texts of their own.\n" % what)
        case = os.path.join(ROOT, "_Investigations", CASE, self.name)
        writer.write_text(os.path.join(case, "items_ext.ini"),
                             "; %s in the workshop case.\n" % what.capitalize() + self.ext)
        if self.room_ext is not None:
            writer.write_text(os.path.join(case, "room_ext.ini"), self.room_ext)
        if self.events:
            writer.write_text(os.path.join(case, "_events.ini"), self.events)


CLASSES = {CRIME: CRIME, EXAM: EXAM, EXAM2: EXAM2, VICTIM: VICTIM, CARD_ROOM: "RoomBase"}


def flashlight_scene(room, background, flash_at, area):
    """The parts every flashlight scene has: its dark background, the flashlight to pick up,
    the reveal area, the two tip markers and the plate; their events (the tip, the spare
    flashlight hidden while Veska holds one) and texts."""
    room.picture("background", background, (0, 0), "0565", click=False)
    room.picture("uv", transparent(area[2], area[3]), area[:2], click=False)
    room.picture("flash", draw_flashlight(), flash_at)
    room.picture("flash_icon", draw_flashlight_icon(), None)
    room.picture("flash_light", draw_light_circle(), (0, 0), "8888", click=False)
    for n, marker in enumerate(MARKERS):
        room.picture(marker.lower(), transparent(2, 2), (n * 2, 0), click=False)
    room.item("BACKGROUND", "background")
    room.item("UV", "uv", comment="Where the clues lie: only there does the light show them.")
    room.item("FLASH", "flash", "CursorHotSpot = %d %d\n" % FLASH_HOT,
              comment="The flashlight: held on the cursor it lights a circle around the mouse.")
    room.item("FLASH_LIGHT", "flash_light", "Visible=0\nCursorHotSpot = %d %d\n"
              % (LIGHT_AT, LIGHT_AT),
              comment="The flashlight's light, shown in its place while it is held in the scene "
                      "(Veska's\n; CursorBigItem): the circle the clues show in.")
    for marker in MARKERS:
        room.item(marker, marker.lower(), "Visible=0\n")
    room.not_searched("BACKGROUND", "UV", "FLASH_LIGHT", *MARKERS)
    room.ext += "[FLASH]\nIsQuestItem=Inventory\nIsISpyItem=0\n\n"
    room.events += """; Shortly after entering, the tip; shown once, the scene stops asking for it.
[ShowMessage]
EventName = {n}Tip
Location = {n}
VisibilityItems = {n}:SHOW_TIPS
TextId = tip_flashlight

[EventForItem]
EventName = {n}TipShown
Location = {n}
AfterEvents = {n}Tip
ShowItem = {n}:SHOW_TIPS_FIRST

; Veska brings a flashlight from another scene: this one's stays out of the way.
[EventForItem]
EventName = {n}SpareFlashlight
Location = {n}
ItemInInventory = FLASH
VisibilityItems = {n}:FLASH
HideItem = {n}:FLASH

""".format(n=room.name)
    room.texts += [("FLASH", "Flashlight"),
                   ("tip_flashlight", "It is too dark to see anything. Take the flashlight, click "
                                      "it in the strip below and search the dark with its "
                                      "light.")]


def plate(room, comment):
    room.picture("plate", art.win_plate(PLATE[2:], "Examined", 1.6, 20, INK), PLATE[:2])
    room.item("WINPUZZLE", "plate", "Visible=0\n", comment=comment)
    room.not_searched("WINPUZZLE")


def clue_section(name, text_id, alpha):
    return "[%s]\ntextID = %s\nalpha = %d\n\n" % (name, text_id, alpha)


def crime_scene():
    room = Room(CRIME, "Puzzles")
    flashlight_scene(room, draw_yard(), (76, 528), (20, 300, 805, 460))
    clues = [("CLUE_SHOE", "shoe", draw_shoe_print(), (300, 520), "MSG_SHOE", 235, "Shoe print"),
             ("CLUE_BUTTON", "button", draw_button(), (560, 600), "MSG_BUTTON", 255,
              "Torn button"),
             ("CLUE_KNIFE", "knife", draw_knife(), (620, 420), "MSG_KNIFE", 250, "Knife")]
    room.room_ext = ("; The yard's clues: each lies in the dark and shows in the flashlight's "
                     "light at its alpha.\n")
    for name, file, canvas, at, text_id, alpha, label in clues:
        room.picture(file, canvas, at, "8888")
        room.item(name, file)
        room.room_ext += clue_section(name, text_id, alpha)
        room.texts.append((name, label))
    plate(room, "Shown once the three clues are found.")
    room.events += """; The three clues found: the yard is examined.
[EventForItem]
EventName = CrimeSceneExamined
Location = CrimeScene
WinItemsList = @Veska:CrimeScene:ISPY
ShowItem = CrimeScene:WINPUZZLE
"""
    room.texts += [
        ("title", "The back yard"),
        ("task_crime", "Search the dark yard with the flashlight."),
        ("MSG_SHOE", "A muddy shoe print, a man's, size ten or so."),
        ("MSG_BUTTON", "A red button, torn off a coat with the thread still in it."),
        ("MSG_KNIFE", "A kitchen knife with blood on the blade."),
    ]
    return room


EXAM_AT = (210, 500)  # the victim's head; the rest of her follows to the right


def exam():
    room = Room(EXAM, "Puzzles")
    flashlight_scene(room, draw_exam_room((60, 60, 76)), (24, 528), (60, 300, 760, 440))
    x, y = EXAM_AT
    room.picture("blood_head", draw_blood(70, 50, 1), (x - 90, y - 10), "8888")
    room.picture("blood_belly", draw_blood(90, 60, 2), (x + 150, y + 40), "8888")
    room.picture("wound_closed", draw_wound(False), (x + 120, y - 10))
    room.picture("wound_open", draw_wound(True), (x + 120, y - 10))
    room.picture("comb", draw_comb(False), (x + 190, y + 110), "8888")
    room.picture("comb_flip", draw_comb(True), (x + 190, y + 110))
    room.picture("jacket", draw_jacket(False), (x + 80, y - 50))
    room.picture("jacket_moved", draw_jacket(True), (x + 300, y + 50))
    room.picture("hair", draw_hair(), (x - 40, y - 110), "8888")
    room.item("BLOOD_HEAD_UV", "blood_head", comment="Blood that glows under the light.")
    room.item("BLOOD_BELLY_OLD", "blood_belly")
    room.item("WOUND_BELLY_F", "wound_closed",
              comment="The wound under the jacket; a click with the flashlight opens it.")
    room.item("WOUND_BELLY", "wound_open", "Visible=0\n")
    room.item("EVID_COMB", "comb", comment="The comb by her hand: a clue; the jacket turns it.")
    room.item("EVID_COMB_FLIP", "comb_flip", "Visible=0\n")
    room.item("JACKET_PICK", "jacket", "Class=Container\nContainerShow=JACKET_MOVED\n"
              "ContainerHide=JACKET_PICK\nHighlightOnMouseHover=1\n",
              comment="Her jacket over the wound: clicked, it is pushed aside.")
    room.item("JACKET_MOVED", "jacket_moved", "Visible=0\n")
    room.item("EVID_HAIR", "hair", comment="A long fair hair: a clue.")
    room.not_searched("BLOOD_HEAD_UV", "BLOOD_BELLY_OLD", "WOUND_BELLY_F", "WOUND_BELLY",
                      "JACKET_PICK", "JACKET_MOVED")
    room.ext += ("[EVID_COMB]\nIsQuestItem=Inventory\nIsISpyItem=0\n\n"
                 "[EVID_COMB_FLIP]\nIsQuestItem=Inventory\nIsISpyItem=0\n\n")
    room.room_ext = ("; The victim's clues: each lies in the dark and shows in the flashlight's "
                     "light at its alpha.\n" + clue_section("EVID_COMB", "MSG_COMB", 255)
                     + clue_section("EVID_HAIR", "MSG_HAIR", 255))
    plate(room, "Shown once the hair and the comb are taken and the wound is seen.")
    room.events += """; The hair found, the comb taken (either side up) and the wound opened.
[EventForItem]
EventName = DeadWomenExamDone
Location = DeadWomenExam
WinItemsList = @Veska:DeadWomenExam:ISPY
VisibilityItems = !DeadWomenExam:EVID_COMB, !DeadWomenExam:EVID_COMB_FLIP, DeadWomenExam:WOUND_BELLY
ShowItem = DeadWomenExam:WINPUZZLE

; The room moves the jacket and opens the wound itself: the notepad strikes them then. (After the
; events above, so that games saved before keep each event's state.)
[SetTaskCompleted]
EventName = DeadWomenExamJacketMoved
Location = DeadWomenExam
VisibilityItems = DeadWomenExam:JACKET_MOVED
TaskItem = DeadWomenExam:JACKET_PICK
ActionType = Click

[SetTaskCompleted]
EventName = DeadWomenExamWoundOpened
Location = DeadWomenExam
VisibilityItems = DeadWomenExam:WOUND_BELLY
TaskItem = DeadWomenExam:WOUND_BELLY_F
ActionType = Click
"""
    room.texts += [
        ("title", "The victim"),
        ("task_exam", "Examine the victim with the flashlight."),
        ("JACKET_PICK", "Move her jacket"),
        ("WOUND_BELLY_F", "Look at the wound"),
        ("EVID_HAIR", "Fair hair"),
        ("EVID_COMB", "Comb"),
        ("EVID_COMB_FLIP", "Comb"),
        ("MSG_HAIR", "A long fair hair. The victim's hair is dark."),
        ("MSG_COMB", "A blue comb. Somebody dropped it in a hurry."),
        ("MSG_WOUND_BELLY", "A stab wound, narrow and deep: the knife from the yard would fit."),
    ]
    return room


def exam2():
    room = Room(EXAM2, "Puzzles")
    flashlight_scene(room, draw_exam_room((90, 60, 60)), (24, 528), (60, 300, 760, 440))
    x, y = EXAM_AT
    room.picture("legs", draw_legs_clue(), (x + 300, y - 45), "8888")
    room.picture("card", draw_card_clue(), (x + 170, y - 30), "8888")
    room.picture("ring", draw_ring(), (x + 150, y + 110), "8888")
    for n, marker in enumerate(("SHOW_LEGS", "SHOW_CARD", "ISSHOWED_LEGS", "ISSHOWED")):
        room.picture(marker.lower(), transparent(2, 2), (4 + n * 2, 0), click=False)
    room.item("CLUE_LEGS", "legs", "Class=ZoomRoom\nUseRoom=%s\n" % VICTIM,
              comment="Scratches on her ankles: remarked on, then a closer look at the room.")
    room.item("CARD", "card", "Class=ZoomRoom\nUseRoom=%s\n" % CARD_ROOM,
              comment="A card in her coat pocket: remarked on, then its close-up.")
    room.item("CLUE_RING", "ring", comment="Her ring, lost by her hand: a clue.")
    for marker in ("SHOW_LEGS", "SHOW_CARD", "ISSHOWED_LEGS", "ISSHOWED"):
        room.item(marker, marker.lower(), "Visible=0\n")
    room.not_searched("CLUE_LEGS", "CARD", "SHOW_LEGS", "SHOW_CARD", "ISSHOWED_LEGS",
                      "ISSHOWED")
    room.room_ext = ("; The clues of the second examination: each lies in the dark and shows in "
                     "the flashlight's\n; light at its alpha. The legs and the card open "
                     "close-ups.\n" + clue_section("CARD", "MSG_CARD", 255)
                     + clue_section("CLUE_LEGS", "MSG_LEGS", 230)
                     + clue_section("CLUE_RING", "MSG_RING", 255))
    plate(room, "Shown once the ring is found, the legs remarked on and the card taken.")
    room.events += """; Each remark read, the second click may open the close-up.
[EventForItem]
EventName = DeadWomenExam2Legs
Location = DeadWomenExam2
VisibilityItems = DeadWomenExam2:SHOW_LEGS
WaitCloseMessage = 1
ShowItem = DeadWomenExam2:ISSHOWED_LEGS

[EventForItem]
EventName = DeadWomenExam2Card
Location = DeadWomenExam2
VisibilityItems = DeadWomenExam2:SHOW_CARD
WaitCloseMessage = 1
ShowItem = DeadWomenExam2:ISSHOWED

; The ring found, the legs remarked on and the card taken from the pocket: examined.
[EventForItem]
EventName = DeadWomenExam2Done
Location = DeadWomenExam2
WinItemsList = @Veska:DeadWomenExam2:ISPY
VisibilityItems = DeadWomenExam2:SHOW_LEGS, !DeadWomenExam2:CARD
ShowItem = DeadWomenExam2:WINPUZZLE
"""
    room.texts += [
        ("title", "The victim, once more"),
        ("task_exam2", "Look at the victim again: her legs, her pockets."),
        ("CLUE_RING", "Ring"),
        ("MSG_RING", "Her wedding ring, pulled off her finger."),
        ("MSG_LEGS", "Scratches on her ankles: she was dragged. Click again for a closer look."),
        ("MSG_CARD", "A card sticks out of her coat pocket. Click again to take a closer look."),
    ]
    return room


def victim_room():
    room = Room(VICTIM, "Rooms")
    room.picture("background", draw_bedroom(), (0, 0), "0565", click=False)
    things = [("Necklace", "necklace", draw_necklace(), (120, 250)),
              ("Glove", "glove", draw_glove(), (600, 590)),
              ("Letter", "letter", draw_letter(), (520, 370))]
    room.item("BACKGROUND", "background")
    for name, file, canvas, at in things:
        room.picture(file, canvas, at)
        room.item(name, file)
        room.texts.append((name, name))
    plate(room, "Shown once the three things are found.")
    room.not_searched("BACKGROUND")
    room.events = """; The three things found: the room is searched.
[EventForItem]
EventName = DeadWomenSearched
Location = DeadWomen
WinItemsList = @Veska:DeadWomen:ISPY
ShowItem = DeadWomen:WINPUZZLE
"""
    room.texts += [("title", "The victim's room"),
                   ("task_victim", "Search the victim's room.")]
    return room


def card_room():
    room = Room(CARD_ROOM, "CloseUps", CARD_SIZE)
    room.picture("background", draw_pocket(), (0, 0), "0565", click=False)
    room.picture("card_big", draw_card_big(), (160, 200))
    room.picture("plate", art.win_plate(PLATE[2:], "Card taken", 1.6, 20, INK), (88, 30))
    room.item("BACKGROUND", "background")
    room.item("CARD", "card_big", comment="The club card in her pocket: taken, the victim's card "
                                           "clue is done.")
    room.item("WINPUZZLE", "plate", "Visible=0\n", comment="Shown once the card is taken.")
    room.not_searched("BACKGROUND", "WINPUZZLE")
    room.events = """; The card taken.
[EventForItem]
EventName = DeadWomenExam2CardTaken
Location = DeadWomenExam2Card
WinItemsList = @Veska:DeadWomenExam2Card:ISPY
ShowItem = DeadWomenExam2Card:WINPUZZLE
"""
    room.texts += [("title", "The coat pocket"), ("task_card", "Take the card."),
                   ("CARD", "Club card")]
    return room


# ---- Sounds ------------------------------------------------------------------------------------


def flashlight_click():
    """The flashlight's switch: a short hard click and a faint hum."""
    noise = snd.Noise(41)
    out = []
    for i in snd.samples(0.12):
        t = i / snd.RATE
        out.append(0.7 * snd.ping(t, 1800, 0.006) + 0.3 * noise() * math.exp(-t / 0.003)
                   + 0.08 * math.sin(2 * math.pi * 120 * t) * math.exp(-t / 0.05))
    return out


ROOMS = [crime_scene, exam, exam2, victim_room, card_room]
WHAT = {CRIME: "the dark yard", EXAM: "the victim's examination",
        EXAM2: "the second examination", VICTIM: "the victim's room", CARD_ROOM: "the coat pocket"}
FLASHLIGHT_ROOMS = (CRIME, EXAM, EXAM2)


def main():
    sound = {"alley_flashlight": (flashlight_click(), 0.7)}
    for make in ROOMS:
        room = make()
        room.write(WHAT[room.name], sound if room.name in FLASHLIGHT_ROOMS else None)


if __name__ == "__main__":
    main()
