#!/usr/bin/env python3
"""Writes the damaged files that the loaders must refuse with a log line naming them into the
seed corpora of their fuzz targets. The noise is made the same way as the tests' fixtures
(tests/support/damaged_files.h), from the same seeds. Run it again after changing any of them;
the output is committed.

    python3 tools/make_damaged_seeds.py

Written files (under fuzz/corpus/):
  fuzz_psys/damaged_empty.psys     a zero-byte particle file
  fuzz_psys/damaged_noise.psys     2,048 bytes of noise
  fuzz_agui/damaged_unclosed.agui  a layout whose last widget lacks its closing brace
  fuzz_ini/damaged_noise           4,096 bytes of noise (the first of the target's two files)
  fuzz_advanim_ini/damaged_noise   4,096 bytes of noise as a compound-animation file
"""
import os

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def noise(count, seed):
    """state = state * 214013 + 2531011 (32 bits), each byte the state's bits 16..23."""
    state = seed
    out = bytearray()
    for _ in range(count):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        out.append((state >> 16) & 0xFF)
    return bytes(out)


UNCLOSED_AGUI = b"""window first
{
    AreaRect 0 0 100 50
}
window last
{
    AreaRect 10 10 200 100
    statictext text
    {
        AreaRect 4 4 100 20
    }
"""

FILES = {
    ("fuzz_psys", "damaged_empty.psys"): b"",
    ("fuzz_psys", "damaged_noise.psys"): noise(2048, 18),
    ("fuzz_agui", "damaged_unclosed.agui"): UNCLOSED_AGUI,
    # The target splits its input at the first zero byte into two files: the noise stops there.
    ("fuzz_ini", "damaged_noise"): noise(4096, 18),
    ("fuzz_advanim_ini", "damaged_noise"): noise(4096, 18),
}


def main():
    for (target, name), data in FILES.items():
        folder = os.path.join(CORPUS, target)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
