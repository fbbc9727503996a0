#!/usr/bin/env python3
"""Writes the demo's second case "Workshop", which follows the Lodge in the game's chain and ends
the game: the case that holds the puzzle rooms. It has no start room: it opens on the travel map,
where each puzzle room has its place (PUZZLE_ROOMS below). The game ends once every puzzle room
shows its win item; the credits then roll.

The puzzle rooms are written by their own modules of this package (the maze by maze.py, the
letter desk "DemoPuzzle" by puzzle.py, and so on; demo/README.md names each room's module); this
script gives each its place, its door and its texts in the case. Once the last puzzle room is
solved and its message closed, "The end" shows. A solved room's task in the notepad reads done,
and its place on the travel map shows it solved (story.py).

A new puzzle room joins the case with one line of PUZZLE_ROOMS: the room, its door on the travel
map, the place of the door there, the door's label and the item the room shows once solved. The
travel map's doors, pictures and labels are written from the same table by story.py; run it after
this script (python3 -m tools.demo runs every writer in order). This script also writes the chain
(_investigations.list: the Lodge, then the Workshop) and the case's texts under
Language/English/_Investigations/Workshop/.

    python3 -m tools.demo.workshop && python3 -m tools.demo.story
"""
import os

from . import writer
from . import mappuzzle
from . import jigsawcd
from . import crimelab
from . import cupofjoe
from . import anagram
from . import maze
from . import riddle
from . import safe
from . import liedetector
from . import jigsawpaper
from . import pipeflow
from . import wetpaint
from . import treehollow
from . import cluescenes
from . import motel
from . import alley
from . import records
from . import police
from . import shapebox
from . import dressing
from . import brambles
from . import weapons
from . import coupon
from . import library
from . import quarrows
from . import archivemaze
from . import archives
from . import GAMEDATA

ROOT = GAMEDATA
LANGUAGE = os.path.join(ROOT, "Language", "English")
CASE = "Workshop"
PLAYER = "Veska"
# The chain of cases the main menu's Play goes through, in order.
CHAIN = ["Lodge", CASE]

# The travel map has room for fifty-six puzzle places: eight columns of small houses under the
# map's title, seven rows down to its bottom edge. A place is one of these (x, y).
MAP_PLACE = (100, 95)
MAP_COLUMNS = tuple(5 + 105 * column for column in range(8))
MAP_ROWS = tuple(84 + 97 * row for row in range(7))


def map_slot(column, row):
    return (MAP_COLUMNS[column], MAP_ROWS[row])


# One line per puzzle room: (room, its door on the travel map, the door's place there (x, y),
# the door's label, the item the room shows once it is solved).
PUZZLE_ROOMS = [
    ("DemoPuzzle", "ToPuzzle", map_slot(3, 0), "Letter desk", "SolvedPlate"),
    ("BasementMaze", "ToMaze", map_slot(0, 0), "Basement", "PUZZLE_COMPLITE"),
    ("Ostrelle", "ToCafe", map_slot(1, 0), "Cafe", "CleanSign"),
    ("Carousel", "ToCarousel", map_slot(2, 0), "Book carousel", "WINPUZZLE"),
    ("DecodingRiddle", "ToRiddle", map_slot(0, 1), "Riddle", "WINPUZZLE"),
    ("FennicksDayCare", "ToDayCare", map_slot(1, 1), "Day-care", "#N_HOLLOW"),
    ("TollerDesk", "ToDesk", map_slot(2, 1), "Desk drawer", "PUZZLE_COMPLITE"),
    ("Anagram", "ToAnagram", map_slot(1, 2), "Anagram", "WINPUZZLE"),
    ("LieDetector", "ToPolygraph", map_slot(2, 2), "Polygraph", "WINPUZZLE"),
    ("CupOfJoe", "ToCoins", map_slot(3, 1), "Coin machine", "PUZZLE_WIN"),
    ("CrimeLabButtles", "ToLabBottles", map_slot(3, 2), "Lab bottles", "WINPUZZLE"),
    ("ForensicLabAnalysis", "ToLabAnalysis", map_slot(0, 3), "Lab analysis", "WINPUZZLE"),
    ("SafeRoom", "ToSafe", map_slot(0, 2), "Wall safe", "WINPUZZLE"),
    ("JigsawCD", "ToCdCase", map_slot(4, 0), "CD case", "WINPUZZLE"),
    ("JigsawPaper", "ToTornLetter", map_slot(5, 0), "Torn letter", "ASSEMBLE_COMPLETE"),
    ("MapPuzzle", "ToStreetMap", map_slot(6, 0), "Street map", "STREET_WIN"),
    ("MapPuzzle2", "ToStreetMap2", map_slot(7, 0), "Second map", "STREET_WIN"),
    ("PipeFlow", "ToPipes", map_slot(4, 1), "Pipes", "WINPUZZLE"),
    ("QuarrowsVictorian", "ToVictorian", map_slot(6, 1), "Old street", "ALL_SPY_ITEMS_FOUND"),
    ("WetPaintH2721", "ToWetPaint", map_slot(5, 1), "Wet paint", "WINPUZZLE"),
    ("TreeHollow", "ToTreeHollow", map_slot(5, 3), "Tree hollow", "WINPUZZLE"),
    ("CrimeScene", "ToCrimeScene", map_slot(7, 1), "Crime scene", "WINPUZZLE"),
    ("DeadWomen", "ToVictimRoom", map_slot(4, 2), "Victim room", "WINPUZZLE"),
    ("DeadWomenExam", "ToVictimExam", map_slot(5, 2), "Victim exam", "WINPUZZLE"),
    ("DeadWomenExam2", "ToVictimExam2", map_slot(6, 2), "Second exam", "WINPUZZLE"),
    ("DeadWomenExam2Card", "ToVictimCard", map_slot(7, 2), "Victim card", "WINPUZZLE"),
    ("MotelCrimeScene", "ToMotel", map_slot(4, 3), "Motel room", "EVIDENCE_FOUND"),
    ("RepairLamp", "ToLampRepair", map_slot(1, 3), "Lamp repair", "WINPUZZLE"),
    ("MarrowbyAlley", "ToDarkAlley", map_slot(2, 3), "Dark alley", "LAMP"),
    ("MarrowbyAlleyExam", "ToAlleyExam", map_slot(3, 3), "Alley exam", "EXAM_DONE"),
    ("CSFRegisterComputer", "ToRecords", map_slot(6, 3), "Records desk", "WINPUZZLE"),
    ("CSFRegisterComputer2", "ToRecords2", map_slot(7, 3), "Records 2", "WINPUZZLE"),
    ("PoliceComputer", "ToPoliceComputer", map_slot(0, 4), "Police PC", "PUZZLE_COMPLITE"),
    ("TurantBox", "ToShapeBox", map_slot(7, 4), "Shape box", "WINPUZZLE"),
    ("DressingRoom", "ToMannequin", map_slot(0, 5), "Mannequin", "DRESSED"),
    ("DrVollin", "ToBrambles", map_slot(1, 5), "Brambles", "CLEARED"),
    ("WeaponsStore", "ToWeapons", map_slot(5, 4), "Gun shop", "STORE_SEARCHED"),
    ("TouristCoupon", "ToCoupon", map_slot(6, 4), "Coupon", "WINPUZZLE"),
    ("LibraryDatabase", "ToLibraryPC", map_slot(1, 4), "Library PC", "PUZZLE_COMPLITE"),
    ("QuarrowsHouse", "ToQuarrowsHouse", map_slot(2, 4), "Old house", "HOUSE_DONE"),
    ("LibraryFrontDesk", "ToFrontDesk", map_slot(3, 4), "Front desk", "PAUSE_END"),
    ("MarketBookstore", "ToBookstore", map_slot(4, 4), "Bookstore", "PAUSE_END"),
    ("LibraryArchivesMaze", "ToArchiveMaze", map_slot(3, 5), "Archive maze", "WINPUZZLE"),
    ("LibraryArchivesMazeAlone", "ToMazeAlone", map_slot(4, 5), "Maze alone", "WINPUZZLE"),
    ("LawArchives", "ToLawArchives", map_slot(2, 5), "Law archives", "ARCHIVES_DONE"),
]

SETTINGS = """; The demo's second case: Veska's workshop, whose puzzle rooms wait on the travel map. No
; start room: the case opens on the map.
[Main]
Music = the_study

[Personages]
PersonagesList = {p}
StartPersonages = {p}
""".format(p=PLAYER)

CASE_AI = """; Veska's task in the workshop.
[INVESTIGATION]
InvTask = task_workshop
"""

MAP_AI = ("; Veska on the travel map: every puzzle room of the workshop is open to her.\n"
          + "\n".join("[%s]\nUseTo = ONESELF\n" % door for _room, door, _place, _label, _win
                      in PUZZLE_ROOMS))

# Veska's script for each puzzle room: the room's own task, by the room's name.
ROOM_AI = {
    "MapPuzzle": mappuzzle.VESKA_AI,
    "MapPuzzle2": mappuzzle.VESKA_AI_2,
    "JigsawCD": jigsawcd.VESKA_AI,
    "PipeFlow": pipeflow.VESKA_AI,
    "JigsawPaper": jigsawpaper.VESKA_AI,
    "CrimeLabButtles": crimelab.BOTTLES_AI,
    "ForensicLabAnalysis": crimelab.ANALYSIS_AI,
    "Anagram": anagram.VESKA_AI,
    "BasementMaze": maze.VESKA_AI,
    "Carousel": """; Veska at the book carousel: the four books of her search, clicked as they pass.
[ROOM]
RoomTask = task_carousel
ISpyItemsCount = 4
""",
    "Ostrelle": """; Veska in the cafe: the four flies to catch.
[ROOM]
RoomTask = task_cafe
FirstEnter = cafe_first
ISpyItemsCount = 4
""",
    "DemoPuzzle": """; Veska at the letter desk: who wrote the letter, and when.
[ROOM]
RoomTask = task_puzzle
""",
    "DecodingRiddle": riddle.VESKA_AI,
    "LieDetector": liedetector.VESKA_AI,
    "FennicksDayCare": """; Veska in the day-care: where the chalk arrow points. The arrow is clicked for its own
; sake; its message told, the room shows the hollow.
[ROOM]
RoomTask = task_daycare

[#N_ARROW]
UseTo = ONESELF
""",
    "TollerDesk": """; Veska at the desk: the locked drawer. The tools, the drawer and the card are taken and
; clicked for their own sake (the room does the rest), never with a complaint.
[ROOM]
RoomTask = task_desk

[P1]
UseTo = ONESELF

[P2]
UseTo = ONESELF

[T1]
UseTo = ONESELF

[T2]
UseTo = ONESELF

[LETTER_OPENER]
UseTo = ONESELF

[DRAWER]
UseTo = ONESELF

[LOCK]
UseTo = ONESELF

[CARD]
UseTo = ONESELF
""",
    "CupOfJoe": cupofjoe.VESKA_AI,
    "SafeRoom": safe.VESKA_AI,
    "WetPaintH2721": wetpaint.CLOSEUP_AI,
    "QuarrowsVictorian": wetpaint.STREET_AI,
    "TreeHollow": treehollow.VESKA_AI,
    "CrimeScene": cluescenes.VESKA_AI["CrimeScene"],
    "DeadWomen": cluescenes.VESKA_AI["DeadWomen"],
    "DeadWomenExam": cluescenes.VESKA_AI["DeadWomenExam"],
    "DeadWomenExam2": cluescenes.VESKA_AI["DeadWomenExam2"],
    "DeadWomenExam2Card": cluescenes.VESKA_AI["DeadWomenExam2Card"],
    "MotelCrimeScene": motel.VESKA_AI,
    "RepairLamp": alley.LAMP_AI,
    "MarrowbyAlley": alley.ALLEY_AI,
    "MarrowbyAlleyExam": alley.EXAM_AI,
    "CSFRegisterComputer": records.REGISTER_AI,
    "CSFRegisterComputer2": records.ARCHIVE_AI,
    "PoliceComputer": police.VESKA_AI,
    "TurantBox": shapebox.VESKA_AI,
    "DressingRoom": dressing.VESKA_AI,
    "DrVollin": brambles.VESKA_AI,
    "WeaponsStore": weapons.VESKA_AI,
    "TouristCoupon": coupon.VESKA_AI,
    "LibraryDatabase": library.VESKA_AI["LibraryDatabase"],
    "LibraryFrontDesk": library.VESKA_AI["LibraryFrontDesk"],
    "MarketBookstore": library.VESKA_AI["MarketBookstore"],
    "QuarrowsHouse": quarrows.VESKA_AI,
    "LibraryArchivesMaze": archivemaze.VESKA_AI[archivemaze.WITH_ORRIN],
    "LibraryArchivesMazeAlone": archivemaze.VESKA_AI[archivemaze.ALONE],
    "LawArchives": archives.VESKA_AI,
}

CASE_EVENTS = """; The workshop's story: what the letter over the desk says, told on entering the letter desk;
; the case won, and the game ended, once every puzzle room is solved and its message closed; then
; the case closes.
[ShowMessage]
EventName = LetterOverDesk
Location = DemoPuzzle
TextId = msg_letter_over_desk

[EventForItem]
EventName = CarouselAllFound
Location = Carousel
WinItemsList = @Veska:Carousel:ISPY
ShowItem = Carousel:ALL_ISPY_FAOUND

{wins}
[InvestigationClose]
AfterEvents = TheEnd
{done}"""


def win_events(wins, most=900):
    """The case's win over every puzzle room's win item. The engine reads at most 1023 characters
    of a line, so a long list is cut into parts: each part but the last is a silent event (no
    score) that the next one waits on, and the win waits on the last part."""
    parts = [[]]
    for win in wins:
        if parts[-1] and len(", ".join(parts[-1] + [win])) > most:
            parts.append([])
        parts[-1].append(win)
    text = ""
    after = None
    for number, part in enumerate(parts[:-1], 1):
        text += "[AddScore]\nEventName = Solved%d\nAddScore = 0\n" % number
        if after:
            text += "AfterEvents = %s\n" % after
        text += "VisibilityItems = %s\n\n" % ", ".join(part)
        after = "Solved%d" % number
    text += "[InvestigationWin]\nEventName = TheEnd\n"
    if after:
        text += "AfterEvents = %s\n" % after
    text += "VisibilityItems = %s\nWaitCloseMessage = 1\nIsEndGame = 1\n" % ", ".join(parts[-1])
    return text


def done_events():
    """Once a puzzle room shows its win item, its task in Veska's notepad reads done: the room's
    RoomTask becomes "task_done" (Room_common.txt, every room's texts). The police computer's task
    also moves on once both names are found while the profile is still to check (its names' result
    shows, the room not yet solved). Written after every other event, so that the done flags of a
    save from before keep their events."""
    text = ("\n; Each puzzle room's task reads done once the room is solved; the police computer's "
            "once\n; both names are found.\n")
    text += ("[ChangePersonageInfo]\nEventName = PoliceNamesFound\n"
             "VisibilityItems = PoliceComputer:FIND_RESULTS, !PoliceComputer:PUZZLE_COMPLITE\n"
             "Item = PoliceComputer:ROOM\nTypeInfo = RoomTask\nNewInfo = ROOM_TASK_NAMES\n")
    for room, _door, _place, _label, win in PUZZLE_ROOMS:
        text += ("\n[ChangePersonageInfo]\nEventName = Done%s\nVisibilityItems = %s:%s\n"
                 "Item = %s:ROOM\nTypeInfo = RoomTask\nNewInfo = task_done\n"
                 % (room, room, win, room))
    return text


# The points a puzzle room brings when it is solved by play; one solved with the panel's Solve
# brings none (the room's skip rule).
PUZZLE_SCORE = 100


def score_events():
    """Each puzzle room's points once it shows its win item, while the player is still there.
    Written last, so that the done flags of a save from before keep their events."""
    text = "\n; Each puzzle room's points, once it is solved.\n"
    for room, _door, _place, _label, win in PUZZLE_ROOMS:
        text += ("\n[AddScore]\nEventName = Score%s\nVisibilityItems = %s:%s\nAddScore = %d\n"
                 % (room, room, win, PUZZLE_SCORE))
    return text


CASE_EVENTS = CASE_EVENTS.format(wins=win_events(["%s:%s" % (room, win) for room, _door, _place,
                                                  _label, win in PUZZLE_ROOMS]),
                                 done=done_events() + score_events())

CASE_TEXTS = [
    ("task_workshop", "Solve the puzzles of the workshop."),
    ("msg_letter_over_desk", "A letter is pinned over the desk, signed Orrin, 1887, written in "
                             "blue ink under a red and a gold seal."),
]


def write_case():
    cases = os.path.join(ROOT, "_Investigations")
    writer.write_text(os.path.join(cases, "_investigations.list"),
                         "".join(name + "\n" for name in CHAIN))
    folder = os.path.join(cases, CASE)
    writer.write_text(os.path.join(folder, "_investigation.ini"), SETTINGS)
    writer.write_text(os.path.join(folder, "_rooms.list"),
                         "".join(room + "\n" for room, _door, _place, _label, _win in PUZZLE_ROOMS))
    writer.write_text(os.path.join(folder, PLAYER + ".ai"), CASE_AI)
    writer.write_text(os.path.join(folder, "_events.ini"), CASE_EVENTS)
    writer.write_text(os.path.join(folder, "GlobalMap.AI", PLAYER + ".ai"), MAP_AI)
    for room, _door, _place, _label, _win in PUZZLE_ROOMS:
        writer.write_text(os.path.join(folder, room, PLAYER + ".ai"), ROOM_AI[room])
    texts = os.path.join(LANGUAGE, "_Investigations", CASE, "investigation.txt")
    writer.write_text(texts, "; Texts of the workshop case, loaded under the case's name.\n",
                         bom=True)
    writer.add_texts(texts, CASE_TEXTS)


def main():
    write_case()


if __name__ == "__main__":
    main()
