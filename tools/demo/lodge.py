#!/usr/bin/env python3
"""Writes the demo's playable case "Lodge", the first case of the game's chain: Veska searches the
hall of a hunting lodge for four things, takes a key from the cabinet's close-up, opens the chest
with it once the search is done, keeps the note inside as a card, goes out through the door the note
frees into the garden, talks with the witness Orrin, takes the lantern he points at, and the case
ends; the workshop follows (workshop.py, which writes the chain). The steps cannot be taken out of order: the key fits the chest only after
"Search complete", the door stays chained until the note is taken, and the garden's place on the
travel map opens only once Veska has come through the door and Orrin has shown her the lantern.

  - "LodgeHall" (_Locations/Rooms/): a room of the base class filling the room area. Eight search
    entries on levels 0-2 (the coins are one entry of three objects), a glass cabinet that opens the
    close-up, a chest locked by the key whose opening reveals the note, and a door to the garden,
    chained until the chest is open and the note taken.
  - "LodgeCabinet" (_Locations/CloseUps/): the cabinet's inside, smaller than the room area, so it
    is framed; the key lies on a shelf.
  - "LodgeGarden" (_Locations/Rooms/): the witness waits there; the lantern shows once he has
    pointed at it.

The case's settings, scripts and story go under _Investigations/Lodge/, its texts under
Language/English/_Investigations/Lodge/; the rooms' layouts and texts under
Language/English/_Locations/. The travel map's places and the note's card are written with the
global rooms by story.py. The older cases "Demo" and "Demo2" (case.py) stay in
the folder for the story tests, but the chain does not list them.

    python3 -m tools.demo.lodge
"""
import math
import os

from . import art
from . import writer
from . import sounds as snd

ROOT = art.ROOT
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Lodge"
PLAYER = "Veska"
HALL = "LodgeHall"
CABINET = "LodgeCabinet"
GARDEN = "LodgeGarden"
ROOM_W, ROOM_H = 845, 768

# ---- Pictures of the hall ------------------------------------------------------------------------
# Positions in room pixels. Nothing to click lies under the sliding message (y 634 and below).
FLOOR_Y = 560
FIREPLACE = (60, 300, 240, 260)
CABINET_BOX = (450, 110, 150, 230)
CHEST = (320, 470, 180, 96)
NOTE = (372, 492, 76, 44)
DOOR = (670, 140)  # the study's door pictures, 150x420
LOG = (146, 98, 58)

# The search entries: name -> (level, [(object, x, y)], drawer).
COINS = [("coin1", 96, 592), ("coin2", 540, 598), ("coin3", 612, 578)]


def draw_logs(c):
    # Walls of horizontal logs, each with a lighter top and a dark seam.
    for top in range(0, FLOOR_Y, 40):
        c.vgradient(0, top, ROOM_W, top + 40, art.shade(LOG, 1.15), art.shade(LOG, 0.8))
        c.rect(0, top + 38, ROOM_W, top + 40, art.shade(LOG, 0.45))
    # Floor boards.
    c.vgradient(0, FLOOR_Y, ROOM_W, ROOM_H, (110, 76, 46), (70, 46, 28))
    for k, top in enumerate(range(FLOOR_Y, ROOM_H, 34)):
        c.rect(0, top, ROOM_W, top + 2, (52, 34, 20))
        for seam in range(((k * 97) % 160) - 160, ROOM_W, 220):
            c.rect(seam, top, seam + 2, top + 34, (52, 34, 20))


def draw_fireplace(c):
    x, y, w, h = FIREPLACE
    stone = (128, 124, 118)
    c.rect(x, y, x + w, y + h, stone)
    for row, top in enumerate(range(y, y + h, 26)):
        c.rect(x, top, x + w, top + 2, (90, 88, 84))
        for seam in range(x + (row % 2) * 30, x + w, 60):
            c.rect(seam, top, seam + 2, top + 26, (90, 88, 84))
    # The hearth's opening, its glow and a mantel shelf.
    c.rect(x + 50, y + 90, x + w - 50, y + h, (30, 20, 16))
    c.ellipse(x + w / 2, y + h - 24, 56, 22, (230, 120, 40, 220))
    c.ellipse(x + w / 2, y + h - 30, 30, 16, (255, 210, 90, 230))
    c.rect(x - 16, y - 12, x + w + 16, y + 4, art.DARK_WOOD)


def draw_cabinet_in_wall(c):
    # The cabinet's shadow on the wall; the cabinet itself is a scene object.
    x, y, w, h = CABINET_BOX
    c.rect(x + 6, y + 6, x + w + 6, y + h + 6, (40, 26, 16, 120))


def draw_chest_open(c):
    # The open chest as the background has it: the lid raised behind, the dark inside.
    x, y, w, h = CHEST
    c.rect(x, y - 40, x + w, y, art.shade(art.WOOD, 0.9))
    c.rect(x, y, x + w, y + h, art.shade(art.WOOD, 0.95))
    c.rect(x + 10, y + 8, x + w - 10, y + h - 20, (34, 22, 14))
    c.rect(x, y + h - 8, x + w, y + h, art.shade(art.WOOD, 0.6))


def draw_hall():
    c = art.Canvas(ROOM_W, ROOM_H, (0, 0, 0, 255))
    draw_logs(c)
    draw_fireplace(c)
    draw_cabinet_in_wall(c)
    draw_chest_open(c)
    # A deer's antlers over the mantel.
    for side in (-1, 1):
        c.line(180, 200, 180 + side * 60, 150, 5, (226, 214, 190))
        c.line(180 + side * 40, 164, 180 + side * 50, 130, 4, (226, 214, 190))
    c.ellipse(180, 206, 14, 10, (226, 214, 190))
    return c


def draw_cabinet():
    w, h = CABINET_BOX[2], CABINET_BOX[3]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.DARK_WOOD)
    c.rect(10, 10, w - 10, h - 10, (150, 190, 200, 150))
    for shelf in (80, 150):
        c.rect(10, shelf, w - 10, shelf + 5, art.shade(art.WOOD, 0.8))
    c.ellipse(50, 66, 12, 14, (160, 60, 50))
    c.rect(86, 44, 104, 80, (80, 120, 90))
    c.ellipse(w - 22, h / 2, 5, 5, art.BRASS)
    return c


def draw_chest_closed():
    w, h = CHEST[2], CHEST[3] + 40
    c = art.Canvas(w, h)
    c.rect(0, 40, w, h, art.shade(art.WOOD, 0.95))
    c.rect(0, 30, w, 56, art.shade(art.WOOD, 1.15))
    for band in (24, w - 34):
        c.rect(band, 30, band + 10, h, (90, 90, 100))
    c.rect(w // 2 - 12, 50, w // 2 + 12, 74, art.BRASS)
    c.ellipse(w / 2, 62, 3, 4, (30, 20, 10))
    return c


def draw_note():
    w, h = NOTE[2], NOTE[3]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (240, 232, 204))
    c.line(0, 0, w, h, 1, (200, 190, 160))
    for k in range(4):
        c.rect(10, 10 + k * 8, w - 12, 11 + k * 8, (90, 80, 120))
    return c


def draw_candle():
    c = art.Canvas(20, 52)
    c.rect(4, 18, 16, 50, (240, 232, 210))
    c.ellipse(10, 12, 5, 9, (255, 200, 80, 230))
    c.ellipse(10, 14, 2, 4, (255, 250, 220))
    c.rect(2, 48, 18, 52, art.BRASS)
    return c


def draw_apple():
    c = art.Canvas(28, 30)
    c.ellipse(14, 17, 12, 12, (190, 36, 30))
    c.ellipse(10, 13, 4, 3, (240, 140, 120, 200))
    c.line(14, 7, 16, 1, 2, (80, 50, 20))
    c.ellipse(20, 4, 5, 2, (70, 140, 50))
    return c


def draw_bell():
    c = art.Canvas(30, 34)
    c.polygon([(8, 6), (22, 6), (28, 28), (2, 28)], art.BRASS)
    c.rect(0, 27, 30, 31, art.shade(art.BRASS, 0.7))
    c.ellipse(15, 31, 4, 3, art.shade(art.BRASS, 0.5))
    c.ring(15, 5, 4, 2, art.shade(art.BRASS, 0.8))
    return c.seen_whole()


def draw_ring():
    c = art.Canvas(24, 24)
    c.ring(12, 13, 8, 3, (226, 190, 80))
    c.ellipse(12, 4, 3, 3, (120, 200, 230))
    return c.seen_whole()


def draw_spoon():
    c = art.Canvas(16, 44)
    c.ellipse(8, 8, 6, 8, (200, 204, 210))
    c.line(8, 14, 8, 42, 3, (180, 184, 190))
    return c


def draw_small_book():
    return art.draw_book((24, 64), (60, 90, 140), art.BRASS)


# name -> (level, objects [(object, x, y)]); each object's picture is drawn by PICTURES. The hall's
# difficulty (ISpyDiffLevel 3 in Veska's script) starts each draw at level 0 one time in four, at
# level 1 two times and at level 2 once, going to another level when that one is used up, so every
# entry can come up.
SEARCH = {
    "Coins": (0, COINS),
    "Candle": (0, [("candle", 110, 236)]),
    "Apple": (0, [("apple", 262, 258)]),
    "Book": (1, [("book", 624, 470)]),
    "Bell": (1, [("bell", 40, 150)]),
    "Ring": (1, [("ring", 360, 214)]),
    "Feather": (2, [("feather", 560, 386)]),
    "Spoon": (2, [("spoon", 520, 416)]),
}

# The points each thing of the hall's search brings when it is found: the search itself awards
# none, so each find is an event of the hall's own, after its others (a save from before keeps
# their done flags).
SEARCH_SCORE = 25


def search_items(name):
    """The hall's items of a search entry: the entry itself, or one item for each of its
    objects, named after the object in capitals."""
    objects = SEARCH[name][1]
    return [name] if len(objects) == 1 else [o.upper() for o, _, _ in objects]

PICTURES = {
    "coin1": lambda: art.draw_coin(0.2), "coin2": lambda: art.draw_coin(0.9),
    "coin3": lambda: art.draw_coin(1.4), "candle": draw_candle, "apple": draw_apple,
    "book": draw_small_book, "bell": draw_bell, "ring": draw_ring,
    "feather": lambda: art.draw_feather(0.4), "spoon": draw_spoon,
}

HALL_ITEMS = """; Scene items of the lodge's hall. Objects no section names become items of their own.

; The glass cabinet opens its close-up, where the key lies. With the key taken nothing is left in
; it: the cabinet locks, which stops its stars, and opens no more.
[Cabinet]
Class=ZoomRoom
Object=cabinet
UseRoom=LodgeCabinet
DepFromVisibleItem=LodgeCabinet:Key
SoundOnClickUse=click

; The chest is locked by the cabinet's key; opened, it shows the note and hides its closed lid.
; With the note it makes the group the door waits on.
[Chest]
Class=Container
Object=chest
Group=ChestAndNote
UsedItem=Key
ContainerShow=Note
ContainerHide=Chest
HighlightOnMouseHover=1
SoundOnUnlock=unlock
SoundOnClickUse=drawer

; A folded note in the chest: Veska keeps it as a card.
[Note]
Object=note
Group=ChestAndNote
Visible=0
HighlightOnMouseHover=1
SoundOnClickUse=click

; The door to the garden, chained while the closed chest or the note in it is still in sight, that
; is until the chest is open and the note taken; ajar under the mouse.
[Door]
Class=Door
Object=door
ObjectOnMouseHover=door_open
ObjectOnItemLocked=door_locked
UseRoom=LodgeGarden
DepFromInvisibleGroup=ChestAndNote
SoundOnUnlock=unlock
SoundOnClickUse=door
""" + "".join(
    "\n[%s]\nObject=%s\nDiffLevel=%d\n" % (name, ", ".join(o for o, _, _ in objects), level)
    for name, (level, objects) in SEARCH.items())

HALL_LAYOUT = ("background {X=0, Y=0, AlphaClick=255}\n"
               "cabinet {X=%d, Y=%d}\n" % CABINET_BOX[:2]
               + "chest {X=%d, Y=%d}\n" % (CHEST[0], CHEST[1] - 40)
               + "note {X=%d, Y=%d}\n" % NOTE[:2]
               + "".join("%s {X=%d, Y=%d}\n" % (name, DOOR[0], DOOR[1])
                         for name in ("door", "door_open", "door_locked"))
               + "".join("%s {X=%d, Y=%d}\n" % (o, x, y)
                         for _, objects in SEARCH.values() for o, x, y in objects))

# ---- The cabinet's close-up ---------------------------------------------------------------------
CLOSEUP_W, CLOSEUP_H = 520, 400
KEY_AT = (236, 170)


def draw_cabinet_inside():
    c = art.Canvas(CLOSEUP_W, CLOSEUP_H, (0, 0, 0, 255))
    c.rect(0, 0, CLOSEUP_W, CLOSEUP_H, art.DARK_WOOD)
    c.vgradient(16, 16, CLOSEUP_W - 16, CLOSEUP_H - 16, (96, 70, 48), (60, 42, 28))
    for shelf in (196, 330):
        c.rect(16, shelf, CLOSEUP_W - 16, shelf + 10, art.shade(art.WOOD, 0.9))
    # Jars and a bottle that stay in the picture.
    for x, color in ((60, (160, 60, 50)), (130, (70, 120, 90)), (400, (90, 90, 150))):
        c.rect(x, 130, x + 44, 196, color)
        c.rect(x + 4, 122, x + 40, 132, (200, 190, 170))
    c.rect(320, 250, 344, 330, (50, 110, 70))
    c.rect(326, 226, 338, 252, (50, 110, 70))
    return c


CABINET_ITEMS = """; Scene items of the cabinet's close-up. The background becomes an item of its own.

; The key to the hall's chest.
[Key]
Object=key
HighlightOnMouseHover=1
SoundOnClickUse=click
"""

# ---- The garden ----------------------------------------------------------------------------------
LANTERN_AT = (404, 470)


def draw_garden():
    c = art.Canvas(ROOM_W, ROOM_H, (0, 0, 0, 255))
    c.vgradient(0, 0, ROOM_W, 420, (120, 150, 200), (230, 200, 160))
    c.ellipse(640, 150, 40, 40, (255, 236, 180))
    c.vgradient(0, 420, ROOM_W, ROOM_H, (70, 120, 60), (40, 80, 36))
    # A hedge, a path and a bench.
    for k in range(12):
        c.ellipse(40 + k * 70, 400, 52, 40, (40, 90, 44))
    c.polygon([(360, ROOM_H), (480, ROOM_H), (440, 420), (410, 420)], (180, 160, 120))
    c.rect(560, 500, 760, 516, art.WOOD)
    c.rect(570, 516, 580, 560, art.DARK_WOOD)
    c.rect(740, 516, 750, 560, art.DARK_WOOD)
    return c


def draw_lantern():
    c = art.Canvas(40, 64)
    c.rect(6, 16, 34, 56, (255, 214, 120, 220))
    c.rect(4, 12, 36, 18, (40, 40, 44))
    c.rect(4, 54, 36, 60, (40, 40, 44))
    for x in (4, 18, 32):
        c.rect(x, 16, x + 4, 56, (40, 40, 44))
    c.ring(20, 7, 6, 2, (40, 40, 44))
    return c.seen_whole()


GARDEN_ITEMS = """; Scene items of the garden. The background becomes an item of its own.

; The lantern the witness points at; shown by the case's story.
[Lantern]
Object=lantern
Visible=0
HighlightOnMouseHover=1
SoundOnClickUse=click
"""

# ---- The frame around a close-up smaller than the room area -------------------------------------

def draw_close_up_frame():
    # 15x15, cut in thirds by the style "xhaus_style_gb": a 5-pixel brass border, the middle clear.
    c = art.Canvas(15, 15)
    c.rect(0, 0, 15, 15, art.shade(art.BRASS, 0.7))
    c.rect(1, 1, 14, 14, art.BRASS)
    c.rect(4, 4, 11, 11, art.DARK_WOOD)
    c.rect(5, 5, 10, 10, (0, 0, 0, 0))
    for y in range(5, 10):
        c.rows[y][5 * 4:10 * 4] = bytes(20)
    return c


# ---- The case ------------------------------------------------------------------------------------
SETTINGS = """; The demo's case: Veska looks for a lost lantern in a hunting lodge.
[Main]
StartRoom = LodgeHall
Music = the_study

[Personages]
PersonagesList = Veska
StartPersonages = Veska

; The case's title and Veska's name fade in over the hall at the start.
[Intro]
TitleTime = 0.8
NameTime = 0.8
PauseTime = 1.0
"""

ROOMS = HALL + "\n" + CABINET + "\n" + GARDEN + "\n"

CASE_AI = """; Veska's task in the lodge: the lantern.
[INVESTIGATION]
InvTask = task_lodge
MustPickItems = Lantern
"""

MAP_AI = """; Veska on the travel map: the hall is open to her; the garden stays closed (hidden) until she
; has come through the hall's door and Orrin has shown her the lantern, when the garden's events
; open it. A place that is done locks (story.py) and says so.
[ToHall]
UseTo = ONESELF
BadUse = hall_done

[ToGarden]
UseTo = NONE
BadUse = garden_done
"""

ROOM_AI = {
    HALL: """; Veska in the hall: four things to find from the hall's eight, then the chest to open.
[ROOM]
RoomTask = task_hall
FirstEnter = hall_first
MustUseItems = Chest
ISpyItemsCount = 4
ISpyDiffLevel = 3

[Cabinet]
UseTo = ONESELF
BadUse = cabinet_empty

[Door]
UseTo = ONESELF
BadUse = door_chained

[Chest]
UseTo = ONESELF
BadUse = chest_locked

; The note goes to the cards board, not to the inventory.
[Note]
ClickUse = INVCARD
UseTo = NONE
About = note_about
""",
    CABINET: """; Veska at the cabinet: the key.
[ROOM]
RoomTask = task_cabinet
MustPickItems = Key

; The key opens the hall's chest, but only once the hall is searched: until then it fits nothing
; (a use target is what makes Veska pick it up, so it names the cabinet it lies in, which takes no
; key) and says why; the hall's events turn it to the chest at "Search complete".
[Key]
About = key_about
UseTo = LodgeHall:Cabinet
AddScoreOnPick = 50
AddScoreOnApplyItem = 100
SuccessApply = key_success
BadUse = key_not_yet
""",
    GARDEN: """; Veska in the garden: the lantern, once the witness has shown it.
[ROOM]
RoomTask = task_garden
MustPickItems = Lantern

; The lantern belongs in the hall's cabinet; an item with a use is one Veska picks up. The case
; ends as soon as she holds it.
[Lantern]
About = lantern_about
UseTo = LodgeHall:Cabinet
AddScoreOnPick = 100
""",
}

# Each room's additions in this case: what goes to the inventory, and what is not searched for.
ROOM_EXT = {
    HALL: """; The hall as the lodge case uses it: the cabinet, the chest, the note and the door are no
; search items; the note is kept (on the cards board).
[Cabinet]
IsISpyItem=0

[Chest]
IsISpyItem=0

[Note]
IsQuestItem=Inventory
IsISpyItem=0

[Door]
IsISpyItem=0
""",
    CABINET: """; The key goes into the inventory.
[Key]
IsQuestItem=Inventory
IsISpyItem=0
""",
    GARDEN: """; The lantern goes into the inventory.
[Lantern]
IsQuestItem=Inventory
IsISpyItem=0
""",
}

CASE_EVENTS = """; The lodge's story as a whole: the intro first; the case won once Veska holds the lantern and the
; garden is done; then the case closes and the workshop follows (tools/demo/workshop.py). The rooms'
; own events are in their folders.
[ShowIntro]
EventName = Intro

[InvestigationWin]
EventName = TheEnd
AfterEvents = GardenDone
ItemInInventory = Lantern
WaitCloseMessage = 1

[InvestigationClose]
AfterEvents = TheEnd
"""

ROOM_EVENTS = {
    HALL: """; The hall searched: its four things found ("Search complete"). Only then does the key fit the
; chest, and a wrong use of it gets the plain complaint again.
[SearchFinish]
EventName = HallSearched
Location = LodgeHall
WinItemsList = @Veska:LodgeHall:ISPY
TextId = msg_hall_searched

[ChangePersonageInfo]
EventName = KeyFitsChest
AfterEvents = HallSearched
Item = LodgeCabinet:Key
TypeInfo = UseTo
NewInfo = LodgeHall:Chest

[ChangePersonageInfo]
EventName = KeyBadUse
AfterEvents = HallSearched
Item = LodgeCabinet:Key
TypeInfo = BadUse
NewInfo = key_bad_use
""" + "".join(
        "\n; %s found: it has left the hall.\n[AddScore]\nEventName = Found%s\n"
        "VisibilityItems = %s\nAddScore = %d\n"
        % (name, name, ", ".join("!LodgeHall:" + item for item in search_items(name)),
           SEARCH_SCORE)
        for name in SEARCH),
    GARDEN: """; Veska has come through the hall's door: the witness talks with her at once and shows her the
; lantern; then the garden's place on the travel map opens (the map's garden reads done once the
; lantern is out of sight, so it opens only once the lantern lies there). With the lantern taken
; the garden is done and the map opens; its place stays there, done.
[PersonagesDialog]
EventName = MeetOrrin
Location = LodgeGarden
DialogWithPersonages = Orrin
TextIdPrefix = talk_orrin

[EventForItem]
EventName = ShowLantern
AfterEvents = MeetOrrin
Location = LodgeGarden
NPC_Image = Orrin
TextId = msg_lantern
ShowItem = LodgeGarden:Lantern

[ChangePersonageInfo]
EventName = GardenOnMap
AfterEvents = ShowLantern
Location = LodgeGarden
Item = GlobalMap:ToGarden
TypeInfo = UseTo
NewInfo = ONESELF

[LocationFinish]
EventName = GardenDone
AfterEvents = ShowLantern
Location = LodgeGarden
WinItemsList = @Veska:LodgeGarden:TASK
TextId = msg_garden_done
DisableOnMap = 0
""",
}

# The intro's title and name are looked up among the game's own texts (no section).
INTRO_TEXTS = [("_INV_TITLE", "The Lodge"), ("_INV_NAME", "Veska")]

CASE_TEXTS = [
    ("task_lodge", "Find the lost lantern."),
    ("Lantern", "The lost lantern"),
]

ROOM_TEXTS = {
    HALL: [
        ("title", "The lodge's hall"),
        ("task_hall", "Search the hall."),
        ("hall_first", "A cold hall. Someone left in a hurry."),
        ("cabinet_empty", "Nothing more in the cabinet."),
        # A finished group keeps its "_1" text, struck through: it reads right both while one coin
        # is left and once all three are found.
        ("Coins_1", "The last coin"), ("Coins_2", "Coins (2)"), ("Coins_3", "Coins (3)"),
        ("Candle", "Candle"), ("Apple", "Apple"), ("Book", "Blue book"), ("Bell", "Bell"),
        ("Ring", "Ring"), ("Feather", "Feather"), ("Spoon", "Spoon"),
        ("Chest", "Open the chest"),
        ("chest_locked", "The chest is locked."),
        ("door_chained", "The door is chained shut. The chest may tell why."),
        ("note_about", "A note: the lantern was hidden in the garden. The door's chain is loose."),
        # Shown where the key is used, and by the hall's own event: the hall's section.
        ("key_success", "The key turns: the chest is unlocked."),
        ("msg_hall_searched", "The hall is searched. Now the key will open the chest."),
    ],
    CABINET: [
        ("title", "The cabinet, close up"),
        ("task_cabinet", "Look in the cabinet."),
        ("Key", "The small key"),
        ("key_about", "A small iron key. It fits the chest, once the hall is searched."),
        # The key's complaints are looked up in the room it came from.
        ("key_not_yet", "Not yet: first find the four things the notepad names."),
        ("key_bad_use", "The key does not fit here."),
    ],
    GARDEN: [
        ("title", "The garden"),
        ("task_garden", "Find the lantern."),
        ("Lantern", "The lantern"),
        ("lantern_about", "The lost lantern, still warm."),
        # The garden's events: the conversation ("<prefix>_<speaker>_<line>"), the witness's
        # pointing and the garden done.
        ("talk_orrin_Orrin_1", "You are Veska? I saw the lantern last night, out here."),
        ("talk_orrin_Veska_2", "The note in the chest says it was hidden in the garden."),
        ("talk_orrin_Orrin_3", "Then look by the path. I will show you."),
        ("msg_lantern", "Orrin points at the path: there, under the hedge."),
        ("msg_garden_done", "The lantern is found. Nothing more to do in the garden."),
    ],
}


# ---- Writing -----------------------------------------------------------------------------------

def write_room(kind, name, description, room_ini, items, pictures, layout, sounds):
    # The description heads room.ini; its part before ":" names the room in the text files' heads.
    what = description.split(":")[0].lower()
    writer.write_room(
        ROOT, LANGUAGE, kind, name, room_ini="; %s\n[Room]\n%s" % (description, room_ini),
        items=items, pictures=pictures, layout=layout, sounds=sounds,
        objects="; The %s has no text objects of its own.\n" % what,
        texts="; Texts of %s, loaded under the room's group.\n" % what
        + writer.text_lines(ROOM_TEXTS[name]),
        item_texts="; The %s's items show no texts of their own.\n" % name)


def write_rooms():
    hall = {"background": (draw_hall(), "0565"), "cabinet": (draw_cabinet(), "4444"),
            "chest": (draw_chest_closed(), "4444"), "note": (draw_note(), "4444")}
    for state, file in (("closed", "door"), ("open", "door_open"), ("locked", "door_locked")):
        hall[file] = (art.draw_door(state), "4444")
    for file, draw in PICTURES.items():
        hall[file] = (draw(), "4444")
    effects = {"click": (snd.click(), 0.7), "unlock": (snd.unlock(), 0.8),
               "drawer": (snd.drawer(), 0.9), "door": (snd.door(), 0.9)}
    write_room("Rooms", HALL, "The lodge's hall: a room of the base class filling the room area",
               "Class=RoomBase\n", HALL_ITEMS, hall, HALL_LAYOUT, effects)
    write_room("CloseUps", CABINET,
               "The cabinet: a close-up smaller than the room area (%dx%d), so framed"
               % (CLOSEUP_W, CLOSEUP_H),
               "Class=RoomBase\n", CABINET_ITEMS,
               {"background": (draw_cabinet_inside(), "0565"), "key": (art.draw_key(), "4444"),
                "key_icon": (art.draw_key_icon(), "4444")},
               "background {X=0, Y=0, AlphaClick=255}\nkey {X=%d, Y=%d}\n" % KEY_AT,
               {"click": (snd.click(), 0.7)})
    write_room("Rooms", GARDEN, "The lodge's garden: a room of the base class filling the room area",
               "Class=RoomBase\nSoundOnEntry=chirp\n", GARDEN_ITEMS,
               {"background": (draw_garden(), "0565"), "lantern": (draw_lantern(), "4444"),
                "lantern_icon": (art.inventory_icon(draw_lantern()), "4444")},
               "background {X=0, Y=0, AlphaClick=255}\nlantern {X=%d, Y=%d}\n" % LANTERN_AT,
               {"click": (snd.click(), 0.7), "chirp": (snd.chirp(), 0.6)})


def write_case():
    folder = os.path.join(ROOT, "_Investigations", CASE)
    writer.write_text(os.path.join(folder, "_investigation.ini"), SETTINGS)
    writer.write_text(os.path.join(folder, "_rooms.list"), ROOMS)
    writer.write_text(os.path.join(folder, PLAYER + ".ai"), CASE_AI)
    writer.write_text(os.path.join(folder, "_events.ini"), CASE_EVENTS)
    writer.write_text(os.path.join(folder, "GlobalMap.AI", PLAYER + ".ai"), MAP_AI)
    for room in (HALL, CABINET, GARDEN):
        writer.write_text(os.path.join(folder, room, PLAYER + ".ai"), ROOM_AI[room])
        writer.write_text(os.path.join(folder, room, "items_ext.ini"), ROOM_EXT[room])
        if room in ROOM_EVENTS:
            writer.write_text(os.path.join(folder, room, "_events.ini"), ROOM_EVENTS[room])
    texts = os.path.join(LANGUAGE, "_Investigations", CASE, "investigation.txt")
    writer.write_text(texts, "; Texts of the lodge case, loaded under the case's name.\n",
                         bom=True)
    writer.add_texts(texts, CASE_TEXTS)
    writer.add_texts(os.path.join(LANGUAGE, "Text", "Main.txt"), INTRO_TEXTS)


def main():
    panel = os.path.join(ROOT, "Images", "GamePanel")
    draw_close_up_frame().save(os.path.join(panel, "frame.png"))
    writer.add_list_lines(os.path.join(panel, "_images.list"), ["frame.png 4444 8888"])
    write_rooms()
    write_case()


if __name__ == "__main__":
    main()
