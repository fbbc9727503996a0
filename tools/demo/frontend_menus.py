#!/usr/bin/env python3
"""Draws the demo's main menu, options and more-games pictures (our own, made from nothing but
arithmetic), synthesises the menu's ambience and the options dialog's test sound, and writes the
menu's particle systems and the more-games settings. Run it again after changing any of them; the
output is committed.

    python3 -m tools.demo.frontend_menus

Written files:
  demo/GameData/Images/Menu/_images.list (group "Menu") with
      background.png  1024 x 768: a detective's desk at night under a city skyline; the monitor
                      on the desk has a clear screen at (382, 334), 256 x 192, where the menu's
                      video shows through (the video is drawn before the picture);
      logo.png        400 x 170: the magnifying-glass emblem over the word SEEKPLAY;
      button.png, button_hover.png, button_pushed.png  220 x 44: the menu buttons;
      knob.png        24 x 24: a slider's thumb; checkbox.png 36 x 24 (the box and a gap
                      before the caption), tick.png 24 x 24: a check box.
  demo/GameData/Language/English/Images/MoreGames/_images.list (group "MoreGames") with
      game1.png, game2.png  200 x 140: the covers of the two games offered.
  demo/GameData/Sounds/main_menu_ambient.ini, Sounds/Ambient/_sounds.list, rain.wav, thunder.wav
      the menu's ambience: endless rain and now and then a far roll of thunder.
  demo/GameData/Sounds/_sounds.list, test_volume.wav
      the short tone the options dialog plays when the sound slider is let go.
  demo/GameData/Particles/menu1.psys .. menu10.psys, and their names in _particles.list
      sparkles on the logo, a lamp's glow, the monitor's light, steam from the cup, dust.
  demo/MoreGames.ini
      the more-games mode (NONE: the demo offers no other games) with two sample addresses.
The layout that places the pictures is demo/GameData/Language/English/GUI/Menus.agui; the points
the particle systems are fired at and the video's place are fixed in the menu's code. Change them
together. The video is made by tools/demo/video.cpp (its scene "menu")."""
import math
import os

from .art import Canvas, mix
from .sounds import RATE, Noise, lowpass, ping, samples, write_wav
from .frontend_common import (
    GOLD, Lcg, draw_emblem, draw_moon, draw_skyline, draw_stars, draw_word)
from .writer import add_list_lines, write_text
from . import DEMO, GAMEDATA

MENU_IMAGES = os.path.join(GAMEDATA, "Images", "Menu")
MOREGAMES_IMAGES = os.path.join(GAMEDATA, "Language", "English", "Images", "MoreGames")

# The clear screen of the monitor: the menu draws its video there.
SCREEN = (382, 334, 256, 192)
NAVY = (24, 32, 58)


def rounded_box(c, x0, y0, x1, y1, r, color):
    """A filled rectangle with round corners of radius r."""
    def cover(px, py):
        qx = max(x0 + r - px, 0, px - (x1 - r))
        qy = max(y0 + r - py, 0, py - (y1 - r))
        d = math.hypot(qx, qy) - r
        return max(0.0, min(1.0, 0.5 - d))
    c.shape((x0 - 1, y0 - 1, x1 + 1, y1 + 1), cover, color)


# ---- Main menu -----------------------------------------------------------------------------------

def draw_background():
    w, h = 1024, 768
    c = Canvas(w, h, (0, 0, 0, 255))
    # The sky over the city, the moon, the stars.
    c.vgradient(0, 0, w, 560, (6, 10, 30), (46, 40, 84))
    draw_stars(c, 21, 140, 330, 90, 140)
    for r in range(120, 40, -8):
        c.ellipse(868, 112, r, r, (120, 120, 170, 10))
    draw_moon(c, 868, 112, 44, (246, 238, 206), [(-16, -12, 9, 8), (16, 16, 7, 6)], (222, 212, 178))
    # The skyline with its lit windows.
    draw_skyline(c, 33, ground=560, widths=(40, 70), heights=(300, 170), gap=3, window=(7, 9),
                 margin=12, lit=0.3, wall=(14, 16, 28), light=(240, 196, 110))
    # The desk: a wooden top and its front edge.
    c.vgradient(0, 560, w, 600, (92, 58, 36), (70, 42, 26))
    c.vgradient(0, 600, w, h, (52, 30, 18), (24, 14, 8))
    c.rect(0, 598, w, 601, (120, 80, 50))
    grain = Lcg(44)
    for _ in range(60):
        y = int(606 + grain() * 150)
        x0 = int(grain() * w)
        c.rect(x0, y, x0 + int(80 + grain() * 220), y + 1, (62, 36, 22))

    # The desk lamp at the left, its shade glowing (a particle system adds the light's shimmer).
    for r in range(150, 20, -10):
        c.ellipse(186, 470, r * 1.3, r * 0.8, (255, 200, 110, 9))
    c.rect(178, 470, 194, 584, (40, 34, 30))
    c.ellipse(186, 590, 46, 10, (36, 30, 26))
    c.polygon([(130, 472), (242, 472), (214, 420), (158, 420)], (32, 70, 44))
    c.polygon([(136, 468), (236, 468), (210, 426), (162, 426)], (50, 104, 66))
    c.ellipse(186, 474, 40, 6, (255, 226, 150))

    # The cup at the front, steaming (the steam is a particle system).
    c.rect(504, 642, 548, 694, (214, 208, 196))
    c.ellipse(526, 642, 22, 6, (120, 70, 40))
    c.ring(556, 666, 11, 4, (214, 208, 196))
    c.ellipse(526, 696, 30, 6, (40, 24, 14))

    # The monitor: a bezel round the clear screen, a power light, a stand.
    sx, sy, sw, sh = SCREEN
    c.rect(sx + sw // 2 - 26, sy + sh + 16, sx + sw // 2 + 26, 592, (38, 40, 48))
    c.ellipse(sx + sw // 2, 594, 70, 10, (30, 32, 38))
    rounded_box(c, sx - 18, sy - 18, sx + sw + 18, sy + sh + 26, 12, (30, 32, 40))
    rounded_box(c, sx - 10, sy - 10, sx + sw + 10, sy + sh + 10, 6, (14, 14, 18))
    c.ellipse(sx + sw - 6, sy + sh + 18, 3, 3, (90, 230, 120))
    # The screen itself: fully clear, so the video drawn beneath the picture shows.
    for y in range(sy, sy + sh):
        c.rows[y][sx * 4:(sx + sw) * 4] = bytes(4 * sw)

    # Panels behind the welcome text and behind the buttons.
    rounded_box(c, 30, 286, 350, 394, 14, (10, 14, 30, 170))
    rounded_box(c, 746, 270, 1010, 656, 16, (10, 14, 30, 170))
    return c


def draw_logo():
    c = Canvas(400, 170)
    for r in range(60, 10, -6):
        c.ellipse(200, 52, r * 1.6, r, (80, 90, 160, 12))
    draw_emblem(c, 190, 46, 32, (28, 36, 64, 255), GOLD, (230, 226, 210))
    draw_word(c, "SEEKPLAY", 8, 104, 8, GOLD, (20, 14, 8, 200))
    return c


def draw_button(fill, border, glow):
    c = Canvas(220, 44)
    rounded_box(c, 0, 0, 220, 44, 10, border)
    rounded_box(c, 2, 2, 218, 42, 8, fill)
    c.vgradient(6, 4, 214, 20, mix(fill, (255, 255, 255), glow), fill)
    return c


def draw_knob():
    c = Canvas(24, 24)
    c.ellipse(12, 12, 11, 11, mix(GOLD, (0, 0, 0), 0.35))
    c.ellipse(12, 12, 9, 9, GOLD)
    c.ellipse(9, 9, 3, 3, (255, 246, 220, 200))
    return c


def draw_checkbox():
    # Clear on the right: the check box puts its caption right after its picture.
    c = Canvas(36, 24)
    rounded_box(c, 0, 0, 24, 24, 4, GOLD)
    rounded_box(c, 2, 2, 22, 22, 3, NAVY)
    return c


def draw_tick():
    c = Canvas(24, 24)
    c.line(6, 12, 10, 17, 3.2, (255, 230, 150))
    c.line(10, 17, 18, 6, 3.2, (255, 230, 150))
    return c


# ---- More games ----------------------------------------------------------------------------------

def draw_cover(number, sky_top, sky_low, accent):
    c = Canvas(200, 140, (0, 0, 0, 255))
    c.vgradient(0, 0, 200, 140, sky_top, sky_low)
    hills = Lcg(60 + number)
    for layer in range(3):
        base = 80 + layer * 20
        tone = mix(sky_low, (0, 0, 0), 0.4 + layer * 0.2)
        points = [(0, 140)]
        for i in range(11):
            points.append((i * 20, base - hills() * 30))
        points.append((200, 140))
        c.polygon(points, tone)
    draw_emblem(c, 58, 46, 18, (28, 36, 64, 255), accent, (230, 226, 210))
    draw_word(c, str(number), 120, 30, 6, accent, (0, 0, 0, 160))
    rounded_box(c, 0, 0, 200, 4, 1, accent)
    return c


# ---- Sounds --------------------------------------------------------------------------------------

def rain():
    """Four seconds of rain that loops without a seam: the noise is cross-faded with its start."""
    noise = Noise(101)
    raw = [noise() for _ in samples(4.4)]
    body = lowpass(raw, 1800)
    n = len(samples(4.0))
    fade = len(body) - n
    out = body[:n]
    for i in range(fade):
        t = i / fade
        out[i] = out[i] * t + body[n + i] * (1 - t)
    drops = Lcg(7)
    for _ in range(90):
        at = int(drops() * (n - 400))
        freq = 1800 + drops() * 1500
        for i in range(400):
            out[at + i] += 0.5 * ping(i / RATE, freq, 0.004)
    return out


def thunder():
    noise = Noise(202)
    raw = [noise() for _ in samples(3.0)]
    low = lowpass(lowpass(raw, 120), 160)
    out = []
    for i, v in enumerate(low):
        t = i / RATE
        swell = min(1.0, t / 0.4) * math.exp(-max(0.0, t - 0.4) / 0.9)
        out.append(v * swell * (1 + 0.5 * math.sin(2 * math.pi * 3 * t)))
    return out


def test_volume():
    out = []
    for i in samples(0.4):
        t = i / RATE
        out.append(ping(t, 880, 0.12) + 0.4 * ping(t - 0.08, 1320, 0.1))
    return out


# ---- Particle systems ----------------------------------------------------------------------------

def sparkle(color, per_second, size, spread_px):
    return (f"max_particles 40\nfps 30\nemitter_type 0\nemitter_life -1\n"
            f"emitter_size {-spread_px} {spread_px}\nemit_per_sec {per_second}\nblend_mode 1\n"
            f"spread 0 6.283\nparticle_life 0.5 1.1\nvelocity 4 14\ngravity -6 6\n"
            f"size {size} 0.05 0.3\ncolor {color} 00FFFFFF 0.3 0.2\ntexture star\n")


def glow(color, per_second, life, velocity, size):
    return (f"max_particles 60\nfps 30\nemitter_type 0\nemitter_life -1\nemitter_size -6 6\n"
            f"emit_per_sec {per_second}\nblend_mode 1\nspread 0 6.283\n"
            f"particle_life {life} {life * 1.5:.2f}\nvelocity {velocity} {velocity * 2}\n"
            f"gravity -4 4\nsize {size} {size * 1.4:.2f} 0.2\ncolor {color} 00FFFFFF 0.2 0.2\n"
            f"texture spark\n")


def steam():
    return ("max_particles 60\nfps 30\nemitter_type 2\nemitter_life -1\nemitter_size -10 10\n"
            "emit_per_sec 14\nblend_mode 0\nspread -1.8 -1.35\nparticle_life 1.6 2.4\n"
            "velocity 14 24\ngravity -8 -4\nwind -6 6\nsize 0.5 1.6 0.3\n"
            "color 50E8E8F0 00E8E8F0 0.1 0.2\ntexture spark\n")


def dust():
    return ("max_particles 50\nfps 30\nemitter_type 2\nemitter_life -1\nemitter_size -220 220\n"
            "emit_per_sec 6\nblend_mode 1\nspread -1.9 -1.2\nparticle_life 4 7\n"
            "velocity 8 20\ngravity -2 2\nwind -4 4\nsize 0.15 0.08 0.4\n"
            "color 90FFE8C0 00FFE8C0 0.2 0.3\ntexture spark\n")


# The ten systems in the menu's order: the points they are fired at are the menu's.
PARTICLES = [
    ("menu1", sparkle("FFFFE8B0", 5, 0.45, 14)),    # the lens of the logo's emblem
    ("menu2", sparkle("FFFFFFFF", 3, 0.35, 10)),    # a glint beside it
    ("menu3", dust()),                             # dust rising along the desk's front
    ("menu4", glow("60FFFFFF", 10, 0.4, 4, 0.6)),   # light spilling from the monitor's top
    ("menu5", glow("18A0B0FF", 4, 1.2, 10, 1.6)),   # a cool haze between logo and monitor
    ("menu6", glow("A060FF90", 4, 0.6, 1, 0.3)),    # a small green light at the right
    ("menu7", glow("50FFC070", 14, 0.9, 6, 1.4)),   # the lamp's warm shimmer
    ("menu8", steam()),                            # steam from the cup
    ("menu9", sparkle("FFFFD080", 4, 0.4, 60)),     # along the word under the emblem
    ("menu10", glow("14FFE0B0", 3, 1.5, 12, 1.4)),  # a faint warm haze
]


def main():
    pictures = [
        ("background", draw_background()),
        ("logo", draw_logo()),
        ("button", draw_button((34, 46, 84), (150, 124, 70), 0.15)),
        ("button_hover", draw_button((52, 70, 124), GOLD, 0.25)),
        ("button_pushed", draw_button((22, 30, 56), GOLD, 0.05)),
        ("knob", draw_knob()),
        ("checkbox", draw_checkbox()),
        ("tick", draw_tick()),
    ]
    for name, canvas in pictures:
        canvas.save(os.path.join(MENU_IMAGES, name + ".png"))
    add_list_lines(os.path.join(MENU_IMAGES, "_images.list"),
                   [name + ".png 8888 8888" for name, _ in pictures])

    covers = [
        ("game1", draw_cover(1, (20, 30, 70), (120, 80, 120), GOLD)),
        ("game2", draw_cover(2, (60, 20, 30), (200, 120, 60), (170, 220, 240))),
    ]
    for name, canvas in covers:
        canvas.save(os.path.join(MOREGAMES_IMAGES, name + ".png"))
    add_list_lines(os.path.join(MOREGAMES_IMAGES, "_images.list"),
                   [name + ".png 8888 8888" for name, _ in covers])

    sounds = os.path.join(GAMEDATA, "Sounds")
    write_wav(os.path.join(sounds, "Ambient", "rain.wav"), rain())
    write_wav(os.path.join(sounds, "Ambient", "thunder.wav"), thunder())
    add_list_lines(os.path.join(sounds, "Ambient", "_sounds.list"),
                   ["rain.wav {Volume=0.6}", "thunder.wav {Volume=0.8}"])
    write_text(os.path.join(sounds, "main_menu_ambient.ini"),
               "; The main menu's ambience: the rain never stops, the thunder rolls now and then.\n"
               "[rain]\nloop = 1\nplaytime = -1\nvolume = 0.7/0.8\nfade = 1.5\n\n"
               "[thunder]\nloop = 0\nvolume = 0.3/0.6\npan = -0.8/0.8\ndelay = 4/9\n"
               "pause = 12/25\n")
    write_wav(os.path.join(sounds, "test_volume.wav"), test_volume())
    add_list_lines(os.path.join(sounds, "_sounds.list"), ["test_volume.wav"])

    particles = os.path.join(GAMEDATA, "Particles")
    for name, text in PARTICLES:
        write_text(os.path.join(particles, name + ".psys"), text)
    add_list_lines(os.path.join(particles, "_particles.list"), [name for name, _ in PARTICLES])

    write_text(os.path.join(DEMO, "MoreGames.ini"),
               "; How the main menu offers further games: state NONE (no button), FAST (the button\n"
               "; opens url1 at once) or NORMAL (the button opens the more-games window with url1\n"
               "; and url2). Only http and https addresses are ever opened.\n"
               "[SETUP]\nstate = NONE\nurl1 = https://www.example.com/games/first\n"
               "url2 = https://www.example.com/games/second\n")


if __name__ == "__main__":
    main()
