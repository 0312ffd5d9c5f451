"""A modder's edit is never lost: `unpack --force` over edited files, files
no record names any more, and a change of a picture's layout cut short at
each of its writes, followed by an edit of the picture and a pack. pack,
`uakm picture`, Keep and the viewer's outline must agree on what is edited."""
import hashlib
import json
import shlex

import pytest

from test_lzw_archive import varied_bytes
from test_uakm_pack import murkle_converts, pack, packed_file, said
from test_uakm_pictures_pack import RAW, WIDTH, dbe, picture_file, raw_file, unpack_pictures
from uakm_fixtures import ap_table
from viewer_server import start_viewer

Image = pytest.importorskip("PIL.Image")

MANIFEST = "uakm-manifest.json"
PENDING = ".uakm-new"
FILES = {"PIC.DBE": dbe(RAW), "SND.AP": ap_table([varied_bytes(300, 1), varied_bytes(200, 2)])}
PICTURES = ["--width", WIDTH, "--palette", "../game.pal"]  # as unpack_pictures gives them


def unpack_again(run, unpacked, *options):
    return run("uakm", "unpack", "--force", "-C", unpacked.folder, *options, *FILES, cwd=unpacked.folder.parent / "source")


def painted(png, index):
    """Paints a box of `index` on the PNG in place; the RAW bytes it now shows."""
    image = Image.open(png)
    image.load()
    for x in range(4, 20):
        for y in range(2, 9):
            image.putpixel((x, y), index)
    image.save(png)
    return bytes(image.getdata())[:len(RAW)]


def packed_raw(run, unpacked, out_name):
    result, out = pack(run, unpacked, out=unpacked.folder.parent / out_name)
    if result.status != 0:
        return result, None
    return result, murkle_converts(run, out, packed_file(unpacked, out, "PIC.DBE"))


def picture_record(unpacked):
    inputs = json.loads((unpacked.folder / MANIFEST).read_text(encoding="utf-8"))["inputs"]
    (entry,) = [e for e in inputs if e["path"] == "PIC.DBE"]
    return entry["members"][0].get("picture")


def outline_states(folder):
    """The viewer's state of each member file, picture and palette twin, by file."""
    viewer = start_viewer(folder)
    try:
        status, _, body = viewer.get("/api/outline")
    finally:
        viewer.stop()
    assert status == 200, body
    states = {}
    for entry in json.loads(body)["inputs"]:
        for member in entry["members"]:
            states[member["file"]] = member["state"]
            for twin in ("picture", "palette"):
                if twin in member:
                    states[member[twin]["file"]] = member[twin]["state"]
    return states


# unpack --force over edited files -------------------------------------------

def edit_member(unpacked):
    file = unpacked.member_file("SND.AP", 1)
    file.write_bytes(file.read_bytes() + b"EDIT")
    return file


def edit_raw(unpacked):
    file = raw_file(unpacked, "PIC.DBE")
    file.write_bytes(bytes(len(RAW)))
    return file


def edit_png(unpacked):
    file = picture_file(unpacked, "PIC.DBE")
    painted(file, 200)
    return file


@pytest.mark.parametrize("edit", [edit_member, edit_raw, edit_png])
def test_unpack_force_refuses_an_edited_file_and_discard_edits_throws_it_away(run, workdir, edit):
    unpacked = unpack_pictures(run, workdir, FILES)
    edited = edit(unpacked)
    kept = edited.read_bytes()
    refused = unpack_again(run, unpacked, *PICTURES)
    assert refused.status == 1
    assert said(refused, edited.name, "was edited since unpack; pack it first, or unpack with --discard-edits")
    assert edited.read_bytes() == kept, "the edit is never lost"
    result, _ = pack(run, unpacked)
    assert result.status == 0, result.stderr  # what it said to do works

    assert unpack_again(run, unpacked, *PICTURES, "--discard-edits").status == 0
    assert edited.read_bytes() != kept
    result, out = pack(run, unpacked, "--force")
    assert result.status == 0
    for name, data in FILES.items():
        assert packed_file(unpacked, out, name) == data


def test_an_edit_in_an_input_an_interrupted_unpack_left_unknown_is_to_be_copied_aside(run, workdir):
    unpacked = unpack_pictures(run, workdir, FILES)
    edited = edit_member(unpacked)
    cut_short = unpacked.member_file("SND.AP", 0)
    cut_short.write_bytes(b"half written")
    listed = cut_short.relative_to(unpacked.folder).as_posix()
    (unpacked.folder / "uakm-unfinished").write_text(f"{listed.encode().hex()}\t{listed}\n")
    refused = unpack_again(run, unpacked, *PICTURES)
    assert refused.status == 1
    assert said(refused, edited.name, "copy it elsewhere, then unpack with --discard-edits")
    result, _ = pack(run, unpacked)
    assert result.status == 1, "pack is no way out here, as the advice says"
    aside = workdir / "aside.UAKM"
    aside.write_bytes(edited.read_bytes())
    assert unpack_again(run, unpacked, *PICTURES, "--discard-edits").status == 0
    assert not (unpacked.folder / "uakm-unfinished").exists()


def test_unpack_force_without_pictures_removes_the_pictures_it_no_longer_records(run, workdir):
    unpacked = unpack_pictures(run, workdir, FILES)
    png = picture_file(unpacked, "PIC.DBE")
    assert unpack_again(run, unpacked).status == 0
    assert not png.exists(), "no PNG is left that pack would pass over"
    assert picture_record(unpacked) is None
    result, _ = pack(run, unpacked)
    assert (result.status, result.stderr) == (0, b"")
    png.write_bytes(b"left by a run killed before it removed it")
    result, _ = pack(run, unpacked, "--force")
    assert result.status == 0 and said(result, png.name, "not packed: no record names it")
    png.unlink()

    assert unpack_again(run, unpacked, *PICTURES).status == 0
    painted(png, 200)
    refused = unpack_again(run, unpacked)
    assert refused.status == 1 and said(refused, png.name, "was edited since unpack")
    assert png.exists()


# A change of a picture's layout cut short -----------------------------------

# Where it stops, and whether the change's new PNG is left waiting.
CUT_SHORT = {
    "picture-new": "old",               # the new PNG cannot be written
    "picture-new-written": "old",       # stopped with the new PNG beside the old one
    "picture-manifest": "old",          # the manifest cannot be written
    "picture-manifest-written": "waiting",  # stopped before the move
    "picture-move": "old",              # the move fails: the old manifest is put back
}


def change_cut_short(run, unpacked, tool, place, monkeypatch):
    png = picture_file(unpacked, "PIC.DBE")
    monkeypatch.setenv("UAKM_INJECTED_FAILURE", place)
    if tool == "picture":
        result = run("uakm", "picture", "--width", "50", png)
        assert result.status == (2 if place.endswith("-written") else 1), result.stderr
    else:
        viewer = start_viewer(unpacked.folder)
        try:
            body = json.dumps({"picture": png.relative_to(unpacked.folder).as_posix(), "width": 50}).encode()
            status, _, answer = viewer.post("/api/keep", body)
        finally:
            viewer.stop()
        assert status != 200, answer
    monkeypatch.delenv("UAKM_INJECTED_FAILURE")


# Keep runs the same change inside the viewer, which lives on after a
# failure: only `uakm picture` stands for a run killed between two writes.
CHANGES = [("picture", place) for place in CUT_SHORT] + [
    ("keep", place) for place in CUT_SHORT if not place.endswith("-written")]


@pytest.mark.parametrize("tool, place", CHANGES)
def test_an_edit_after_a_change_cut_short_is_packed_or_refused_by_name(run, workdir, monkeypatch, tool, place):
    unpacked = unpack_pictures(run, workdir, FILES)
    png = picture_file(unpacked, "PIC.DBE")
    change_cut_short(run, unpacked, tool, place, monkeypatch)
    pending = png.with_name(png.name + PENDING)
    state = CUT_SHORT[place]
    assert pending.exists() == (place in ("picture-new-written", "picture-manifest-written"))
    name = png.relative_to(unpacked.folder).as_posix()
    assert outline_states(unpacked.folder)[name] == ("waiting" if state == "waiting" else "unchanged")
    result, raw = packed_raw(run, unpacked, "packed-before")
    assert (result.status, raw) == (0, RAW), "unedited, the input comes back as it was"

    expected = painted(png, 200)
    assert outline_states(unpacked.folder)[name] == "edited"
    refused = run("uakm", "picture", "--palette", "grey", png)
    assert refused.status == 1 and png.read_bytes() != b"" and said(refused, png.name)
    assert hashlib.sha256(png.read_bytes()).hexdigest() != picture_record(unpacked)["sha256"]
    result, raw = packed_raw(run, unpacked, "packed-edit")
    if state == "waiting":
        assert result.status == 1 and raw is None
        assert said(result, png.name, png.name + PENDING, "uakm picture --keep-edit")
        kept = run("uakm", "picture", "--keep-edit", png)
        assert kept.status == 0, kept.stderr
        assert not pending.exists()
        result, raw = packed_raw(run, unpacked, "packed-kept")
    assert (result.status, raw) == (0, expected), "the edit is packed"

    refused = unpack_again(run, unpacked, *PICTURES)
    assert refused.status == 1 and said(refused, png.name, "--discard-edits")
    assert unpack_again(run, unpacked, *PICTURES, "--discard-edits").status == 0
    assert not pending.exists()
    assert outline_states(unpacked.folder)[name] == "unchanged"
    expected = painted(png, 100)
    result, raw = packed_raw(run, unpacked, "packed-again")
    assert (result.status, raw) == (0, expected)


def test_an_edit_dropped_by_deleting_it_lets_the_waiting_change_take_its_place(run, workdir, monkeypatch):
    unpacked = unpack_pictures(run, workdir, FILES)
    png = picture_file(unpacked, "PIC.DBE")
    change_cut_short(run, unpacked, "picture", "picture-manifest-written", monkeypatch)
    painted(png, 200)
    result, _ = packed_raw(run, unpacked, "packed-refused")
    assert result.status == 1
    png.unlink()  # as the refusal says, to throw the edit away
    result, raw = packed_raw(run, unpacked, "packed")
    assert (result.status, raw) == (0, RAW)
    assert run("uakm", "picture", "--palette", "grey", png).status == 0
    assert Image.open(png).size[0] == 50, "the change that waited took its place first"
    assert not png.with_name(png.name + PENDING).exists()


def test_keep_edit_refuses_when_no_change_waits(run, workdir):
    unpacked = unpack_pictures(run, workdir, FILES)
    result = run("uakm", "picture", "--keep-edit", picture_file(unpacked, "PIC.DBE"))
    assert result.status == 1 and said(result, "no change of its layout waits beside it")


# After an interrupted unpack -------------------------------------------------

def test_after_an_interrupted_unpack_each_refusal_gives_the_command_that_finishes_it(run, workdir):
    unpacked = unpack_pictures(run, workdir, FILES)
    raw, png = raw_file(unpacked, "PIC.DBE"), picture_file(unpacked, "PIC.DBE")
    listed = [file.relative_to(unpacked.folder).as_posix() for file in (raw, png)]
    # As an unpack killed while writing these two leaves them.
    (unpacked.folder / "uakm-unfinished").write_text("".join(f"{p.encode().hex()}\t{p}\n" for p in listed))
    raw.write_bytes(bytes(len(RAW)))
    painted(png, 9)
    assert {outline_states(unpacked.folder)[p] for p in listed} == {"unfinished"}
    advised = set()
    for command in (["pack", "-C", "packed", unpacked.folder.name], ["picture", "--width", "50", png]):
        result = run("uakm", *command, cwd=unpacked.folder.parent)
        assert result.status == 1
        (line,) = [l for l in result.stderr.decode().splitlines() if "PIC.DBE" in l]
        assert "was being written by an unpack that did not finish" in line, line
        advised.add(line[line.index("uakm unpack --force"):])
    (command,) = advised
    finished = run(*shlex.split(command, posix=False), cwd=unpacked.folder.parent / "source")
    assert finished.status == 0, finished.stderr
    assert not (unpacked.folder / "uakm-unfinished").exists()
    result, out = pack(run, unpacked, "--force")
    assert result.status == 0
    assert packed_file(unpacked, out, "PIC.DBE") == FILES["PIC.DBE"]


def test_several_pictures_are_changed_by_one_write_of_the_manifest(run, workdir, monkeypatch):
    """Stopped right after the manifest is written: every picture given has
    its change recorded and its new PNG waiting, not the first alone."""
    unpacked = unpack_pictures(run, workdir, {"PIC.DBE": dbe(RAW), "OTHER.DBE": dbe(RAW[::-1])})
    pngs = [picture_file(unpacked, name) for name in ("PIC.DBE", "OTHER.DBE")]
    monkeypatch.setenv("UAKM_INJECTED_FAILURE", "picture-manifest-written")
    assert run("uakm", "picture", "--width", "50", *pngs).status == 2
    inputs = json.loads((unpacked.folder / MANIFEST).read_text(encoding="utf-8"))["inputs"]
    assert sorted(e["members"][0]["picture"]["width"] for e in inputs if e["path"].endswith(".DBE")) == [50, 50]
    assert [png.with_name(png.name + PENDING).exists() for png in pngs] == [True, True]
    monkeypatch.delenv("UAKM_INJECTED_FAILURE")
    # The next uakm picture finishes both changes.
    assert run("uakm", "picture", "--palette", "grey", *pngs).status == 0
    assert [Image.open(png).size[0] for png in pngs] == [50, 50]
    assert not any(png.with_name(png.name + PENDING).exists() for png in pngs)


# Several pictures changed at once share one manifest write: where it fails,
# and whether each change is then left waiting beside its PNG.
SEVERAL_CUT_SHORT = {
    "picture-new": "unchanged",       # no new PNG written: nothing changes
    "picture-manifest": "unchanged",  # the new PNGs are removed again
    "picture-move": "waiting",        # recorded, but each PNG still the old one
}


@pytest.mark.parametrize("place, state", SEVERAL_CUT_SHORT.items())
def test_an_edit_after_several_changes_cut_short_is_packed_or_refused_by_name(run, workdir, monkeypatch, place,
                                                                              state):
    unpacked = unpack_pictures(run, workdir, {"PIC.DBE": dbe(RAW), "OTHER.DBE": dbe(RAW[::-1])})
    pngs = [picture_file(unpacked, name) for name in ("PIC.DBE", "OTHER.DBE")]
    monkeypatch.setenv("UAKM_INJECTED_FAILURE", place)
    assert run("uakm", "picture", "--width", "50", *pngs).status == 1
    monkeypatch.delenv("UAKM_INJECTED_FAILURE")
    names = [png.relative_to(unpacked.folder).as_posix() for png in pngs]
    assert [outline_states(unpacked.folder)[name] for name in names] == [state, state]
    assert [png.with_name(png.name + PENDING).exists() for png in pngs] == [state == "waiting"] * 2
    assert [Image.open(png).size[0] for png in pngs] != [50, 50], "the old PNGs are in place"

    png = pngs[0]
    expected = painted(png, 200)
    result, raw = packed_raw(run, unpacked, "packed-edit")
    if state == "waiting":
        assert result.status == 1 and raw is None, "the edit is not packed against the layout that waits"
        assert said(result, png.name, png.name + PENDING, "uakm picture --keep-edit")
        assert run("uakm", "picture", "--keep-edit", png).status == 0
        result, raw = packed_raw(run, unpacked, "packed-kept")
    assert (result.status, raw) == (0, expected), "the edit is packed"
