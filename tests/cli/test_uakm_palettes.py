"""Palettes found among the inputs (uakm list --palettes, and unpack
--pictures giving each picture the nearest one), and uakm picture, which lays
out one picture again with its own width or palette. Pictures are read back
with Pillow; an edited picture goes back through pack to Murkle."""
import hashlib
import json
import os
import random

import pytest

from conftest import ON_WINDOWS_BUILD
from test_uakm_pack import murkle_converts
from test_uakm_pictures import MANIFEST, RAW, err_lines, hinted_dbe, out_lines, picture
from uakm_fixtures import ap, dbe, put, stream

Image = pytest.importorskip("PIL.Image", reason="Pillow (python3-pil) reads the pictures back")

GREY_RAMP = [value for index in range(256) for value in (index, index, index)]


def vga_palette(seed):
    """768 bytes of 6-bit values as a game keeps them: black first, then
    sixteen ramps from dark to a colour of their own."""
    rng = random.Random(seed)
    values = []
    for _ in range(16):
        end = [rng.randrange(64) for _ in range(3)]
        values += [channel * (step + 1) // 16 for step in range(16) for channel in end]
    values[0:3] = [0, 0, 0]
    return bytes(values)


def widened(vga):
    return [(value * 255 + 31) // 63 for value in vga]


def distinct(vga):
    return len({vga[i:i + 3] for i in range(0, 768, 3)})


TEXT_768 = (b"The lamp in the hall is lit. " * 30)[:768]
ONE_HIGH = bytes(list(vga_palette(9)[:100]) + [70] + list(vga_palette(9)[101:]))


def game(workdir):
    """Two folders of pictures, each with its own palette (a file in one, the
    third member of an AP archive in the other), a folder of pictures with
    none, and decoys of 768 bytes."""
    put(workdir / "game", [
        hinted_dbe("a/title.dbe"),
        hinted_dbe("a/map.dbe", RAW[::-1]),
        hinted_dbe("b/level.dbe"),
        hinted_dbe("c/end.dbe"),
        ap("b/DATA.AP", TEXT_768, ONE_HIGH, vga_palette(2), b"a sprite"),
        stream("code.lzw", b"no palette here" * 10),
    ])
    (workdir / "game/a/colours.pal").write_bytes(vga_palette(1))
    (workdir / "game/notes.txt").write_bytes(TEXT_768)
    (workdir / "game/zeros.bin").write_bytes(bytes(768))


def uakm(run, *args, status=0):
    result = run("uakm", *args)
    assert result.status == status, (result.stdout, result.stderr)
    return result


def slashed(lines):
    return [line.replace("\\", "/") for line in lines]


def record(folder, path):
    entries = json.loads((folder / MANIFEST).read_text(encoding="utf-8"))["inputs"]
    (entry,) = [e for e in entries if e["path"] == path]
    return entry["members"][0]["picture"]


def palette_of(png):
    return picture(png).getpalette()[:768]


# list --palettes -----------------------------------------------------------

def test_list_palettes_names_each_palette_its_form_and_colours(run, workdir):
    game(workdir)
    (workdir / "game/c/level.gpl").write_text("GIMP Palette\nName: end\n0 0 0 black\n255 128 0 orange\n")
    result = uakm(run, "list", "--palettes", "game")
    first, second = distinct(vga_palette(1)), distinct(vga_palette(2))
    assert slashed(out_lines(result)) == [
        f"game/a/colours.pal: 6-bit VGA RGB, {first} distinct colours",
        f"game/b/DATA.AP:3: 6-bit VGA RGB, {second} distinct colours",
        "game/c/level.gpl: GIMP, 2 distinct colours",
        "3 palettes found"]
    listed = json.loads(uakm(run, "list", "--palettes", "--json", "game").stdout)
    for entry in listed:
        entry["where"] = entry["where"].replace("\\", "/")
    assert listed == [
        {"where": "game/a/colours.pal", "member": None, "offset": None, "form": "vga", "colours": first},
        {"where": "game/b/DATA.AP:3", "member": "3", "offset": None, "form": "vga", "colours": second},
        {"where": "game/c/level.gpl", "member": None, "offset": None, "form": "gimp", "colours": 2}]


# unpack --pictures ---------------------------------------------------------

def test_each_picture_gets_the_palette_nearest_to_it(run, workdir):
    game(workdir)
    result = uakm(run, "unpack", "--pictures", "-C", "out", "game")
    out = workdir / "out"
    expected = {"game/a/title.dbe": ("game/a/colours.pal", vga_palette(1)),
                "game/a/map.dbe": ("game/a/colours.pal", vga_palette(1)),
                "game/b/level.dbe": ("game/b/DATA.AP:3", vga_palette(2)),
                # no palette in its folder nor above it: the first in path order
                "game/c/end.dbe": ("game/a/colours.pal", vga_palette(1))}
    for path, (where, vga) in expected.items():
        found = record(out, path)
        assert found["paletteSource"]["kind"] == "found"
        assert found["paletteSource"]["where"].replace("\\", "/") == where
        assert palette_of(out / found["file"]) == widened(vga)
    lines = slashed(out_lines(result))
    assert "palette found:game/a/colours.pal for 3 pictures" in lines
    assert "palette found:game/b/DATA.AP:3 for 1 picture" in lines
    assert lines[-1].startswith("unpacked ")


@pytest.mark.parametrize("option, kind, colours", [
    ("grey", "grey", GREY_RAMP),
    ("given.pal", "given", widened(vga_palette(5))),
])
def test_a_palette_given_wins_over_those_found(run, workdir, option, kind, colours):
    game(workdir)
    (workdir / "given.pal").write_bytes(vga_palette(5))
    result = uakm(run, "unpack", "--palette", option, "-C", "out", "game")
    assert not [line for line in out_lines(result) if line.startswith("palette ")]
    for path in ("game/a/title.dbe", "game/b/level.dbe"):
        found = record(workdir / "out", path)
        assert found["paletteSource"]["kind"] == kind
        assert palette_of(workdir / "out" / found["file"]) == colours


def test_list_pictures_json_gives_the_best_widths_with_their_scores(run, workdir):
    game(workdir)
    listed = json.loads(uakm(run, "list", "--pictures", "--json", "game/a/title.dbe").stdout)
    candidates = listed[0]["members"][0]["picture"]["widthCandidates"]
    assert 2 <= len(candidates) <= 5
    scores = [c["score"] for c in candidates]
    assert scores == sorted(scores)
    assert len({c["width"] for c in candidates}) == len(candidates)
    assert all(len(RAW) % c["width"] == 0 for c in candidates)


# uakm picture ----------------------------------------------------------------

def unpacked_game(run, workdir):
    game(workdir)
    uakm(run, "unpack", "--pictures", "-C", "out", "game")
    return workdir / "out"


def palette_text(source):
    where = source.get("where", "").replace("\\", "/")
    return {"found": f"found:{where}", "given": f"given {where}", "grey": "grey"}[source["kind"]]


def snapshot(folder):
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


@pytest.mark.parametrize("args, size, source, colours", [
    (["--width", "100"], (100, 200), ("found", "game/a/colours.pal"), widened(vga_palette(1))),
    (["--palette", "grey"], (160, 125), ("grey", None), GREY_RAMP),
    (["--palette", "given.pal"], (160, 125), ("given", "given.pal"), widened(vga_palette(5))),
    (["--width", "80", "--palette", "found:game/b/DATA.AP:3"], (80, 250), ("found", "game/b/DATA.AP:3"),
     widened(vga_palette(2))),
])
def test_uakm_picture_lays_out_one_picture_again(run, workdir, args, size, source, colours):
    out = unpacked_game(run, workdir)
    (workdir / "given.pal").write_bytes(vga_palette(5))
    before = snapshot(out)
    png = out / "game/a/title.dbe.png"
    result = uakm(run, "picture", *args, "out/game/a/title.dbe.png")
    assert err_lines(result) == []
    image = picture(png)
    assert image.size == size
    assert image.getpalette()[:768] == colours
    assert image.tobytes()[:len(RAW)] == RAW
    changed = record(out, "game/a/title.dbe")
    assert (changed["width"], changed["height"]) == size
    assert changed["sha256"] == hashlib.sha256(png.read_bytes()).hexdigest()
    assert changed["paletteSource"]["kind"] == source[0]
    assert changed["paletteSource"].get("where", "").replace("\\", "/") == (source[1] or "")
    assert changed["paletteSource"]["chosen"] == ("--palette" in args)
    assert changed["sizeSource"] == ("given" if "--width" in args else "header")
    assert slashed(out_lines(result)) == [f"out/game/a/title.dbe.png: {size[0]} x {size[1]} ({changed['sizeSource']}),"
                                          f" palette {palette_text(changed['paletteSource'])}"]
    after = snapshot(out)
    # Only the picture and the manifest changed: the RAW file and every other picture are as they were.
    assert sorted(k for k in after if after[k] != before.get(k)) == ["game/a/title.dbe.png", MANIFEST]
    assert after.keys() == before.keys()


def test_an_edited_picture_is_refused_and_nothing_changes(run, workdir):
    out = unpacked_game(run, workdir)
    png = out / "game/a/title.dbe.png"
    image = picture(png)
    image.putpixel((0, 0), 7)
    image.save(png)
    before = snapshot(out)
    result = uakm(run, "picture", "--width", "100", "out/game/a/title.dbe.png", status=1)
    (line,) = slashed(err_lines(result))
    assert line.startswith("out/game/a/title.dbe.png: edited since it was written")
    assert snapshot(out) == before


def test_a_png_that_no_manifest_records_is_refused(run, workdir):
    out = unpacked_game(run, workdir)
    (out / "stray.png").write_bytes((out / "game/a/title.dbe.png").read_bytes())
    result = uakm(run, "picture", "--width", "100", "out/stray.png", status=1)
    assert "not a picture that" in err_lines(result)[0]


def test_pack_gives_every_input_back_after_pictures_are_laid_out_again(run, workdir):
    out = unpacked_game(run, workdir)
    uakm(run, "picture", "--width", "100", "--palette", "grey", "out/game/a/title.dbe.png", "out/game/b/level.dbe.png")
    uakm(run, "pack", "-C", "packed", "out")
    for path in ("a/title.dbe", "a/map.dbe", "b/level.dbe", "c/end.dbe", "b/DATA.AP", "code.lzw"):
        assert (workdir / "packed/game" / path).read_bytes() == (workdir / "game" / path).read_bytes(), path


def test_a_picture_edited_as_rgb_after_a_palette_change_packs_back(run, workdir):
    out = unpacked_game(run, workdir)
    distinct = bytes(value for index in range(256) for value in (index // 4, 63 - index // 4, (index * 5) % 64))
    (workdir / "distinct.pal").write_bytes(distinct)
    uakm(run, "picture", "--palette", "distinct.pal", "out/game/a/title.dbe.png")
    png = out / "game/a/title.dbe.png"
    image = picture(png).convert("RGB")
    colours = widened(distinct)
    box_colour = tuple(colours[3 * 200:3 * 200 + 3])
    for y in range(10, 20):
        for x in range(30, 50):
            image.putpixel((x, y), box_colour)
    image.save(png)
    expected = bytearray(RAW)
    for y in range(10, 20):
        for x in range(30, 50):
            expected[y * 160 + x] = 200
    uakm(run, "pack", "-C", "packed", "out")
    assert murkle_converts(run, workdir, (workdir / "packed/game/a/title.dbe").read_bytes()) == bytes(expected)


def test_unpack_force_keeps_each_pictures_choices_unless_the_run_gives_its_own(run, workdir):
    out = unpacked_game(run, workdir)
    uakm(run, "picture", "--width", "100", "--palette", "grey", "out/game/a/title.dbe.png")
    uakm(run, "unpack", "--pictures", "--force", "-C", "out", "game")
    kept = record(out, "game/a/title.dbe")
    assert (kept["width"], kept["sizeSource"], kept["paletteSource"]["kind"]) == (100, "given", "grey")
    assert picture(out / "game/a/title.dbe.png").size == (100, 200)
    assert record(out, "game/a/map.dbe")["width"] == 160, "the others as the header says"

    uakm(run, "unpack", "--pictures", "--force", "--width", "80", "-C", "out", "game")
    kept = record(out, "game/a/title.dbe")
    assert (kept["width"], kept["paletteSource"]["kind"]) == (80, "grey")
    uakm(run, "unpack", "--force", "--palette", "grey", "-C", "out", "game")
    replaced = record(out, "game/a/title.dbe")["paletteSource"]
    assert (replaced["kind"], replaced["chosen"]) == ("grey", False)


@pytest.mark.parametrize("stopped_after_manifest", [True, False])
def test_a_change_cut_short_leaves_the_old_pair_or_the_new_one(run, workdir, stopped_after_manifest):
    out = unpacked_game(run, workdir)
    png = out / "game/a/title.dbe.png"
    pending = out / "game/a/title.dbe.png.uakm-new"
    old_png, old_manifest = png.read_bytes(), (out / MANIFEST).read_bytes()
    uakm(run, "picture", "--width", "100", "out/game/a/title.dbe.png")
    new_png = png.read_bytes()
    # As a run killed between its steps leaves the folder.
    png.write_bytes(old_png)
    pending.write_bytes(new_png)
    if not stopped_after_manifest:
        (out / MANIFEST).write_bytes(old_manifest)
    uakm(run, "pack", "-C", "packed", "out")
    assert (workdir / "packed/game/a/title.dbe").read_bytes() == (workdir / "game/a/title.dbe").read_bytes()
    result = uakm(run, "picture", "--palette", "grey", "out/game/a/title.dbe.png")
    size = (100, 200) if stopped_after_manifest else (160, 125)
    assert picture(png).size == size
    assert not pending.exists()
    assert record(out, "game/a/title.dbe")["sha256"] == hashlib.sha256(png.read_bytes()).hexdigest()
    assert err_lines(result) == []


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the lock is a byte-range lock of a file in Windows's temporary folder")
def test_a_picture_is_not_changed_while_another_uakm_writes_the_folder(run, workdir):
    import fcntl
    out = unpacked_game(run, workdir)
    before = snapshot(out)
    holder = os.open(out, os.O_RDONLY)
    try:
        fcntl.flock(holder, fcntl.LOCK_EX)
        result = uakm(run, "picture", "--width", "100", "out/game/a/title.dbe.png", status=1)
    finally:
        os.close(holder)
    (line,) = err_lines(result)
    assert line.endswith("another uakm is using this folder; try again when it has finished") and "title.dbe.png" in line
    assert snapshot(out) == before


# palettes inside bigger files -----------------------------------------------

LEVEL_TEXT = b"Level 1: the cellar. Light the lamp, open the door.\r\n" * 40


def hidden_game(workdir):
    """A palette 1000 bytes into a level file, and one 300 bytes into an AP
    archive's second member, each beside a picture."""
    level = LEVEL_TEXT[:1000] + vga_palette(3) + LEVEL_TEXT[:500]
    put(workdir / "game", [
        hinted_dbe("a/title.dbe"),
        hinted_dbe("b/map.dbe"),
        ap("b/DATA.AP", b"a sprite", LEVEL_TEXT[:300] + vga_palette(4) + LEVEL_TEXT[:90]),
    ])
    (workdir / "game/a/LEVEL1.DAT").write_bytes(level)


@pytest.mark.parametrize("where, picture_path, seed", [
    ("game/a/LEVEL1.DAT@1000", "game/a/title.dbe", 3),
    ("game/b/DATA.AP:2@300", "game/b/map.dbe", 4),
])
def test_a_palette_inside_a_bigger_file_has_one_name_everywhere(run, workdir, where, picture_path, seed):
    hidden_game(workdir)
    listed = json.loads(uakm(run, "list", "--palettes", "--json", "game").stdout)
    assert [(p["where"].replace("\\", "/"), p["offset"]) for p in listed] == [
        ("game/a/LEVEL1.DAT@1000", 1000), ("game/b/DATA.AP:2@300", 300)]
    uakm(run, "unpack", "--pictures", "-C", "out", "game")
    source = record(workdir / "out", picture_path)["paletteSource"]
    assert (source["kind"], source["where"].replace("\\", "/")) == ("found", where)
    png = workdir / "out" / (picture_path + ".png")
    assert palette_of(png) == widened(vga_palette(seed))
    result = uakm(run, "picture", "--palette", f"found:{where}", f"out/{picture_path}.png")
    assert slashed(out_lines(result))[0].endswith(f"palette found:{where}")
    assert record(workdir / "out", picture_path)["paletteSource"]["where"].replace("\\", "/") == where
    assert palette_of(png) == widened(vga_palette(seed))


@pytest.mark.parametrize("where, error", [
    ("game/a/LEVEL1.DAT@999", "game/a/LEVEL1.DAT@999: not a palette"),
    ("game/a/LEVEL1.DAT@1000x", "game/a/LEVEL1.DAT@1000x: no such file"),
    ("game/a/NONE.DAT@1000", "game/a/NONE.DAT@1000: no such file"),
])
def test_a_wrong_offset_is_no_palette(run, workdir, where, error):
    hidden_game(workdir)
    uakm(run, "unpack", "--pictures", "-C", "out", "game")
    result = uakm(run, "picture", "--palette", f"found:{where}", "out/game/a/title.dbe.png", status=1)
    assert any(error in line.replace("\\", "/") for line in err_lines(result)), result.stderr
