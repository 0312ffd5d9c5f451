"""Pictures that would cost more than they are worth: a small PNG that
declares a huge picture, and a DBE header whose hint no PNG can hold."""
import os
import struct
import zlib

import pytest

from conftest import ON_WINDOWS_BUILD, SANITIZED, program_path, run_command, with_memory_limit
from test_lzw_archive import compress
from test_murkle import sample_raw
from test_uakm_pack import pack, said, unpack
from test_uakm_pictures_pack import HEIGHT, RAW, WIDTH, dbe, picture_file, unpack_pictures

HUGE_SIDE = 8000


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def huge_grey_png(side=HUGE_SIDE):
    """A PNG of side x side grey pixels, all black: some 60 KB that decode to
    side * side * 4 bytes of RGBA."""
    packer = zlib.compressobj(9)
    row = b"\0" * (side + 1)
    data = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
    header = struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


@pytest.mark.skipif(ON_WINDOWS_BUILD or SANITIZED, reason="the memory limit is a POSIX shell's, and a sanitized build reserves far more")
def test_a_png_declaring_a_huge_picture_is_refused_before_any_pixel_is_decoded(run, workdir):
    files = {"title.dbe": dbe(RAW), "other.dbe": dbe(RAW[::-1])}
    unpacked = unpack_pictures(run, workdir, files)
    huge = huge_grey_png()
    assert len(huge) < 100_000
    picture_file(unpacked, "title.dbe").write_bytes(huge)
    (workdir / "packed").mkdir()
    # Decoding it whole would take 256 MB; the recorded picture takes 10 KB.
    # One job: each thread of malloc reserves an arena of its own.
    command, _ = with_memory_limit([str(program_path("uakm")), "pack", "-j", "1", "-C", "packed", "unpacked"], 200)
    result = run_command(command, cwd=workdir)
    assert result.status == 1, result.stderr
    assert said(result, "title.dbe", "not packed", f"{HUGE_SIDE} x {HUGE_SIDE} pixels",
                f"{WIDTH} x {HEIGHT} was recorded"), result.stderr
    assert os.listdir(workdir / "packed") == [unpacked.entry("other.dbe")["path"]]


def test_a_header_hint_no_png_can_hold_leaves_the_size_to_the_guess(run, workdir):
    raw = sample_raw(20000)
    header = b"DB" + struct.pack("<HH", 1, 20000) + bytes(10)
    unpacked = unpack(run, workdir, {"tall.dbe": header + compress(raw)}, "--pictures")
    picture = unpacked.entry("tall.dbe")["members"][0]["picture"]
    assert picture["sizeSource"] == "guess"
    assert picture["width"] * picture["height"] - picture["padding"] == len(raw)
    assert max(picture["width"], picture["height"]) <= 16384
    assert picture_file(unpacked, "tall.dbe").is_file()
