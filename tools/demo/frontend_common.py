"""What the front end's picture scripts (frontend_screens.py, frontend_menus.py)
draw alike: the studio's colours and emblem, the block letters and a night sky over a lit city
(their text files go through writer.py). Kept in one place so the splash, loading screen and
menus keep one look; a change here changes all their pictures, so run both scripts again after
it."""
import math

from .art import mix

GOLD = (236, 196, 110)
INK = (14, 18, 34)


class Lcg:
    """A fixed pseudo-random sequence in 0..1, so every run writes the same bytes."""

    def __init__(self, seed):
        self.state = seed

    def __call__(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.state >> 16) & 0x7FFF) / 32767


# ---- Block letters -------------------------------------------------------------------------------

GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
}


def draw_word(c, word, x, y, cell, color, shadow, shadow_offset=None, rounded=False):
    """Each lit cell of a glyph is a square of `cell` pixels (a soft round dot where `rounded`),
    over a shadow shifted down and right by `shadow_offset` (a quarter cell unless given)."""
    if shadow_offset is None:
        shadow_offset = max(1, cell // 4)
    for offset, tone in ((shadow_offset, shadow), (0, color)):
        cx = x
        for letter in word:
            for row, bits in enumerate(GLYPHS[letter]):
                for col, bit in enumerate(bits):
                    if bit != "1":
                        continue
                    left = cx + col * cell + offset
                    top = y + row * cell + offset
                    if rounded:
                        c.ellipse(left + cell / 2, top + cell / 2, cell * 0.62, cell * 0.62, tone)
                    else:
                        c.rect(int(left), int(top), int(left + cell), int(top + cell), tone)
            cx += 6 * cell


# ---- The studio's emblem: a magnifying glass over an eye -----------------------------------------

def draw_emblem(c, cx, cy, r, glass, rim, eye):
    c.ellipse(cx, cy, r, r, glass)
    c.ring(cx, cy, r, r * 0.16, rim)
    # The handle leaves the rim at the lower right.
    angle = math.pi / 4
    x0, y0 = cx + math.cos(angle) * r * 1.08, cy + math.sin(angle) * r * 1.08
    x1, y1 = cx + math.cos(angle) * r * 2.0, cy + math.sin(angle) * r * 2.0
    c.line(x0, y0, x1, y1, r * 0.26, rim)
    c.line(x0, y0, x1, y1, r * 0.12, mix(rim, (255, 255, 255), 0.35))
    # The eye: two arcs as a lens shape, the iris and a glint.
    w, h = r * 0.62, r * 0.34

    def lens(px, py):
        dx = (px - cx) / w
        if abs(dx) >= 1:
            return 0.0
        half = h * (1 - dx * dx)
        return max(0.0, min(1.0, half - abs(py - cy) + 0.5))
    c.shape((cx - w, cy - h, cx + w, cy + h), lens, eye)
    c.ellipse(cx, cy, h * 0.8, h * 0.8, INK)
    c.ellipse(cx, cy, h * 0.38, h * 0.38, (30, 40, 70))
    c.ellipse(cx - h * 0.3, cy - h * 0.3, h * 0.18, h * 0.18, (255, 255, 255, 220))


# ---- A city at night -----------------------------------------------------------------------------

def draw_stars(c, seed, count, bottom, alpha, alpha_spread):
    """`count` faint stars scattered above y = bottom, each of its own brightness."""
    stars = Lcg(seed)
    for _ in range(count):
        x, y = stars() * c.width, stars() * bottom
        c.ellipse(x, y, 0.9, 0.9, (255, 255, 240, int(alpha + alpha_spread * stars())))


def draw_moon(c, cx, cy, r, color, craters, crater_color):
    """The full moon with its darker seas, each given as (dx, dy, rx, ry) from the centre."""
    c.ellipse(cx, cy, r, r, color)
    for dx, dy, rx, ry in craters:
        c.ellipse(cx + dx, cy + dy, rx, ry, crater_color)


def draw_skyline(c, seed, ground, widths, heights, gap, window, margin, lit, wall, light):
    """Buildings side by side across the canvas, standing on y = ground, with windows lit at random.
    A building is widths[0] plus up to widths[1] wide and its roof lies heights[0] plus up to
    heights[1] down from the top; `gap` pixels of sky part it from the next. Windows are
    window = (w, h) pixels, one window's size apart, kept `margin` pixels from the roof, the ground
    and the building's right edge and four fewer from its left; `lit` is the share that are lit."""
    windows = Lcg(seed)
    ww, wh = window
    x = 0
    while x < c.width:
        width = int(widths[0] + windows() * widths[1])
        top = int(heights[0] + windows() * heights[1])
        c.rect(x, top, x + width - gap, ground, wall)
        for wy in range(top + margin, ground - margin, 2 * wh):
            for wx in range(x + margin - 4, x + width - margin, 2 * ww):
                if windows() < lit:
                    c.rect(wx, wy, wx + ww, wy + wh, light)
        x += width

