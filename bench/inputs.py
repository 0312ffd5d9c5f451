"""The benchmark's input files: the same bytes on every run of a machine.

Each maker writes one file; text and image are generated from fixed seeds, the
binary is the system's Python interpreter (every Debian machine that can run
the benchmark has one), and the random bytes come from a seeded generator.
"""
import random
import re
import shutil
import sys
from pathlib import Path

LICENSES = Path("/usr/share/common-licenses")
TEXT_SIZE = 4 << 20
IMAGE_SIDE = 2048
RANDOM_SIZE = 4 << 20


def make_text(path):
    """English-like prose: a word-pair chain learnt from the licence texts."""
    words = []
    for licence in sorted(p for p in LICENSES.iterdir() if p.is_file()):
        words += re.findall(r"\S+", licence.read_text(errors="replace"))
    followers = {}
    for word, following in zip(words, words[1:]):
        followers.setdefault(word, []).append(following)
    rng = random.Random(1)
    lines, line, size, word = [], [], 0, words[0]
    while size < TEXT_SIZE:
        line.append(word)
        if sum(map(len, line)) + len(line) > 72:
            text = " ".join(line)
            lines.append(text)
            size += len(text) + 1
            line = []
        word = rng.choice(followers.get(word) or words)
    path.write_bytes(("\n".join(lines) + "\n").encode()[:TEXT_SIZE])


def make_binary(path):
    """An executable of a few megabytes that every such machine has."""
    system_python = Path("/usr/bin/python3")
    shutil.copyfile((system_python if system_python.exists() else Path(sys.executable)).resolve(), path)


def make_image(path):
    """An 8-bit grey RAW bitmap: smooth gradients, flat shapes, noisy bands."""
    rng = random.Random(2)
    side = IMAGE_SIDE
    rows = []
    for y in range(side):
        noisy = (y // 128) % 4 == 3
        row = bytearray((x * 3 // 16 + y // 12) & 0xFF for x in range(side))
        if (y // 256) % 2 == 0:
            row[side // 4: side // 2] = bytes([200]) * (side // 4)
        if noisy:
            for x in range(0, side, 1):
                row[x] = (row[x] + rng.randrange(-6, 7)) & 0xFF
        rows.append(bytes(row))
    path.write_bytes(b"".join(rows))


def make_random(path):
    path.write_bytes(random.Random(3).randbytes(RANDOM_SIZE))


MAKERS = {
    "text": make_text,
    "binary": make_binary,
    "image": make_image,
    "random": make_random,
}


def prepare(folder):
    """Makes the inputs that are missing; returns {name: path}."""
    folder.mkdir(parents=True, exist_ok=True)
    paths = {}
    for name, maker in MAKERS.items():
        path = folder / name
        if not path.exists():
            partial = path.with_suffix(".part")
            maker(partial)
            partial.rename(path)
        paths[name] = path
    return paths
