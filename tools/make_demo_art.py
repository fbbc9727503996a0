#!/usr/bin/env python3
"""Draws the demo's pictures (our own, made from nothing but arithmetic) and writes them as PNG
files under demo/GameData. Run it again after changing a picture; the output is committed."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "GameData")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def spark(x, y):
    # A soft white dot: the particles' texture, tinted by their colours.
    d = math.hypot(x - 15.5, y - 15.5) / 15.5
    a = max(0.0, 1.0 - d) ** 1.6 * 255
    return 255, 255, 255, a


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


def main():
    write_png(os.path.join(ROOT, "Images", "Particles", "spark.png"), 32, 32, spark)
    write_png(os.path.join(ROOT, "Images", "Demo", "orb_strip.png"), 256, 64, orb_strip)
    write_png(os.path.join(ROOT, "Images", "Demo", "backdrop.png"), 1024, 768, backdrop)


if __name__ == "__main__":
    main()
