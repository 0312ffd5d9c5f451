"""Palettes of the game beside their bytes as GIMP palettes (.gpl): a loose
palette file and a palette member of an archive recoloured through their
twins as an editor writes them, packed back into the game's 6-bit bytes, and
the recolour seen in the pictures laid out again."""
import json
import shutil

import pytest

from test_uakm_edits import outline_states
from test_uakm_palettes import game, palette_of, record, slashed, uakm, vga_palette, widened
from test_uakm_pictures import MANIFEST, err_lines, out_lines, picture

LOOSE = ("game/a/colours.pal", "game/a/colours.pal.palette.gpl", vga_palette(1))
MEMBER = ("game/b/DATA.AP", "game/b/DATA.AP.unpacked/DATA.AP_03.UAKM.gpl", vga_palette(2))
# Colour 7 recoloured to a colour that 6 bits hold exactly.
NEW_SEVEN = (63, 0, 21)


def editor_text(vga, recolour=None, colours=256, style="krita"):
    """A twin as an editor saves it: Krita's bare lines and CR LF, or
    Aseprite's alpha column; `recolour` maps an index to an 8-bit colour."""
    rgb = [tuple(widened(vga[3 * i:3 * i + 3])) for i in range(256)]
    for index, colour in (recolour or {}).items():
        rgb[index] = colour
    if style == "krita":
        head, lines, end = "GIMP Palette\nName: recoloured\nColumns: 8\n#\n", [f"{r} {g} {b}" for r, g, b in rgb], "\r\n"
    else:
        head, lines, end = "GIMP Palette\nChannels: RGBA\n#\n", [f"{r} {g} {b} 255\tUntitled" for r, g, b in rgb], "\n"
    return (head.replace("\n", end) + end.join(lines[:colours]) + end).encode("utf-8")


def unpacked(run, workdir):
    game(workdir)
    uakm(run, "unpack", "--pictures", "-C", "out", "game")
    return workdir / "out"


def test_unpack_writes_a_twin_beside_every_palette_and_records_it(run, workdir):
    game(workdir)
    lines = slashed(out_lines(uakm(run, "unpack", "-C", "out", "game")))
    out = workdir / "out"
    assert ("game/a/colours.pal: palette file, 1 member, 768 bytes written to out/game/a/colours.pal.palette; "
            "GIMP palette in out/game/a/colours.pal.palette.gpl") in lines
    assert [line for line in lines if line.startswith("game/b/DATA.AP: ")][0].endswith(
        f"written to out/game/b/DATA.AP.unpacked; GIMP palette in out/{MEMBER[1]}")
    entries = {entry["path"]: entry for entry in json.loads((out / MANIFEST).read_text(encoding="utf-8"))["inputs"]}
    assert entries["game/a/colours.pal"]["format"] == "palette"
    assert (out / "game/a/colours.pal.palette").read_bytes() == vga_palette(1)
    for path, twin, vga in (LOOSE, MEMBER):
        (member,) = [m for m in entries[path]["members"] if m.get("palette")]
        assert member["palette"]["file"] == twin
        lines = (out / twin).read_text(encoding="utf-8").splitlines()
        assert lines[0] == "GIMP Palette"
        colours = [tuple(int(v) for v in line.split("\t")[0].split()) for line in lines if line[:1] in " 0123456789"]
        assert colours == [tuple(widened(vga[3 * i:3 * i + 3])) for i in range(256)]
    listed = slashed(out_lines(uakm(run, "list", "game/a")))
    assert "game/a/colours.pal: palette file, 1 member, 768 bytes" in listed


@pytest.mark.parametrize("edited", [LOOSE, MEMBER], ids=["loose palette file", "AP member"])
@pytest.mark.parametrize("style", ["krita", "aseprite"])
def test_a_twin_recoloured_in_an_editor_packs_back_exactly_that_entry(run, workdir, edited, style):
    out = unpacked(run, workdir)
    path, twin, vga = edited
    (out / twin).write_bytes(editor_text(vga, {7: tuple(widened(NEW_SEVEN))}, style=style))
    result = uakm(run, "pack", "-C", "packed", "out")
    original = (workdir / path).read_bytes()
    start = original.index(vga) + 3 * 7
    expected = original[:start] + bytes(NEW_SEVEN) + original[start + 3:]
    assert (workdir / "packed" / path).read_bytes() == expected
    lines = slashed(out_lines(result))
    assert f"{path}: member {1 if edited is LOOSE else 3} taken from its edited palette \"{twin}\"" in lines
    assert any(line.startswith(f"{path}: ") and f"rebuilt from edits ({twin})" in line for line in lines)
    assert lines[-1].startswith("packed 7 of 7 inputs: 1 rebuilt from edits, 6 as they were")
    for other in ("game/a/title.dbe", "game/b/level.dbe", LOOSE[0], MEMBER[0]):
        if other != path:
            assert (workdir / "packed" / other).read_bytes() == (workdir / other).read_bytes()


def test_a_colour_between_six_bit_steps_is_packed_as_the_nearest_and_said(run, workdir):
    out = unpacked(run, workdir)
    path, twin, vga = LOOSE
    (out / twin).write_bytes(editor_text(vga, {7: (255, 1, 128)}))
    result = uakm(run, "pack", "-C", "packed", "out")
    assert (workdir / "packed" / path).read_bytes()[21:24] == bytes((63, 0, 32))
    assert (f"{path}: member 1 taken from its edited palette \"{twin}\": 1 colour given the nearest 6-bit colour, "
            "the first at index 7 (#ff0180)") in slashed(out_lines(result))


@pytest.mark.parametrize("damage, refusal", [
    ("255 colours", "255 colours, where the game's palette has 256: give it exactly 256 lines of colours"),
    ("a word for a value", "GIMP palette: line 12: expected three numbers r g b, found \"red\""),
])
def test_a_twin_that_is_no_palette_of_the_game_is_refused_naming_it(run, workdir, damage, refusal):
    out = unpacked(run, workdir)
    path, twin, vga = LOOSE
    text = editor_text(vga, colours=255) if damage == "255 colours" else editor_text(vga).replace(b"\r\n", b"\n")
    if damage == "a word for a value":
        lines = text.split(b"\n")
        lines[11] = b"red 0 0"
        text = b"\n".join(lines)
    (out / twin).write_bytes(text)
    result = uakm(run, "pack", "-C", "packed", "out", status=1)
    assert f"{path}: not packed: member 1 palette \"{twin}\": {refusal}" in slashed(err_lines(result))
    assert not (workdir / "packed" / path).exists()


def test_a_palette_edited_both_as_bytes_and_as_twin_is_refused_naming_both(run, workdir):
    out = unpacked(run, workdir)
    path, twin, vga = LOOSE
    (out / twin).write_bytes(editor_text(vga, {7: (0, 0, 0)}))
    (out / "game/a/colours.pal.palette").write_bytes(vga[:6] + bytes((1, 1, 1)) + vga[9:])
    result = uakm(run, "pack", "-C", "packed", "out", status=1)
    assert (f"{path}: not packed: member 1 file \"game/a/colours.pal.palette\" and its palette \"{twin}\" were both "
            "edited since unpack; put one of them back as it was") in slashed(err_lines(result))


def test_a_recolour_shows_in_the_pictures_laid_out_again_and_an_edited_picture_is_left_alone(run, workdir):
    out = unpacked(run, workdir)
    path, twin, vga = LOOSE
    recoloured = bytearray(vga)
    recoloured[21:24] = bytes(NEW_SEVEN)
    edited_png = out / "game/a/title.dbe.png"
    image = picture(edited_png)
    image.putpixel((0, 0), 7)
    image.save(edited_png)
    edited_bytes = edited_png.read_bytes()
    map_png = out / "game/a/map.dbe.png"
    indices = picture(map_png).tobytes()
    (out / twin).write_bytes(editor_text(vga, {7: tuple(widened(NEW_SEVEN))}))

    # Seen at once, before packing: the palette as the unpacked folder holds it.
    uakm(run, "picture", "--palette", f"found:{path}", "out/game/a/map.dbe.png")
    assert palette_of(map_png) == widened(recoloured)
    assert picture(map_png).tobytes() == indices
    # The same palette named by its bytes file in the unpacked folder, as the viewer finds it there.
    uakm(run, "picture", "--palette", "found:out/game/a/colours.pal.palette", "out/game/b/level.dbe.png")
    assert palette_of(out / "game/b/level.dbe.png") == widened(recoloured)
    refused = uakm(run, "picture", "--palette", f"found:{path}", "out/game/a/title.dbe.png", status=1)
    assert slashed(err_lines(refused))[0].startswith("out/game/a/title.dbe.png: edited since it was written")

    # Packed, copied over the game's file, unpacked again: every picture that
    # uses the palette shows it, the palette's twin edit is no edit lost.
    uakm(run, "pack", "-C", "packed", "out")
    shutil.copyfile(workdir / "packed" / path, workdir / path)
    result = uakm(run, "unpack", "--force", "--pictures", "-C", "out", "game", status=1)
    assert slashed(err_lines(result)) == [
        "game/a/title.dbe: not unpacked: out/game/a/title.dbe.png was edited since unpack; pack it first, or unpack "
        "with --discard-edits to throw the edit away"]
    assert palette_of(out / record(out, "game/c/end.dbe")["file"]) == widened(recoloured)
    assert palette_of(map_png) == widened(recoloured)
    assert edited_png.read_bytes() == edited_bytes
    assert (out / "game/a/colours.pal.palette").read_bytes() == bytes(recoloured)

    # The pictures' indices never changed: pack gives their files back as they were.
    uakm(run, "pack", "-C", "repacked", "out")
    for each in ("game/a/map.dbe", "game/c/end.dbe"):
        assert (workdir / "repacked" / each).read_bytes() == (workdir / each).read_bytes()


def test_an_edited_twin_is_an_edit_to_the_outline_and_to_unpack_force(run, workdir):
    out = unpacked(run, workdir)
    path, twin, vga = MEMBER
    (out / twin).write_bytes(editor_text(vga, {7: (0, 0, 0)}))
    states = outline_states(out)
    assert (states[twin], states["game/b/DATA.AP.unpacked/DATA.AP_03.UAKM"]) == ("edited", "unchanged")
    assert states[LOOSE[1]] == "unchanged"
    before = (out / twin).read_bytes()
    result = uakm(run, "unpack", "--force", "-C", "out", "game", status=1)
    assert slashed(err_lines(result)) == [f"{path}: not unpacked: out/{twin} was edited since unpack; pack it first, "
                                          "or unpack with --discard-edits to throw the edit away"]
    assert (out / twin).read_bytes() == before
