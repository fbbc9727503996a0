#!/usr/bin/env python3
"""Writes the demo case "Demo" as the game plays it: the case's settings, the
personage Veska's scripts for the case and its rooms, the case's texts, the texts her scripts and
the panel's task lists look up in the rooms' own sections, and the global sounds the in-game dialogs
play. Its rooms ("DemoStudy", the close-up "DemoPortrait", the evidence box "DemoEvidence") and
their pictures come from art.py; their item files and the case's items_ext.ini are kept
by hand. Run it again after a change; the output is committed.

What the scripts make of the study: Veska must take the key from the desk drawer and draws three
search groups from the room's coins (level 0), loose books (level 1) and feathers (level 2), the
only search items of the case, so the draw takes all three in an order of the random source. The
key opens the lock plate of the painting's close-up; the signature there is a piece of evidence
shown with its text when picked.

A second case, "Demo2", follows it in the chain: Veska comes back to the same rooms for the letter,
and the travel map opens the letter desk to her, the puzzle screen "DemoPuzzle" that only this
case lists (its room comes from puzzle.py).
Both cases carry a story in "_events.ini" (see EVENTS). The first case's events all wait for the
letter in Veska's inventory, which the first case does not ask for, so the events begin once the
player takes it; the second case's begin on entering the study. The pictures, sounds, comic pages
and cut-scene the events name come from story.py; the texts they name are written here,
with the tips' texts, the failed-save and damaged-save messages and the skip-scene question in the game's texts
(Text/Main.txt), the cases' shared text table (Text/Inv_common.txt) and the global sounds of play,
for which the study's click stands in."""
import os
import shutil


from .writer import add_list_lines, add_texts, write_text
from . import GAMEDATA

DATA = GAMEDATA
CASE = "Demo"
PERSONAGE = "Veska"

# The case's settings: the study is entered first, Veska plays it.
SETTINGS = """; The demo case: Veska searches the study and its painting's close-up.
[Main]
StartRoom = DemoStudy
Music = the_study

[Personages]
PersonagesList = {p}
StartPersonages = {p}
""".format(p=PERSONAGE)

# Veska's script for the case as a whole: her task is the painter's signature.
CASE_AI = """; Veska's task in the demo case.
[INVESTIGATION]
InvTask = task_demo
MustPickItems = Signature
"""

# Veska's scripts per room: the room task shown on the panel and what the items mean to her.
ROOM_AI = {
    "DemoStudy": """; Veska in the study: she must take the key, and searches three groups drawn from the room's
; coins (level 0), loose books (level 1) and feathers (level 2). The drawer, the door and the
; painting are used by clicking them.
[ROOM]
RoomTask = task_study
MustPickItems = Key
ISpyItemsCount = 3

[Drawer]
UseTo = ONESELF

[Door]
UseTo = ONESELF

[Portrait]
UseTo = ONESELF

; The key opens the lock plate in the painting's frame.
[Key]
About = key_about
UseTo = DemoPortrait:Lock
AddScoreOnPick = 50
AddScoreOnApplyItem = 100
SuccessApply = key_success

; The letter is to be held against the painter's signature.
[Letter]
About = letter_about
UseTo = DemoPortrait:Signature
""",
    "DemoPortrait": """; Veska at the painting: the study's key must open the lock plate; the signature is a piece of
; evidence, shown with its text when picked.
[ROOM]
RoomTask = task_portrait
MustUseItems = Lock

[Signature]
ClickUse = EVIDENCE_WT
About = signature_about
UseTo = DemoStudy:Letter
""",
}

# The case's texts (section: the case's name): the task title, the lines of its task list and
# the intro's captions.
TEXTS = """; Texts of the demo case, loaded under the case's name.
task_demo = "Find out who painted the portrait."
Signature = "The painter's signature"
_INV_TITLE = "The Demo Case"
_INV_NAME = "Veska"
"""

# Texts Veska's room scripts name, looked up in the room's own section: added to each room's
# room.txt (kept by hand otherwise) when missing. The task list shows a search group by its name
# and the count still to find ("Coins_3"; a finished group keeps "_1" and is struck through), and
# a single item by its name.
ROOM_TEXTS = {
    ("Rooms", "DemoStudy"): [
        ("task_study", "Search the study."),
        ("key_about", "A small brass key. It must open something."),
        ("letter_about", "A letter with a signature you have seen before."),
        ("Key", "The key in the desk"),
    ] + [("Coins_%d" % n, "Coins (%d)" % n) for n in range(1, 5)]
      + [("Books_%d" % n, "Loose books (%d)" % n) for n in range(1, 3)]
      + [("Feathers_%d" % n, "Feathers (%d)" % n) for n in range(1, 5)]
      + [("task_study2", "Find the letter again."), ("Letter", "The letter in the desk")],
    ("CloseUps", "DemoPortrait"): [
        ("task_portrait", "Look closely at the painting."),
        ("Lock", "Open the lock plate"),
        ("signature_about", "The painter's signature: the same hand as the letter's."),
        # Shown in the close-up, where the key is used: looked up in the close-up's section.
        ("key_success", "The key turns: the lock plate opens."),
    ],
}

# The second case: Veska back in the same rooms, this time for the letter in the drawer. The
# study draws two search groups of the three.
CASE2 = "Demo2"
SETTINGS2 = SETTINGS.replace("; The demo case: Veska searches the study and its painting's close-up.",
                             "; The second demo case: Veska comes back to the study for the letter.")
CASE2_AI = """; Veska's task in the second demo case.
[INVESTIGATION]
InvTask = task_demo2
MustPickItems = Letter
"""
ROOM_AI2 = {
    "DemoStudy": ROOM_AI["DemoStudy"]
    .replace("; Veska in the study: she must take the key, and searches three groups drawn from the room's\n;",
             "; Veska in the study, second case: she must take the letter, and searches two groups drawn\n; from")
    .replace("RoomTask = task_study\nMustPickItems = Key\nISpyItemsCount = 3",
             "RoomTask = task_study2\nMustPickItems = Letter\nISpyItemsCount = 2"),
    # Here the signature is a card for the board, not a piece of evidence.
    "DemoPortrait": ROOM_AI["DemoPortrait"]
    .replace("the signature is a piece of\n; evidence, shown with its text when picked.",
             "the signature is a\n; card: picking it puts it on the cards board.")
    .replace("ClickUse = EVIDENCE_WT", "ClickUse = INVCARD"),
    # The demo's puzzle screen, in this case only (puzzle.py): the letter is laid on
    # its place there by the screen itself, so no script names it.
    "DemoPuzzle": """; Veska at the letter desk: who wrote the letter, and when.
[ROOM]
RoomTask = task_puzzle
""",
}
# Veska's script for the travel map, the same in both cases: both places are open to her.
MAP_AI = """; Veska on the travel map: the study and the painting are open to her.
[ToStudy]
UseTo = ONESELF

[ToPortrait]
UseTo = ONESELF
"""
# The second case adds the letter desk, the puzzle screen of its own.
MAP_AI2 = MAP_AI.replace("the study and the painting are open to her.",
                         "the study, the painting and the letter desk are\n; open to her.") + """
[ToPuzzle]
UseTo = ONESELF
"""
# The story of each case (its "_events.ini"), one section per event, asked in file order. Event
# texts are looked up in the case's own section. The first case's events all wait for the letter
# in Veska's inventory (the case itself asks only for the key and the signature).
EVENTS = {
    CASE: """; The first case's story, once Veska holds the letter: a message, a call from Orrin, the letter
; compared with the signature, a bonus, the study done, the case won and closed.
[ShowMessage]
EventName = LetterFound
ItemInInventory = Letter
NotInCloseUp = 1
TextId = msg_letter_found
AddScore = 50

[PersonagesPhoneDialog]
EventName = CallOrrin
AfterEvents = LetterFound
WaitCloseMessage = 1
ItemInInventory = Letter
DialogWithPersonages = Orrin
TextIdPrefix = call_orrin
Ringtone = phone_ring

; After the call the comparison counts as made: the letter's use is done.
[SetTaskCompleted]
EventName = Compared
AfterEvents = CallOrrin
ItemInInventory = Letter
TaskItem = DemoStudy:Letter
ActionType = Use
AddScore = 100

[AddScore]
EventName = Bonus
AfterEvents = Compared
AddScore = 100

[SearchFinish]
EventName = StudyDone
Location = DemoStudy
AfterEvents = Bonus
WaitCloseMessage = 1
WinItemsList = @Veska:DemoStudy:TASK, @Veska:DemoPortrait:TASK
TextId = msg_study_done

[InvestigationWin]
EventName = Won
AfterEvents = StudyDone
WaitCloseMessage = 1

[InvestigationClose]
AfterEvents = Won
""",
    CASE2: """; The second case's story: a message on entering the study, the comic of the letter, the cut-scene
; (passed over where no movie plays), a talk with Orrin once Veska holds the letter, the study
; finished, then the end of the game.
[ShowMessage]
EventName = Welcome
Location = DemoStudy
TextId = msg_welcome2

[EventForComics]
EventName = Comics
AfterEvents = Welcome
WaitCloseMessage = 1
ComicsName = letter

[PlayFlash]
EventName = Flash
AfterEvents = Comics
FlashFile = study.swf

[PersonagesDialog]
EventName = TalkOrrin
AfterEvents = Flash
ItemInInventory = Letter
NotInCloseUp = 1
DialogWithPersonages = Orrin
TextIdPrefix = talk_orrin

[LocationFinish]
EventName = StudyDone
Location = DemoStudy
AfterEvents = TalkOrrin
WinItemsList = @Veska:DemoStudy:TASK
TextId = msg_study_done2

[InvestigationWin]
EventName = TheEnd
AfterEvents = StudyDone
WaitCloseMessage = 1
IsEndGame = 1

[InvestigationClose]
AfterEvents = TheEnd
""",
}

# The failed save's message, shown in the case's section.
SAVE_FAILED = ("save_failed", "The game could not be saved. Your progress is kept: try again.")

# Texts of the cases' events and of the phone call and the talk: a line is
# "<dialog>_<speaker>_<line>", lines counted from 1.
EVENT_TEXTS = {
    CASE: [
        ("msg_letter_found", "The letter is signed with the same hand as the portrait."),
        ("call_orrin_Orrin_1", "Veska? Orrin here. You found the letter?"),
        ("call_orrin_Veska_2", "I did. The signature matches the portrait's."),
        ("call_orrin_Orrin_3", "Then the writer painted it. Well done."),
        ("msg_study_done", "The study has told you all it knows."),
        SAVE_FAILED,
    ],
    CASE2: [
        ("task_demo2", "Read the letter again."),
        ("_INV_TITLE", "The Letter"),
        ("_INV_NAME", "Veska"),
        ("Letter", "The letter"),
        ("msg_welcome2", "Back in the study. The letter is still in the drawer."),
        ("talk_orrin_Veska_1", "Orrin, look: the letter and the portrait."),
        ("talk_orrin_Orrin_2", "The same hand. The writer was the painter."),
        ("talk_orrin_Veska_3", "Then the case is closed."),
        ("msg_study_done2", "Nothing more to find in the study."),
        SAVE_FAILED,
    ],
}

# The game's own texts: the tips of tips.ini ("tip." and the tip's name) and the failed save.
MAIN_TEXTS = [
    ("tip.inv_cards", "Cards you find are kept here. Click one to look at it."),
    ("tip.notepad", "Your notepad lists what to find in this room."),
    ("tip.use_hints", "Stuck? Click Hints for a ring of stars."),
    ("tip.uv_lighter", "Hold the light over the wall to see hidden marks."),
    ("tip.map_puzzle", "Put the map's pieces in place."),
    ("tip.click_disabled_hints", "No hint here for now."),
    ("tip.click_hints_on_map", "Hints show in the rooms, not on the map."),
    ("skip_scene_confirm", "Skip this scene?"),
    SAVE_FAILED,
    # Told over the main menu when Play finds a save it cannot read (it is kept as a ".bad" file).
    ("save_damaged", "Your saved game could not be read, so a new case begins."),
    # The profiles file could not be read (it is kept as a ".bad" file): told once, before the
    # player types a name again.
    ("profiles_damaged", "The list of players could not be read, so it starts empty.\\n"
                         "Type your name again: a saved game under your name can be continued."),
    # Asked when a new profile's name has a saved game that no profile owns, with its buttons;
    # the kept file's path follows the last text.
    ("profiles_save_found", "A saved game under this name is on this computer. Continue it?"),
    ("profiles_save_continue", "Continue it"),
    ("profiles_save_afresh", "New game"),
    ("profiles_save_kept", "A new game begins. The saved game is kept as:"),
    # Told when a panel button is pressed while the pointer holds something: the panel takes no
    # click until the hand is free.
    ("panel_blocked_strip_item", "Your hands are full: click the strip to put it back first."),
    ("panel_blocked_room_item", "Your hands are full: put down what you are holding first."),
]

# Global sounds of the in-game dialogs, close-ups, tips, scene clicks and picks, the inventory and
# the puzzle rooms' menus: the study's click stands in for each.
SOUNDS = ["message_appear", "show_hint", "dialog_show", "closeup_zoomin", "closeup_zoomout",
          "show_tip", "object_click_good", "object_click_bad", "pick_quest_item",
          "pick_item_on_cursor", "found_clue", "found_inv_card", "inventory_item_put",
          "inventory_item_take", "menu_click"]


def write_case(name, settings, case_ai, room_ai, map_ai=MAP_AI):
    folder = os.path.join(DATA, "_Investigations", name)
    write_text(os.path.join(folder, "_investigation.ini"), settings)
    write_text(os.path.join(folder, PERSONAGE + ".ai"), case_ai)
    for room, text in room_ai.items():
        write_text(os.path.join(folder, room, PERSONAGE + ".ai"), text)
    write_text(os.path.join(folder, "_events.ini"), EVENTS[name])
    write_text(os.path.join(folder, "GlobalMap.AI", PERSONAGE + ".ai"), map_ai)


def main():
    # The chain of cases (_investigations.list) is the lodge's alone (lodge.py); these two
    # cases stay beside it for the story tests, which list them in a chain of their own.
    cases = os.path.join(DATA, "_Investigations")
    write_case(CASE, SETTINGS, CASE_AI, ROOM_AI)
    write_case(CASE2, SETTINGS2, CASE2_AI, ROOM_AI2, MAP_AI2)
    # The second case plays the first one's rooms with the same additions and room list.
    for entry in ["_rooms.list"] + [os.path.join(room, f) for room in ("DemoStudy", "DemoPortrait",
              "DemoEvidence") for f in ("items_ext.ini", "room_ext.ini")]:
        target = os.path.join(cases, CASE2, entry)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(cases, CASE, entry), target)
    add_list_lines(os.path.join(cases, CASE2, "_rooms.list"), ["DemoPuzzle"])
    texts = os.path.join(DATA, "Language", "English", "_Investigations")
    write_text(os.path.join(texts, CASE, "investigation.txt"), TEXTS, bom=True)
    add_texts(os.path.join(texts, CASE, "investigation.txt"), EVENT_TEXTS[CASE])
    write_text(os.path.join(texts, CASE2, "investigation.txt"),
               "; Texts of the second demo case, loaded under the case's name.\n", bom=True)
    add_texts(os.path.join(texts, CASE2, "investigation.txt"), EVENT_TEXTS[CASE2])
    add_texts(os.path.join(DATA, "Language", "English", "Text", "Main.txt"), MAIN_TEXTS)
    # Loaded beside every case's own texts under the case's name; the demo's cases share nothing
    # yet, so it holds only this note.
    write_text(os.path.join(DATA, "Language", "English", "Text", "Inv_common.txt"),
               "; Texts every case shares, loaded under each case's name.\n", bom=True)

    for (kind, room), texts in ROOM_TEXTS.items():
        add_texts(os.path.join(DATA, "Language", "English", "_Locations", kind, room, "room.txt"),
                  texts)

    sounds = os.path.join(DATA, "Sounds")
    source = os.path.join(DATA, "_Locations", "Rooms", "DemoStudy", "Sounds", "click.wav")
    for name in SOUNDS:
        shutil.copyfile(source, os.path.join(sounds, name + ".wav"))
    add_list_lines(os.path.join(sounds, "_sounds.list"), [name + ".wav" for name in SOUNDS])


if __name__ == "__main__":
    main()
