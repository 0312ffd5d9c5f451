"""uakm view's palettes of a game folder: those `list --palettes` finds, and
for each file the one `unpack --pictures` draws its pictures in."""
import json
import os

import pytest

from test_uakm_view_security import ramp_palette, slashed
from conftest import ON_WINDOWS_BUILD
from uakm_fixtures import dbe, put
from viewer_server import start_viewer


# Pictures in the palette's folder, below it, in a folder beside it, and in a
# folder with its own palette: each takes the nearest one, as unpack does.
PICTURES = ["top.dbe", "sub/pic.dbe", "sub/deeper/pic.dbe", "other/pic.dbe"]
PALETTES = {"colours.pal": 1, "sub/own.pal": 2}


def make_game(folder):
    put(folder, [dbe(path, bytes(range(256)) * 4) for path in PICTURES])
    for path, seed in PALETTES.items():
        (folder / path).write_bytes(ramp_palette(seed))


def unpacked_palettes(run, game, out):
    """Each picture's palette as `uakm unpack --pictures` of the folder, named
    from the folder that holds it as the viewer's is, records it."""
    result = run("uakm", "unpack", "--pictures", "-C", out, game.name, cwd=game.parent)
    assert result.status == 0, result.stderr
    inputs = json.loads((out / "uakm-manifest.json").read_text(encoding="utf-8"))["inputs"]
    return {slashed(entry["path"]).split("/", 1)[1]: slashed(entry["members"][0]["picture"]["paletteSource"]["where"])
            for entry in inputs if entry["format"] == "dbe"}


def test_each_file_is_named_the_palette_unpack_gives_its_pictures(run, workdir):
    game = workdir / "game"
    make_game(game)
    viewer = start_viewer(game)
    try:
        answer = viewer.get_json("/api/palettes")
    finally:
        assert viewer.stop() == 0
    nearest = {path: slashed(where) for path, where in answer["nearest"].items()}
    expected = unpacked_palettes(run, game, workdir / "out")
    assert expected == {"top.dbe": "game/colours.pal", "sub/pic.dbe": "game/sub/own.pal",
                        "sub/deeper/pic.dbe": "game/sub/own.pal", "other/pic.dbe": "game/colours.pal"}
    assert {path: nearest[path] for path in PICTURES} == expected
    # Each found palette says which file of the folder holds it, for the tree.
    assert sorted((p["path"], slashed(p["where"])) for p in answer["palettes"]) == [
        ("colours.pal", "game/colours.pal"), ("sub/own.pal", "game/sub/own.pal")]
    assert all("member" not in p and "offset" not in p for p in answer["palettes"])


def test_a_folder_without_palettes_names_none(workdir):
    game = workdir / "game"
    put(game, [dbe("pic.dbe", bytes(range(256)))])
    viewer = start_viewer(game)
    try:
        assert viewer.get_json("/api/palettes") == {"palettes": [], "nearest": {}}
    finally:
        assert viewer.stop() == 0


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the links are made on POSIX only")
def test_a_link_out_of_the_folder_is_named_nowhere(workdir):
    game = workdir / "game"
    make_game(game)
    (workdir / "outside").mkdir()
    (workdir / "outside" / "hidden.dbe").write_bytes((game / "top.dbe").read_bytes())
    os.symlink(workdir / "outside" / "hidden.dbe", game / "linked.dbe")
    viewer = start_viewer(game)
    try:
        status, _, body = viewer.get("/api/palettes")
    finally:
        assert viewer.stop() == 0
    assert status == 200 and b"linked.dbe" not in body and b"hidden" not in body
    assert "top.dbe" in json.loads(body)["nearest"]


@pytest.fixture
def unpacked_game(run, workdir):
    game = workdir / "game"
    make_game(game)
    result = run("uakm", "unpack", "--pictures", "-C", "out", "game")
    assert result.status == 0, result.stderr
    return workdir / "out"


def picture_files(folder):
    inputs = json.loads((folder / "uakm-manifest.json").read_text(encoding="utf-8"))["inputs"]
    return [member["picture"]["file"] for entry in inputs for member in entry["members"] if "picture" in member]


GREY = {"kind": "grey"}

# (what, request, status): what Keep for many pictures refuses before any is written.
REFUSED_KEEPS = [
    ("no pictures", {"pictures": [], "palette": GREY}, 400),
    ("no palette", {"pictures": [{"picture": "game/top.dbe.png"}]}, 400),
    ("each its own palette", {"pictures": [{"picture": "game/top.dbe.png"}], "palette": {"kind": "own"}}, 400),
    ("a palette not offered", {"pictures": [{"picture": "game/top.dbe.png"}],
                               "palette": {"kind": "found", "where": "../colours.pal"}}, 400),
    ("a path out of the folder", {"pictures": [{"picture": "game/top.dbe.png"}, {"picture": "../x.png"}],
                                  "palette": GREY}, 400),
    ("no such picture", {"pictures": [{"picture": "game/top.dbe.png"}, {"picture": "game/none.png"}],
                         "palette": GREY}, 404),
]


@pytest.mark.parametrize("what,request_body,status", REFUSED_KEEPS, ids=[case[0] for case in REFUSED_KEEPS])
def test_keep_for_many_pictures_refuses_before_writing(unpacked_game, what, request_body, status):
    manifest = (unpacked_game / "uakm-manifest.json").read_bytes()
    viewer = start_viewer(unpacked_game)
    try:
        answer_status, answer = viewer.post_json("/api/keep-palette", request_body)
    finally:
        assert viewer.stop() == 0
    assert answer_status == status and "error" in answer, answer
    assert (unpacked_game / "uakm-manifest.json").read_bytes() == manifest


def test_keep_for_many_pictures_changes_the_rest_when_one_is_edited(unpacked_game):
    files = picture_files(unpacked_game)
    edited = unpacked_game / files[0]
    edited.write_bytes(edited.read_bytes() + b"edited")
    viewer = start_viewer(unpacked_game)
    try:
        status, answer = viewer.post_json("/api/keep-palette", {"pictures": [{"picture": f} for f in files],
                                                                "palette": GREY})
    finally:
        assert viewer.stop() == 0
    assert status == 200, answer
    assert answer["message"] == f"{len(files) - 1} of {len(files)} pictures laid out again"
    assert len(answer["refusals"]) == 1 and "edited" in answer["refusals"][0]
    inputs = json.loads((unpacked_game / "uakm-manifest.json").read_text(encoding="utf-8"))["inputs"]
    kinds = {m["picture"]["file"]: m["picture"]["paletteSource"]["kind"]
             for entry in inputs for m in entry["members"] if "picture" in m}
    assert kinds == {f: ("found" if f == files[0] else "grey") for f in files}


def test_keep_for_many_pictures_is_refused_in_a_game_folder(workdir):
    game = workdir / "game"
    make_game(game)
    viewer = start_viewer(game)
    try:
        status, answer = viewer.post_json("/api/keep-palette", {"pictures": [{"picture": "top.dbe"}], "palette": GREY})
    finally:
        assert viewer.stop() == 0
    assert status == 409 and "never written into" in answer["error"]
