"""uakm pack of a picture edited after `unpack --pictures`.

The picture is edited with Pillow and saved the ways image editors save it
(and with ImageMagick where Pillow cannot); what Murkle reads back from the
packed DBE file must be exactly the edited pixels. Files are found through
the manifest, so the tests do not depend on unpack's naming rule.
"""
import os
import shutil
import subprocess

import pytest

from test_lzw_archive import compress
from test_murkle import DBE_HEADER
from test_uakm_pack import murkle_converts, pack, packed_file, said, unpack

Image = pytest.importorskip("PIL.Image")

WIDTH, HEIGHT = 64, 40
PADDING = 7  # the RAW file does not fill the last row

DUPLICATE = (200, 16, 16)
# Distinct colours but for entries 3 and 4, which share one.
GAME_PALETTE = [DUPLICATE if i in (3, 4) else (i, 37 * i % 256, 255 - i) for i in range(256)]
UNKNOWN = (1, 2, 254)  # in no entry of GAME_PALETTE
GREY_RAMP = [(i, i, i) for i in range(256)]

RAW = bytes((x // 4 + y // 3) % 12 for y in range(HEIGHT) for x in range(WIDTH))[:-PADDING]
OTHER_RAW = bytes(range(256)) * 10


def dbe(raw):
    return DBE_HEADER + compress(raw)


# Unpacking and editing ----------------------------------------------------

def unpack_pictures(run, workdir, files, palette=GAME_PALETTE):
    options = ["--pictures", "--width", WIDTH]
    if palette is not GREY_RAMP:
        (workdir / "game.pal").write_bytes(bytes(value for colour in palette for value in colour))
        options += ["--palette", "../game.pal"]  # from unpack's working folder
    return unpack(run, workdir, files, *options)


def picture_file(unpacked, name):
    return unpacked.folder / unpacked.entry(name)["members"][0]["picture"]["file"]


def raw_file(unpacked, name):
    return unpacked.member_file(name, 0)


def painted(unpacked, name):
    """The picture unpack wrote, with two boxes painted over it: one of entry
    4, whose colour entry 3 shares, and one of entry 200."""
    picture = Image.open(picture_file(unpacked, name))
    picture.load()
    assert (picture.mode, picture.size) == ("P", (WIDTH, HEIGHT))
    for x in range(8, 48):
        for y in range(10, 20):
            picture.putpixel((x, y), 4)
    for x in range(0, 8):
        for y in range(30, 38):
            picture.putpixel((x, y), 200)
    return picture


def indices(picture):
    """The RAW bytes that the indexed `picture` shows, its padding dropped."""
    return bytes(picture.getdata())[:len(RAW)]


def by_colour(old, new, palette):
    """What pack makes of `new`'s colours: the index the RAW held where its
    colour is still there, else the lowest index of the colour."""
    lowest = {}
    for index, colour in enumerate(palette):
        lowest.setdefault(colour, index)
    return bytes(o if palette[o] == palette[n] else lowest[palette[n]] for o, n in zip(old, new))


def png_header(path):
    """(bit depth, colour type, interlace method) from the file's IHDR."""
    data = path.read_bytes()
    return data[24], data[25], data[28]


def imagemagick(*args):
    if shutil.which("convert") is None:
        pytest.skip("ImageMagick's convert is not installed")
    subprocess.run(["convert", *map(str, args)], check=True)


def save_indexed(picture, path):
    picture.save(path)


def save_rgb(picture, path):
    picture.convert("RGB").save(path)


def save_rgba(picture, path):
    """Its first row fully transparent: the colours under it still count."""
    rgba = picture.convert("RGBA")
    for x in range(WIDTH):
        rgba.putpixel((x, 0), rgba.getpixel((x, 0))[:3] + (0,))
    rgba.save(path)


def save_reordered(picture, path):
    """Indexed, its palette reversed and the indices with it, so the colours stay."""
    picture.remap_palette(list(range(255, -1, -1))).save(path)


def save_grey(picture, path):
    picture.convert("L").save(path)


def save_interlaced(picture, path):
    save_rgb(picture, path)
    imagemagick(path, "-interlace", "PNG", f"PNG24:{path}")
    assert png_header(path) == (8, 2, 1)


def save_16_bit(picture, path):
    save_rgb(picture, path)
    imagemagick(path, "-depth", "16", f"PNG48:{path}")
    assert png_header(path) == (16, 2, 0)


# Edited pictures come back as their pixels ----------------------------------

# how it is saved, the palette unpack was given, whether its indices are
# taken as they are (else its colours are mapped)
EDITS = [
    pytest.param(save_indexed, GAME_PALETTE, True, id="indexed with the same palette"),
    pytest.param(save_rgb, GAME_PALETTE, False, id="RGB"),
    pytest.param(save_rgba, GAME_PALETTE, False, id="RGBA"),
    pytest.param(save_reordered, GAME_PALETTE, False, id="palette reordered"),
    pytest.param(save_interlaced, GAME_PALETTE, False, id="interlaced (ImageMagick)"),
    pytest.param(save_16_bit, GAME_PALETTE, False, id="16-bit RGB (ImageMagick)"),
    pytest.param(save_grey, GREY_RAMP, False, id="grey with the grey ramp"),
]


@pytest.mark.parametrize("save, palette, indexed", EDITS)
def test_an_edited_picture_is_what_murkle_reads_back(run, workdir, save, palette, indexed):
    unpacked = unpack_pictures(run, workdir, {"title.dbe": dbe(RAW)}, palette=palette)
    picture = painted(unpacked, "title.dbe")
    save(picture, picture_file(unpacked, "title.dbe"))
    expected = indices(picture) if indexed else by_colour(RAW, indices(picture), palette)

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert said(result, "title.dbe", "taken from its edited picture")
    assert murkle_converts(run, workdir, packed_file(unpacked, out, "title.dbe")) == expected
    assert expected != RAW


def test_a_duplicate_colour_keeps_the_index_the_raw_held_there(run, workdir):
    unpacked = unpack_pictures(run, workdir, {"title.dbe": dbe(RAW)})
    picture = painted(unpacked, "title.dbe")
    save_rgb(picture, picture_file(unpacked, "title.dbe"))
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    packed_raw = murkle_converts(run, workdir, packed_file(unpacked, out, "title.dbe"))

    def at(x, y):
        return y * WIDTH + x
    # untouched, and painted over where the RAW held 4, 3 or neither
    assert (RAW[at(16, 0)], packed_raw[at(16, 0)]) == (4, 4)
    assert (RAW[at(40, 18)], packed_raw[at(40, 18)]) == (4, 4)
    assert (RAW[at(40, 15)], packed_raw[at(40, 15)]) == (3, 3)
    assert (RAW[at(44, 18)], packed_raw[at(44, 18)]) == (5, 3)


# The RAW file or the picture: which one pack takes ------------------------

def edit_raw(unpacked):
    raw_file(unpacked, "title.dbe").write_bytes(OTHER_RAW)


def delete_picture(unpacked):
    picture_file(unpacked, "title.dbe").unlink()


def resave_unedited(unpacked):
    path = picture_file(unpacked, "title.dbe")
    Image.open(path).convert("RGB").save(path)


@pytest.mark.parametrize("change, expected", [
    pytest.param(edit_raw, OTHER_RAW, id="only the RAW file edited"),
    pytest.param(delete_picture, RAW, id="picture deleted"),
    pytest.param(resave_unedited, RAW, id="picture saved again as RGB, its pixels unedited"),
])
def test_the_raw_file_is_taken_unless_only_the_picture_changed(run, workdir, change, expected):
    unpacked = unpack_pictures(run, workdir, {"title.dbe": dbe(RAW)})
    change(unpacked)
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert murkle_converts(run, workdir, packed_file(unpacked, out, "title.dbe")) == expected


# Refusals, and --nearest ----------------------------------------------------

def with_unknown_colours(unpacked):
    """The picture as RGB with three pixels of a colour in no palette entry,
    the first at (5, 2)."""
    picture = painted(unpacked, "title.dbe").convert("RGB")
    for place in ((9, 2), (5, 2), (6, 3)):
        picture.putpixel(place, UNKNOWN)
    picture.save(picture_file(unpacked, "title.dbe"))


def cropped(unpacked):
    path = picture_file(unpacked, "title.dbe")
    painted(unpacked, "title.dbe").crop((0, 0, WIDTH - 1, HEIGHT)).save(path)


def both_edited(unpacked):
    save_indexed(painted(unpacked, "title.dbe"), picture_file(unpacked, "title.dbe"))
    edit_raw(unpacked)


def not_a_png(unpacked):
    picture_file(unpacked, "title.dbe").write_bytes(b"\x89PNG\r\n\x1a\n" + b"damaged" * 10)


def refusal_words(unpacked, case):
    picture = unpacked.entry("title.dbe")["members"][0]["picture"]["file"]
    raw = unpacked.entry("title.dbe")["members"][0]["file"]
    return {
        "colour in no entry": [f'picture "{picture}"', "the pixel at (5, 2) has the colour #0102fe",
                               "which is in no palette entry", "3 pixels in all", "--nearest"],
        "another size": [f'picture "{picture}"', f"{WIDTH - 1} x {HEIGHT} pixels",
                         f"{WIDTH} x {HEIGHT} was recorded"],
        "both edited": [f'file "{raw}"', f'picture "{picture}"', "both edited"],
        "not a PNG": [f'picture "{picture}": not a readable PNG'],
    }[case]


REFUSALS = {
    "colour in no entry": with_unknown_colours,
    "another size": cropped,
    "both edited": both_edited,
    "not a PNG": not_a_png,
}


@pytest.mark.parametrize("case", REFUSALS)
def test_a_refused_picture_writes_nothing_for_its_input_and_the_others_are_packed(run, workdir, case):
    files = {"title.dbe": dbe(RAW), "other.dbe": dbe(OTHER_RAW)}
    unpacked = unpack_pictures(run, workdir, files)
    REFUSALS[case](unpacked)
    result, out = pack(run, unpacked)
    assert result.status == 1
    assert said(result, "title.dbe", "not packed", *refusal_words(unpacked, case)), (result.stdout, result.stderr)
    assert os.listdir(out) == [unpacked.entry("other.dbe")["path"]]
    assert packed_file(unpacked, out, "other.dbe") == files["other.dbe"]


def nearest(colour, palette):
    """The lowest index among the entries nearest to `colour`."""
    return min(range(256), key=lambda i: (sum((a - b) ** 2 for a, b in zip(colour, palette[i])), i))


def test_nearest_gives_colours_in_no_entry_the_nearest_one_and_says_how_many(run, workdir):
    unpacked = unpack_pictures(run, workdir, {"title.dbe": dbe(RAW)})
    expected = bytearray(by_colour(RAW, indices(painted(unpacked, "title.dbe")), GAME_PALETTE))
    with_unknown_colours(unpacked)
    for x, y in ((9, 2), (5, 2), (6, 3)):
        expected[y * WIDTH + x] = nearest(UNKNOWN, GAME_PALETTE)

    result, out = pack(run, unpacked, "--nearest")
    assert result.status == 0, (result.stdout, result.stderr)
    assert said(result, "title.dbe", "3 pixels given the nearest palette colour", "(5, 2)", "#0102fe")
    assert murkle_converts(run, workdir, packed_file(unpacked, out, "title.dbe")) == expected
