"""uakm unpack --pictures and list --pictures: an indexed PNG beside each DBE
file's RAW file, its size and palette, the manifest's record of it, and
what stands in its way. The pictures are read back with Pillow."""
import hashlib
import io
import json
import struct

import pytest

from conftest import ON_WINDOWS_BUILD
from test_murkle import DBE_HEADER, sample_raw
from test_uakm_pack import SOUND_FILES, pack, packed_file, unpack
from uakm_fixtures import compress, dbe, game_folder, put, stream

Image = pytest.importorskip("PIL.Image", reason="Pillow (python3-pil) reads the pictures back")

SEP = "\\" if ON_WINDOWS_BUILD else "/"
MANIFEST = "uakm-manifest.json"
GREY_RAMP = [value for index in range(256) for value in (index, index, index)]
RAW = sample_raw(20000)


def hinted_header(width, height):
    """A DBE header whose values at offsets 2 and 4 are the picture's size."""
    return b"DB" + struct.pack("<HH", width, height) + bytes(10)


def hinted_dbe(path, raw=RAW, width=160, height=125):
    file = dbe(path, raw)
    file.data = hinted_header(width, height) + compress(raw)
    return file


def uakm(run, *args):
    return run("uakm", *args)


def err_lines(result):
    return result.stderr.decode("utf-8").splitlines()


def out_lines(result):
    return result.stdout.decode("utf-8").splitlines()


def picture(path):
    with Image.open(path) as image:
        image.load()
        return image


def png_header(path):
    """(bit depth, colour type) from the IHDR chunk, and the PLTE's length."""
    data = path.read_bytes()
    assert data[12:16] == b"IHDR"
    plte = data.index(b"PLTE")
    return data[24], data[25], struct.unpack(">I", data[plte - 4:plte])[0]


def manifest_picture(folder, path):
    entries = json.loads((folder / MANIFEST).read_text(encoding="utf-8"))["inputs"]
    (entry,) = [e for e in entries if e["path"] == path]
    return entry["members"][0].get("picture")


def palette_hex(flat):
    return bytes(flat).hex()


# unpack --pictures ---------------------------------------------------------

def test_a_dbe_file_gets_an_indexed_png_of_its_raw_bytes_beside_the_raw_file(run, workdir):
    put(workdir, [hinted_dbe("pics/title.dbe"), stream("text.lzw", b"no picture for a code stream")])
    result = uakm(run, "unpack", "--pictures", "-C", "out", "pics/title.dbe", "text.lzw")
    assert (result.status, result.stderr) == (0, b"")
    assert out_lines(result)[0] == (f"pics/title.dbe: DBE file, 1 member, 20000 bytes written to out{SEP}title.dbe.raw;"
                                    f" picture 160 x 125 (header) in out{SEP}title.dbe.png")
    assert sorted(p.name for p in (workdir / "out").iterdir()) == [
        "text.lzw.unpacked", "title.dbe.png", "title.dbe.raw", MANIFEST]
    png = workdir / "out" / "title.dbe.png"
    assert png_header(png) == (8, 3, 768)
    image = picture(png)
    assert (image.mode, image.size) == ("P", (160, 125))
    assert image.getpalette() == GREY_RAMP
    assert image.tobytes() == RAW == (workdir / "out" / "title.dbe.raw").read_bytes()


def test_every_dbe_file_of_a_walked_folder_gets_its_picture_and_nothing_else_does(run, workdir):
    files = game_folder()
    put(workdir / "game", files)
    result = uakm(run, "unpack", "--pictures", "-C", "out", "game")
    assert (result.status, result.stderr) == (0, b"")
    dbe_files = [f for f in files if f.format == "dbe"]
    pngs = sorted(p.relative_to(workdir / "out").as_posix() for p in (workdir / "out").rglob("*.png"))
    assert pngs == sorted(f"game/{f.path}.png" for f in dbe_files)
    for game_file in dbe_files:
        raw = game_file.members[0][1]
        record = manifest_picture(workdir / "out", "game/" + game_file.path)
        assert record["file"] == f"game/{game_file.path}.png"
        image = picture(workdir / "out" / record["file"])
        assert image.size == (record["width"], record["height"])
        assert image.tobytes() == raw + bytes(record["padding"])
    assert manifest_picture(workdir / "out", "game/empty.dbe")["padding"] == 1, "an empty RAW file is one pixel"


def test_a_file_forced_to_be_a_dbe_file_gets_a_picture_in_place_of_its_raw_suffix(run, workdir):
    (workdir / "title").write_bytes(b"XX" + hinted_header(100, 200)[2:] + compress(RAW))
    result = uakm(run, "unpack", "--pictures", "--format", "dbe", "-C", "out", "title")
    assert (result.status, err_lines(result)) == (1, ['title: at byte 0: no "DB" at the start'])
    assert sorted(p.name for p in (workdir / "out").iterdir()) == ["title.png", "title.raw", MANIFEST]
    image = picture(workdir / "out" / "title.png")
    assert (image.size, image.tobytes()) == ((100, 200), RAW)


@pytest.mark.parametrize("args, size, padding, source", [
    (["--width", "100"], (100, 200), 0, "given"),
    (["--width", "300"], (300, 67), 100, "given"),      # the last row padded with index 0
    (["--width", "160", "--pictures"], (160, 125), 0, "given"),
    (["--pictures"], (160, 125), 0, "header"),
])
def test_the_width_is_given_or_the_headers_and_the_last_row_is_padded(run, workdir, args, size, padding, source):
    put(workdir, [hinted_dbe("title.dbe")])
    result = uakm(run, "unpack", *args, "-C", "out", "title.dbe")
    assert result.status == 0, result.stderr
    image = picture(workdir / "out" / "title.dbe.png")
    assert image.size == size
    assert image.tobytes() == RAW + bytes(padding)
    record = manifest_picture(workdir / "out", "title.dbe")
    assert (record["width"], record["height"], record["padding"], record["sizeSource"]) == (*size, padding, source)


def test_a_picture_taller_than_a_png_may_be_is_left_out_and_said(run, workdir):
    put(workdir, [hinted_dbe("title.dbe")])
    result = uakm(run, "unpack", "--width", "1", "-C", "out", "title.dbe")
    assert result.status == 1
    assert err_lines(result) == [
        "title.dbe: no picture written: a picture of 1 x 20000 (given) would have more than 16384 pixels on a side"]
    assert out_lines(result)[-1] == "unpacked 1 of 1 file: 1 member, 20000 bytes written, 1 problem"
    assert sorted(p.name for p in (workdir / "out").iterdir()) == ["title.dbe.raw", MANIFEST]
    assert manifest_picture(workdir / "out", "title.dbe") is None


def test_without_a_hint_the_width_is_guessed(run, workdir):
    put(workdir, [dbe("plain.dbe", RAW)])
    assert DBE_HEADER[2:6] != struct.pack("<HH", 160, 125)
    assert uakm(run, "unpack", "--pictures", "-C", "out", "plain.dbe").status == 0
    record = manifest_picture(workdir / "out", "plain.dbe")
    assert record["sizeSource"] == "guess"
    assert record["width"] * record["height"] - record["padding"] == len(RAW)
    assert picture(workdir / "out" / "plain.dbe.png").size == (record["width"], record["height"])


def test_without_pictures_asked_for_none_is_written_or_recorded(run, workdir):
    put(workdir, [hinted_dbe("title.dbe")])
    assert uakm(run, "unpack", "-C", "out", "title.dbe").status == 0
    assert not (workdir / "out" / "title.dbe.png").exists()
    assert manifest_picture(workdir / "out", "title.dbe") is None


def test_the_manifest_records_the_picture_written(run, workdir):
    put(workdir, [hinted_dbe("title.dbe")])
    assert uakm(run, "unpack", "--pictures", "-C", "out", "title.dbe").status == 0
    png = (workdir / "out" / "title.dbe.png").read_bytes()
    assert manifest_picture(workdir / "out", "title.dbe") == {
        "file": "title.dbe.png", "sha256": hashlib.sha256(png).hexdigest(), "width": 160, "height": 125,
        "padding": 0, "sizeSource": "header", "palette": palette_hex(GREY_RAMP),
        "paletteSource": {"kind": "grey", "chosen": False}}


# --palette -----------------------------------------------------------------

def eight_bit_rgb():
    return [(index * 7 + part * 50) % 256 for index in range(256) for part in range(3)]


def vga_rgb():
    return [(index + part * 20) % 64 for index in range(256) for part in range(3)]


def png_with_palette(flat):
    image = Image.new("P", (4, 2))
    image.putpalette(flat)
    out = io.BytesIO()
    image.save(out, format="PNG")
    return out.getvalue()


def padded(colours):
    flat = [value for colour in colours for value in colour]
    return flat + [0] * (768 - len(flat))


PALETTE_FORMS = {
    "8-bit RGB": ("game.pal", bytes(eight_bit_rgb()), eight_bit_rgb()),
    "6-bit VGA RGB": ("vga.pal", bytes(vga_rgb()), [round(value * 255 / 63) for value in vga_rgb()]),
    "JASC-PAL": ("jasc.pal", b"JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 128 0\r\n1 2 3\r\n",
                 padded([(255, 0, 0), (0, 128, 0), (1, 2, 3)])),
    "GIMP": ("colours.gpl", b"GIMP Palette\nName: Test\nColumns: 4\n# comment\n 10  20  30\tdark\n200 100 0\n",
             padded([(10, 20, 30), (200, 100, 0)])),
    "PNG": ("from.png", png_with_palette(eight_bit_rgb()), eight_bit_rgb()),
}


@pytest.mark.parametrize("form", PALETTE_FORMS)
def test_the_palette_is_read_in_every_form_and_recorded(run, workdir, form):
    name, data, expected = PALETTE_FORMS[form]
    put(workdir, [hinted_dbe("title.dbe")])
    (workdir / name).write_bytes(data)
    result = uakm(run, "unpack", "--palette", name, "-C", "out", "title.dbe")
    assert (result.status, result.stderr) == (0, b"")
    image = picture(workdir / "out" / "title.dbe.png")
    assert (image.mode, image.getpalette(), image.tobytes()) == ("P", expected, RAW)
    assert manifest_picture(workdir / "out", "title.dbe")["palette"] == palette_hex(expected)


def rgb_png():
    out = io.BytesIO()
    Image.new("RGB", (2, 2)).save(out, format="PNG")
    return out.getvalue()


@pytest.mark.parametrize("data, reason", [
    (bytes(700), "not a palette: too short for a palette"),
    (b"JASC-PAL\n0100\n2\n1 2 3\n", "not a palette: JASC-PAL palette: 2 colours announced, only 1 given"),
    (b"JASC-PAL\nxx\n", "not a palette: JASC-PAL palette: line 2:"),
    (rgb_png(), "not a palette: PNG without a palette"),
    (None, "cannot be read:"),
])
def test_a_broken_palette_refuses_the_run_before_anything_is_written(run, workdir, data, reason):
    put(workdir, [hinted_dbe("title.dbe")])
    if data is not None:
        (workdir / "broken.pal").write_bytes(data)
    before = sorted(workdir.iterdir())
    result = uakm(run, "unpack", "--palette", "broken.pal", "-C", "out", "title.dbe")
    assert (result.status, result.stdout) == (1, b"")
    assert len(err_lines(result)) == 1 and err_lines(result)[0].startswith("broken.pal: " + reason), err_lines(result)
    assert sorted(workdir.iterdir()) == before


@pytest.mark.parametrize("width", ["0", "4097", "wide"])
def test_a_width_out_of_range_is_a_usage_error(run, workdir, width):
    put(workdir, [hinted_dbe("title.dbe")])
    result = uakm(run, "unpack", "--width", width, "title.dbe")
    assert result.status == 2
    assert "--width" in err_lines(result)[0]
    assert sorted(p.name for p in workdir.iterdir()) == ["title.dbe"]


def test_dropped_files_and_folders_unpack_with_their_pictures(run, workdir):
    put(workdir, [hinted_dbe("pics/title.dbe"), hinted_dbe("game/sub/x.dbe")])
    result = uakm(run, "pics/title.dbe", "game")  # paths alone, as a drop gives them
    assert result.status == 0, result.stderr
    for png in (workdir / "pics" / "title.dbe.png", workdir / "game.unpacked" / "game" / "sub" / "x.dbe.png"):
        assert picture(png).tobytes() == RAW


# What stands in the picture's way -------------------------------------------

def test_an_existing_picture_is_replaced_only_with_force(run, workdir):
    put(workdir, [hinted_dbe("title.dbe")])
    assert uakm(run, "unpack", "--pictures", "-C", "out", "title.dbe").status == 0
    (workdir / "out" / "title.dbe.raw").unlink()
    (workdir / "out" / "title.dbe.png").write_bytes(b"painted")
    result = uakm(run, "unpack", "--pictures", "-C", "out", "title.dbe")
    assert result.status == 1
    assert err_lines(result) == [
        f"title.dbe: not unpacked: out{SEP}title.dbe.png exists already (--force replaces it)"]
    assert sorted(p.name for p in (workdir / "out").iterdir()) == ["title.dbe.png", MANIFEST]
    assert uakm(run, "unpack", "-C", "out", "title.dbe").status == 0, "without pictures the PNG is no obstacle"
    result = uakm(run, "unpack", "--pictures", "--force", "-C", "out", "title.dbe")
    assert (result.status, result.stderr) == (0, b"")
    assert picture(workdir / "out" / "title.dbe.png").tobytes() == RAW


def test_a_picture_never_writes_over_an_input_and_pictures_of_clashing_inputs_never_meet(run, workdir):
    # pic's picture would be pic.png, which is itself an input here.
    (workdir / "pic").write_bytes(hinted_dbe("pic").data)
    put(workdir, [stream("pic.png", b"an input"), hinted_dbe("a/x.dbe"), hinted_dbe("b/x.dbe", RAW[::-1])])
    result = uakm(run, "unpack", "--pictures", "--force", "pic", "pic.png")
    assert result.status == 1
    assert err_lines(result) == ["pic: not unpacked: pic.png is an input of this run"]
    assert (workdir / "pic.png").read_bytes() == stream("pic.png", b"an input").data
    assert not (workdir / "pic.raw").exists()
    result = uakm(run, "unpack", "--pictures", "-C", "out", "a/x.dbe", "b/x.dbe")
    assert err_lines(result) == ["b/x.dbe: not unpacked: its output would be that of a/x.dbe"]
    assert picture(workdir / "out" / "x.dbe.png").tobytes() == RAW


# list --pictures -------------------------------------------------------------

def test_list_shows_the_size_of_each_dbe_files_picture_and_how_it_was_found(run, workdir):
    put(workdir, [hinted_dbe("title.dbe"), stream("text.lzw", b"words")])
    result = uakm(run, "list", "--pictures", "title.dbe", "text.lzw")
    assert result.status == 0
    lines = out_lines(result)
    title = f"title.dbe: DBE file, 1 member, {len(hinted_dbe('title.dbe').data)} bytes"
    assert lines[0] == title + ", picture 160 x 125 (header)"
    assert [line for line in lines if line.startswith("text.lzw")] == [
        f"text.lzw: code stream, 1 member, {len(stream('text.lzw', b'words').data)} bytes"]
    assert out_lines(uakm(run, "list", "title.dbe"))[0] == title


def test_list_json_gives_each_dbe_member_a_picture_object(run, workdir):
    put(workdir, [hinted_dbe("title.dbe", width=100, height=200), dbe("plain.dbe", bytes(3)),
                  stream("text.lzw", b"words")])
    result = uakm(run, "list", "--json", "--pictures", "title.dbe", "plain.dbe", "text.lzw")
    assert result.status == 0
    files = {f["path"]: f for f in json.loads(result.stdout)}
    # The guess's best widths beside the header's size; none for 3 bytes, which no width divides.
    candidates = files["title.dbe"]["members"][0]["picture"].pop("widthCandidates")
    assert candidates and all(len(RAW) % c["width"] == 0 for c in candidates)
    assert files["plain.dbe"]["members"][0]["picture"].pop("widthCandidates") == []
    assert files["title.dbe"]["members"][0]["picture"] == {
        "width": 100, "height": 200, "padding": 0, "sizeSource": "header"}
    assert files["plain.dbe"]["members"][0]["picture"] == {
        "width": 3, "height": 1, "padding": 0, "sizeSource": "guess"}
    assert "picture" not in files["text.lzw"]["members"][0]
    plain = json.loads(uakm(run, "list", "--json", "title.dbe").stdout)
    assert "picture" not in plain[0]["members"][0]


# pack still gives back what was unpacked -------------------------------------

def test_pack_of_an_unchanged_unpack_with_pictures_gives_every_file_back(run, workdir):
    files = dict(SOUND_FILES, **{"hinted.dbe": hinted_dbe("hinted.dbe").data, "empty.dbe": dbe("empty.dbe", b"").data})
    unpacked = unpack(run, workdir, files, "--pictures")
    pictures = [m["picture"] for e in unpacked.manifest["inputs"] for m in e["members"] if "picture" in m]
    assert len(pictures) == sum(1 for e in unpacked.manifest["inputs"] if e["format"] == "dbe") >= 3
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert {name: packed_file(unpacked, out, name) for name in files} == files
