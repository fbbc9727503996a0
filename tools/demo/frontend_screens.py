#!/usr/bin/env python3
"""Draws the demo's splash screens and loading screen (our own pictures, made from nothing but
arithmetic) and synthesises the splash chime, then writes the splash settings beside them. Run it
again after changing a picture; the output is committed.

    python3 -m tools.demo.frontend_screens

Written files:
  demo/SplashScr/settings.ini, studio.png, street.png, chime.wav
      two splashes: a centred studio emblem with a chime, which a click or key cuts short, then a
      night street stretched over the screen, which a click or key ends the whole sequence after.
  demo/GameData/Images/LoadingScreen/_images.list, background.png, progress_bar.png
      the loading screen's backdrop with the trough of the bar, and the 400-pixel bar; the bar's
      left end stands at x 169, its top at y 560 (the loading screen draws it there).
  demo/GameData/Language/English/Images/LoadingScreen/_images.list, title.png
      the word LOADING, drawn in block letters of our own.
The layout that places them is demo/GameData/Language/English/GUI/LoadingScreen.agui; change
both together."""
import math
import os

from .art import Canvas, mix
from .sounds import RATE, ping, samples, write_wav
from .frontend_common import (
    GOLD, INK, draw_emblem, draw_moon, draw_skyline, draw_stars, draw_word)
from .writer import write_text
from . import DEMO, GAMEDATA


BAR_LEFT, BAR_TOP, BAR_WIDTH, BAR_HEIGHT = 169, 560, 400, 20


# ---- Splash screens ------------------------------------------------------------------------------

def draw_studio():
    """The first splash, shown at its own size in the middle of a black screen."""
    c = Canvas(480, 270, (0, 0, 0, 255))
    # A dim halo behind the emblem.
    for r in range(110, 0, -10):
        c.ellipse(240, 120, r * 1.5, r, (40, 46, 80, 26))
    draw_emblem(c, 215, 110, 62, (28, 36, 64, 255), GOLD, (230, 226, 210))
    # A thin rule and a row of dots under the emblem stand for the studio's name.
    c.rect(140, 222, 340, 224, GOLD)
    for i in range(9):
        c.ellipse(164 + i * 19, 240, 3.2, 3.2, mix(GOLD, (255, 255, 255), 0.2))
    return c


def draw_street():
    """The second splash, stretched over the whole screen: a street at night under the moon."""
    w, h = 512, 384
    c = Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, 300, (8, 12, 34), (40, 52, 96))
    c.vgradient(0, 300, w, h, (26, 26, 34), (10, 10, 14))
    draw_stars(c, 5, 70, 200, 120, 120)
    draw_moon(c, 400, 78, 34, (250, 240, 200), [(-12, -8, 7, 6), (12, 14, 5, 4)], (226, 214, 176))
    draw_skyline(c, 9, ground=300, widths=(34, 40), heights=(150, 110), gap=2, window=(6, 8),
                 margin=10, lit=0.35, wall=(16, 18, 28), light=(250, 208, 120))
    # A street lamp and the pool of light it casts.
    c.rect(96, 210, 100, 330, (30, 30, 36))
    c.ellipse(98, 206, 9, 7, (255, 236, 180))
    c.ellipse(98, 336, 70, 14, (255, 220, 150, 50))
    return c


def chime():
    """Three soft bell tones that die away together."""
    out = []
    for i in samples(1.6):
        t = i / RATE
        v = 0.0
        for start, freq in ((0.0, 660), (0.18, 880), (0.36, 990)):
            u = t - start
            v += ping(u, freq, 0.45) + 0.3 * ping(u, freq * 2.01, 0.2)
        out.append(v)
    return out


SPLASH_SETTINGS = """\
; The splash screens shown before the game loads, in order. Paths are relative to this folder.
; Times are seconds; colours are ARGB in hexadecimal; skip 1 lets a click or key cut the splash
; short, skip 2 ends the whole sequence after it.
[splash]
image = studio.png
sound = chime.wav
video = 0
centered = 1
fadeincolor = FF000000
fadeoutcolor = FF000000
fadeintime = 0.8
showtime = 2.0
fadeouttime = 0.8
skip = 1

[splash]
image = street.png
sound =
video = 0
centered = 0
fadeincolor = FF000000
fadeoutcolor = FF000000
fadeintime = 1.0
showtime = 3.0
fadeouttime = 1.0
skip = 2
"""


# ---- Loading screen ------------------------------------------------------------------------------

def draw_loading_background():
    c = Canvas(1024, 768, (0, 0, 0, 255))
    c.vgradient(0, 0, 1024, 768, (12, 16, 36), (30, 28, 44))
    # A faint case-file grid on the left.
    for x in range(40, 620, 40):
        c.rect(x, 60, x + 1, 700, (255, 255, 255, 10))
    for y in range(60, 701, 40):
        c.rect(40, y, 601, y + 1, (255, 255, 255, 10))
    draw_emblem(c, 790, 330, 120, (24, 32, 60, 255), (176, 146, 84), (200, 196, 184))
    # The bar's trough: a dark inset with a gold frame, 6 pixels around the bar.
    left, top = BAR_LEFT - 6, BAR_TOP - 6
    right, bottom = BAR_LEFT + BAR_WIDTH + 6, BAR_TOP + BAR_HEIGHT + 6
    c.rect(left - 2, top - 2, right + 2, bottom + 2, mix(GOLD, INK, 0.35))
    c.rect(left, top, right, bottom, (6, 8, 16))
    return c


def draw_progress_bar():
    c = Canvas(BAR_WIDTH, BAR_HEIGHT, (0, 0, 0, 255))
    for y in range(BAR_HEIGHT):
        t = y / (BAR_HEIGHT - 1)
        base = mix((255, 232, 160), (170, 110, 40), t)
        for x in range(BAR_WIDTH):
            stripe = 0.9 + 0.1 * math.cos(2 * math.pi * (x + y) / 16)
            c.rows[y][x * 4:x * 4 + 4] = bytes(
                (int(base[0] * stripe), int(base[1] * stripe), int(base[2] * stripe), 255))
    return c


def draw_title():
    cell = 6
    c = Canvas(6 * cell * 7 + 4, 7 * cell + 4)
    draw_word(c, "LOADING", 1, 1, cell, GOLD, (0, 0, 0, 160), shadow_offset=2, rounded=True)
    return c


def main():
    splash = os.path.join(DEMO, "SplashScr")
    draw_studio().save(os.path.join(splash, "studio.png"))
    draw_street().save(os.path.join(splash, "street.png"))
    write_wav(os.path.join(splash, "chime.wav"), chime())
    write_text(os.path.join(splash, "settings.ini"), SPLASH_SETTINGS)

    images = os.path.join(GAMEDATA, "Images", "LoadingScreen")
    draw_loading_background().save(os.path.join(images, "background.png"))
    draw_progress_bar().save(os.path.join(images, "progress_bar.png"))
    write_text(os.path.join(images, "_images.list"),
               "background.png 0565 8888\nprogress_bar.png 0565 8888\n")

    images = os.path.join(GAMEDATA, "Language", "English", "Images", "LoadingScreen")
    draw_title().save(os.path.join(images, "title.png"))
    write_text(os.path.join(images, "_images.list"), "title.png 4444 8888\n")


if __name__ == "__main__":
    main()
