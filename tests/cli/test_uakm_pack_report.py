"""What pack says it changed: each input's line tells one rebuilt from edits
(naming the edited member files and pictures) from one that came back as it
was, the summary counts both, and --changed writes only the rebuilt ones."""
import pytest

from conftest import ON_WINDOWS_BUILD

from test_uakm_pack import SOUND_FILES, output_lines, pack, unpack

NATIVE = "\\" if ON_WINDOWS_BUILD else "/"


def shown(path):
    return path.replace("/", NATIVE)


def line_of(result, name):
    found = [line for line in output_lines(result) if line.split(":")[0].endswith(name) and "written" in line]
    assert len(found) == 1, output_lines(result)
    return found[0]


FILES = {name: SOUND_FILES[name] for name in ("plain.ap", "plain.lzw", "mixed.arc")}


@pytest.mark.parametrize("changed_only", [False, True])
def test_a_member_edit_is_named_and_counted(run, workdir, changed_only):
    unpacked = unpack(run, workdir, FILES)
    edited = unpacked.entry("plain.ap")["members"][1]["file"]
    (unpacked.folder / edited).write_bytes(b"new second member")
    result, out = pack(run, unpacked, *(["--changed"] if changed_only else []))
    assert result.status == 0, result.stderr
    assert f"rebuilt from edits ({shown(edited)})" in line_of(result, "plain.ap")
    summary = output_lines(result)[-1]
    if changed_only:
        assert sorted(p.name for p in out.rglob("*") if p.is_file()) == ["plain.ap"]
        assert summary.startswith("packed 1 of 3 inputs: 1 rebuilt from edits, 2 as they were (left out by --changed)")
        assert sum("as it was, not written (--changed)" in line for line in output_lines(result)) == 2
    else:
        for name in ("plain.lzw", "mixed.arc"):
            assert ", as it was, " in line_of(result, name)
            assert (out / unpacked.entry(name)["path"]).read_bytes() == FILES[name]
        assert summary.startswith("packed 3 of 3 inputs: 1 rebuilt from edits, 2 as they were, ")


def test_nothing_edited_and_changed_only_writes_nothing(run, workdir):
    unpacked = unpack(run, workdir, FILES)
    result, out = pack(run, unpacked, "--changed")
    assert result.status == 0, result.stderr
    assert not [p for p in out.rglob("*") if p.is_file()]
    assert output_lines(result)[-1] == "packed 0 of 3 inputs: 0 rebuilt from edits, 3 as they were (left out by --changed), 0 bytes written"


def test_an_edited_picture_is_named(run, workdir):
    pytest.importorskip("PIL.Image")
    from test_uakm_pictures_pack import RAW, dbe, painted, picture_file, unpack_pictures
    unpacked = unpack_pictures(run, workdir, {"title.dbe": dbe(RAW)})
    png = picture_file(unpacked, "title.dbe")
    painted(unpacked, "title.dbe").save(png)
    result, _ = pack(run, unpacked, "--changed")
    assert result.status == 0, result.stderr
    named = shown(png.relative_to(unpacked.folder).as_posix())
    assert f"rebuilt from edits ({named})" in line_of(result, "title.dbe")
