"""Pictures whose RAW file carries their own palette.

A RAW file of a picture's bytes and a 6-bit VGA palette of 768 bytes at its
end or its start (a 64 768-byte 320 x 200 screen) is laid out as the
picture alone in its own colours; the PNG's palette goes back into those
768 bytes when pack takes the edited picture.
"""
import json
import struct

import pytest

from test_lzw_archive import compress
from test_uakm_pack import MANIFEST, murkle_converts, pack, packed_file, said, unpack
from viewer_server import start_viewer

Image = pytest.importorskip("PIL.Image")

WIDTH, HEIGHT = 320, 200
# "DB", then the hint 320 x 200 at offsets 2 and 4.
HEADER = b"DB" + struct.pack("<HH", WIDTH, HEIGHT) + bytes(10)
PIXELS = bytes(100 + (x // 10 + y // 8) % 100 for y in range(HEIGHT) for x in range(WIDTH))
# Black first, then ramps in every channel.
VGA = [(i // 4, i % 64, (i // 2) % 64) for i in range(256)]


def widened(value):
    return (value * 255 + 31) // 63


def vga_bytes(palette):
    return bytes(value for colour in palette for value in colour)


def raw_with_palette(place, palette=VGA):
    return PIXELS + vga_bytes(palette) if place == "end" else vga_bytes(palette) + PIXELS


def unpacked_screen(run, workdir, place, *options):
    raw = raw_with_palette(place)
    dbe = HEADER + compress(raw)
    unpacked = unpack(run, workdir, {"screen.dbe": dbe}, "--pictures", *options)
    return unpacked, dbe, unpacked.entry("screen.dbe")["members"][0]["picture"]


def png_palette(picture):
    values = picture.getpalette()
    return [tuple(values[i:i + 3]) for i in range(0, len(values), 3)]


@pytest.mark.parametrize("place", ["end", "start"])
def test_the_picture_is_laid_out_alone_in_its_own_palette_and_packs_back(run, workdir, place):
    unpacked, dbe, record = unpacked_screen(run, workdir, place)
    assert (record["width"], record["height"], record["padding"]) == (WIDTH, HEIGHT, 0)
    assert record["ownPalette"] == place
    assert record["paletteSource"]["kind"] == "own"
    with Image.open(unpacked.folder / record["file"]) as picture:
        assert (picture.mode, picture.size) == ("P", (WIDTH, HEIGHT))
        assert png_palette(picture) == [tuple(map(widened, colour)) for colour in VGA]
        assert bytes(picture.getdata()) == PIXELS

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert packed_file(unpacked, out, "screen.dbe") == dbe


# The entry recoloured in the editor's palette, its new 8-bit colour, the
# 6-bit values it comes back as, and what pack's line says of rounding.
RECOLOURS = [
    pytest.param((10, 20, 30), (10, 20, 30), None, id="6-bit colour"),
    pytest.param((widened(40), 129, 255), (40, 32, 63), "1 palette value rounded to 6 bits, the first in entry 5",
                 id="a value rounded"),
]


@pytest.mark.parametrize("place", ["end", "start"])
@pytest.mark.parametrize("colour, vga, rounded", RECOLOURS)
def test_a_colour_changed_in_the_pictures_palette_reaches_the_game(run, workdir, place, colour, vga, rounded):
    unpacked, _, record = unpacked_screen(run, workdir, place)
    path = unpacked.folder / record["file"]
    with Image.open(path) as picture:
        picture.load()
    palette = png_palette(picture)
    palette[5] = tuple(map(widened, colour)) if rounded is None else colour
    picture.putpalette([value for entry in palette for value in entry])
    picture.save(path)

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert said(result, "screen.dbe", "taken from its edited picture")
    assert said(result, "palette value") == (rounded is not None)
    if rounded:
        assert said(result, "screen.dbe", rounded)
    recoloured = list(VGA)
    recoloured[5] = vga
    assert murkle_converts(run, workdir, packed_file(unpacked, out, "screen.dbe")) == raw_with_palette(place, recoloured)


def test_a_palette_reordered_in_the_editor_is_written_with_its_indices(run, workdir):
    unpacked, _, record = unpacked_screen(run, workdir, "end")
    path = unpacked.folder / record["file"]
    with Image.open(path) as picture:
        picture.remap_palette(list(range(255, -1, -1))).save(path)

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    reordered = bytes(255 - index for index in PIXELS) + vga_bytes(VGA[::-1])
    assert murkle_converts(run, workdir, packed_file(unpacked, out, "screen.dbe")) == reordered


def test_list_gives_the_size_of_the_picture_alone(run, workdir):
    (workdir / "screen.dbe").write_bytes(b"DB" + bytes(14) + compress(raw_with_palette("end")))
    result = run("uakm", "list", "--pictures", "--json", "screen.dbe")
    assert result.status == 0, result.stderr
    picture = json.loads(result.stdout)[0]["members"][0]["picture"]
    assert (picture["width"], picture["height"], picture["sizeSource"]) == (WIDTH, HEIGHT, "guess")
    assert picture["widthCandidates"][0]["width"] == WIDTH


def test_an_rgb_picture_keeps_the_palette_and_maps_its_colours_to_it(run, workdir):
    unpacked, _, record = unpacked_screen(run, workdir, "end")
    path = unpacked.folder / record["file"]
    with Image.open(path) as picture:
        rgb = picture.convert("RGB")
    rgb.putpixel((0, 0), tuple(map(widened, VGA[7])))
    rgb.save(path)

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert murkle_converts(run, workdir, packed_file(unpacked, out, "screen.dbe")) == b"\x07" + raw_with_palette("end")[1:]


def test_uakm_picture_lays_it_out_again_in_its_own_palette_only(run, workdir):
    unpacked, dbe, record = unpacked_screen(run, workdir, "start")
    png = unpacked.folder / record["file"]
    refused = run("uakm", "picture", "--palette", "grey", png)
    assert refused.status != 0
    assert said(refused, "has a palette of its own (the first 768 bytes of its RAW file)",
                "--palette cannot change it")

    result = run("uakm", "picture", "--width", "160", png)
    assert result.status == 0, (result.stdout, result.stderr)
    assert said(result, "160 x 400 (given), palette own")
    manifest = json.loads((unpacked.folder / MANIFEST).read_text(encoding="utf-8"))
    laid = manifest["inputs"][0]["members"][0]["picture"]
    assert (laid["width"], laid["height"], laid["ownPalette"]) == (160, 400, "start")
    with Image.open(png) as picture:
        assert picture.size == (160, 400)
        assert png_palette(picture)[255] == tuple(map(widened, VGA[255]))
        assert bytes(picture.getdata()) == PIXELS

    packed, out = pack(run, unpacked)
    assert packed.status == 0, (packed.stdout, packed.stderr)
    assert packed_file(unpacked, out, "screen.dbe") == dbe


def test_unpack_with_a_palette_leaves_an_own_palette_and_says_so(run, workdir):
    (workdir / "grey.pal").write_bytes(bytes(i // 4 for i in range(768)))
    source = workdir / "source"
    source.mkdir()
    (source / "screen.dbe").write_bytes(HEADER + compress(raw_with_palette("end")))
    result = run("uakm", "unpack", "-C", workdir / "unpacked", "--pictures", "--palette", "../grey.pal",
                 "screen.dbe", cwd=source)
    assert result.status == 0, (result.stdout, result.stderr)
    assert said(result, "--palette not used for 1 picture that has a palette of its own")
    manifest = json.loads((workdir / "unpacked" / MANIFEST).read_text(encoding="utf-8"))
    record = manifest["inputs"][0]["members"][0]["picture"]
    assert record["ownPalette"] == "end"
    assert record["palette"][:12] == "000000000400"  # entries 0 and 1 of its own palette


def test_the_viewer_shows_the_picture_alone_in_its_own_palette(workdir):
    folder = workdir / "GAME"
    folder.mkdir()
    (folder / "SCREEN.DBE").write_bytes(HEADER + compress(raw_with_palette("start")))
    viewer = start_viewer(folder)
    try:
        picture = viewer.get_json("/api/members?path=SCREEN.DBE")["members"][0]["picture"]
        assert (picture["width"], picture["height"], picture["ownPalette"]) == (WIDTH, HEIGHT, "start")
        assert picture["paletteSource"] == "own"
        assert picture["palette"][:12] == "000000000400"
        candidates = viewer.get_json("/api/candidates?path=SCREEN.DBE&member=0")["candidates"]
        assert candidates[0]["width"] == WIDTH
    finally:
        assert viewer.stop() == 0
