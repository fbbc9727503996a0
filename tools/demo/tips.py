#!/usr/bin/env python3
"""Writes the demo's tip balloons and the case-complete burst: the tips file, the layouts of the
two balloons with their four styles, and the particle system of the case-complete splash. Run it
again after changing any of them; the output is committed.

    python3 -m tools.demo.tips

Written files:
  demo/GameData/tips.ini      [General] fade and close-anywhere times, then one section per tip
                              the story tips ask for (texts "tip.<name>").
  demo/GameData/Language/English/GUI/Tips.agui
                              "ToolTip" (balloon with text, close button and "don't show" box)
                              and "balloon2" (the balloon alone), styles tip_style0..3.
  demo/GameData/Images/tip_balloon0..3.png, tip_close.png, tip_box.png, tip_tick.png, and their
                              names in the global image group's _images.list: the balloon of each
                              quarter with its pointer in the corner at the point, the close
                              cross, the check box and its tick.
  demo/GameData/Particles/InvestigationComplete.psys, and its name in _particles.list.
"""
import os

from . import art
from .writer import add_list_lines, write_text
from . import GAMEDATA

ROOT = GAMEDATA

TIPS = """; The tip balloons. [General]: FadeTime and CloseAnywhereTime in seconds. Each further section
; is one tip (its text is "tip." and the section name): Quarter (0..3, -1 from the point),
; TimesPerLevel and LevelsCount (-1 unlimited), X, Y (the point when the caller gives none), Width.
; The tips the story asks for without a point point at what they speak of: the balloon's pointer
; touches the point. A quarter chosen from the point looks at the point the caller passed, which
; for these is none (taken as the top left), so a point in the screen's lower half names the
; quarter that opens the balloon above it.
[General]
FadeTime = 0.4
CloseAnywhereTime = 2

; Under the lodge's card on the board's first page (tools/demo/story.py places the cards).
[inv_cards]
TimesPerLevel = 1
LevelsCount = 1
X = %(card)s
Y = %(card_y)s

; The notepad's right edge, below its lists: the balloon opens over the room, clear of the
; notepad's lines and of the top left of the rooms, where the pipes take their water in.
[notepad]
TimesPerLevel = 1
LevelsCount = 2
X = %(notepad)s
Y = %(notepad_y)s

; The Hints button; the balloon opens above it.
[use_hints]
TimesPerLevel = 1
LevelsCount = 1
X = %(hints)s
Y = %(hints_y)s
Quarter = 2

; Points at the flashlight in the strip, the balloon opening above it to the right: one line, so
; that it stays below the Menu button.
[uv_lighter]
TimesPerLevel = 1
Width = 520

[map_puzzle]
TimesPerLevel = 1

; The answers to a press on the greyed Hints button: every press gets one, in every case.
[click_disabled_hints]
TimesPerLevel = -1
X = %(hints)s
Y = %(hints_y)s
Quarter = 2

[click_hints_on_map]
TimesPerLevel = -1
X = %(hints)s
Y = %(hints_y)s
Quarter = 2
""" % {"card": 287, "card_y": 338, "notepad": 172, "notepad_y": 340, "hints": 100,
       "hints_y": 556}


def style(quarter):
    return ("style tip_style%d\n{\n    Image tip_balloon%d\n    AutoSlice all\n"
            "    EdgeGlobal stretch\n    FillType stretch\n}\n" % (quarter, quarter))


# ---- Pictures ----------------------------------------------------------------------------------
# The balloon's picture is cut into a 3 x 3 grid of 32-pixel cells: the corners are drawn as they
# are and the rest stretched. The pointer lies in one corner cell, its tip POINTER_X from the
# balloon's side and POINTER_H above (or below) the balloon's body, as the layout's "balloon"
# gives the code those two measures. The pointer stands on the balloon's very side: a puzzle
# room's text hint points at (160, 60), beside the notepad, and its balloon then opens right of
# the notepad's lines.
CELL = 32
POINTER_X = 0
POINTER_H = 20
FILL = (24, 32, 48)
EDGE = (136, 152, 188, 255)
LIGHT = (240, 232, 216, 255)


def flipped(canvas, across, down):
    out = art.Canvas(canvas.width, canvas.height)
    for y in range(canvas.height):
        src = canvas.rows[canvas.height - 1 - y if down else y]
        for x in range(canvas.width):
            j = (canvas.width - 1 - x if across else x) * 4
            out.rows[y][x * 4:x * 4 + 4] = src[j:j + 4]
    return out


def draw_balloon(quarter):
    """Quarter 0: the pointer at the top left, pointing up at the point; bit 0 puts it on the
    right, bit 1 at the bottom."""
    size = 3 * CELL
    c = art.Canvas(size, size)
    c.rect(0, POINTER_H, size, size, EDGE)
    c.rect(2, POINTER_H + 2, size - 2, size - 2, FILL)
    # The pointer stays inside its corner cell, so that stretching the edges leaves it whole: its
    # outer side goes straight up the balloon's side to the tip.
    c.polygon([(POINTER_X, 0), (POINTER_X, POINTER_H + 1), (CELL - 1, POINTER_H + 1)], EDGE)
    c.polygon([(POINTER_X + 2, 5), (POINTER_X + 2, POINTER_H + 3), (CELL - 6, POINTER_H + 3)],
              FILL)
    return flipped(c, quarter & 1, quarter & 2)


def draw_close():
    c = art.Canvas(20, 20)
    c.ellipse(10, 10, 9.5, 9.5, (150, 52, 40, 255))
    c.ring(10, 10, 8.5, 1.2, LIGHT)
    c.line(6.5, 6.5, 13.5, 13.5, 2.2, LIGHT)
    c.line(13.5, 6.5, 6.5, 13.5, 2.2, LIGHT)
    return c


def draw_box():
    c = art.Canvas(20, 20)
    c.rect(0, 0, 20, 20, EDGE)
    c.rect(2, 2, 18, 18, (12, 16, 28, 255))
    return c


def draw_tick():
    c = art.Canvas(20, 20)
    c.line(4.5, 10.5, 8.5, 14.5, 2.6, (255, 208, 128, 255))
    c.line(8.5, 14.5, 15.5, 5, 2.6, (255, 208, 128, 255))
    return c


def write_pictures():
    images = os.path.join(ROOT, "Images")
    pictures = {"tip_balloon%d" % q: draw_balloon(q) for q in range(4)}
    pictures.update(tip_close=draw_close(), tip_box=draw_box(), tip_tick=draw_tick())
    for name, canvas in pictures.items():
        canvas.save(os.path.join(images, name + ".png"))
    add_list_lines(os.path.join(images, "_images.list"),
                   ["%s.png 4444 8888" % name for name in pictures])


LAYOUT = """; The tip balloons. The code finds: the window "ToolTip" with "balloon" (its x and y in the
; layout are the pointer's distance from the balloon's edge and the pointer's height; its size the
; default width and the least height), "text" (its y is the inner margin), "close" and the check
; box "dont_show" (its y is the gap above it) with its tick "dont_show_auto_check"; the window
; "balloon2", itself the balloon, with "text". The balloon takes the style tip_style<quarter>,
; whose picture has the pointer in the corner at the point (tools/demo/tips.py draws them).
; "ToolTip" covers the screen and takes the clicks: a click anywhere closes a balloon once its
; close-anywhere time is over, and a static window would hand its close button's clicks to the room.
; The check box is the box, its caption and the tick, all static, so that a click on any of them
; is the box's; the code shows the tick while tips are off.
fontlist
{
    TipsFont fonts:demo_font.ini
}

""" + "".join(style(q) for q in range(4)) + """
window ToolTip
{
    AreaRect 0 0 1024 768
    Visible 0
    AlwaysOnTop 1

    window balloon
    {
        AreaRect %(px)d %(ph)d 280 90
        NormalStyle tip_style0

        statictext text
        {
            AreaRect 14 14 252 20
            Font TipsFont
            FontSize 0.75
            TextNormalColor FFF0E8D8
            WordWrap 1
            Static 1
        }

        widget dont_show
        {
            AreaRect 14 8 200 20

            staticimage dont_show_box
            {
                AreaRect 0 0 20 20
                NormalImage tip_box
                Static 1
            }
            statictext dont_show_caption
            {
                AreaRect 28 4 172 16
                Font TipsFont
                FontSize 0.6
                TextNormalColor FFC8D0E8
                Text Don't show tips
                Static 1
            }
            staticimage dont_show_auto_check
            {
                AreaRect 0 0 20 20
                NormalImage tip_tick
                Static 1
            }
        }

        imagebutton close
        {
            AreaRect 246 8 20 20
            NormalImage tip_close
        }
    }
}

window balloon2
{
    AreaRect %(px)d %(ph)d 240 60
    NormalStyle tip_style0
    Visible 0
    AlwaysOnTop 1

    statictext text
    {
        AreaRect 12 10 216 20
        Font TipsFont
        FontSize 0.75
        TextNormalColor FFF0E8D8
        WordWrap 1
        Static 1
    }
}
""" % {"px": POINTER_X, "ph": POINTER_H}

BURST = """max_particles 300
fps 30
emitter_type 1
emitter_life 0.6
emitter_size 20 20
emit_per_sec 400
blend_mode 1
spread 0 6.2831855
particle_life 1.2 2.4
velocity 60 220
size 0.3 1.2 0.2
spin 0 3 1
color FFFFE8A0 00FF8040 0.1 0.1
texture star
"""


def main():
    write_pictures()
    write_text(os.path.join(ROOT, "tips.ini"), TIPS)
    write_text(os.path.join(ROOT, "Language", "English", "GUI", "Tips.agui"), LAYOUT)
    particles = os.path.join(ROOT, "Particles")
    write_text(os.path.join(particles, "InvestigationComplete.psys"), BURST)
    add_list_lines(os.path.join(particles, "_particles.list"), ["InvestigationComplete"])


if __name__ == "__main__":
    main()
