"""uakm view's palettes of a game folder: those `list --palettes` finds, and
for each file the one `unpack --pictures` draws its pictures in."""
import json

from test_uakm_view_security import ramp_palette, slashed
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
