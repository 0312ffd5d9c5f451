"""uakm list, verify and unpack: every format, folder walks, the output
names, damaged inputs, the manifest, and unpack writing exactly what lzw d,
Tolvane and Murkle write."""
import hashlib
import json
import os
import subprocess
import threading
import time
from pathlib import Path, PurePosixPath

import pytest

from conftest import ON_WINDOWS_BUILD, RUN_PREFIX, files_in, program_path, run_command
from test_lzw import ABABABA_STREAM
from test_windows import windows_path
from test_tolvane import ap_archive
from uakm_fixtures import DBE_HEADER, GameFile, ap, dbe, entry_archive, game_folder, packed, put, stored, stream, \
    varied_bytes

# How the programs join a folder argument and a path found in it.
SEP = "\\" if ON_WINDOWS_BUILD else "/"
MANIFEST = "uakm-manifest.json"


def uakm(run, *args, cwd=None):
    return run("uakm", *args, cwd=cwd)


def err_lines(result):
    return result.stderr.decode("utf-8").splitlines()


def out_lines(result):
    return result.stdout.decode("utf-8").splitlines()


def json_of(result):
    return json.loads(result.stdout.decode("utf-8"))


def tree(folder):
    """{relative path: bytes} of every file under `folder`."""
    folder = Path(folder)
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


def manifest(folder):
    return json.loads((Path(folder) / MANIFEST).read_text(encoding="utf-8"))


def manifest_inputs(folder):
    return {entry["path"]: entry for entry in manifest(folder)["inputs"]}


def member_file_name(game_file, number, name):
    """Where unpack puts a member, inside its input's folder."""
    if game_file.format == "ap":
        return f"{Path(game_file.path).name}_{number:02d}.UAKM"
    return name


def expected_outputs(game_files, prefix=""):
    """{path under DIR: bytes} that unpack writes for sound `game_files`."""
    outputs = {}
    for game_file in game_files:
        path = prefix + game_file.path
        if game_file.format in ("entry", "ap"):
            for number, (name, data) in enumerate(game_file.members, 1):
                outputs[f"{path}.unpacked/{member_file_name(game_file, number, name)}"] = data
        elif game_file.format == "dbe":
            outputs[path + ".raw"] = game_file.members[0][1]
        elif game_file.format == "stream":
            outputs[path + ".unpacked"] = game_file.members[0][1]
    return outputs


# The command line

@pytest.mark.parametrize("args, complaint", [
    ([], "give a command: list, verify"),
    (["frobnicate", "x"], "frobnicate"),
    (["list"], "give one or more files or folders"),
    (["verify", "--json"], "give one or more files or folders"),
    (["list", "--format", "zip", "x"], "zip"),
    (["unpack", "-j", "0", "x"], "-j"),
    (["unpack", "-j", "many", "x"], "many"),
    (["unpack", "--bogus", "x"], "--bogus"),
    (["unpack", "-C"], "--directory needs a value: DIR"),
    (["verify", "--force", "x"], "--force"),
])
def test_usage_errors_say_what_is_wrong_and_show_the_usage(run, workdir, args, complaint):
    (workdir / "x").write_bytes(ABABABA_STREAM)
    result = uakm(run, *args)
    assert result.status == 2
    assert result.stdout == b""
    lines = err_lines(result)
    assert lines[0].startswith("uakm") and complaint in lines[0], lines[0]
    assert lines[1].startswith("usage: uakm ")
    assert list(workdir.iterdir()) == [workdir / "x"]


@pytest.mark.parametrize("args, shown", [
    (["--help"], ["list", "verify", "unpack", "--version"]),
    (["list", "--help"], ["--json", "--format", "FILE|FOLDER"]),
    (["verify", "--help"], ["--json", "--format"]),
    (["unpack", "--help"], ["-C", "-j", "--force", "--format"]),
    (["--version"], ["uakm 1.0"]),
])
def test_help_and_version(run, args, shown):
    result = uakm(run, *args)
    assert (result.status, result.stderr) == (0, b"")
    text = result.stdout.decode()
    for word in shown:
        assert word in text


# list

def test_list_json_describes_every_member_of_every_format(run, workdir):
    files = game_folder()
    put(workdir / "game", files)
    result = uakm(run, "list", "--json", "game")
    assert (result.status, result.stderr) == (0, b"")
    listed = {entry["path"]: entry for entry in json_of(result)}
    recognised = [f for f in files if f.format]
    assert sorted(listed) == sorted("game" + SEP + f.path.replace("/", SEP) for f in recognised)
    for game_file in recognised:
        entry = listed["game" + SEP + game_file.path.replace("/", SEP)]
        assert (entry["format"], entry["size"], entry["problems"]) == (game_file.format, len(game_file.data), [])
        members = entry["members"]
        assert [m["index"] for m in members] == list(range(1, len(game_file.members) + 1))
        assert [(m["name"], m["unpackedSize"]) for m in members] == [
            (name, len(data)) for name, data in game_file.members]
        assert all(not m["damaged"] for m in members)
        if game_file.format != "entry":
            assert all(m["compressed"] == (game_file.format != "ap") for m in members)


def test_list_json_gives_offsets_lengths_and_flags_of_entry_members(run, workdir):
    members = [stored("a.txt", b"stored bytes"), packed("b.raw", varied_bytes(3000, 4)), stored("c", b"")]
    (workdir / "x.arc").write_bytes(entry_archive("x.arc", *members).data)
    [entry] = json_of(uakm(run, "list", "--json", "x.arc"))
    offset, expected = 0, []
    for member in members:
        stored_length = len(member.raw) - 48
        expected.append({"name": member.name, "offset": offset + 48, "storedLength": stored_length,
                         "compressed": member.name == "b.raw", "unpackedSize": len(member.data)})
        offset += len(member.raw)
    assert [{k: m[k] for k in expected[0]} for m in entry["members"]] == expected


TITLES = {"entry": "entry archive", "ap": "AP archive", "dbe": "DBE file", "stream": "code stream"}


def test_list_table_and_its_closing_count(run, workdir):
    files = game_folder()
    put(workdir, files)
    result = uakm(run, "list", *(f.path for f in files))
    assert result.status == 1, "notes.txt is named and not recognised"
    assert err_lines(result) == ["notes.txt: not recognised"]
    lines = out_lines(result)
    heads = [line for line in lines if not line.startswith(" ")]
    recognised = [f for f in files if f.format]
    members = sum(len(f.members) for f in recognised)
    assert heads == [f"{f.path}: {TITLES[f.format]}, {len(f.members)} member{'s' if len(f.members) != 1 else ''}, "
                     f"{len(f.data)} bytes" for f in recognised] + [f"7 files, {members} members; 1 not recognised"]
    rows = [line.split() for line in lines if line.startswith(" ")]
    assert rows[0] == ["#", "name", "offset", "stored", "compressed", "unpacked"]
    assert rows[1:4] == [["1", "readme.txt", "48", "960", "no", "960"], ["2", "big.raw", "1056"] + rows[2][3:4] +
                         ["yes", "60000"], ["3", "empty.dat", rows[3][2], "0", "no", "0"]]


def test_files_found_in_folders_that_are_not_recognised_are_passed_over(run, workdir):
    put(workdir / "game", [stream("a.lzw", b"text"), stream("b.txt", b"")])
    (workdir / "game" / "readme.txt").write_bytes(b"hello")
    (workdir / "game" / "empty").write_bytes(b"")
    listed = uakm(run, "list", "game")
    assert (listed.status, listed.stderr, out_lines(listed)[-1]) == (0, b"", "2 files, 2 members; 2 not recognised")
    verified = uakm(run, "verify", "game")
    assert (verified.status, verified.stderr) == (0, b"")
    assert out_lines(verified)[-1] == "2 files checked: 2 ok, 0 with problems; 0 not checked, " \
                                      "2 passed over as not recognised"


@pytest.mark.parametrize("command", ["list", "verify", "unpack"])
def test_named_files_must_be_recognised_and_exist(run, workdir, command):
    (workdir / "notes.txt").write_bytes(b"not a game file")
    (workdir / "ok.lzw").write_bytes(ABABABA_STREAM)
    result = uakm(run, command, "notes.txt", "missing", "ok.lzw")
    assert result.status == 1
    assert err_lines(result) == ["missing: no such file or folder", "notes.txt: not recognised"]


@pytest.mark.parametrize("command", ["list", "verify"])
def test_json_holds_files_that_could_not_be_read(run, workdir, command):
    (workdir / "notes.txt").write_bytes(b"not a game file")
    result = uakm(run, command, "--json", "notes.txt")
    assert result.status == 1
    assert json_of(result) == [{"path": "notes.txt", "format": None, "error": "not recognised"}]


def test_format_option_forces_the_format_of_named_files_only(run, workdir):
    # The first member covers the count and the table: readable, but not recognised by content.
    covering = ap_archive([0, 14, 18], b"tail")
    (workdir / "covering.ap").write_bytes(covering)
    (workdir / "folder").mkdir()
    (workdir / "folder" / "covering.ap").write_bytes(covering)
    assert uakm(run, "list", "covering.ap").status == 1
    result = uakm(run, "list", "--json", "--format", "ap", "covering.ap", "folder")
    assert result.status == 0
    [entry] = json_of(result)
    assert entry["format"] == "ap"
    assert [(m["offset"], m["unpackedSize"]) for m in entry["members"]] == [(0, 14), (14, 4)]


def test_format_option_reads_a_file_as_another_format(run, workdir):
    (workdir / "x").write_bytes(DBE_HEADER + ABABABA_STREAM)
    [as_stream] = json_of(uakm(run, "verify", "--json", "--format", "stream", "x"))
    assert as_stream["format"] == "stream" and not as_stream["sound"]
    [as_dbe] = json_of(uakm(run, "verify", "--json", "x"))
    assert as_dbe["format"] == "dbe" and as_dbe["sound"]


# verify

def test_verify_says_ok_for_sound_files(run, workdir):
    files = game_folder()
    put(workdir, files)
    result = uakm(run, "verify", *(f.path for f in files if f.format))
    assert (result.status, result.stderr) == (0, b"")
    assert out_lines(result)[:-1] == [f"{f.path}: ok" for f in files if f.format]
    assert out_lines(result)[-1] == "7 files checked: 7 ok, 0 with problems; 0 not checked, " \
                                    "0 passed over as not recognised"
    assert sorted(p.name for p in workdir.rglob("*") if p.is_file()) == sorted(Path(f.path).name for f in files)


OK_MEMBER = stored("ok", b"kept")

# name -> (file, --format or None, [(member number or None, byte offset)] of its problems)
DAMAGE = {
    "header failing the test": (OK_MEMBER.raw + stored("bad", b"x", tag=b"XA").raw, None, [(None, 52)]),
    "header cut short": (OK_MEMBER.raw + stored("cut", b"").raw[:30], None, [(None, 52)]),
    "stored member past the end": (OK_MEMBER.raw + stored("short", b"only these", size=1000).raw, None,
                                   [(2, 100)]),
    "bad code": (packed("bad", b"AAA", stream=bytes.fromhex("0083b00c08")).raw + OK_MEMBER.raw, None,
                 [(1, 50)]),
    "stream ending before END": (ABABABA_STREAM[:4], None, [(1, 3)]),
    "first code after CLEAR at 258": (bytes.fromhex("000502"), None, [(1, 1), (1, 2)]),
    "AP offset past the end": (ap_archive([14, 20, 99], b"123456"), "ap", [(2, 10)]),
    "AP offset below the one before": (ap_archive([14, 20, 16], b"123456"), "ap", [(2, 10)]),
    "DBE file shorter than its header": (b"DB12345", None, [(None, 0)]),
}


@pytest.mark.parametrize("case", DAMAGE)
def test_verify_reports_each_problem_with_its_member_and_offset(run, workdir, case):
    data, forced, problems = DAMAGE[case]
    (workdir / "damaged").write_bytes(data)
    (workdir / "folder").mkdir()
    (workdir / "folder" / "sound.lzw").write_bytes(ABABABA_STREAM)
    format_option = ["--format", forced] if forced else []
    result = uakm(run, "verify", "--json", *format_option, "damaged", "folder")
    assert result.status == 1
    damaged, sound = json_of(result)
    assert (damaged["path"], damaged["sound"], sound["sound"]) == ("damaged", False, True)
    assert [(p["member"], p["offset"]) for p in damaged["problems"]] == problems
    assert all(p["what"] for p in damaged["problems"])

    table = uakm(run, "verify", *format_option, "damaged")
    assert table.status == 1
    assert len(out_lines(table)) == len(problems) + 1
    for line, (member, offset) in zip(out_lines(table), problems):
        assert line.startswith("damaged: ") and f"at byte {offset}: " in line
        assert (f"member {member}" in line) == (member is not None and case.startswith(("AP", "stored", "bad")))


# unpack

def test_unpack_mirrors_folders_and_names_every_output(run, workdir):
    files = game_folder()
    put(workdir / "game", files)
    (workdir / "single.dbe").write_bytes(files[4].data)
    result = uakm(run, "unpack", "-C", "out", "game", "single.dbe")
    assert (result.status, result.stderr) == (0, b"")
    expected = expected_outputs(files, "game/")
    expected["single.dbe.raw"] = files[4].members[0][1]
    written = tree(workdir / "out")
    assert written.pop(MANIFEST)
    assert written == expected
    members = sum(len(f.members) for f in files) + 1
    assert out_lines(result)[-1] == \
        f"unpacked 8 of 8 files: {members} members, {sum(map(len, expected.values()))} bytes written, 0 problems"


def faithful_outputs(run, folder, game_file):
    """{member file: bytes} that lzw d, Tolvane or Murkle write for `game_file`,
    named as unpack names them."""
    folder.mkdir()
    name = Path(game_file.path).name
    (folder / name).write_bytes(game_file.data)
    if game_file.format == "entry":
        # lzw d writes into folders that are there.
        for member_name, _ in game_file.members:
            (folder / member_name).parent.mkdir(parents=True, exist_ok=True)
        run("lzw", "d", name, cwd=folder)
    elif game_file.format == "ap":
        run("Tolvane", name, cwd=folder)
    elif game_file.format == "dbe":
        run("Murkle", name, "out.raw", cwd=folder)
        return {name + ".raw": (folder / "out.raw").read_bytes()}
    else:
        run("lzw", "d", name, "out", cwd=folder)
        return {name + ".unpacked": (folder / "out").read_bytes()}
    (folder / name).unlink()
    return {f"{name}.unpacked/{path}": data for path, data in tree(folder).items()}


DAMAGED_FILES = [
    entry_archive("damaged.arc", packed("bad", b"AAA", stream=bytes.fromhex("0083b00c08")), stored("ok", b"kept"),
                  stored("short", b"only these", size=1000)),
    entry_archive("cut.arc", stored("ok", b"kept"), packed("cut", b"AB", stream=ABABABA_STREAM[:4])),
    GameFile("cut.lzw", ABABABA_STREAM[:4], "stream"),
    GameFile("sub/stray.lzw", bytes.fromhex("000502"), "stream"),
]
# Not recognised by its content: named with --format ap.
FALLING_AP = GameFile("falling.ap", ap_archive([14, 20, 16], b"123456"), "ap")


def test_unpack_writes_exactly_what_the_faithful_tools_write(run, workdir, tmp_path):
    files = [f for f in game_folder() if f.format] + DAMAGED_FILES
    put(workdir / "game", files)
    put(workdir, [FALLING_AP])
    result = uakm(run, "unpack", "-C", "out", "--format", "ap", "game", "falling.ap")
    assert result.status == 1, "the damaged files are a problem"
    expected = {}
    for number, game_file in enumerate(files + [FALLING_AP]):
        faithful = faithful_outputs(run, tmp_path / f"faithful{number}", game_file)
        assert faithful, game_file.path
        folder = PurePosixPath("game" if game_file is not FALLING_AP else "") / PurePosixPath(game_file.path).parent
        expected.update({str(folder / path): data for path, data in faithful.items()})
    written = tree(workdir / "out")
    written.pop(MANIFEST)
    assert written == expected


def test_manifest_describes_every_input_and_member(run, workdir):
    files = game_folder() + DAMAGED_FILES[:1]
    put(workdir, files)
    result = uakm(run, "unpack", "-C", "out", *(f.path for f in files if f.format))
    assert result.status == 1
    inputs = manifest_inputs(workdir / "out")
    assert sorted(inputs) == sorted(Path(f.path).name for f in files if f.format), "named files by their names"
    for game_file in files[:-1]:
        if not game_file.format:
            continue
        entry = inputs[Path(game_file.path).name]
        assert entry["format"] == game_file.format
        assert [m["name"] for m in entry["members"]] == [name for name, _ in game_file.members]
        for member, (name, data) in zip(entry["members"], game_file.members):
            assert (workdir / "out" / member["file"]).read_bytes() == data
            assert (member["size"], member["sha256"], member["damaged"]) == (
                len(data), hashlib.sha256(data).hexdigest(), False)
    damaged = inputs["damaged.arc"]
    assert [m["damaged"] for m in damaged["members"]] == [True, False, True]
    assert [m["file"] for m in damaged["members"]] == [
        "damaged.arc.unpacked/bad", "damaged.arc.unpacked/ok", "damaged.arc.unpacked/short"]


def test_a_second_run_adds_to_the_manifest_and_replaces_what_it_unpacks_again(run, workdir):
    put(workdir, [stream("a.lzw", b"first a"), stream("b.lzw", b"first b")])
    assert uakm(run, "unpack", "-C", "out", "a.lzw", "b.lzw").status == 0
    put(workdir, [stream("b.lzw", b"second b, longer"), dbe("c.dbe", b"c pixels")])
    assert uakm(run, "unpack", "-C", "out", "--force", "b.lzw", "c.dbe").status == 0
    document = manifest(workdir / "out")
    assert [entry["path"] for entry in document["inputs"]] == ["a.lzw", "b.lzw", "c.dbe"]
    sizes = {entry["path"]: entry["members"][0]["size"] for entry in document["inputs"]}
    assert sizes == {"a.lzw": 7, "b.lzw": 16, "c.dbe": 8}
    assert not list((workdir / "out").glob(MANIFEST + "?*")), "no new file is left beside the manifest"


def test_a_manifest_that_is_not_one_is_left_alone(run, workdir):
    put(workdir, [stream("a.lzw", b"a")])
    (workdir / "out").mkdir()
    (workdir / "out" / MANIFEST).write_bytes(b"{ not json")
    result = uakm(run, "unpack", "-C", "out", "a.lzw")
    assert result.status == 1
    assert any(MANIFEST in line and "not a manifest" in line for line in err_lines(result))
    assert (workdir / "out" / MANIFEST).read_bytes() == b"{ not json"
    assert (workdir / "out" / "a.lzw.unpacked").read_bytes() == b"a"


# stored name -> the name it is written under
UNSAFE = {"../escape": ".._escape", "/abs": "_abs", "\\back": "_back", "c:drive": "c_drive",
          "file.txt:stream": "file.txt_stream", "CON": "_CON", "nul.txt": "_nul.txt", "Com1.dat": "_Com1.dat",
          "trail.": "trail_", "space ": "space_", "ask?": "ask_", "a<b>": "a_b_", "sub/../../up": "sub_.._.._up",
          "..": "._", ".": "_", "": "_~2", "sub//x": "sub__x", "tab\tx": "tab_x", "caf\xe9": "caf\xe9"}


def test_unsafe_names_are_written_under_safe_ones_and_kept_in_the_manifest(run, workdir, tmp_path):
    members = [stored(name, f"member {i}".encode()) for i, name in enumerate(UNSAFE)]
    (workdir / "x.arc").write_bytes(entry_archive("x.arc", *members).data)
    result = uakm(run, "unpack", "-C", "out", "x.arc")
    assert result.status == 0, "renamed members are no problem of the input"
    written = tree(workdir / "out")
    written.pop(MANIFEST)
    assert written == {f"x.arc.unpacked/{safe}": m.data for safe, m in zip(UNSAFE.values(), members)}
    assert sorted(p.name for p in tmp_path.iterdir()) == ["work"], "nothing outside the output folder"
    assert err_lines(result) == [
        f'x.arc: member {i} "{name}" has a name that is not safe to use; written as "{safe}"'
        for i, (name, safe) in enumerate(UNSAFE.items(), 1) if name != safe]
    entry = manifest_inputs(workdir / "out")["x.arc"]
    assert [m["name"] for m in entry["members"]] == list(UNSAFE)
    assert [m["file"] for m in entry["members"]] == [f"x.arc.unpacked/{safe}" for safe in UNSAFE.values()]


def test_members_of_the_same_name_all_survive(run, workdir):
    members = [stored("a.txt", b"1"), packed("a.txt", b"2"), stored("A.TXT", b"3"), stored("sub", b"4"),
               stored("sub/x", b"5"), stored("d/y", b"6"), stored("d", b"7")]
    (workdir / "x.arc").write_bytes(entry_archive("x.arc", *members).data)
    result = uakm(run, "unpack", "-C", "out", "x.arc")
    assert result.status == 0
    written = tree(workdir / "out" / "x.arc.unpacked")
    assert written == {"a.txt": b"1", "a~2.txt": b"2", "A~3.TXT": b"3", "sub": b"4", "sub_x": b"5",
                       "d/y": b"6", "d~2": b"7"}
    assert len(err_lines(result)) == 4
    files = [m["file"] for m in manifest_inputs(workdir / "out")["x.arc"]["members"]]
    assert [f.split("/", 1)[1] for f in files] == ["a.txt", "a~2.txt", "A~3.TXT", "sub", "sub_x", "d/y", "d~2"]


def test_existing_files_are_replaced_only_with_force(run, workdir):
    put(workdir, [ap("x.ap", b"one", b"two"), stream("s.lzw", b"stream")])
    assert uakm(run, "unpack", "x.ap", "s.lzw").status == 0
    first = workdir / "x.ap.unpacked" / "x.ap_01.UAKM"
    second = workdir / "x.ap.unpacked" / "x.ap_02.UAKM"
    first.write_bytes(b"edited")
    second.unlink()
    result = uakm(run, "unpack", "x.ap", "s.lzw")
    assert result.status == 1
    assert err_lines(result) == [
        f"x.ap: not unpacked: x.ap.unpacked{SEP}x.ap_01.UAKM exists already (--force replaces it)",
        "s.lzw: not unpacked: s.lzw.unpacked exists already (--force replaces it)"]
    assert (first.read_bytes(), second.exists()) == (b"edited", False), "nothing of the input is written"
    # An edit is thrown away only when asked in so many words.
    result = uakm(run, "unpack", "--force", "x.ap", "s.lzw")
    assert result.status == 1
    assert err_lines(result) == [f"x.ap: not unpacked: x.ap.unpacked{SEP}x.ap_01.UAKM was edited since unpack; "
                                 "pack it first, or unpack with --discard-edits to throw the edit away"]
    assert (first.read_bytes(), second.exists()) == (b"edited", False)
    result = uakm(run, "unpack", "--force", "--discard-edits", "x.ap", "s.lzw")
    assert (result.status, result.stderr) == (0, b"")
    assert (first.read_bytes(), second.read_bytes()) == (b"one", b"two")


def test_inputs_are_never_written_over(run, workdir):
    # s's output would be s.unpacked, which is itself an input here.
    put(workdir, [stream("s", b"outer"), stream("s.unpacked", b"inner")])
    original = (workdir / "s.unpacked").read_bytes()
    result = uakm(run, "unpack", "--force", "s", "s.unpacked")
    assert result.status == 1
    assert err_lines(result) == ["s: not unpacked: s.unpacked is an input of this run"]
    assert (workdir / "s.unpacked").read_bytes() == original
    assert (workdir / "s.unpacked.unpacked").read_bytes() == b"inner"


def test_inputs_whose_outputs_would_meet_are_refused(run, workdir):
    put(workdir, [dbe("a/x.dbe", b"from a"), dbe("b/x.dbe", b"from b"), dbe("c/X.DBE", b"from c")])
    result = uakm(run, "unpack", "-C", "out", "a/x.dbe", "b/x.dbe", "c/X.DBE")
    assert result.status == 1
    assert err_lines(result) == ["b/x.dbe: not unpacked: its output would be that of a/x.dbe",
                                 "c/X.DBE: not unpacked: its output would be that of a/x.dbe"]
    assert tree(workdir / "out") == {"x.dbe.raw": b"from a", MANIFEST: (workdir / "out" / MANIFEST).read_bytes()}


def test_a_file_or_folder_in_the_way_stops_an_input(run, workdir):
    put(workdir, [entry_archive("x.arc", stored("sub/a", b"a")), stream("s.lzw", b"s")])
    (workdir / "out" / "x.arc.unpacked").mkdir(parents=True)
    (workdir / "out" / "x.arc.unpacked" / "sub").write_bytes(b"a file")
    (workdir / "out" / "s.lzw.unpacked").mkdir()
    result = uakm(run, "unpack", "--force", "-C", "out", "x.arc", "s.lzw")
    assert result.status == 1
    assert err_lines(result) == [
        f"x.arc: not unpacked: out{SEP}x.arc.unpacked{SEP}sub is a file, where a folder has to be",
        f"s.lzw: not unpacked: out{SEP}s.lzw.unpacked is a folder, where a file has to be"]


def test_the_output_folder_inside_a_walked_folder_is_passed_over(run, workdir):
    put(workdir / "game", [stream("a.lzw", b"a")])
    assert uakm(run, "unpack", "-C", "game/out", "game").status == 0
    result = uakm(run, "unpack", "-C", "game/out", "--force", "game")
    assert (result.status, result.stderr) == (0, b"")
    assert tree(workdir / "game" / "out" / "game") == {"a.lzw.unpacked": b"a"}


@pytest.mark.parametrize("case", ["stored member past the end", "bad code", "DBE file shorter than its header",
                                  "AP offset below the one before"])
def test_damaged_inputs_are_unpacked_as_far_as_they_go(run, workdir, case):
    data, forced, problems = DAMAGE[case]
    (workdir / "damaged").write_bytes(data)
    format_option = ["--format", forced] if forced else []
    result = uakm(run, "unpack", *format_option, "damaged")
    assert result.status == 1
    assert len(err_lines(result)) == len(problems)
    assert out_lines(result)[-1].endswith(f", {len(problems)} problem" + ("s" if len(problems) > 1 else ""))
    assert "damaged" in manifest_inputs(workdir)


def test_parallel_runs_write_what_a_one_thread_run_writes(run, workdir):
    files = game_folder() + [stream(f"many/{i}.lzw", varied_bytes(4000 + 100 * i, i)) for i in range(12)]
    put(workdir / "game", files)
    one = uakm(run, "unpack", "-j", "1", "-C", "one", "game")
    many = uakm(run, "unpack", "-j", "8", "-C", "many", "game")
    default = uakm(run, "unpack", "-C", "default", "game")
    assert one.status == many.status == default.status == 0
    assert tree(workdir / "one") == tree(workdir / "many") == tree(workdir / "default")
    strip = lambda result: [line.replace(" one" + SEP, " ").replace(" many" + SEP, " ").replace(" default" + SEP, " ")
                            for line in out_lines(result)]
    assert strip(one) == strip(many) == strip(default)


def test_paths_alone_unpack_beside_their_folders(run, workdir):
    put(workdir, [dbe("pics/a.dbe", b"dropped"), ap("sounds/s.ap", b"one", b"two")])
    result = uakm(run, windows_path(workdir / "pics" / "a.dbe"), "sounds/s.ap")
    assert result.status == 0
    assert (workdir / "a.dbe.unpacked" / "a.dbe.raw").read_bytes() == b"dropped"
    assert (workdir / "s.ap.unpacked" / "s.ap.unpacked" / "s.ap_02.UAKM").read_bytes() == b"two"
    assert list(manifest_inputs(workdir / "a.dbe.unpacked")) == ["a.dbe"]
    assert list(manifest_inputs(workdir / "s.ap.unpacked")) == ["s.ap"]
    assert "Press Enter to close." not in result.stdout.decode(), "the console is not this run's alone"


def test_a_command_name_wins_over_a_file_of_that_name(run, workdir):
    (workdir / "list").write_bytes(ABABABA_STREAM)
    result = uakm(run, "list", "list")
    assert result.status == 0
    assert not (workdir / "list.unpacked").exists()


# The progress display: only on a terminal, and only for work that lasts.
# A named pipe makes the work last: uakm reads until the writer closes it.

needs_fifo = pytest.mark.skipif(ON_WINDOWS_BUILD or not hasattr(os, "mkfifo"),
                                reason="needs POSIX named pipes and terminals")


def unpack_from_slow_pipe(workdir, stderr):
    os.mkfifo(workdir / "slow.lzw")
    data = compress_with_lzw(workdir, varied_bytes(30000, 9))
    command = RUN_PREFIX + [str(program_path("uakm")), "unpack", "slow.lzw"]
    process = subprocess.Popen(command, cwd=workdir, stdout=subprocess.DEVNULL, stderr=stderr)
    with open(workdir / "slow.lzw", "wb") as pipe:
        pipe.write(data[:100])
        pipe.flush()
        time.sleep(2.5)
        pipe.write(data[100:])
    assert process.wait(timeout=60) == 0
    assert (workdir / "slow.lzw.unpacked").read_bytes() == varied_bytes(30000, 9)


def compress_with_lzw(workdir, data):
    (workdir / "plain").write_bytes(data)
    run_command([str(program_path("lzw")), "c", "plain", "packed"], cwd=workdir)
    packed_bytes = (workdir / "packed").read_bytes()
    (workdir / "plain").unlink()
    (workdir / "packed").unlink()
    return packed_bytes


@needs_fifo
def test_no_progress_display_when_standard_error_is_not_a_terminal(workdir, tmp_path):
    with open(tmp_path / "stderr", "wb") as stderr:
        unpack_from_slow_pipe(workdir, stderr)
    assert (tmp_path / "stderr").read_bytes() == b""


@needs_fifo
def test_progress_display_on_a_terminal_is_cleared_at_the_end(workdir):
    import pty
    controller, terminal = pty.openpty()
    shown = bytearray()
    reader = threading.Thread(target=lambda: read_all(controller, shown))
    reader.start()
    try:
        unpack_from_slow_pipe(workdir, terminal)
    finally:
        os.close(terminal)
        reader.join(timeout=10)
        os.close(controller)
    text = shown.decode()
    assert "0/1 files, " in text and " MB written, " in text and " MB/s" in text
    last = text.rsplit("\r", 2)
    assert last[-1] == "" and last[-2].strip() == "", "the display is wiped with blanks at the end"


def read_all(descriptor, into):
    while True:
        try:
            chunk = os.read(descriptor, 4096)
        except OSError:
            return
        if not chunk:
            return
        into.extend(chunk)


def test_names_outside_every_code_page_reach_the_files(run, workdir):
    # Windows hands them over only in the wide command line.
    name = "\u65e5\u672c \u0159.lzw"
    put(workdir, [stream(name, b"from a wide name"), stream("\u0159/x.lzw", b"inside")])
    result = uakm(run, "unpack", "-C", "\u00e9", name, "\u0159")
    assert result.status == 0
    assert tree(workdir / "\u00e9") == {
        name + ".unpacked": b"from a wide name", "\u0159/x.lzw.unpacked": b"inside",
        MANIFEST: (workdir / "\u00e9" / MANIFEST).read_bytes()}
    assert list(manifest_inputs(workdir / "\u00e9")) == [name, "\u0159/x.lzw"]


@pytest.mark.skipif(ON_WINDOWS_BUILD or not Path("/dev/full").exists(), reason="needs /dev/full and symlinks")
@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the limit of a file's size is a POSIX shell's")
def test_a_write_that_fails_is_reported_and_the_other_inputs_go_on(workdir):
    put(workdir, [stream("a.lzw", varied_bytes(20000, 5)), stream("b.lzw", b"b")])
    # Files of at most 10 KiB: a's member cannot be written, b's can.
    limited = ["sh", "-c", "trap '' XFSZ; ulimit -f 10 && exec \"$0\" \"$@\"", str(program_path("uakm"))]
    result = run_command(limited + ["unpack", "--force", "a.lzw", "b.lzw"], cwd=workdir)
    assert result.status == 1
    assert err_lines(result) == ["a.lzw: cannot write a.lzw.unpacked: File too large"]
    assert files_in(workdir) == ["a.lzw", "b.lzw", "b.lzw.unpacked", "uakm-manifest.json", "uakm-unfinished"]
    assert (workdir / "b.lzw.unpacked").read_bytes() == b"b"
    assert list(manifest_inputs(workdir)) == ["b.lzw"], "only what was written is in the manifest"


def test_files_passed_over_clash_with_nothing(run, workdir):
    for side in ("x", "y"):
        (workdir / side / "GAME").mkdir(parents=True)
        (workdir / side / "GAME" / "notes.txt").write_bytes(b"not a game file")
    put(workdir / "x" / "GAME", [stream("a.lzw", b"a")])
    result = uakm(run, "unpack", "-C", "out", "x/GAME", "y/GAME")
    assert (result.status, result.stderr) == (0, b"")
    assert tree(workdir / "out" / "GAME") == {"a.lzw.unpacked": b"a"}


def test_paths_beginning_with_a_slash_are_paths_not_options(run, workdir):
    (workdir / "x.lzw").write_bytes(ABABABA_STREAM)
    result = uakm(run, "verify", str(workdir / "x.lzw"))
    assert (result.status, result.stderr) == (0, b"")
