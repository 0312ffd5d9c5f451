"""The benchmark's input files: the same bytes on every run of a machine.

Each maker writes one file, or a folder of files that are timed one process
each; text, the images and the repetitive input are generated from fixed
seeds, the binary is the system's Python interpreter (every Debian machine
that can run the benchmark has one), and the random bytes come from a seeded
generator.
"""
import random
import re
import shutil
import sys
from pathlib import Path

import game_graphics

LICENSES = Path("/usr/share/common-licenses")
TEXT_SIZE = 4 << 20
IMAGE_SIDE = 2048
RANDOM_SIZE = 4 << 20
GRADIENT_ROW = 2048
GRADIENT_SIZE = 16 << 20
GRAPHICS_FRAMES = 36
REPETITIVE_ROW = 1024
REPETITIVE_SIZE = 8 << 20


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


def make_gradient(path):
    """A large 8-bit gradient picture with sparse noise: a pixel in 32 is off by a little."""
    rng = random.Random(5)
    rows = []
    for y in range(GRADIENT_SIZE // GRADIENT_ROW):
        row = bytearray((x // 8 + y // 32) & 0xFF for x in range(GRADIENT_ROW))
        for x in rng.sample(range(GRADIENT_ROW), GRADIENT_ROW // 32):
            row[x] = (row[x] + rng.choice((-2, -1, 1, 2))) & 0xFF
        rows.append(bytes(row))
    path.write_bytes(b"".join(rows))


def make_random(path):
    path.write_bytes(random.Random(3).randbytes(RANDOM_SIZE))


def make_graphics(path):
    """Game screens and sprite sheets, one after another in one file."""
    path.write_bytes(b"".join(game_graphics.frames(4, GRAPHICS_FRAMES)))


def make_graphics_files(folder):
    """The same frames, one file each."""
    folder.mkdir()
    for index, frame in enumerate(game_graphics.frames(4, GRAPHICS_FRAMES)):
        (folder / f"frame{index:02}.raw").write_bytes(frame)


def make_repetitive(path):
    """Rows of long runs, each row repeated many times, now and then with one pixel changed."""
    rng = random.Random(6)
    rows, size = [], 0
    while size < REPETITIVE_SIZE:
        row = bytearray()
        while len(row) < REPETITIVE_ROW:
            row += bytes([rng.randrange(256)]) * rng.randrange(16, 400)
        del row[REPETITIVE_ROW:]
        for _ in range(rng.randint(1, 40)):
            if rng.random() < 0.2:
                row[rng.randrange(REPETITIVE_ROW)] = rng.randrange(256)
            rows.append(bytes(row))
            size += REPETITIVE_ROW
    path.write_bytes(b"".join(rows)[:REPETITIVE_SIZE])


MAKERS = {
    "text": make_text,
    "binary": make_binary,
    "image": make_image,
    "random": make_random,
    "gradient": make_gradient,
    "graphics": make_graphics,
    "graphics files": make_graphics_files,
    "repetitive": make_repetitive,
}


def prepare(folder):
    """Makes the inputs that are missing; returns {name: [file, ...]}."""
    folder.mkdir(parents=True, exist_ok=True)
    files = {}
    for name, maker in MAKERS.items():
        path = folder / name.replace(" ", "-")
        if not path.exists():
            partial = path.with_suffix(".part")
            shutil.rmtree(partial, ignore_errors=True)
            maker(partial)
            partial.rename(path)
        files[name] = sorted(path.iterdir()) if path.is_dir() else [path]
    return files
