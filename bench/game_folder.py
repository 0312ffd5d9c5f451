"""A seeded synthetic game folder for timing whole-folder work.

One flat folder of the kinds of file the tools read, in a fixed mix: DBE
graphics files (PIC*.DBE), bare code streams (CODE*.LZW), entry archives of
stored and compressed members (PACK*.DAT) and AP archives of a few hundred
members (DATA*.AP). Pictures come from the game-graphics generator; every
code stream is written by the built `lzw c`. Beside the folder, `members/`
keeps the bytes of every compressed part as they were before compressing,
so that their compression can be timed on its own.
"""
import random
import struct
import subprocess
import tempfile
from pathlib import Path

import game_graphics

POOL_FRAMES = 48
ENTRY_HEADER_SIZE = 48
# Per cycle of this many files: which kind each one is.
KINDS = ["dbe"] * 10 + ["stream"] * 7 + ["entry"] + ["ap"] * 2


class Maker:
    def __init__(self, lzw, folder, rng):
        self.lzw = lzw
        self.game = folder / "game"
        self.members = folder / "members"
        self.rng = rng
        self.pool = list(game_graphics.frames(7, POOL_FRAMES))
        self.font_text = make_text_pool(rng)
        self.unpacked = 0
        self.compressed_parts = 0

    def picture(self):
        """A pool frame in shifted colours, so that no two files hold the same bytes."""
        shift = self.rng.randrange(1, 256)
        table = bytes((value + shift) & 0xFF for value in range(256))
        return self.rng.choice(self.pool).translate(table)

    def compress(self, data):
        """The code stream of `data`, made by lzw c; `data` is kept in members/."""
        self.compressed_parts += 1
        raw = self.members / f"{self.compressed_parts:05}.raw"
        raw.write_bytes(data)
        with tempfile.TemporaryDirectory() as scratch:
            stream = Path(scratch) / "stream.lzw"
            subprocess.run([self.lzw, "c", raw, stream], check=True, stdout=subprocess.DEVNULL)
            return stream.read_bytes()

    def small_member(self):
        """What an AP archive holds: sprites, palettes, strings and sound-like samples."""
        kind = self.rng.random()
        if kind < 0.4:
            frame = self.picture()
            start = self.rng.randrange(len(frame) // 2)
            return frame[start:start + self.rng.randrange(1024, 16384)]
        if kind < 0.55:
            return bytes(self.rng.randrange(64) for _ in range(768))
        if kind < 0.8:
            return self.rng.choice(self.font_text)[: self.rng.randrange(200, 4000)]
        return sound_like(self.rng, self.rng.randrange(2048, 20000))

    def dbe(self, name):
        frame = self.picture()
        self.unpacked += len(frame)
        header = b"DB" + bytes(self.rng.randrange(256) for _ in range(14))
        (self.game / name).write_bytes(header + self.compress(frame))

    def stream(self, name):
        data = self.picture() if self.rng.random() < 0.8 else self.rng.choice(self.font_text)
        self.unpacked += len(data)
        (self.game / name).write_bytes(self.compress(data))

    def entry_archive(self, name):
        parts = []
        for index in range(self.rng.randint(8, 30)):
            data = self.picture() if self.rng.random() < 0.6 else self.small_member()
            compressed = self.rng.random() < 0.7
            body = self.compress(data) if compressed else data
            member_name = f"M{index:03}.{'RAW' if len(data) >= 64000 else 'BIN'}".encode()
            parts.append(entry_header(member_name, compressed, len(data), len(body)) + body)
            self.unpacked += len(data)
        (self.game / name).write_bytes(b"".join(parts))

    def ap_archive(self, name):
        members = [self.small_member() for _ in range(self.rng.randint(150, 400))]
        self.unpacked += sum(map(len, members))
        count = len(members) + 1
        offsets = [2 + 4 * count]
        for member in members:
            offsets.append(offsets[-1] + len(member))
        (self.game / name).write_bytes(struct.pack(f"<H{count}i", count, *offsets) + b"".join(members))


def entry_header(name, compressed, size, compressed_size):
    header = bytearray(ENTRY_HEADER_SIZE)
    header[0:3] = b"\x1aEA"
    header[3:3 + len(name)] = name
    header[20] = 1 if compressed else 0
    header[21:29] = struct.pack("<ii", size, compressed_size)
    header[29] = ord("0")
    return bytes(header)


def make_text_pool(rng):
    words = "the of and to a in is it you that he was for on are with as his they at be this".split()
    texts = []
    for _ in range(16):
        lines = [" ".join(rng.choice(words) for _ in range(rng.randint(4, 12))) for _ in range(600)]
        texts.append("\r\n".join(lines).encode())
    return texts


def sound_like(rng, size):
    """8-bit samples of a wandering tone with a little noise."""
    level, samples = 128, bytearray(size)
    for index in range(size):
        level = min(max(level + rng.randrange(-6, 7), 0), 255)
        samples[index] = level
    return bytes(samples)


def prepare(folder, lzw, megabytes):
    """Makes the folder (unless one of this size is there) and returns
    (game folder, members folder, unpacked bytes, file count)."""
    stamp = folder / "made"
    wanted = f"{megabytes} MB\n"
    if stamp.exists() and stamp.read_text().split("|")[0] == wanted:
        unpacked = int(stamp.read_text().split("|")[1])
        return folder / "game", folder / "members", unpacked, len(list((folder / "game").iterdir()))
    subprocess.run(["rm", "-rf", folder], check=True)
    (folder / "game").mkdir(parents=True)
    (folder / "members").mkdir()
    maker = Maker(lzw, folder, random.Random(8))
    makers = {"dbe": ("PIC", ".DBE", maker.dbe), "stream": ("CODE", ".LZW", maker.stream),
              "entry": ("PACK", ".DAT", maker.entry_archive), "ap": ("DATA", ".AP", maker.ap_archive)}
    count = 0
    while maker.unpacked < megabytes * 1_000_000:
        prefix, suffix, make = makers[KINDS[count % len(KINDS)]]
        make(f"{prefix}{count:04}{suffix}")
        count += 1
    stamp.write_text(f"{wanted}|{maker.unpacked}")
    return folder / "game", folder / "members", maker.unpacked, count
