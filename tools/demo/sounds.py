#!/usr/bin/env python3
"""Synthesises the sound effects of the demo case's rooms (our own, made from sine waves and a noise generator)
and writes them as 16-bit mono WAV files under demo/GameData. Run it again after changing a sound;
the output is committed.

    python3 -m tools.demo.sounds
"""
import math
import os
import struct
from . import GAMEDATA

ROOT = GAMEDATA
ROOM = "DemoStudy"
CLOSEUP = "DemoPortrait"
RATE = 16000  # samples per second: plenty for short effects, and small files


class Noise:
    """White noise in -1..1 from a fixed linear congruential sequence, so every run writes the
    same bytes."""

    def __init__(self, seed):
        self.state = seed

    def __call__(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def samples(seconds):
    return range(int(seconds * RATE))


def lowpass(signal, cutoff):
    """One-pole low-pass filter at about `cutoff` hertz."""
    k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for v in signal:
        y += k * (v - y)
        out.append(y)
    return out


def ping(t, freq, decay):
    """A struck tone that dies away: decay is the time to fall to about a third (seconds)."""
    return math.sin(2 * math.pi * freq * t) * math.exp(-t / decay) if t >= 0 else 0.0


def click():
    noise = Noise(7)
    out = []
    for i in samples(0.05):
        t = i / RATE
        out.append(0.6 * ping(t, 2300, 0.008) + 0.3 * noise() * math.exp(-t / 0.004))
    return out


def unlock():
    # Two turns of the key in the lock, then the bolt drops back.
    noise = Noise(11)
    out = []
    for i in samples(0.4):
        t = i / RATE
        v = 0.0
        for start in (0.0, 0.11):
            u = t - start
            v += 0.45 * (ping(u, 1800, 0.012) + 0.6 * ping(u, 2750, 0.008))
            if u >= 0:
                v += 0.2 * noise() * math.exp(-u / 0.005)
        v += 0.7 * ping(t - 0.24, 170, 0.05) + 0.3 * ping(t - 0.24, 420, 0.02)
        out.append(v)
    return out


def drawer():
    # Wood sliding on wood, then the drawer meets its stop.
    noise = Noise(23)
    rough = lowpass([noise() for _ in samples(0.55)], 900)
    out = []
    for i, v in enumerate(rough):
        t = i / RATE
        slide = min(1.0, t / 0.05) * (1.0 if t < 0.38 else max(0.0, 1 - (t - 0.38) / 0.04))
        judder = 0.7 + 0.3 * math.sin(2 * math.pi * 23 * t)
        out.append(2.2 * v * slide * judder + 0.8 * ping(t - 0.4, 110, 0.06)
                   + 0.25 * ping(t - 0.4, 330, 0.02))
    return out


def door():
    # A hinge that creaks as the door swings, ending in the latch.
    out = []
    phase = 0.0
    for i in samples(0.9):
        t = i / RATE
        freq = 70 + 30 * math.sin(2 * math.pi * 1.3 * t) + 8 * math.sin(2 * math.pi * 7 * t)
        phase += freq / RATE
        # A pulse train (the hinge sticking and slipping), each pulse a short resonance.
        pulse_t = (phase % 1.0) / freq
        creak = math.sin(2 * math.pi * 950 * pulse_t) * math.exp(-pulse_t / 0.002)
        swing = min(1.0, t / 0.08) * max(0.0, 1 - max(0.0, t - 0.6) / 0.12)
        out.append(0.55 * creak * swing + 0.6 * ping(t - 0.74, 1500, 0.01)
                   + 0.5 * ping(t - 0.74, 140, 0.04))
    return out


def chirp():
    # Two quick rising whistles of a small bird.
    out = []
    phase = 0.0
    for i in samples(0.32):
        t = i / RATE
        u = t if t < 0.14 else t - 0.16
        if u < 0 or u >= 0.14:
            out.append(0.0)
            continue
        freq = 2600 + 2400 * (u / 0.14) ** 1.5 + 300 * math.sin(2 * math.pi * 45 * u)
        phase += freq / RATE
        envelope = math.sin(math.pi * u / 0.14) ** 2
        out.append(envelope * math.sin(2 * math.pi * phase))
    return out


def write_wav(path, signal):
    peak = max(1e-9, max(abs(v) for v in signal))
    scale = 0.85 * 32767 / peak  # every effect at the same peak level
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in signal)
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(frames))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + frames)


def main():
    folder = os.path.join(ROOT, "_Locations", "Rooms", ROOM, "Sounds")
    for name, make in (("click", click), ("unlock", unlock), ("drawer", drawer), ("door", door)):
        write_wav(os.path.join(folder, name + ".wav"), make())
    folder = os.path.join(ROOT, "_Locations", "CloseUps", CLOSEUP, "Sounds")
    write_wav(os.path.join(folder, "chirp.wav"), chirp())


if __name__ == "__main__":
    main()
