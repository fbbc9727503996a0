#!/usr/bin/env python3
"""Composes the demo's music tracks (our own, made from sine and triangle waves) and writes them as
16-bit mono WAV files with their playlist under demo/GameData/Music:

    warning_moon.wav  the main menu's track: a slow minor arpeggio over a soft pad
    my_clue.wav       the credits' track: a brighter walking tune over the same pad
    the_study.wav     the cases' track (their "Music"): a quiet, unhurried line in D minor

Each track is a whole number of bars and every note dies away inside it, so the loop has no seam.
Run it again after changing a track; the output is committed.

    python3 -m tools.demo.frontend_music
"""
import math
import os
import struct

from .writer import write_text
from . import GAMEDATA

ROOT = os.path.join(GAMEDATA, "Music")
RATE = 11025  # samples per second: plenty for soft tones, and small files
A4 = 440.0


def freq(semitones_from_a4):
    return A4 * 2 ** (semitones_from_a4 / 12)


def triangle(phase):
    """A triangle wave of period 1 in -1..1: rounder than a square, brighter than a sine."""
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def note(out, start, length, pitch, level, attack=0.02, bright=0.3):
    """Adds one plucked note: a quick rise, then an exponential fall that reaches silence (a raised
    cosine tail) before `length` ends, so nothing rings past the note's own slot."""
    f = freq(pitch)
    first = int(start * RATE)
    count = int(length * RATE)
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-3.0 * t / length)
        tail = 0.5 * (1 + math.cos(math.pi * max(0.0, (t - 0.8 * length) / (0.2 * length))))
        v = (1 - bright) * math.sin(2 * math.pi * f * t) + bright * triangle(f * t)
        j = first + i
        if j < len(out):
            out[j] += level * env * (tail if t > 0.8 * length else 1.0) * v


def pad(out, start, length, pitches, level):
    """Adds a held chord that swells in and out over its whole length."""
    first = int(start * RATE)
    count = int(length * RATE)
    fs = [freq(p) for p in pitches]
    for i in range(count):
        t = i / RATE
        env = math.sin(math.pi * t / length) ** 2
        v = sum(math.sin(2 * math.pi * f * t) for f in fs) / len(fs)
        j = first + i
        if j < len(out):
            out[j] += level * env * v


def track(bars, beat, chords, melody):
    """bars of four beats; chords: one list of pitches per bar; melody: (beat, beats, pitch) notes."""
    out = [0.0] * int(bars * 4 * beat * RATE)
    for b, chord in enumerate(chords):
        pad(out, b * 4 * beat, 4 * beat, chord, 0.16)
    for at, beats, pitch in melody:
        note(out, at * beat, beats * beat, pitch, 0.32)
    return out


def warning_moon():
    # A minor: Am, F, C, E, at 72 beats per minute; the arpeggio climbs each chord and falls back.
    beat = 60 / 72
    chords = [[-12, -9, -5], [-16, -12, -9], [-21, -17, -14], [-17, -13, -10]]
    shapes = [[0, 3, 7, 12], [-4, 0, 3, 8], [-9, -5, -2, 3], [-5, -1, 2, 7]]
    melody = []
    for bar, shape in enumerate(shapes):
        for k, pitch in enumerate(shape + shape[-2:0:-1]):
            if k < 6:
                melody.append((bar * 4 + k * (4 / 6), 4 / 6, pitch))
    return track(4, beat, chords, melody)


def my_clue():
    # C major: C, Am, F, G, at 96 beats per minute; a walking line of quarter notes.
    beat = 60 / 96
    chords = [[-21, -17, -14], [-24, -21, -17], [-28, -24, -21], [-26, -22, -19]]
    line = [3, 7, 10, 7, 0, 3, 7, 12, 8, 5, 3, 0, 2, 5, 10, 7]
    melody = [(k, 1, pitch) for k, pitch in enumerate(line)]
    return track(4, beat, chords, melody)


def the_study():
    # D minor: Dm, Bb, Gm, A, at 60 beats per minute; a half-note line that leaves room to search.
    beat = 60 / 60
    chords = [[-19, -16, -12], [-23, -19, -16], [-14, -11, -7], [-12, -8, -5]]
    line = [-7, -4, -2, -4, -11, -9, -8, -12]
    melody = [(2 * k, 2, pitch) for k, pitch in enumerate(line)]
    return track(4, beat, chords, melody)


def write_wav(path, signal):
    peak = max(1e-9, max(abs(v) for v in signal))
    scale = 0.8 / peak
    data = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in signal)
    with open(path + ".tmp", "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)
    os.replace(path + ".tmp", path)


def main():
    os.makedirs(ROOT, exist_ok=True)
    tracks = {"warning_moon": warning_moon(), "my_clue": my_clue(), "the_study": the_study()}
    for name, signal in tracks.items():
        write_wav(os.path.join(ROOT, name + ".wav"), signal)
    write_text(os.path.join(ROOT, "playlist.txt"), "".join(name + ".wav\n" for name in tracks))


if __name__ == "__main__":
    main()
