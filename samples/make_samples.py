#!/usr/bin/env python3
"""Writes the bundled sample files. Everything here is synthetic.

Usage: make_samples.py [folder] [lzw program]
  folder       where the samples go (default: the folder of this script)
  lzw program  the project's built lzw, which encodes the payload of
               sample.dbe (without it, sample.dbe is left as it is)
"""
import random
import struct
import subprocess
import sys
import tempfile
from pathlib import Path


def sample_text():
    rng = random.Random(2018)
    words = ("the detective walks through the rain soaked street past the pawn shop "
             "and the diner where a neon sign flickers over an empty booth").split()
    lines = []
    for number in range(1, 401):
        line = " ".join(rng.choice(words) for _ in range(rng.randint(6, 14)))
        lines.append(f"{number:04d} {line.capitalize()}.")
    return ("\n".join(lines) + "\n").encode("ascii")


def sample_ap():
    """An AP archive: a 16-bit count, that many 32-bit offsets, the members."""
    members = [
        b"Case notes, day 1: the pawn shop opens at nine.\r\n",
        bytes(range(256)) * 4,  # a grey ramp, as a palette would hold it
        b"",
        b"Case notes, day 2: the diner's sign is fixed.\r\n",
    ]
    count = len(members) + 1
    offsets = [2 + 4 * count]
    for member in members:
        offsets.append(offsets[-1] + len(member))
    return struct.pack(f"<H{count}i", count, *offsets) + b"".join(members)


def sample_palette():
    """A 6-bit VGA palette as a game keeps one: 768 bytes, black first, then
    sixteen ramps of sixteen colours each, from dark to a colour of their own."""
    ends = [(63, 16, 8), (8, 40, 63), (60, 52, 12), (20, 58, 24), (50, 20, 56), (63, 63, 63), (40, 28, 16),
            (12, 60, 56), (63, 36, 0), (32, 32, 48), (56, 8, 32), (24, 40, 8), (48, 48, 36), (0, 24, 40),
            (63, 44, 44), (36, 16, 8)]
    values = []
    for end in ends:
        values += [channel * (step + 1) // 16 for step in range(16) for channel in end]
    values[0:3] = [0, 0, 0]
    return bytes(values)


def sample_picture(width=96, height=64):
    """8-bit pixels: a diagonal ramp with a bright disc in the middle."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            inside = (x - width // 2) ** 2 + (y - height // 2) ** 2 < (height // 3) ** 2
            pixels.append(200 if inside else (x + y) // 2)
    return bytes(pixels)


def street_picture(width=96, height=64):
    """8-bit pixels: a night street, a sky ramp over a row of lit windows
    and lamp posts, whose straight lines lean at any other width."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            if x % 24 == 20 and y > 24:
                pixels.append(95)                      # a lamp post
            elif y > 40:
                pixels.append(16 + (x * 7 + y) % 8)    # the pavement
            elif y > 16 and x % 12 < 8 and y % 8 < 5:
                pixels.append(140)                     # a lit window
            else:
                pixels.append(32 + y // 4)             # the sky
    return bytes(pixels)


def encoded(lzw, pixels):
    with tempfile.TemporaryDirectory() as folder:
        raw, stream = Path(folder) / "picture.raw", Path(folder) / "picture.lzw"
        raw.write_bytes(pixels)
        subprocess.run([lzw, "c", raw, stream], check=True, stdout=subprocess.DEVNULL)
        return stream.read_bytes()


def sample_dbe(lzw):
    """A DBE file: "DB", fourteen header bytes that the converter does not
    read, then the picture as a code stream made by the project's lzw."""
    return b"DB" + bytes(14) + encoded(lzw, sample_picture())


def street_dbe(lzw):
    """A DBE file whose header gives a size, and the wrong one: 64 x 96 for
    a picture 96 pixels wide, so that uakm lays it out wrong until told."""
    return b"DB" + struct.pack("<HH", 64, 96) + bytes(10) + encoded(lzw, street_picture())


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    (folder / "sample.txt").write_bytes(sample_text())
    (folder / "sample.ap").write_bytes(sample_ap())
    (folder / "sample.pal").write_bytes(sample_palette())
    if len(sys.argv) > 2:
        (folder / "sample.dbe").write_bytes(sample_dbe(sys.argv[2]))
        (folder / "street.dbe").write_bytes(street_dbe(sys.argv[2]))


if __name__ == "__main__":
    main()
