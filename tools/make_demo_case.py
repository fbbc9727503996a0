#!/usr/bin/env python3
"""Writes the demo case "Demo" as the game plays it: the chain of cases, the case's settings, the
personage Veska's scripts for the case and its rooms, the case's texts, the texts her scripts and
the panel's task lists look up in the rooms' own sections, and the global sounds the in-game dialogs
play. Its rooms ("DemoStudy", the close-up "DemoPortrait", the evidence box "DemoEvidence") and
their pictures come from make_demo_art.py; their item files and the case's items_ext.ini are kept
by hand. Run it again after a change; the output is committed.

What the scripts make of the study: Veska must take the key from the desk drawer and draws three
search groups from the room's coins (level 0), loose books (level 1) and feathers (level 2), the
only search items of the case, so the draw takes all three in an order of the random source. The
key opens the lock plate of the painting's close-up; the signature there is a piece of evidence
shown with its text when picked."""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "demo", "GameData")
CASE = "Demo"
PERSONAGE = "Veska"

# The case's settings: the study is entered first, Veska plays it.
SETTINGS = """; The demo case: Veska searches the study and its painting's close-up.
[Main]
StartRoom = DemoStudy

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
      + [("Feathers_%d" % n, "Feathers (%d)" % n) for n in range(1, 5)],
    ("CloseUps", "DemoPortrait"): [
        ("task_portrait", "Look closely at the painting."),
        ("Lock", "Open the lock plate"),
        ("signature_about", "The painter's signature: the same hand as the letter's."),
        # Shown in the close-up, where the key is used: looked up in the close-up's section.
        ("key_success", "The key turns: the lock plate opens."),
    ],
}

# Global sounds of the in-game dialogs and close-ups: the study's click stands in for each.
SOUNDS = ["message_appear", "show_hint", "dialog_show", "closeup_zoomin", "closeup_zoomout"]


def write(path, text, bom=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8-sig" if bom else "utf-8", newline="\n") as f:
        f.write(text)


def main():
    cases = os.path.join(DATA, "_Investigations")
    write(os.path.join(cases, "_investigations.list"), CASE + "\n")
    folder = os.path.join(cases, CASE)
    write(os.path.join(folder, "_investigation.ini"), SETTINGS)
    write(os.path.join(folder, PERSONAGE + ".ai"), CASE_AI)
    for room, text in ROOM_AI.items():
        write(os.path.join(folder, room, PERSONAGE + ".ai"), text)
    write(os.path.join(DATA, "Language", "English", "_Investigations", CASE, "investigation.txt"),
          TEXTS, bom=True)

    for (kind, room), texts in ROOM_TEXTS.items():
        path = os.path.join(DATA, "Language", "English", "_Locations", kind, room, "room.txt")
        with open(path, encoding="utf-8-sig") as f:
            text = f.read()
        keys = {line.split("=")[0].strip() for line in text.splitlines() if "=" in line}
        added = [f'{key} = "{value}"' for key, value in texts if key not in keys]
        if added:
            if not text.endswith("\n"):
                text += "\n"
            write(path, text + "\n".join(added) + "\n", bom=True)

    sounds = os.path.join(DATA, "Sounds")
    source = os.path.join(DATA, "_Locations", "Rooms", "DemoStudy", "Sounds", "click.wav")
    listed = os.path.join(sounds, "_sounds.list")
    with open(listed, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    for name in SOUNDS:
        shutil.copyfile(source, os.path.join(sounds, name + ".wav"))
        if not any(line.split()[0] == name + ".wav" for line in lines):
            lines.append(name + ".wav")
    write(listed, "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
