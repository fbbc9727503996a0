#!/usr/bin/env python3
"""Draws the demo's pictures (our own, made from nothing but arithmetic) and writes them as PNG
files under demo/GameData. Run it again after changing a picture; the output is committed.

Besides the engine showcase's pictures it draws the rooms of the demo case: the study "DemoStudy"
(its background, the pictures of its scene objects and search items, the strips its frame and
compound animations are cut from, and the star texture of the global "MagicStars" particle system),
the close-up of its painting "DemoPortrait" with its lock plate, and the evidence box
"DemoEvidence". Play's own pictures go to the global image group (Images/_images.list, which it
completes): the help page "Help_screen", lettered with the demo font (font.cpp), Veska's
message icon "Veska_icon", the hint ring's "star" and the bad-use mark "bad_use_item". Each room's
object layout
(demo/GameData/Language/English/_Locations/<kind>/<room>/layouts.list) places the objects at the
positions named below; change both together. The room's sounds come from sounds.py and
its video from video.cpp."""
import math
import os
import struct
import zlib

from . import writer
from . import GAMEDATA

ROOT = GAMEDATA
# The texts, layouts and text objects of the demo's one language.
LANGUAGE = os.path.join(ROOT, "Language", "English")
ROOM = "DemoStudy"


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))
        rows.append(row)
    write_png_rows(path, width, height, rows, False)


def write_png_rows(path, width, height, rows, filtered=True):
    """rows: height bytearrays of width RGBA pixels. With filtered, each row takes the filter that
    leaves the smallest sum of bytes (the usual heuristic), which keeps drawn rooms small."""
    data = bytearray()
    previous = bytearray(width * 4)
    for row in rows:
        if filtered:
            candidates = [(0, row), (1, sub_filter(row)), (2, up_filter(row, previous))]
            kind, body = min(candidates, key=lambda c: sum(v if v < 128 else 256 - v for v in c[1]))
        else:
            kind, body = 0, row
        data.append(kind)
        data += body
        previous = row

    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(data), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def sub_filter(row):
    out = bytearray(row)
    for i in range(len(row) - 1, 3, -1):
        out[i] = (row[i] - row[i - 4]) & 0xFF
    return out


def up_filter(row, previous):
    return bytearray((a - b) & 0xFF for a, b in zip(row, previous))


def clamp(v):
    return max(0, min(255, int(round(v))))


def spark(x, y):
    # A soft white dot: the particles' texture, tinted by their colours.
    d = math.hypot(x - 15.5, y - 15.5) / 15.5
    a = max(0.0, 1.0 - d) ** 1.6 * 255
    return 255, 255, 255, a


def star(x, y):
    # A four-pointed twinkle for the magic stars: a soft core with two thin crossing rays.
    dx, dy = abs(x - 15.5), abs(y - 15.5)
    d = math.hypot(dx, dy) / 15.5
    core = max(0.0, 1.0 - d * 2.2) ** 1.5
    rays = max(0.0, 1.0 - d) * (math.exp(-dx / 1.2) + math.exp(-dy / 1.2))
    return 255, 255, 255, 255 * min(1.0, core + rays)


def orb_strip(x, y):
    # Four 64x64 cells of a glowing orb whose ring turns a quarter per cell.
    cell, cx = divmod(x, 64)
    dx, dy = cx - 31.5, y - 31.5
    d = math.hypot(dx, dy)
    if d > 30:
        return 0, 0, 0, 0
    angle = math.atan2(dy, dx) + cell * math.pi / 8
    ring = 0.5 + 0.5 * math.cos(4 * angle)
    core = max(0.0, 1.0 - d / 30)
    r = 60 + 150 * core + 40 * ring
    g = 90 + 120 * core + 90 * ring * (d > 18)
    b = 200 + 55 * core
    return r, g, b, 255 * min(1.0, (30 - d) / 3)


def backdrop(x, y):
    # A dusk sky over a dark ground line; plain enough to compress well.
    t = y / 767
    if y > 600:
        return 18, 22 + (y - 600) // 20, 30, 255
    return 20 + 40 * t, 24 + 50 * t, 60 + 90 * t, 255


# ---- A small canvas for the room's pictures ------------------------------------------------------

class Canvas:
    """RGBA rows with "over" blending and anti-aliased shapes given by coverage functions."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.rows = [bytearray(bytes(fill) * width) for _ in range(height)]
        # The lines of text lettered on it, (x, y, width, height) clipped to it: a room's list of
        # them lets the layout test keep what comes over the room clear of titles and notes.
        self.lettering = []

    def seen_whole(self):
        """Makes the picture of a thing take a click on what a player sees as the thing, not
        only on its paint: every clear pixel inside the convex outline of its painted pixels (the
        hole of a ring, the bow of a key, the middle of an open loop) gets an alpha of 1, which
        nobody can see and the game's pixel hit test (AlphaClick 1) takes. Returns the canvas."""
        left, right = [], []
        for y, row in enumerate(self.rows):
            xs = [x for x in range(self.width) if row[x * 4 + 3]]
            if xs:
                left.append((xs[0] + 0.5, y + 0.5))
                right.append((xs[-1] + 0.5, y + 0.5))
        hull = convex_hull(left + right)
        if len(hull) < 3:
            return self
        for y, row in enumerate(self.rows):
            for x in range(self.width):
                if not row[x * 4 + 3] and inside_convex(x + 0.5, y + 0.5, hull):
                    row[x * 4 + 3] = 1
        return self

    def blend(self, x, y, color, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = color[0], color[1], color[2], (color[3] if len(color) > 3 else 255)
        sa = a / 255 * min(1.0, coverage)
        row = self.rows[y]
        i = x * 4
        da = row[i + 3] / 255
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        for k, s in enumerate((r, g, b)):
            row[i + k] = clamp((s * sa + row[i + k] * da * (1 - sa)) / oa)
        row[i + 3] = clamp(oa * 255)

    def rect(self, x0, y0, x1, y1, color):
        """Fills [x0, x1) x [y0, y1); opaque colours are copied, others blended."""
        x0, x1 = max(0, x0), min(self.width, x1)
        y0, y1 = max(0, y0), min(self.height, y1)
        if x0 >= x1:
            return
        if len(color) == 3 or color[3] == 255:
            span = bytes((clamp(color[0]), clamp(color[1]), clamp(color[2]), 255)) * (x1 - x0)
            for y in range(y0, y1):
                self.rows[y][x0 * 4:x1 * 4] = span
        else:
            for y in range(y0, y1):
                for x in range(x0, x1):
                    self.blend(x, y, color)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(max(0, y0), min(self.height, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.rect(x0, y, x1, y + 1, mix(top, bottom, t))

    def shape(self, box, coverage, color):
        """coverage(x + 0.5, y + 0.5) in 0..1 over the box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = (int(math.floor(v)) for v in box)
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                c = coverage(x + 0.5, y + 0.5)
                if c > 0:
                    self.blend(x, y, color, c)

    def ellipse(self, cx, cy, rx, ry, color):
        def cover(px, py):
            d = math.hypot((px - cx) / rx, (py - cy) / ry)
            return max(0.0, min(1.0, (1 - d) * min(rx, ry) + 0.5))
        self.shape((cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1), cover, color)

    def ring(self, cx, cy, r, width, color):
        def cover(px, py):
            d = abs(math.hypot(px - cx, py - cy) - r)
            return max(0.0, min(1.0, width / 2 - d + 0.5))
        self.shape((cx - r - width, cy - r - width, cx + r + width, cy + r + width), cover, color)

    def line(self, x0, y0, x1, y1, width, color):
        def cover(px, py):
            return max(0.0, min(1.0, width / 2 - segment_distance(px, py, x0, y0, x1, y1) + 0.5))
        pad = width + 1
        self.shape((min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad),
                   cover, color)

    def polygon(self, points, color):
        def cover(px, py):
            inside = point_in_polygon(px, py, points)
            edge = min(segment_distance(px, py, *points[i], *points[(i + 1) % len(points)])
                       for i in range(len(points)))
            c = 0.5 + edge if inside else 0.5 - edge
            return max(0.0, min(1.0, c))
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape((min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1), cover, color)

    def crop(self, x, y, width, height):
        """A new canvas holding the rectangle of this one."""
        out = Canvas(width, height)
        for row in range(height):
            out.rows[row][:] = self.rows[y + row][x * 4:(x + width) * 4]
        return out

    def paste(self, other, x, y):
        """Blends another canvas onto this one with its top-left corner at (x, y)."""
        for (lx, ly, lw, lh) in other.lettering:
            self.add_lettering(int(x) + lx, int(y) + ly, lw, lh)
        for row in range(other.height):
            src = other.rows[row]
            for col in range(other.width):
                a = src[col * 4 + 3]
                if a:
                    self.blend(x + col, y + row, tuple(src[col * 4:col * 4 + 4]))

    def add_lettering(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        if x1 > x0 and y1 > y0:
            self.lettering.append((x0, y0, x1 - x0, y1 - y0))

    def save(self, path):
        write_png_rows(path, self.width, self.height, self.rows)


def convex_hull(points):
    """The convex hull of the points, counter-clockwise (in y-down pixels) without repeats."""
    points = sorted(set(points))
    if len(points) < 3:
        return points

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in points:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(points):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside_convex(px, py, hull):
    """Whether the point lies in the convex polygon (its edges included)."""
    for i in range(len(hull)):
        (x0, y0), (x1, y1) = hull[i], hull[(i + 1) % len(hull)]
        if (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0) < 0:
            return False
    return True


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def shade(color, factor):
    return tuple(min(255, c * factor) for c in color[:3]) + tuple(color[3:])


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def point_in_polygon(px, py, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


# ---- The demo room ------------------------------------------------------------------------------
# Positions in room pixels (the study fills the room area, 845x768, its background drawn at 0, 0).

ROOM_W, ROOM_H = 845, 768
FLOOR_Y = 560              # where the wall meets the floor
WAINSCOT_Y = 470
WINDOW = (30, 60, 170, 240)
CLOCK = (228, 90, 64, 128)  # one cell of the pendulum clock's strip
SHELF = (312, 200, 220, 14)
# The two loose books are one shuffle group: of one size, so that they can change places.
BOOK1 = (328, 98, 32, 102)
BOOK2 = (366, 98, 32, 102)
PORTRAIT = (548, 60, 96, 124)
DOOR = (670, 140, 150, 420)
NOTE = (30, 345, 170, 120)
DESK_TOP = (222, 430, 420, 16)
DESK_BODY = (232, 446, 400, 114)
SIDE_DRAWER_W = 90
DRAWER = (350, 452, 164, 106)
KEY = (370, 470, 60, 26)
# The largest inventory icon: a strip's slot is clipped to 39 pixels wide and 64 high; an item's
# picture that does not fit has an icon "<object>_icon" of at most this size.
INVENTORY_ICON = (36, 60)
LETTER = (440, 462, 62, 42)
TV = (455, 280, 170, 150)
SCREEN = (472, 298, 128, 96)  # the video object; the encoder makes frames of this size
CUP = (250, 402)
BOWL = (330, 386, 42)
FISH = (48, 32)  # one cell of the goldfish strip
# The search items Veska's room task draws from, none over another clickable item nor under the
# sliding message (screen y 634 and below) or the panel's buttons in the room area. The coins lie
# on the floor in plain sight (level 0); the feathers are small and pale, on the wall and the
# wainscot (level 2); the two loose books are the level-1 group.
COIN = (26, 26)
COINS = ((60, 590), (300, 596), (560, 582), (700, 600))
FEATHER = (18, 40)
FEATHERS = ((250, 236, 0.35), (400, 246, -0.3), (215, 300, 0.1), (120, 520, 1.45))

WOOD = (120, 78, 48)
DARK_WOOD = (74, 46, 30)
BRASS = (214, 170, 72)


def wall_color(x, y):
    # Deep green wallpaper with soft stripes, lighter towards the floor.
    t = y / WAINSCOT_Y
    base = mix((58, 78, 66), (76, 96, 80), t)
    return shade(base, 1.06) if (x // 24) % 2 else base


def desk_wood(y):
    # Desk wood: the grain runs along the rows, so the drawer picture can repeat it exactly.
    grain = 0.92 + 0.08 * math.sin(y * 0.9) + 0.04 * math.sin(y * 0.23)
    return shade(WOOD, grain)


def draw_wall_and_floor(c):
    for y in range(WAINSCOT_Y):
        row = bytearray()
        for x in range(48):
            r, g, b = wall_color(x, y)
            row += bytes((clamp(r), clamp(g), clamp(b), 255))
        c.rows[y][:] = (row * (ROOM_W // 48 + 1))[:ROOM_W * 4]
    # Wainscot: dark panels with lighter frames.
    c.rect(0, WAINSCOT_Y, ROOM_W, FLOOR_Y, DARK_WOOD)
    c.rect(0, WAINSCOT_Y, ROOM_W, WAINSCOT_Y + 6, shade(DARK_WOOD, 1.5))
    for x in range(10, ROOM_W, 120):
        c.rect(x, WAINSCOT_Y + 16, x + 100, FLOOR_Y - 12, shade(DARK_WOOD, 1.18))
        c.rect(x + 4, WAINSCOT_Y + 20, x + 96, FLOOR_Y - 16, shade(DARK_WOOD, 0.95))
    # Floor: planks with staggered seams.
    plank = 26
    for i, y in enumerate(range(FLOOR_Y, ROOM_H, plank)):
        color = shade((128, 92, 60), 0.86 + 0.1 * ((i * 7) % 3) / 2)
        c.rect(0, y, ROOM_W, y + plank, color)
        c.rect(0, y, ROOM_W, y + 2, shade(color, 0.6))
        for x in range((i * 173) % 240, ROOM_W, 240):
            c.rect(x, y, x + 2, y + plank, shade(color, 0.6))
    # A rug in front of the desk.
    c.ellipse(ROOM_W / 2, 690, 300, 52, (98, 36, 40))
    c.ellipse(ROOM_W / 2, 690, 280, 44, (140, 58, 52))
    c.ellipse(ROOM_W / 2, 690, 220, 30, (166, 92, 60))


def draw_window(c):
    x, y, w, h = WINDOW
    c.rect(x - 8, y - 8, x + w + 8, y + h + 8, DARK_WOOD)
    c.vgradient(x, y, x + w, y + h, (14, 20, 52), (60, 48, 96))
    c.ellipse(x + w - 50, y + 62, 24, 24, (236, 232, 200))
    c.ellipse(x + w - 40, y + 56, 20, 20, (30, 30, 66))
    for i in range(14):
        sx = x + 10 + (i * 97 + i * i * 13) % (w - 20)
        sy = y + 10 + (i * 53 + i * i * 7) % (h // 2)
        c.rect(sx, sy, sx + 2, sy + 2, (230, 230, 255))
    # Hills at the bottom of the view, cut off by the frame.
    def hills(px, py):
        if not (x <= px < x + w and y <= py < y + h):
            return 0.0
        ridge = y + h - 50 + 22 * math.sin((px - x) / 40) + 10 * math.sin((px - x) / 13)
        return max(0.0, min(1.0, py - ridge + 0.5))
    c.shape((x, y, x + w - 1, y + h - 1), hills, (24, 36, 40))
    c.rect(x - 8, y + h // 2 - 4, x + w + 8, y + h // 2 + 4, DARK_WOOD)
    c.rect(x + w // 2 - 4, y - 8, x + w // 2 + 4, y + h + 8, DARK_WOOD)
    c.rect(x - 16, y + h + 8, x + w + 16, y + h + 18, shade(DARK_WOOD, 1.4))


def draw_shelf(c):
    x, y, w, h = SHELF
    # Books that stay in the picture; the two loose ones are scene objects.
    colors = [(60, 90, 130), (150, 120, 60), (90, 60, 100), (50, 110, 80), (130, 50, 50),
              (170, 150, 110), (70, 70, 90)]
    bx = BOOK2[0] + BOOK2[2] + 8
    i = 0
    while bx < x + w - 80:
        bw = 18 + (i * 11) % 14
        bh = 80 + (i * 23) % 30
        color = colors[i % len(colors)]
        c.rect(bx, y - bh, bx + bw, y, color)
        c.rect(bx, y - bh + 10, bx + bw, y - bh + 14, shade(color, 1.4))
        c.rect(bx, y - 18, bx + bw, y - 14, shade(color, 1.4))
        c.rect(bx + bw - 2, y - bh, bx + bw, y, shade(color, 0.7))
        bx += bw + 2
        i += 1
    # A leaning book closes the row.
    c.polygon([(bx + 30, y), (bx + 50, y), (bx + 22, y - 84), (bx + 2, y - 80)], (110, 40, 40))
    c.rect(x, y, x + w, y + h, shade(WOOD, 1.2))
    c.rect(x, y + h - 3, x + w, y + h, shade(WOOD, 0.8))
    for bx in (x + 20, x + w - 36):
        c.polygon([(bx, y + h), (bx + 16, y + h), (bx + 16, y + h + 28)], DARK_WOOD)


def draw_door_frame(c):
    x, y, w, h = DOOR
    c.rect(x - 14, y - 14, x + w + 14, FLOOR_Y, shade(WOOD, 0.9))
    c.rect(x - 10, y - 10, x + w + 10, FLOOR_Y, shade(WOOD, 1.15))
    c.rect(x, y, x + w, FLOOR_Y, (20, 14, 10))


def draw_desk(c):
    x, y, w, h = DESK_BODY
    for row in range(y, y + h):
        c.rect(x, row, x + w, row + 1, desk_wood(row))
    # Side drawers that do not open: part of the picture.
    side = SIDE_DRAWER_W
    for dx in (x + 14, x + w - 14 - side):
        c.rect(dx, y + 14, dx + side, y + 86, shade(WOOD, 0.8))
        c.rect(dx + 4, y + 18, dx + side - 4, y + 82, shade(WOOD, 1.08))
        c.ellipse(dx + side / 2, y + 50, 5, 5, BRASS)
    # The middle drawer, pulled open: what is left once the closed drawer (a scene item) hides.
    dx, dy, dw, dh = DRAWER
    c.rect(dx + 6, dy + 6, dx + dw - 6, dy + 60, (36, 22, 14))
    c.rect(dx + 10, dy + 10, dx + dw - 10, dy + 56, (58, 38, 24))
    c.rect(dx + 2, dy + 56, dx + dw - 2, dy + dh - 4, shade(WOOD, 0.8))
    c.rect(dx + 6, dy + 60, dx + dw - 6, dy + dh - 8, shade(WOOD, 1.12))
    c.ellipse(dx + dw // 2, dy + 80, 6, 6, BRASS)
    # Legs and top.
    c.rect(x + 6, y + h, x + 30, y + h + 90, shade(WOOD, 0.85))
    c.rect(x + w - 30, y + h, x + w - 6, y + h + 90, shade(WOOD, 0.85))
    tx, ty, tw, th = DESK_TOP
    c.rect(tx, ty, tx + tw, ty + th, shade(WOOD, 1.3))
    c.rect(tx, ty + th - 4, tx + tw, ty + th, shade(WOOD, 0.7))


def draw_desk_things(c):
    # A teacup on its saucer (the steam is a particle object above it).
    cx, cy = CUP
    c.ellipse(cx, cy + 26, 26, 5, (220, 216, 204))
    c.polygon([(cx - 18, cy), (cx + 18, cy), (cx + 13, cy + 24), (cx - 13, cy + 24)],
              (236, 232, 222))
    c.ellipse(cx, cy, 18, 4, (120, 70, 40))
    c.ring(cx + 22, cy + 10, 7, 3, (236, 232, 222))
    # A fish bowl (the goldfish is a compound animation in front of it).
    bx, by, r = BOWL
    c.ellipse(bx, by, r, r, (150, 210, 220, 120))
    c.ellipse(bx, by + 4, r - 4, r - 8, (60, 130, 170, 110))
    c.ellipse(bx, by - r + 6, r - 12, 5, (200, 240, 250, 160))
    c.rect(bx - 26, by + r - 8, bx + 26, by + r - 2, (170, 150, 100))
    # A television set; its screen is the video object.
    x, y, w, h = TV
    c.rect(x + 30, y + h - 6, x + 50, y + h, (30, 30, 30))
    c.rect(x + w - 50, y + h - 6, x + w - 30, y + h, (30, 30, 30))
    c.rect(x, y, x + w, y + h - 6, (70, 60, 52))
    c.rect(x + 4, y + 4, x + w - 4, y + h - 10, (96, 84, 72))
    sx, sy, sw, sh = SCREEN
    c.rect(sx - 5, sy - 5, sx + sw + 5, sy + sh + 5, (26, 26, 28))
    c.rect(sx, sy, sx + sw, sy + sh, (8, 10, 8))
    for i, ky in enumerate((y + 30, y + 62)):
        c.ellipse(x + w - 11, ky, 6, 6, (40, 36, 32))
        c.line(x + w - 11, ky, x + w - 11 + 4 * (i * 2 - 1), ky - 4, 2, (200, 200, 190))
    c.line(x + w // 2, y, x + w // 2 - 40, y - 60, 2, (60, 60, 60))
    c.line(x + w // 2, y, x + w // 2 + 34, y - 64, 2, (60, 60, 60))
    c.ellipse(x + w // 2, y - 2, 10, 5, (50, 50, 50))


def draw_nails(c):
    for nx, ny in ((PORTRAIT[0] + PORTRAIT[2] // 2, PORTRAIT[1] - 14),
                   (CLOCK[0] + CLOCK[2] // 2, CLOCK[1] - 6)):
        c.line(nx - 20, ny + 16, nx, ny, 2, (40, 34, 30))
        c.line(nx + 20, ny + 16, nx, ny, 2, (40, 34, 30))
        c.ellipse(nx, ny, 3, 3, (150, 150, 140))


def draw_background():
    c = Canvas(ROOM_W, ROOM_H, (0, 0, 0, 255))
    draw_wall_and_floor(c)
    draw_window(c)
    draw_shelf(c)
    draw_nails(c)
    draw_door_frame(c)
    draw_desk(c)
    draw_desk_things(c)
    return c


def draw_closed_drawer():
    # The desk body as the background has it, with the drawer shut.
    x, y, w, h = DRAWER
    c = Canvas(w, h)
    for row in range(h):
        c.rect(0, row, w, row + 1, desk_wood(y + row))
    c.rect(8, 10, w - 8, 84, shade(WOOD, 0.8))
    c.rect(12, 14, w - 12, 80, shade(WOOD, 1.08))
    c.ellipse(w / 2, 47, 6, 6, BRASS)
    return c


def draw_door(state):
    # state: "closed", "open" (ajar, light in the gap: the hover picture) or "locked" (chained).
    x, y, w, h = DOOR
    c = Canvas(w, h)
    leaf = w if state != "open" else w - 34
    if state == "open":
        c.vgradient(leaf, 0, w, h, (255, 226, 150), (200, 150, 80))
    c.rect(0, 0, leaf, h, shade(WOOD, 1.05))
    c.rect(0, 0, 4, h, shade(WOOD, 0.7))
    c.rect(leaf - 4, 0, leaf, h, shade(WOOD, 0.75))
    margin, gap = 18, 14
    panel = (leaf - 2 * margin - gap) // 2
    for top, height in ((20, 170), (222, 178)):
        for left in (margin, margin + panel + gap):
            c.rect(left, top, left + panel, top + height, shade(WOOD, 0.82))
            c.rect(left + 5, top + 5, left + panel - 5, top + height - 5, shade(WOOD, 1.12))
    knob_x = leaf - 24
    c.ellipse(knob_x, 215, 9, 9, BRASS)
    c.ellipse(knob_x - 2, 213, 3, 3, (250, 230, 160))
    if state == "locked":
        # A chain across the door and a padlock on it.
        for i in range(w // 20 + 1):
            cx = 10 + i * 20
            c.ring(cx, 200 + (i % 2) * 2, 8, 3, (150, 150, 160))
        c.ring(w / 2, 208, 12, 5, (120, 120, 130))
        c.rect(int(w / 2) - 18, 212, int(w / 2) + 18, 246, (90, 90, 100))
        c.rect(int(w / 2) - 14, 216, int(w / 2) + 14, 242, (130, 130, 140))
        c.ellipse(w / 2, 226, 3, 3, (30, 30, 30))
    return c


def draw_book(size, color, band):
    w, h = size
    c = Canvas(w, h)
    c.rect(0, 0, w, h, color)
    c.rect(0, 0, 2, h, shade(color, 1.3))
    c.rect(w - 3, 0, w, h, shade(color, 0.65))
    for by in (12, h - 22):
        c.rect(0, by, w, by + 4, band)
    c.rect(5, h // 2 - 10, w - 5, h // 2 + 10, shade(color, 1.25))
    return c


def draw_portrait():
    w, h = PORTRAIT[2], PORTRAIT[3]
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (150, 110, 40))
    c.rect(4, 4, w - 4, h - 4, (200, 160, 70))
    c.rect(10, 10, w - 10, h - 10, (120, 86, 30))
    c.vgradient(13, 13, w - 13, h - 13, (240, 190, 120), (150, 170, 200))
    c.ellipse(w * 0.65, h * 0.38, 12, 12, (255, 236, 170))
    c.ellipse(w * 0.3, h - 8, 50, 34, (70, 110, 60))
    c.ellipse(w * 0.8, h - 4, 40, 24, (50, 90, 50))
    c.rect(0, h - 13, w, h - 10, (120, 86, 30))
    c.rect(0, h - 10, w, h - 4, (200, 160, 70))
    c.rect(0, h - 4, w, h, (150, 110, 40))
    return c


def draw_key():
    w, h = KEY[2], KEY[3]
    c = Canvas(w, h)
    c.ring(12, 13, 8, 5, BRASS)
    c.rect(20, 11, w - 4, 16, BRASS)
    c.rect(w - 16, 16, w - 12, 23, BRASS)
    c.rect(w - 9, 16, w - 4, 21, BRASS)
    c.rect(20, 11, w - 4, 12, (250, 220, 140))
    return c.seen_whole()


def draw_key_icon():
    """The key as its inventory icon: laid across a square that fits a strip's slot."""
    w = h = INVENTORY_ICON[0]
    c = Canvas(w, h)
    c.line(13, 13, w - 3, h - 3, 4, BRASS)
    c.line(w - 12, h - 12, w - 17, h - 7, 4, BRASS)
    c.line(w - 7, h - 7, w - 11, h - 3, 4, BRASS)
    c.ring(9, 9, 6, 4, BRASS)
    c.line(14, 12, w - 5, h - 9, 1, (250, 220, 140))
    return c


def draw_letter():
    w, h = LETTER[2], LETTER[3]
    c = Canvas(w, h)
    c.rect(1, 1, w - 1, h - 1, (236, 226, 196))
    c.rect(1, h - 2, w - 1, h - 1, (180, 170, 140))
    c.line(2, 2, w / 2, h * 0.55, 2, (190, 178, 146))
    c.line(w - 2, 2, w / 2, h * 0.55, 2, (190, 178, 146))
    c.ellipse(w / 2, h * 0.55, 6, 6, (170, 30, 30))
    return c


def draw_note_paper():
    w, h = NOTE[2], NOTE[3]
    c = Canvas(w, h)
    c.rect(4, 4, w, h, (0, 0, 0, 70))
    c.rect(0, 0, w - 4, h - 4, (238, 228, 200))
    c.rect(0, 0, w - 4, 3, (250, 244, 226))
    c.ellipse((w - 4) / 2, 7, 4, 4, (190, 40, 40))
    return c


def draw_coin(turn):
    # A gold coin seen from above; turn rotates the stamped cross so that no two look alike.
    w, h = COIN
    c = Canvas(w, h)
    c.ellipse(w / 2 + 1, h / 2 + 1, w / 2 - 2, h / 2 - 2, (0, 0, 0, 90))
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, (168, 124, 36))
    c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, (232, 190, 80))
    c.ring(w / 2, h / 2, w / 2 - 7, 1.2, (176, 132, 44))
    for k in range(2):
        a = turn + k * math.pi / 2
        dx, dy = 4 * math.cos(a), 4 * math.sin(a)
        c.line(w / 2 - dx, h / 2 - dy, w / 2 + dx, h / 2 + dy, 1.6, (150, 108, 30))
    c.ellipse(w / 2 - 4, h / 2 - 5, 3, 2, (255, 240, 180, 200))
    return c


def draw_feather(angle):
    # A pale grey feather whose quill leans by angle (radians from upright), within FEATHER's box
    # or, leaning far, its transposed box.
    w, h = FEATHER if abs(angle) < math.pi / 4 else FEATHER[::-1]
    c = Canvas(w, h)
    length = 36
    cx, cy = w / 2, h / 2
    dx, dy = math.sin(angle), -math.cos(angle)
    nx, ny = -dy, dx
    for i in range(31):
        t = i / 30
        px = cx + dx * length * (t - 0.5)
        py = cy + dy * length * (t - 0.5)
        spread = 6.5 * math.sin(math.pi * min(1.0, t * 1.15)) if t > 0.15 else 0
        for side in (-1, 1):
            c.line(px, py, px + side * nx * spread + dx * 2, py + side * ny * spread + dy * 2, 1.4,
                   (214, 214, 220, 220))
    c.line(cx - dx * length / 2, cy - dy * length / 2, cx + dx * length / 2, cy + dy * length / 2,
           1.2, (150, 140, 130))
    return c


def draw_clock_strip():
    # Eight 64x128 cells of a wall clock whose pendulum swings once a cycle.
    cw, ch = CLOCK[2], CLOCK[3]
    c = Canvas(cw * 8, ch)
    for i in range(8):
        ox = i * cw
        c.ellipse(ox + 32, 34, 30, 30, shade(WOOD, 1.1))
        c.rect(ox + 8, 34, ox + 56, 124, shade(WOOD, 1.1))
        c.rect(ox + 6, 120, ox + 58, 128, shade(WOOD, 0.8))
        c.ellipse(ox + 32, 34, 22, 22, (236, 230, 210))
        for k in range(12):
            a = k * math.pi / 6
            c.line(ox + 32 + 17 * math.sin(a), 34 - 17 * math.cos(a),
                   ox + 32 + 20 * math.sin(a), 34 - 20 * math.cos(a), 1.5, (60, 50, 40))
        c.line(ox + 32, 34, ox + 32 - 9, 34 - 8, 2.5, (30, 30, 30))
        c.line(ox + 32, 34, ox + 32 + 11, 34 - 11, 2, (30, 30, 30))
        c.rect(ox + 16, 62, ox + 48, 116, (40, 28, 20))
        angle = 0.32 * math.sin(2 * math.pi * i / 8)
        bx, by = ox + 32 + 40 * math.sin(angle), 64 + 40 * math.cos(angle)
        c.line(ox + 32, 64, bx, by, 2, BRASS)
        c.ellipse(bx, by, 7, 7, BRASS)
    return c


def draw_goldfish_strip():
    # Two rows of four 48x32 cells: the fish swimming right with its tail beating, then left.
    fw, fh = FISH
    c = Canvas(fw * 4, fh * 2)
    for row in range(2):
        for i in range(4):
            cell = Canvas(fw, fh)
            wag = 5 * math.sin(i * math.pi / 2)
            cell.polygon([(16, 16), (3, 6 + wag), (6, 16), (3, 26 + wag)], (236, 110, 30))
            cell.ellipse(27, 16, 14, 9, (246, 140, 40))
            cell.polygon([(24, 8), (32, 3), (34, 9)], (236, 110, 30))
            cell.ellipse(35, 13, 2.5, 2.5, (20, 20, 20))
            if row == 1:
                cell = mirrored(cell)
            c.paste(cell, i * fw, row * fh)
    return c


def mirrored(canvas):
    out = Canvas(canvas.width, canvas.height)
    for y in range(canvas.height):
        src = canvas.rows[y]
        for x in range(canvas.width):
            j = (canvas.width - 1 - x) * 4
            out.rows[y][x * 4:x * 4 + 4] = src[j:j + 4]
    return out


# ---- The close-up of the painting -----------------------------------------------------------------
# Smaller than the room area; the showcase shows it scaled down over the study.

CLOSEUP = "DemoPortrait"
CLOSEUP_W, CLOSEUP_H = 560, 420
PAINTING_INSET = 26         # the frame's width
BIRD = (40, 24)             # both birds: one shuffle group, so of one size
BIRD1 = (150, 100)
BIRD2 = (330, 70)
SIGNATURE = (420, 350, 90, 28)
# A brass lock plate set in the frame's lower edge: shut until the study's key is used on it.
LOCK = (252, 368, 56, 44)


def draw_closeup_background():
    w, h = CLOSEUP_W, CLOSEUP_H
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (150, 110, 40))
    c.rect(8, 8, w - 8, h - 8, (200, 160, 70))
    c.rect(20, 20, w - 20, h - 20, (120, 86, 30))
    for i in range(0, w, 36):  # carved notches along the frame
        c.ellipse(i + 18, 14, 4, 3, (236, 200, 110))
        c.ellipse(i + 18, h - 14, 4, 3, (236, 200, 110))
    inner = PAINTING_INSET
    pw, ph = w - 2 * inner, h - 2 * inner
    p = Canvas(pw, ph, (0, 0, 0, 255))
    p.vgradient(0, 0, pw, ph, (240, 190, 120), (150, 170, 200))
    p.ellipse(pw * 0.65, ph * 0.34, 34, 34, (255, 236, 170))
    for cx, cy, rx in ((90, 60, 50), (130, 52, 36), (400, 110, 46), (440, 100, 30)):
        p.ellipse(cx, cy, rx, rx * 0.35, (250, 230, 210, 170))
    p.ellipse(pw * 0.3, ph + 20, 230, 150, (70, 110, 60))
    p.ellipse(pw * 0.82, ph + 30, 200, 110, (50, 90, 50))
    for i in range(40):  # brush strokes in the grass
        gx = (i * 131) % pw
        gy = ph - 10 - (i * 37) % 70
        p.line(gx, gy, gx + 6, gy - 10, 2, (96, 140, 80, 160))
    c.paste(p, inner, inner)
    return c


def draw_bird(tone):
    w, h = BIRD
    c = Canvas(w, h)
    c.line(3, 8, 12, 5, 3, tone)
    c.line(12, 5, 20, 14, 3, tone)
    c.line(20, 14, 28, 5, 3, tone)
    c.line(28, 5, 37, 9, 3, tone)
    return c


def draw_lock(shut):
    w, h = LOCK[2], LOCK[3]
    c = Canvas(w, h)
    c.rect(2, 2, w, h, (0, 0, 0, 80))
    c.rect(0, 0, w - 2, h - 2, shade(BRASS, 0.8))
    c.rect(3, 3, w - 5, h - 5, BRASS)
    for sx, sy in ((7, 7), (w - 9, 7), (7, h - 9), (w - 9, h - 9)):
        c.ellipse(sx, sy, 2.2, 2.2, shade(BRASS, 0.6))
    mx, my = (w - 2) / 2, (h - 2) / 2
    if shut:
        # The keyhole.
        c.ellipse(mx, my - 4, 4.5, 4.5, (30, 22, 14))
        c.polygon([(mx - 3, my - 2), (mx + 3, my - 2), (mx + 5, my + 10), (mx - 5, my + 10)],
                  (30, 22, 14))
    else:
        # The key turned in it, and the plate's little door swung open on the dark compartment.
        c.rect(int(mx) - 12, int(my) - 10, int(mx) + 12, int(my) + 12, (36, 24, 14))
        c.rect(int(mx) + 12, int(my) - 12, int(mx) + 18, int(my) + 14, shade(BRASS, 1.15))
        c.ring(mx - 2, my, 5, 2.5, shade(BRASS, 1.1))
        c.rect(int(mx) + 2, int(my) - 1, int(mx) + 11, int(my) + 2, shade(BRASS, 1.1))
    return c


def draw_signature():
    w, h = SIGNATURE[2], SIGNATURE[3]
    c = Canvas(w, h)
    ink = (90, 30, 24)
    previous = None
    for i in range(80):
        t = i / 79
        x = 4 + t * (w - 14)
        y = h / 2 + 7 * math.sin(t * 19) * (1 - t * 0.5) - 3 * t
        if previous:
            c.line(previous[0], previous[1], x, y, 2, ink)
        previous = (x, y)
    c.line(8, h - 4, w - 4, h - 6, 1.5, ink)
    return c.seen_whole()


# ---- The evidence box ------------------------------------------------------------------------------

EVIDENCE = "DemoEvidence"
EVIDENCE_W, EVIDENCE_H = 640, 440
CARD = (150, 150)            # every piece of evidence: one shuffle group, so of one size
CARD_SLOTS = ((50, 150), (245, 150), (440, 150))


def draw_evidence_background():
    w, h = EVIDENCE_W, EVIDENCE_H
    c = Canvas(w, h)
    c.rect(0, 0, w, h, DARK_WOOD)
    c.rect(6, 6, w - 6, h - 6, shade(DARK_WOOD, 1.3))
    c.rect(18, 18, w - 18, h - 18, (176, 136, 88))
    for i in range(900):  # cork grain
        x = 18 + (i * 7919) % (w - 36)
        y = 18 + (i * 104729) % (h - 36)
        c.rect(x, y, x + 2, y + 2, shade((176, 136, 88), 0.8 + 0.1 * (i % 4)))
    c.rect(30, 40, w - 30, 110, (236, 226, 196))
    c.rect(30, 106, w - 30, 110, (180, 170, 140))
    for sx, sy in CARD_SLOTS:  # where each piece of evidence will be pinned
        cw, ch = CARD
        for k in range(0, cw, 12):
            c.rect(sx + k, sy, sx + k + 6, sy + 2, (90, 66, 40))
            c.rect(sx + k, sy + ch - 2, sx + k + 6, sy + ch, (90, 66, 40))
        for k in range(0, ch, 12):
            c.rect(sx, sy + k, sx + 2, sy + k + 6, (90, 66, 40))
            c.rect(sx + cw - 2, sy + k, sx + cw, sy + k + 6, (90, 66, 40))
    return c


def draw_evidence_card(thing, scale):
    cw, ch = CARD
    c = Canvas(cw, ch)
    c.rect(4, 4, cw, ch, (0, 0, 0, 70))
    c.rect(0, 0, cw - 4, ch - 4, (246, 242, 232))
    big = scaled(thing, scale)
    c.paste(big, (cw - 4 - big.width) // 2, (ch - 4 - big.height) // 2 + 6)
    c.ellipse((cw - 4) / 2, 10, 6, 6, (40, 90, 170))
    return c


def shrunk(canvas, width, height):
    """Box-filtered reduction to fit within width x height, keeping the proportions; a picture
    that already fits is returned as it is."""
    factor = min(width / canvas.width, height / canvas.height)
    if factor >= 1:
        return canvas
    out = Canvas(max(1, int(canvas.width * factor)), max(1, int(canvas.height * factor)))
    for y in range(out.height):
        y0, y1 = int(y / factor), max(int(y / factor) + 1, int((y + 1) / factor))
        for x in range(out.width):
            x0, x1 = int(x / factor), max(int(x / factor) + 1, int((x + 1) / factor))
            total, weight = [0.0, 0.0, 0.0], 0.0
            for sy in range(y0, min(y1, canvas.height)):
                row = canvas.rows[sy]
                for sx in range(x0, min(x1, canvas.width)):
                    a = row[sx * 4 + 3] / 255
                    weight += a
                    for k in range(3):
                        total[k] += row[sx * 4 + k] * a
            n = (min(y1, canvas.height) - y0) * (min(x1, canvas.width) - x0)
            if weight > 0:
                out.rows[y][x * 4:x * 4 + 4] = bytes(
                    [clamp(t / weight) for t in total] + [clamp(weight / n * 255)])
    return out


def inventory_icon(canvas):
    """The picture as the inventory strip shows it: within a slot (INVENTORY_ICON)."""
    return shrunk(canvas, *INVENTORY_ICON)


def scaled(canvas, factor):
    """Nearest-neighbour enlargement (the pictures are smooth enough for it)."""
    out = Canvas(int(canvas.width * factor), int(canvas.height * factor))
    for y in range(out.height):
        src = canvas.rows[min(canvas.height - 1, int(y / factor))]
        row = out.rows[y]
        for x in range(out.width):
            j = min(canvas.width - 1, int(x / factor)) * 4
            row[x * 4:x * 4 + 4] = src[j:j + 4]
    return out


# ---- Pictures of the global image group: the help page, Veska's message icon, the hint star and
# the bad-use mark ------------------------------------------------------------------------------------

FONT_FOLDER = os.path.join(ROOT, "Language", "English", "Fonts")


class BitmapFont:
    """The demo font (font.cpp's texture and description), for lettering pictures."""

    def __init__(self, folder):
        with open(os.path.join(folder, "demo_font.bmp"), "rb") as f:
            data = f.read()
        offset, = struct.unpack_from("<I", data, 10)
        self.width, height = struct.unpack_from("<ii", data, 18)
        self.height = abs(height)
        self.rows = []
        for y in range(self.height):
            source = self.height - 1 - y if height > 0 else y
            start = offset + source * self.width * 4
            self.rows.append(data[start:start + self.width * 4])
        self.glyphs = {}
        with open(os.path.join(folder, "demo_font.ini"), encoding="utf-8") as f:
            section = None
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    section = line
                elif section == "[Charlist]" and "=" in line:
                    code, numbers = line.split("=")
                    x, y, w, h = (int(v) for v in numbers.split()[:4])
                    self.glyphs[chr(int(code, 16))] = (x, y, w, h)

    def text_width(self, text, scale):
        return sum(self.glyphs.get(ch, self.glyphs[" "])[2] for ch in text) * scale

    def draw(self, canvas, x, y, text, color, scale=1.0):
        """Blends the text's glyphs (alpha from the texture) from its top-left corner at (x, y)."""
        if text.strip():
            height = max(int(self.glyphs.get(ch, self.glyphs[" "])[3] * scale) for ch in text)
            canvas.add_lettering(int(x), int(y), math.ceil(self.text_width(text, scale)), height)
        for ch in text:
            gx, gy, gw, gh = self.glyphs.get(ch, self.glyphs[" "])
            for row in range(int(gh * scale)):
                src = self.rows[gy + int(row / scale)]
                for col in range(int(gw * scale)):
                    a = src[(gx + int(col / scale)) * 4 + 3]
                    if a:
                        canvas.blend(int(x) + col, int(y) + row, color[:3] + (a * color[3] // 255,))
            x += gw * scale


def win_plate(size, text, scale, rise, ink):
    """The brass plate a puzzle room shows once solved: a dark oval in a brass rim, the text
    centred across it, its top `rise` pixels above the middle."""
    w, h = size
    c = Canvas(w, h)
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, shade(BRASS, 0.8))
    c.ellipse(w / 2, h / 2, w / 2 - 8, h / 2 - 8, (60, 40, 30, 240))
    font = BitmapFont(FONT_FOLDER)
    font.draw(c, (w - font.text_width(text, scale)) / 2, h / 2 - rise, text, ink, scale)
    return c


HELP_LINES = [
    ("How to play", None),
    ("Your notepad, in the panel on the left, lists what to look for.", "1"),
    ("Click a thing to pick it up: search items fly away,", "2"),
    ("clues go to the strip at the bottom of the panel.", None),
    ("Click a clue in the strip to hold it, then click where it fits.", "3"),
    ("The cabinet opens a close-up; Back returns to the room.", "4"),
    ("Hints: a ring of stars shows something to do next.", "5"),
    ("Menu: resume, options, this page, or save and leave.", "6"),
    ("Click anywhere to go back to the menu.", None),
]


def draw_help_screen():
    font = BitmapFont(FONT_FOLDER)
    w, h = 1024, 768
    c = Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, h, (22, 30, 48), (12, 16, 28))
    # The page: parchment on a dark wooden board.
    c.rect(92, 72, w - 92, h - 72, shade(DARK_WOOD, 1.2))
    c.rect(104, 84, w - 104, h - 84, (236, 224, 192))
    c.rect(104, 84, w - 104, 90, (250, 242, 220))
    title, _ = HELP_LINES[0]
    scale = 2.0
    c.line(180, 186, w - 180, 186, 2, (160, 120, 60))
    font.draw(c, (w - font.text_width(title, scale)) / 2, 122, title, (90, 50, 24, 255), scale)
    y = 222
    for text, mark in HELP_LINES[1:]:
        if mark:
            c.ellipse(170, y + 12, 14, 14, (168, 124, 36))
            c.ellipse(170, y + 12, 11, 11, (232, 190, 80))
            font.draw(c, 171 - font.text_width(mark, 1.0) / 2, y + 5, mark, (70, 40, 16, 255), 1.0)
            y += 6
        else:
            y -= 8
        font.draw(c, 200, y, text, (50, 36, 24, 255), 1.0)
        y += 50
    return c


def draw_personage_icon():
    # Veska as the message shows her: a dark-haired head and shoulders in a round frame.
    w = h = 96
    c = Canvas(w, h)
    c.ellipse(48, 48, 46, 46, shade(BRASS, 0.75))
    c.ellipse(48, 48, 42, 42, (70, 84, 120))
    c.ellipse(48, 40, 40, 30, (90, 110, 150, 120))
    c.ellipse(48, 96, 34, 26, (120, 50, 60))           # shoulders
    c.rect(42, 60, 54, 76, (226, 184, 150))           # neck
    c.ellipse(48, 42, 19, 23, (60, 36, 28))           # hair behind
    c.ellipse(48, 46, 15, 19, (236, 196, 162))        # face
    c.polygon([(30, 38), (48, 20), (66, 38), (58, 30), (40, 32)], (60, 36, 28))  # fringe
    c.ellipse(42, 46, 2.2, 2.2, (40, 30, 30))
    c.ellipse(54, 46, 2.2, 2.2, (40, 30, 30))
    c.line(44, 56, 52, 56, 1.5, (170, 80, 80))
    # Cut to the frame's circle.
    for y in range(h):
        row = c.rows[y]
        for x in range(w):
            d = math.hypot(x + 0.5 - 48, y + 0.5 - 48)
            if d > 46:
                row[x * 4 + 3] = clamp(row[x * 4 + 3] * max(0.0, 47 - d))
    return c


def draw_hint_star():
    # A five-pointed golden star; the hint ring turns it as it goes round.
    w = h = 24
    c = Canvas(w, h)
    points = []
    for k in range(10):
        r = 11 if k % 2 == 0 else 4.6
        a = -math.pi / 2 + k * math.pi / 5
        points.append((12 + r * math.cos(a), 12.5 + r * math.sin(a)))
    c.polygon(points, (255, 214, 90))
    c.ellipse(12, 12.5, 3, 3, (255, 250, 220))
    return c


def draw_bad_use_mark():
    # A red cross in a ring: the cursor item does not fit here.
    w = h = 48
    c = Canvas(w, h)
    c.ring(24, 24, 19, 5, (200, 30, 30, 230))
    c.line(14, 14, 34, 34, 5, (200, 30, 30, 230))
    c.line(34, 14, 14, 34, 5, (200, 30, 30, 230))
    return c


def main():
    write_png(os.path.join(ROOT, "Images", "Particles", "spark.png"), 32, 32, spark)
    write_png(os.path.join(ROOT, "Images", "Particles", "star.png"), 32, 32, star)
    write_png(os.path.join(ROOT, "Images", "Demo", "orb_strip.png"), 256, 64, orb_strip)
    write_png(os.path.join(ROOT, "Images", "Demo", "backdrop.png"), 1024, 768, backdrop)

    images = os.path.join(ROOT, "_Locations", "Rooms", ROOM, "Images")
    pictures = {
        "background": draw_background(),
        "drawer": draw_closed_drawer(),
        "door": draw_door("closed"),
        "door_open": draw_door("open"),
        "door_locked": draw_door("locked"),
        "book1": draw_book(BOOK1[2:], (150, 40, 40), (220, 180, 80)),
        "book2": draw_book(BOOK2[2:], (40, 70, 140), (200, 200, 210)),
        "portrait": draw_portrait(),
        "key": draw_key(),
        "letter": draw_letter(),
        "notepaper": draw_note_paper(),
        "clock_strip": draw_clock_strip(),
        "goldfish_strip": draw_goldfish_strip(),
    }
    for i, _ in enumerate(COINS):
        pictures["coin%d" % (i + 1)] = draw_coin(i * 0.4)
    for i, (_, _, angle) in enumerate(FEATHERS):
        pictures["feather%d" % (i + 1)] = draw_feather(angle)
    for name, canvas in pictures.items():
        canvas.save(os.path.join(images, name + ".png"))

    images = os.path.join(ROOT, "_Locations", "CloseUps", CLOSEUP, "Images")
    pictures = {
        "background": draw_closeup_background(),
        "bird1": draw_bird((60, 48, 58)),
        "bird2": draw_bird((44, 40, 70)),
        "signature": draw_signature(),
        "lock": draw_lock(False),
        "lock_shut": draw_lock(True),
    }
    for name, canvas in pictures.items():
        canvas.save(os.path.join(images, name + ".png"))

    images = os.path.join(ROOT, "_Locations", "InvDockets", EVIDENCE, "Images")
    pictures = {
        "background": draw_evidence_background(),
        "ev_letter": draw_evidence_card(draw_letter(), 1.8),
        "ev_key": draw_evidence_card(draw_key(), 1.8),
        "ev_signature": draw_evidence_card(draw_signature(), 1.4),
    }
    for name, canvas in pictures.items():
        canvas.save(os.path.join(images, name + ".png"))

    # The global group: named by the code, without a group of their own.
    images = os.path.join(ROOT, "Images")
    pictures = {
        "Help_screen": (draw_help_screen(), "0565"),
        "Veska_icon": (draw_personage_icon(), "4444"),
        "star": (draw_hint_star(), "4444"),
        "bad_use_item": (draw_bad_use_mark(), "4444"),
    }
    for name, (canvas, format16) in pictures.items():
        canvas.save(os.path.join(images, name + ".png"))
    writer.add_list_lines(
        os.path.join(images, "_images.list"),
        ["%s.png %s 8888" % (name, format16) for name, (_, format16) in pictures.items()])


if __name__ == "__main__":
    main()
