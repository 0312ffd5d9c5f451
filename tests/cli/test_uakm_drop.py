"""Paths dropped onto uakm: a folder is unpacked into FOLDER.unpacked beside
it, a folder with a manifest at its top is packed into a .packed folder
beside it, the files of one folder are unpacked into a new folder beside
that folder named after the first of them, and nothing there already is
written over."""
import pytest

from conftest import files_in
from test_uakm import MANIFEST, err_lines, expected_outputs, manifest_inputs, out_lines, tree, uakm
from test_windows import windows_path
from uakm_fixtures import ap, dbe, game_folder, put, stream

GAME = game_folder()
RECOGNISED = [game_file for game_file in GAME if game_file.format]


def originals(prefix="game/"):
    return {prefix + game_file.path: game_file.data for game_file in RECOGNISED}


def without_pictures(files):
    """Pictures written beside the RAW files have tests of their own."""
    return {path: data for path, data in files.items() if not path.endswith(".png")}


@pytest.fixture
def game(workdir):
    put(workdir / "game", GAME)
    return workdir / "game"


# As Explorer drops it, and as typed with a separator or a "." at the end.
@pytest.mark.parametrize("dropped, written", [
    ("{game}", "{game}.unpacked"),
    ("game/", "game.unpacked"),
    ("./game/.", "game.unpacked"),
])
def test_a_dropped_folder_is_unpacked_into_a_new_folder_beside_it(run, workdir, game, dropped, written):
    dropped, written = (text.format(game=windows_path(game)) for text in (dropped, written))
    result = uakm(run, dropped)
    assert result.status == 0, result.stderr
    assert files_in(workdir) == ["game", "game.unpacked"]
    assert tree(game) == {game_file.path: game_file.data for game_file in GAME}
    unpacked = tree(workdir / "game.unpacked")
    assert without_pictures(unpacked) == {**expected_outputs(GAME, "game/"), MANIFEST: unpacked[MANIFEST]}
    assert sorted(manifest_inputs(workdir / "game.unpacked")) == sorted(originals())
    assert out_lines(result)[0] == f"unpacking {dropped} into {written}"


# Dropped: how it was unpacked (None: by dropping the game folder), what is
# dropped, and the folder that the rebuilt files are written into.
@pytest.mark.parametrize("unpacked_by, dropped, packed", [
    (None, "game.unpacked", "game.packed"),
    (None, "game.unpacked/", "game.packed"),
    (["unpack", "-C", "mod", "game"], "mod", "mod.packed"),
    (["unpack", "-C", "mod.UNPACKED", "game"], "mod.UNPACKED", "mod.packed"),
])
def test_a_dropped_folder_with_a_manifest_is_packed_beside_itself(run, workdir, game, unpacked_by, dropped, packed):
    assert uakm(run, *(unpacked_by or ["game"])).status == 0
    unpacked = dropped.rstrip("/")
    before = tree(workdir / unpacked)
    result = uakm(run, dropped)
    assert result.status == 0, result.stderr
    assert sorted(files_in(workdir)) == sorted(["game", unpacked, packed])
    assert tree(workdir / packed) == originals()
    assert tree(workdir / unpacked) == before
    assert out_lines(result)[0] == f"packing {dropped} into {packed}"


# What is dropped while the folder that it would be written into exists.
@pytest.mark.parametrize("dropped, existing", [
    (["game"], "game.unpacked"),
    (["game.unpacked"], "game.packed"),
    (["loose/loose.lzw", "game"], "game.unpacked"),
])
def test_a_drop_never_writes_into_a_folder_there_already(run, workdir, game, dropped, existing):
    put(workdir, [stream("loose/loose.lzw", b"loose")])
    assert uakm(run, "game").status == 0
    if existing == "game.packed":
        assert uakm(run, "game.unpacked").status == 0
    before = tree(workdir)
    result = uakm(run, *dropped)
    assert result.status == 1
    assert err_lines(result) == [f"{existing}: exists already, so {dropped[-1]} is not "
                                 f"{'packed' if existing.endswith('.packed') else 'unpacked'} into it "
                                 "(rename or delete it, then drop again)"]
    assert out_lines(result) == ["nothing written"]
    assert tree(workdir) == before


def test_two_dropped_folders_that_would_share_a_new_folder_write_nothing(run, workdir, game):
    assert uakm(run, "unpack", "-C", "mod", "game").status == 0
    assert uakm(run, "unpack", "-C", "mod.unpacked", "game").status == 0
    before = tree(workdir)
    result = uakm(run, "mod", "mod.unpacked")
    assert result.status == 1
    assert err_lines(result) == ["mod.packed: more than one of the dropped folders and files would be written into it"]
    assert tree(workdir) == before


def game_files(*paths):
    return [game_file for game_file in GAME if game_file.path in paths]


# As Explorer drops them, and as typed.
@pytest.mark.parametrize("absolute", [True, False])
def test_dropped_files_are_unpacked_beside_their_folder_named_after_the_first(run, workdir, game, absolute):
    dropped = [windows_path(game / name) if absolute else f"game/{name}" for name in ("gaps.ap", "data.arc")]
    result = uakm(run, *dropped)
    assert result.status == 0, result.stderr
    assert files_in(workdir) == ["game", "gaps.ap.unpacked"]
    assert tree(game) == {game_file.path: game_file.data for game_file in GAME}
    unpacked = tree(workdir / "gaps.ap.unpacked")
    assert unpacked == {**expected_outputs(game_files("gaps.ap", "data.arc")), MANIFEST: unpacked[MANIFEST]}
    assert sorted(manifest_inputs(workdir / "gaps.ap.unpacked")) == ["data.arc", "gaps.ap"]
    written = windows_path(workdir / "gaps.ap.unpacked") if absolute else "gaps.ap.unpacked"
    assert out_lines(result)[0] == f"unpacking 2 files into {written}"


def test_the_game_folder_dropped_after_its_files_is_still_unpacked(run, workdir, game):
    assert uakm(run, "game/sub/pics/title.dbe").status == 0
    assert files_in(game / "sub") == ["level.arc", "pics", "sounds.ap", "title.dbe.unpacked"]
    assert files_in(game / "sub" / "pics") == ["title.dbe"]
    assert files_in(game / "sub" / "title.dbe.unpacked") == ["title.dbe.png", "title.dbe.raw", MANIFEST]
    result = uakm(run, "game")
    assert result.status == 0, result.stderr
    assert out_lines(result)[0] == "unpacking game into game.unpacked"
    assert sorted(manifest_inputs(workdir / "game.unpacked")) == sorted(originals())


def test_dropped_files_are_not_unpacked_into_a_folder_there_already(run, workdir, game):
    (workdir / "gaps.ap.unpacked").mkdir()
    before = tree(workdir)
    result = uakm(run, "game/gaps.ap", "game/data.arc")
    assert result.status == 1
    assert err_lines(result) == ["gaps.ap.unpacked: exists already, so the files dropped from game are not "
                                 "unpacked into it (rename or delete it, then drop again)"]
    assert out_lines(result) == ["nothing written"]
    assert tree(workdir) == before


def test_dropped_folders_and_files_each_go_their_own_way(run, workdir, game):
    put(workdir, [dbe("pics/a.dbe", b"dropped"), ap("sounds/s.ap", b"one", b"two")])
    result = uakm(run, "sounds/s.ap", "game", "pics/a.dbe")
    assert result.status == 0, result.stderr
    assert without_pictures(tree(workdir / "game.unpacked")).keys() == \
        {*expected_outputs(GAME, "game/"), MANIFEST}
    assert (workdir / "s.ap.unpacked" / "s.ap.unpacked" / "s.ap_02.UAKM").read_bytes() == b"two"
    assert (workdir / "a.dbe.unpacked" / "a.dbe.raw").read_bytes() == b"dropped"
    assert files_in(workdir / "pics") == ["a.dbe"] and files_in(workdir / "sounds") == ["s.ap"]
    assert list(manifest_inputs(workdir / "s.ap.unpacked")) == ["s.ap"]
    assert list(manifest_inputs(workdir / "a.dbe.unpacked")) == ["a.dbe"]
    assert [line for line in out_lines(result) if line.startswith("unpacking ")] == \
        ["unpacking 1 file into s.ap.unpacked", "unpacking game into game.unpacked",
         "unpacking 1 file into a.dbe.unpacked"]
