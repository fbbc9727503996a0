#!/usr/bin/env python3
"""Draws the pictures of the demo's credits (our own, made from nothing but arithmetic) and writes
their image list. Run it again after changing a picture; the output is committed.

    python3 -m tools.demo.frontend_credits

Written files, under demo/GameData/Language/English/Images/:
  Credits/logo.png     256 x 128: the game's crest, a gold ring with a four-pointed star, shown
                       first at the middle of the screen while it fades up, stays and fades down
  Credits/star.png     48 x 48: a soft sparkle that circles the crest once on Curves/loop.trj and
                       later comes up at random places
  _images.list         the credits' lines of the language's image list (group empty), so the
                       images are called "Credits/logo" and "Credits/star"
The script that plays them is demo/GameData/Language/English/credits.ini; change both together."""
import math
import os

from .writer import add_list_lines
from .art import Canvas, mix
from . import GAMEDATA

LANGUAGE = os.path.join(GAMEDATA,
                        "Language", "English")
IMAGES = os.path.join(LANGUAGE, "Images")

GOLD = (236, 196, 110)
PALE = (255, 244, 214)
NIGHT = (22, 28, 52)

# The lines this script owns in the language's image list.
LIST_LINES = ["Credits/logo.png 8888 8888", "Credits/star.png 8888 8888"]


def star_points(cx, cy, outer, inner, points, turn=0.0):
    """The corners of a star with `points` tips, the first tip straight up (turned by `turn`)."""
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + turn + i * math.pi / points
        corners.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return corners


def draw_logo():
    c = Canvas(256, 128)
    # A soft dark disc under the crest keeps it readable over the menu's video.
    for r in range(60, 0, -6):
        c.ellipse(128, 64, r * 1.9, r, NIGHT + (22,))
    c.ring(128, 64, 46, 7, GOLD)
    c.ring(128, 64, 36, 2, mix(GOLD, PALE, 0.5))
    c.polygon(star_points(128, 64, 30, 9, 4), PALE)
    c.polygon(star_points(128, 64, 18, 6, 4, math.pi / 4), GOLD)
    # Two wings of tapering bars to the sides.
    for side in (-1, 1):
        for i in range(4):
            x0 = 128 + side * (58 + i * 14)
            half = 10 - i * 2
            c.line(x0, 64 - half, x0, 64 + half, 5 - i, mix(GOLD, PALE, i / 4))
    return c


def draw_star():
    c = Canvas(48, 48)
    for r in range(22, 0, -2):
        c.ellipse(24, 24, r, r, PALE + (10,))
    c.polygon(star_points(24, 24, 22, 4, 4), PALE + (230,))
    c.polygon(star_points(24, 24, 11, 3, 4, math.pi / 4), GOLD + (200,))
    c.ellipse(24, 24, 3, 3, (255, 255, 255, 255))
    return c


def main():
    folder = os.path.join(IMAGES, "Credits")
    os.makedirs(folder, exist_ok=True)
    draw_logo().save(os.path.join(folder, "logo.png"))
    draw_star().save(os.path.join(folder, "star.png"))
    add_list_lines(os.path.join(IMAGES, "_images.list"), LIST_LINES)


if __name__ == "__main__":
    main()
