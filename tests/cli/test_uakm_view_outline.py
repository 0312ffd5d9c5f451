"""uakm view at scale: the outline in pages told at a glance, an archive's
members read when asked for, and a picture decoded when its card is seen
and answered again from what was decoded."""
import json

import pytest

from uakm_fixtures import dbe, game_folder, put, sample_raw, stream
from viewer_server import start_viewer

# More files than the outline sends in one page, of every kind.
COPIES = 60


def many_files():
    files = []
    for copy in range(COPIES):
        for game_file in game_folder():
            game_file.path = f"c{copy:02}/{game_file.path}"
            files.append(game_file)
    return files


@pytest.fixture
def viewer(workdir):
    put(workdir / "game", many_files())
    viewer = start_viewer(workdir / "game")
    yield viewer, workdir / "game"
    assert viewer.stop() == 0


def outline_pages(viewer):
    pages = [viewer.get_json("/api/outline")]
    while pages[-1]["next"] is not None:
        pages.append(viewer.get_json(f"/api/outline?from={pages[-1]['next']}"))
    return pages


def listed(run, folder):
    """What `uakm list --json` tells of each file it reads, by its path in the folder."""
    result = run("uakm", "list", "--json", folder.name, cwd=folder.parent)
    assert result.status == 0, result.stderr
    return {entry["path"].replace("\\", "/").split("/", 1)[1]: entry for entry in json.loads(result.stdout)}


def test_the_outline_comes_in_pages_each_file_once_in_the_walks_order(run, viewer):
    viewer, folder = viewer
    pages = outline_pages(viewer)
    assert len(pages) > 2
    files = [file for page in pages for file in page["files"]]
    paths = [file["path"] for file in files]
    expected = sorted(path.relative_to(folder).as_posix() for path in folder.rglob("*") if path.is_file())
    assert len(paths) == len(set(paths)) and sorted(paths) == expected
    # The order `list` reads them in, and what it is told from each file's first bytes.
    known = listed(run, folder)
    assert [path for path in paths if path in known] == list(known)
    for file in files:
        assert "members" not in file and file["size"] == (folder / file["path"]).stat().st_size
        assert file["format"] == (known[file["path"]]["format"] if file["path"] in known else None), file


def test_a_later_page_reads_its_files_when_it_is_asked_for(viewer):
    viewer, folder = viewer
    first = viewer.get_json("/api/outline")
    assert first["next"] is not None
    shown = {file["path"] for file in first["files"]}
    later = sorted(path for path in folder.rglob("*.dbe") if path.relative_to(folder).as_posix() not in shown)[-1]
    later.write_bytes(b"no longer a picture")
    (file,) = [file for page in outline_pages_from(viewer, first["next"]) for file in page["files"]
               if file["path"] == later.relative_to(folder).as_posix()]
    assert file["format"] is None and file["size"] == len(b"no longer a picture")


def outline_pages_from(viewer, start):
    pages = [viewer.get_json(f"/api/outline?from={start}")]
    while pages[-1]["next"] is not None:
        pages.append(viewer.get_json(f"/api/outline?from={pages[-1]['next']}"))
    return pages


@pytest.mark.parametrize("path", ["c00/data.arc", "c07/sub/sounds.ap", "c59/text.lzw", "c30/sub/level.arc"])
def test_an_archives_members_are_listed_when_asked_for(run, viewer, path):
    viewer, folder = viewer
    members = viewer.get_json("/api/members?path=" + path)
    known = listed(run, folder)[path]
    assert members["path"] == path and members["format"] == known["format"]
    assert [(m["index"] + 1, m["size"], m["compressed"], m["damaged"]) for m in members["members"]] == \
        [(m["index"], m["unpackedSize"], m["compressed"], m["damaged"]) for m in known["members"]]
    if path.endswith("data.arc"):
        assert [m["name"] for m in members["members"]] == [
            "readme.txt", "big.raw", "empty.dat", "boundary", "after", "sub/inner.txt"]
    # Each member's bytes are what its size says.
    for member in members["members"]:
        status, _, body = viewer.get(f"/api/bytes?member={member['index']}&path={path}")
        assert status == 200 and len(body) == member["size"]


@pytest.mark.parametrize("target,expected", [
    ("/api/members?path=c00/missing.arc", 404),
    ("/api/members?path=c00/../c01/data.arc", 400),
    ("/api/members", 400),
    ("/api/picture?path=c00/notes.txt&member=0", 422),
    ("/api/picture?path=c00/sub/pics/title.dbe&member=1", 422),
    ("/api/outline?from=x", 400),
    ("/api/outline?from=99999", 200),
])
def test_refused_or_empty(viewer, target, expected):
    viewer, _ = viewer
    status, _, body = viewer.get(target)
    assert status == expected, body[:300]
    if status == 200:
        assert json.loads(body)["files"] == [] and json.loads(body)["next"] is None


def test_a_picture_is_answered_again_from_what_was_decoded_and_afresh_once_changed(viewer):
    viewer, folder = viewer
    target = "/api/picture?member=0&path=c03/sub/pics/title.dbe"
    size = viewer.get_json("/api/members?path=c03/sub/pics/title.dbe")["members"][0]["picture"]
    answers = [viewer.get(target) for _ in range(2)]
    for status, headers, body in answers:
        picture = json.loads(headers["X-Uakm-Picture"])
        assert status == 200 and body == sample_raw(20000)
        assert {key: picture[key] for key in size} == size and picture["damaged"] is False
    # The bytes route answers from the same decoding.
    assert viewer.get("/api/bytes?member=0&path=c03/sub/pics/title.dbe")[2] == sample_raw(20000)
    # A file changed since is decoded again, never answered from before.
    put(folder, [dbe("c03/sub/pics/title.dbe", bytes(range(200)) * 3)])
    status, headers, body = viewer.get(target)
    assert status == 200 and body == bytes(range(200)) * 3
    # What is no picture has none to tell.
    put(folder, [stream("c03/text.lzw", b"words " * 50)])
    status, headers, body = viewer.get("/api/picture?member=0&path=c03/text.lzw")
    assert status == 200 and body == b"words " * 50 and headers["X-Uakm-Picture"] == "null"
