#!/usr/bin/env python3
"""Writes the demo's tip balloons and the case-complete burst: the tips file, the layouts of the
two balloons with their four styles, and the particle system of the case-complete splash. Run it
again after changing any of them; the output is committed.

    python3 tools/make_demo_tips.py

Written files:
  demo/GameData/tips.ini      [General] fade and close-anywhere times, then one section per tip
                              the story tips ask for (texts "tip.<name>").
  demo/GameData/Language/English/GUI/Tips.agui
                              "ToolTip" (balloon with text, close button and "don't show" box)
                              and "balloon2" (the balloon alone), styles tip_style0..3.
  demo/GameData/Particles/InvestigationComplete.psys, and its name in _particles.list.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "GameData")

TIPS = """; The tip balloons. [General]: FadeTime and CloseAnywhereTime in seconds. Each further section
; is one tip (its text is "tip." and the section name): Quarter (0..3, -1 from the point),
; TimesPerLevel and LevelsCount (-1 unlimited), X, Y (the point when the caller gives none), Width.
[General]
FadeTime = 0.4
CloseAnywhereTime = 2

[inv_cards]
TimesPerLevel = 1
LevelsCount = 1

[notepad]
TimesPerLevel = 1
LevelsCount = 2

[use_hints]
TimesPerLevel = 1
LevelsCount = 1

[uv_lighter]
TimesPerLevel = 1

[map_puzzle]
TimesPerLevel = 1

[click_disabled_hints]
TimesPerLevel = 1

[click_hints_on_map]
TimesPerLevel = 1
"""


def style(quarter):
    return ("style tip_style%d\n{\n    Image button:Menu\n    AutoSlice all\n"
            "    EdgeGlobal stretch\n    FillType stretch\n}\n" % quarter)


LAYOUT = """; The tip balloons. The code finds: the window "ToolTip" with "balloon" (its x and y in the
; layout are the pointer's distance from the balloon's edge and the pointer's height; its size the
; default width and the least height), "text" (its y is the inner margin), "close" and the check
; box "dont_show" (its y is the gap above it) with its tick "dont_show_auto_check"; the window
; "balloon2", itself the balloon, with "text". The balloon takes the style tip_style<quarter>.
; "ToolTip" covers the screen and takes the clicks: a click anywhere closes a balloon once its
; close-anywhere time is over, and a static window would hand its close button's clicks to the room.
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
        AreaRect 24 20 260 90
        NormalStyle tip_style0

        statictext text
        {
            AreaRect 12 12 236 20
            Font TipsFont
            TextNormalColor FFF0E8D8
            WordWrap 1
            Static 1
        }

        widget dont_show
        {
            AreaRect 12 6 20 20

            widget dont_show_auto_check
            {
                AreaRect 0 0 20 20
                Static 1
            }
        }

        widget close
        {
            AreaRect 200 6 48 20
        }
    }
}

window balloon2
{
    AreaRect 20 18 220 60
    NormalStyle tip_style0
    Visible 0
    AlwaysOnTop 1

    statictext text
    {
        AreaRect 10 10 200 20
        Font TipsFont
        TextNormalColor FFF0E8D8
        WordWrap 1
        Static 1
    }
}
"""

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


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def add_list_lines(path, names):
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f if line.strip()]
    lines += [name for name in names if name not in lines]
    write_text(path, "".join(line + "\n" for line in lines))


def main():
    write_text(os.path.join(ROOT, "tips.ini"), TIPS)
    write_text(os.path.join(ROOT, "Language", "English", "GUI", "Tips.agui"), LAYOUT)
    particles = os.path.join(ROOT, "Particles")
    write_text(os.path.join(particles, "InvestigationComplete.psys"), BURST)
    add_list_lines(os.path.join(particles, "_particles.list"), ["InvestigationComplete"])


if __name__ == "__main__":
    main()
