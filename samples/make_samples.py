#!/usr/bin/env python3
"""Writes the bundled sample files. Everything here is synthetic.

Usage: make_samples.py [folder]   (default: the folder of this script)
"""
import random
import sys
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


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    (folder / "sample.txt").write_bytes(sample_text())


if __name__ == "__main__":
    main()
