#!/usr/bin/env python3
"""Writes the demo's coin word game "CupOfJoe" (room class CupOfJoe): a coin machine in the
workshop's corner whose screen hides six words and the common theme that links them. Entering the
room the first time, the machine hands Veska five coins; two tokens lie on its tray. Every coin or
token dropped into the slot buys one letter of the alphabet below the words; five letters are free
at the start of each game. SOLVE lets her type the theme; the right answer issues a ticket, and
taking it shows "PUZZLE_WIN".

The two themes are DRINKS (COFFEE, TEA, COCOA, JUICE, MILK, WATER) and TOOLS (HAMMER, SAW, DRILL,
WRENCH, PLIERS, CHISEL). Each opens five letters of its words for free that are not in its theme
(autoshowwords) and never opens a letter of the theme for free (disabledStartGenWords), so the
theme row starts hidden. The shuffle always ends on the first theme (nTargetTest 0), which the
play scripts rely on.

Its room.ini, items.ini, pictures and sounds go under _Locations/Puzzles/CupOfJoe/, its layouts,
objects and texts under Language/English/_Locations/Puzzles/CupOfJoe/, and the board's font
description "Font_CapOJoe.ini" beside the demo font in Language/English/Fonts/ (the demo font's
texture and characters, from font.cpp). The room's place on the Workshop's travel map
and Veska's script for it come from workshop.py. Run it again after a change; the output
is committed.

    python3 -m tools.demo.cupofjoe
"""
import os

from . import writer
from . import art
from . import sounds as snd
from .puzzle import centred

ROOT = art.ROOT
NAME = "CupOfJoe"
W, H = 845, 768

GROUPS = ["W1", "W2", "W3", "W4", "W5", "W6", "THEME"]
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
FREE_LETTERS = 5
# theme name -> (six words, the theme, letters opened first, letters never opened for free)
THEMES = [
    (["COFFEE", "TEA", "COCOA", "JUICE", "MILK", "WATER"], "DRINKS", "EATOC", "DRINKS"),
    (["HAMMER", "SAW", "DRILL", "WRENCH", "PLIERS", "CHISEL"], "TOOLS", "AERHC", "TOLS"),
]
for _words, _theme, _free, _excluded in THEMES:
    assert len(_free) == FREE_LETTERS and not set(_free) & set(_theme)
    assert all(any(c in w for w in _words) for c in _free)

# The machine's screen: the word columns, their rows, the theme row and the alphabet row (board
# positions of the first cell; the board's cells are about 17 pixels apart, 29 high).
WORDS_X, WORDS_DX = 90, 340
WORDS_Y = [110, 160, 210, 290, 370]
SCREEN = (60, 60, 725, 360)
ENTER_THEME = (250, 470)
# The slot: its opening, the edges either side, the frame around it and its three lamps.
HOLE = (560, 560, 100, 40)
HOLE_LEFT = (540, 560, 20, 40)
HOLE_RIGHT = (660, 560, 20, 40)
FRAME = (520, 520, 180, 120)
LAMPS = [(560, 526), (600, 526), (640, 526)]
COIN = (40, 40)
# The tray with the two tokens, left of the panel's Solve button (which stands over the room's
# bottom right corner).
TRAY = (715, 540, 120, 100)
TOKENS = [(728, 556), (782, 562)]
TICKET_HOLE = (60, 540, 220, 110)
TICKET = (125, 548, 90, 100)
SOLVE = (320, 600, 180, 56)
ANSWER = (150, 400, 545, 250)
MESSAGE = (170, 430, 505, 130)
# The box the theme is typed in (ANSWER) and the machine's message (MESSAGE) open over the slot,
# SOLVE and the ticket hole: each caption there lies wholly under them or wholly clear, no line
# left cut by their edges. "1 coin = 1 letter" stands above the slot, under both; the ticket
# hole's caption right of the box's left edge; the slot's caption below the box.
COUNT_INFO = (546, 482)
SLOT_CAPTION = (530, 652)
TICKETS_X = 96
LIGHTS = {"Lights.y0": 70, "Lights.yN": 420, "Lights.dy": 50, "Lights.x1": 24, "Lights.x2": 805,
          "Lights.r": 8}
LIGHT = (16, 16)
WIN_PLATE = (60, 445, 300, 90)

INK = (255, 232, 170, 255)
DARK = (40, 26, 18, 255)
GLASS = (12, 30, 24, 255)
RED = (150, 40, 40, 255)


def panel(w, h, face, edge=None, text=None, scale=1.0, ink=DARK):
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, edge or art.shade(face, 0.55))
    c.rect(3, 3, w - 3, h - 3, face)
    if text:
        centred(c, text, scale, (h - 24 * scale) / 2, ink)
    return c


def draw_background():
    c = art.Canvas(W, H, (0, 0, 0, 255))
    c.vgradient(0, 0, W, H, (120, 40, 40), (60, 20, 24))
    x, y, w, h = SCREEN
    c.rect(x - 12, y - 12, x + w + 12, y + h + 12, art.shade(art.BRASS, 0.7))
    c.rect(x, y, x + w, y + h, GLASS)
    x, y, w, h = FRAME
    c.rect(x - 6, y - 6, x + w + 6, y + h + 6, (30, 14, 14, 255))
    font = art.BitmapFont(art.FONT_FOLDER)
    font.draw(c, SLOT_CAPTION[0], SLOT_CAPTION[1], "Coins and tokens here", INK, 0.6)
    x, y, w, h = TRAY
    c.rect(x, y, x + w, y + h, (40, 18, 18, 255))
    font.draw(c, x + 4, y + h - 22, "Tray", INK, 0.6)
    return c


def draw_caption(text, scale=0.8):
    w = int(art.BitmapFont(art.FONT_FOLDER).text_width(text, scale)) + 16
    c = art.Canvas(w, 28)
    art.BitmapFont(art.FONT_FOLDER).draw(c, 8, 3, text, INK, scale)
    return c


def draw_coin(face, letter):
    w, h = COIN
    c = art.Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, art.shade(face, 0.6))
    c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, face)
    art.BitmapFont(art.FONT_FOLDER).draw(c, w / 2 - 6, h / 2 - 12, letter, DARK, 1.0)
    return c


def draw_frame():
    x, y, w, h = FRAME
    c = art.Canvas(w, h)
    c.rect(0, 0, w, 30, art.shade(art.BRASS, 0.8))
    c.rect(0, h - 30, w, h, art.shade(art.BRASS, 0.8))
    c.rect(0, 0, 20, h, art.shade(art.BRASS, 0.8))
    c.rect(w - 20, 0, w, h, art.shade(art.BRASS, 0.8))
    return c


def draw_lamp():
    c = art.Canvas(16, 16)
    c.ellipse(8, 8, 7, 7, (255, 255, 255, 255))
    return c


def draw_ticket():
    w, h = TICKET[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, (240, 228, 190, 255))
    c.rect(4, 4, w - 4, h - 4, (250, 240, 210, 255))
    centred(c, "TICKET", 0.7, 12, RED)
    centred(c, "Admit", 0.6, 40, DARK)
    centred(c, "one", 0.6, 60, DARK)
    return c


def draw_ticket_hole():
    w, h = TICKET_HOLE[2:]
    c = art.Canvas(w, h)
    c.rect(0, 0, w, h, art.shade(art.BRASS, 0.6))
    c.rect(50, 6, 170, 14, (10, 6, 6, 255))
    art.BitmapFont(art.FONT_FOLDER).draw(c, TICKETS_X, 40, "Tickets", INK, 0.8)
    return c


def draw_disabled_screen():
    x, y, w, h = SCREEN
    c = art.Canvas(w, h)
    # A faint gloss across the glass.
    c.polygon([(0, 0), (w * 0.3, 0), (w * 0.12, h), (0, h)], (255, 255, 255, 14))
    return c


def draw_plate():
    return art.win_plate(WIN_PLATE[2:], "Ticket won", 1.2, 15, INK)


def pictures():
    """file -> (canvas, 16-bit format, (x, y) on the screen or None for an icon), in the order the
    items are drawn."""
    made = {
        "background": (draw_background(), "0565", (0, 0)),
        "caption_main": (draw_caption("The word machine", 1.1), "4444", (300, 14)),
        "caption_words": (draw_caption("Words"), "4444", (WORDS_X - 10, 70)),
        "caption_theme": (draw_caption("Common theme"), "4444", (WORDS_X - 10, 250)),
        "caption_buy": (draw_caption("Buy a letter"), "4444", (WORDS_X - 10, 330)),
        "count_info": (draw_caption("1 coin = 1 letter", 0.6), "4444", COUNT_INFO),
        "ticket": (draw_ticket(), "4444", TICKET[:2]),
        # Kept in the inventory: the strip shows it within a slot.
        "ticket_icon": (art.inventory_icon(draw_ticket()), "4444", None),
        "ticket_hole": (draw_ticket_hole(), "4444", TICKET_HOLE[:2]),
        "hole": (panel(HOLE[2], HOLE[3], (10, 6, 6, 255)), "4444", HOLE[:2]),
        "hole_left": (panel(HOLE_LEFT[2], HOLE_LEFT[3], art.shade(art.BRASS, 0.9)), "4444",
                      HOLE_LEFT[:2]),
        "hole_right": (panel(HOLE_RIGHT[2], HOLE_RIGHT[3], art.shade(art.BRASS, 0.9)), "4444",
                       HOLE_RIGHT[:2]),
        "frame": (draw_frame(), "4444", FRAME[:2]),
        "solve": (panel(SOLVE[2], SOLVE[3], art.shade(art.BRASS, 0.95), text="SOLVE"), "4444",
                  SOLVE[:2]),
        "solve_pushed": (panel(SOLVE[2], SOLVE[3], art.shade(art.BRASS, 0.7), text="SOLVE"),
                         "4444", SOLVE[:2]),
        "solve_disabled": (panel(SOLVE[2], SOLVE[3], (110, 100, 90, 255), text="SOLVE",
                                 ink=(70, 64, 60, 255)), "4444", SOLVE[:2]),
        "coin": (draw_coin(art.BRASS, "C"), "4444", (755, 590)),
        "token1": (draw_coin((170, 170, 190, 255), "T"), "4444", TOKENS[0]),
        "token2": (draw_coin((170, 170, 190, 255), "T"), "4444", TOKENS[1]),
        "light": (draw_lamp(), "4444", (0, 0)),
        "lamp1": (draw_lamp(), "4444", LAMPS[0]),
        "lamp2": (draw_lamp(), "4444", LAMPS[1]),
        "lamp3": (draw_lamp(), "4444", LAMPS[2]),
        "input_message": (panel(ANSWER[2], ANSWER[3], (70, 50, 40, 250), edge=art.BRASS), "4444",
                          ANSWER[:2]),
        "input_star1": (draw_caption("*", 1.2), "4444", (ANSWER[0] + 12, ANSWER[1] + 12)),
        "input_star2": (draw_caption("*", 1.2), "4444", (ANSWER[0] + ANSWER[2] - 40,
                                                         ANSWER[1] + 12)),
        "input_caption": (draw_caption("Type the common theme", 1.0), "4444",
                          (ANSWER[0] + 110, ANSWER[1] + 16)),
        "input_caption1": (draw_caption("then press Enter or the button", 0.7), "4444",
                           (ANSWER[0] + 130, ANSWER[1] + 130)),
        "btn_cancel": (panel(160, 50, art.shade(art.BRASS, 0.95), text="Cancel", scale=0.9),
                       "4444", (ANSWER[0] + 40, ANSWER[1] + 180)),
        "btn_cancel_pressed": (panel(160, 50, art.shade(art.BRASS, 0.7), text="Cancel",
                                     scale=0.9), "4444", (ANSWER[0] + 40, ANSWER[1] + 180)),
        "btn_concede": (panel(160, 50, (200, 120, 110, 255), text="Concede", scale=0.9), "4444",
                        (ANSWER[0] + 40, ANSWER[1] + 180)),
        "btn_concede_pressed": (panel(160, 50, (160, 90, 80, 255), text="Concede", scale=0.9),
                                "4444", (ANSWER[0] + 40, ANSWER[1] + 180)),
        "btn_enter": (panel(200, 50, art.shade(art.BRASS, 0.95), text="Answer", scale=0.9),
                      "4444", (ANSWER[0] + ANSWER[2] - 240, ANSWER[1] + 180)),
        "btn_enter_pressed": (panel(200, 50, art.shade(art.BRASS, 0.7), text="Answer",
                                    scale=0.9), "4444", (ANSWER[0] + ANSWER[2] - 240,
                                                         ANSWER[1] + 180)),
        "message_menu": (panel(MESSAGE[2], MESSAGE[3], (60, 60, 70, 245), edge=art.BRASS), "4444",
                         MESSAGE[:2]),
        "text_token_bonus": (draw_caption("Bonus! The machine pays you a coin.", 0.8), "4444",
                             (MESSAGE[0] + 40, MESSAGE[1] + 40)),
        "text_free_letters": (draw_caption("Five letters are free. Click to play.", 0.8), "4444",
                              (MESSAGE[0] + 40, MESSAGE[1] + 40)),
        "text_out_of_tokens": (draw_caption("Out of coins: one last answer!", 0.8), "4444",
                               (MESSAGE[0] + 40, MESSAGE[1] + 40)),
        "disabled_screen": (draw_disabled_screen(), "4444", SCREEN[:2]),
        "plate": (draw_plate(), "4444", WIN_PLATE[:2]),
    }
    return made


def room_ini():
    out = ["""; The demo's coin word game: a machine as large as its background (845x768).
[Room]
Class={name}
RoomSize={w} {h}

; The board: six word groups, then the theme; the alphabet (a text key); the free letters; the
; word columns and the five rows (three of words, the theme, the alphabet).
[GroupNames]
Names = {names}
chars = ALPHABET
OpenAtStartChars = {free}
wordsx = {x}
wordsdx = {dx}
wordsy = {rows}

[Options]
entertheme.x = {ex}
entertheme.y = {ey}
MoneyHole.moveSpeed = 160
TicketHole.moveSpeed = 60
SimpleTimer.time = 1.5
SimpleTimer.count = 6
nTargetTest = 0
nSmblsToVinACoin = 3
FindedSmblTime = 1.2
""".format(name=NAME, w=W, h=H, names=", ".join(GROUPS), free=FREE_LETTERS, x=WORDS_X,
           dx=WORDS_DX, rows=", ".join(str(v) for v in WORDS_Y), ex=ENTER_THEME[0],
           ey=ENTER_THEME[1])]
    out.append("".join("%s = %s\n" % (k, v) for k, v in LIGHTS.items()))
    for n, (_words, _theme, _free, _excluded) in enumerate(THEMES, 1):
        out.append("\n; Theme %d: its words and the theme are text keys.\n[Test%d]\n" % (n, n))
        out.append("".join("%s = T%d_%s\n" % (g, n, g) for g in GROUPS))
        out.append("autoshowwords = T%d_FREE\ndisabledStartGenWords = T%d_EXCLUDED\n" % (n, n))
    return "".join(out)


# item -> (object, extra keys), in the order they are drawn.
ITEMS = [
    ("Background", "background", ""),
    ("MAINWINDOW_CAPTION", "caption_main", ""),
    ("TEXT_WORDS", "caption_words", ""),
    ("TEXT_COMMON_THEME", "caption_theme", ""),
    ("TEXT_BUY_A_LETTER", "caption_buy", ""),
    ("COUNT_INFO", "count_info", ""),
    ("TICKET", "ticket", "Visible=0\nHighlightOnMouseHover=1\n"),
    ("TICKET_HOLE", "ticket_hole", ""),
    ("MONEY_HOLE", "hole", ""),
    ("MONEY1", "coin", "Visible=0\n"),
    ("TOKEN1", "token1", "HighlightOnMouseHover=1\n"),
    ("TOKEN2", "token2", "HighlightOnMouseHover=1\n"),
    ("MONEY_HOLE_LEFT", "hole_left", ""),
    ("MONEY_HOLE_RIGHT", "hole_right", ""),
    ("ENTER_TOKEN", "frame", ""),
    ("ENTER_TOKEN_SL1", "lamp1", ""),
    ("ENTER_TOKEN_SL2", "lamp2", ""),
    ("ENTER_TOKEN_SL3", "lamp3", ""),
    ("SOLVE", "solve", "HighlightOnMouseHover=1\n"),
    ("SOLVE_PUSHED", "solve_pushed", "Visible=0\n"),
    ("SOLVE_DISABLED", "solve_disabled", "Visible=0\n"),
    ("LIGHT", "light", ""),
    ("DISABLED_SCREEN", "disabled_screen", "Visible=0\n"),
    ("MESSAGE_MENU", "message_menu", "Visible=0\n"),
    ("TEXT_TOKEN_BONUS", "text_token_bonus", "Visible=0\n"),
    ("TEXT_5_FREE_LETTERS", "text_free_letters", "Visible=0\n"),
    ("TEXT_OUT_OF_TOKENS", "text_out_of_tokens", "Visible=0\n"),
    ("INPUT_MESSAGE", "input_message", "Visible=0\n"),
    ("INPUT_STAR1", "input_star1", "Visible=0\n"),
    ("INPUT_STAR2", "input_star2", "Visible=0\n"),
    ("INPUT_CAPTION", "input_caption", "Visible=0\n"),
    ("INPUT_CAPTION1", "input_caption1", "Visible=0\n"),
    ("BTN_CANCEL", "btn_cancel", "Visible=0\nHighlightOnMouseHover=1\n"),
    ("BTN_CANCEL_PRESSED", "btn_cancel_pressed", "Visible=0\n"),
    ("BTN_CONCEDE_GAME", "btn_concede", "Visible=0\nHighlightOnMouseHover=1\n"),
    ("BTN_CONCEDE_GAME_PRESSED", "btn_concede_pressed", "Visible=0\n"),
    ("BTN_ENTER_SOLUTION", "btn_enter", "Visible=0\nHighlightOnMouseHover=1\n"),
    ("BTN_ENTER_SOLUTION_PRESSED", "btn_enter_pressed", "Visible=0\n"),
    ("PUZZLE_WIN", "plate", "Visible=0\n"),
]


# Veska's script for the room: its task; the coins, the tokens and the ticket are hers to take
# (each has a use, so a click picks it up). The ticket's text says where the coins went: the machine
# takes back every coin it paid out once it issues the ticket, and the strip loses them with it.
VESKA_AI = ("; Veska at the coin machine: coins and tokens go into the slot, the ticket is kept.\n"
            "[ROOM]\nRoomTask = task_coins\n\n"
            + "".join("[MONEY%d]\nUseTo = MONEY_HOLE\n\n" % n for n in range(1, 30))
            + "".join("[TOKEN%d]\nUseTo = MONEY_HOLE\n\n" % n for n in range(1, 3))
            + "[TICKET]\nUseTo = PUZZLE_WIN\nAbout = ticket_about\n")


# The case's settings for the room's items (items_ext.ini in the Workshop's folder for it): the coins
# (their clones too), the tokens and the ticket are kept in the inventory, not searched for.
ITEMS_EXT_INI = ("; The coin machine's items that Veska keeps.\n"
                 + "".join("[%s]\nIsQuestItem=Inventory\n\n" % item
                           for item in ("MONEY1", "TOKEN1", "TOKEN2", "TICKET")))


def items_ini():
    out = ["; Scene items of the coin machine, in the order they are drawn. The coins MONEY2..MONEY29\n"
           "; and the lights LIGHT0.. are cloned by the room.\n"]
    for item, obj, extra in ITEMS:
        out.append("[%s]\nObject=%s\n%s\n" % (item, obj, extra))
    return "".join(out)


def texts():
    lines = [("title", "The word machine"),
             ("task_coins", "Win a ticket from the word machine: name the common theme."),
             ("ALPHABET", ALPHABET)]
    for n, (words, theme, free, excluded) in enumerate(THEMES, 1):
        lines += [("T%d_%s" % (n, g), w) for g, w in zip(GROUPS, words + [theme])]
        lines += [("T%d_FREE" % n, free), ("T%d_EXCLUDED" % n, excluded)]
    lines += [
        ("MSG_NotFindSymbols", "That letter is in none of the words."),
        ("MSG_NoManey", "The machine has no coin left to pay out."),
        ("MSG_ANSWER_NOT_ENTERED", "Fill every letter of the theme first."),
        ("MSG_WRONGANSWER", "That is not the common theme."),
        ("MSG_LOST", "No coins and a wrong answer: the machine starts a new game."),
        ("NOT_ENGLISH_WARNING", "This machine only speaks English: type the theme in English."),
        ("ticket_about", "The machine's ticket. It kept back the coins it had paid out."),
    ]
    return "; Texts of the coin machine, loaded under the room's group.\n" + writer.text_lines(lines)


def font_description():
    """The board's font: the demo font's texture and characters under the board's file name."""
    folder = os.path.join(ROOT, "Language", "English", "Fonts")
    with open(os.path.join(folder, "demo_font.ini"), encoding="utf-8") as f:
        demo = f.read()
    charlist = demo[demo.index("[Charlist]"):]
    return folder, ("; The coin machine's board font: the demo font (tools/demo/font.cpp), written by\n"
                    "; tools/demo/cupofjoe.py.\n[General]\nFormat16 = 4444\nFormat32 = 8888\n"
                    "Texture = demo_font.bmp\nCharSpacing = 0\n\n" + charlist)


def coin_drop():
    return [0.6 * snd.ping(t, 1400, 0.05) + 0.4 * snd.ping(t - 0.08, 1100, 0.06)
            for t in (i / snd.RATE for i in snd.samples(0.3))]


def tone(freq, seconds=0.25):
    return [0.5 * snd.ping(i / snd.RATE, freq, 0.08) for i in snd.samples(seconds)]


def fanfare():
    return [0.4 * (snd.ping(t, 523, 0.2) + snd.ping(t - 0.15, 659, 0.2) + snd.ping(t - 0.3, 784, 0.3))
            for t in (i / snd.RATE for i in snd.samples(0.9))]


def main():
    made = pictures()
    layout = "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                              ", AlphaClick=255" if file == "background" else "")
                     for file, (_canvas, _format16, place) in made.items() if place is not None)
    sounds = {
        "cupojoe_type_letter": snd.click(),
        "cupojoe_token_putting": coin_drop(),
        "cupojoe_token_bonus": coin_drop(),
        "cupojoe_shuffling_letters": tone(900, 0.08),
        "cupojoe_5_free_letters": tone(660),
        "cupojoe_close_msg": tone(440, 0.12),
        "cupojoe_solve": tone(520),
        "cupojoe_won": fanfare(),
        "cupojoe_lost": tone(180, 0.6),
        "cupojoe_out_of_tockens": tone(240, 0.4),
    }
    writer.write_room(
        ROOT, os.path.join(ROOT, "Language", "English"), "Puzzles", NAME, room_ini=room_ini(),
        items=items_ini(),
        pictures={file: (canvas, format16) for file, (canvas, format16, _place) in made.items()},
        layout=layout, sounds={file: (signal, 0.7) for file, signal in sounds.items()},
        objects="; The coin machine has no text objects: the board draws the letters.\n",
        texts=texts(),
        item_texts="; Texts of the coin machine's items, loaded under the room's group.\n")
    writer.write_text(os.path.join(ROOT, "_Investigations", "Workshop", NAME, "items_ext.ini"),
                         ITEMS_EXT_INI)
    folder, description = font_description()
    writer.write_text(os.path.join(folder, "Font_CapOJoe.ini"), description)


if __name__ == "__main__":
    main()
