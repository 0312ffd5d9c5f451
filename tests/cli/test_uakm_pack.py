"""uakm pack: what unpack wrote goes back into the game's formats.

Unchanged files come back byte for byte; edited, added and removed members
come back in files that the faithful tools (lzw d, Tolvane, Murkle) read as
the edit. Member files are found through the manifest, so the tests do not
depend on unpack's naming rule.
"""
import json
import os
from dataclasses import dataclass
from pathlib import Path

import pytest

import test_faults as faults
from conftest import ON_WINDOWS_BUILD, files_in
from test_lzw_archive import boundary_input, compress, packed, stored, varied_bytes
from test_murkle import DBE_HEADER
from test_tolvane import ap_archive
from test_uakm import err_lines, out_lines

MANIFEST = "uakm-manifest.json"
# Messages name paths with the platform's separator, the manifest's included.
SEP = "\\" if ON_WINDOWS_BUILD else "/"


def shown(path):
    return path.replace("/", SEP)


# Files of every format and layout ---------------------------------------

def literal_stream(data):
    """A code stream that spells `data` one byte code at a time: sound, but
    not what the encoder writes for anything that repeats."""
    assert len(data) < 250  # every code stays 9 bits wide
    codes = [256, *data, 257]
    bits = sum(code << (9 * i) for i, code in enumerate(codes))
    return bits.to_bytes((9 * len(codes) + 7) // 8, "little")


def with_unread_bytes(member):
    """`member` with bytes in its header's tail and after its name's
    terminator, which no reader looks at."""
    raw = bytearray(member.raw)
    raw[4 + len(member.name):20] = b"\xee" * (16 - len(member.name))
    raw[30:48] = bytes(range(0xa0, 0xb2))
    return bytes(raw)


def entry_archive(*members):
    return b"".join(m if isinstance(m, bytes) else m.raw for m in members)


def ap_of(*members, gap=b"", trailing=b""):
    """An AP archive of `members` back to back, after an optional gap."""
    start = 2 + 4 * (len(members) + 1) + len(gap)
    offsets = [start]
    for member in members:
        offsets.append(offsets[-1] + len(member))
    return ap_archive(offsets, gap + b"".join(members) + trailing)


def ap_covering_the_table():
    """Member 1 begins at the count itself; it is recognised only when the
    format is forced."""
    table_end = 2 + 4 * 3
    return ap_archive([0, table_end + 5, table_end + 9], b"AAAAABBBB")


TEXT = b"The quick brown fox jumps over the lazy dog. " * 30
PICTURE = varied_bytes(60000, 3)
ABAB = b"abababababababab"

# name -> bytes; unpack finds every one of them sound.
SOUND_FILES = {
    "mixed.arc": entry_archive(
        stored("readme.txt", TEXT), packed("picture.raw", PICTURE), stored("empty.dat", b""),
        packed("tiny.bin", b"x")),
    "odd_headers.arc": entry_archive(
        stored("seventeen_chars_x", b"17 characters, ended by the stored flag"),
        with_unread_bytes(stored("tail", b"tail bytes")),
        packed("lying", b"compressedSize says otherwise " * 9, packed_size=3, mark=0x00)),
    "boundary.arc": entry_archive(
        packed("padded", boundary_input(), stream=compress(boundary_input()) + b"\0"),
        stored("between", b"after the padding"),
        packed("last", boundary_input())),
    "literal.arc": entry_archive(packed("literal", ABAB, stream=literal_stream(ABAB))),
    "plain.lzw": compress(TEXT),
    "literal.lzw": literal_stream(ABAB),
    "after_end.lzw": compress(b"bytes follow the END") + b"\x07\x00trailer",
    "boundary.lzw": compress(boundary_input()),
    "picture.dbe": DBE_HEADER + compress(PICTURE),
    "after_end.dbe": b"DB" + bytes(range(100, 114)) + compress(TEXT) + b"more",
    "plain.ap": ap_of(b"first member", b"", TEXT, b"z"),
    "gap.ap": ap_of(b"one", b"two", gap=b"<gap>", trailing=b"<after the last>"),
}


# Unpacking and packing ---------------------------------------------------

@dataclass
class Unpacked:
    folder: Path
    manifest: dict

    def entry(self, name):
        """The manifest's entry of the input file `name`."""
        found = [e for e in self.manifest["inputs"] if Path(e["path"]).name == name]
        assert len(found) == 1, (name, [e["path"] for e in self.manifest["inputs"]])
        return found[0]

    def member_file(self, name, index):
        return self.folder / self.entry(name)["members"][index]["file"]

    def save(self):
        (self.folder / MANIFEST).write_text(json.dumps(self.manifest, indent=2))


def unpack(run, workdir, files, *options, folder="unpacked", status=0):
    """Writes `files` into a folder of their own and unpacks them all."""
    source = workdir / "source"
    source.mkdir(exist_ok=True)
    for name, data in files.items():
        (source / name).write_bytes(data)
    result = run("uakm", "unpack", "-C", workdir / folder, *options, *files, cwd=source)
    assert result.status == status, (result.stdout, result.stderr)
    manifest = json.loads((workdir / folder / MANIFEST).read_text(encoding="utf-8"))
    return Unpacked(workdir / folder, manifest)


def pack(run, unpacked, *options, inputs=(), out=None):
    """Packs into `out` (a new folder beside the unpacked one by default)."""
    out = out or unpacked.folder.parent / "packed"
    out.mkdir(exist_ok=True)
    # DIR relative: on Windows an argument that begins with "/" reads as an option.
    return run("uakm", "pack", "-C", out, *options, unpacked.folder.name, *inputs,
               cwd=unpacked.folder.parent), out


def packed_file(unpacked, out, name):
    return (out / unpacked.entry(name)["path"]).read_bytes()


def output_lines(result):
    return result.stdout.decode("utf-8").splitlines()


def said(result, *parts):
    """Whether one line of standard output or error holds every one of `parts`."""
    lines = (result.stdout + result.stderr).decode("utf-8", errors="replace").splitlines()
    return any(all(part in line for part in parts) for line in lines)


# Nothing changed: the same bytes -----------------------------------------

@pytest.mark.parametrize("jobs", ["1", "4"])
def test_unchanged_files_of_every_format_come_back_byte_for_byte(run, workdir, jobs):
    unpacked = unpack(run, workdir, SOUND_FILES)
    assert {e["sound"] for e in unpacked.manifest["inputs"]} == {True}
    result, out = pack(run, unpacked, "-j", jobs)
    assert result.status == 0, (result.stdout, result.stderr)
    assert {name: packed_file(unpacked, out, name) for name in SOUND_FILES} == SOUND_FILES


def test_an_ap_archive_whose_first_member_covers_the_table_comes_back(run, workdir):
    original = ap_covering_the_table()
    unpacked = unpack(run, workdir, {"cover.ap": original}, "--format", "ap")
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert packed_file(unpacked, out, "cover.ap") == original


# Edited, added and removed members, read back by the faithful tools -------

def scratch(workdir, name):
    folder = workdir / name
    folder.mkdir()
    return folder


def lzw_unpacks(run, workdir, archive):
    """The member files that lzw d writes for `archive`, after checking that
    its walk found nothing wrong."""
    folder = scratch(workdir, "lzw_d")
    (folder / "in.arc").write_bytes(archive)
    result = run("lzw", "d", "in.arc", "unused", cwd=folder)
    assert result.status == 0
    assert "Possible data corruption detected" not in output_lines(result)
    return {name: (folder / name).read_bytes() for name in files_in(folder) if name != "in.arc"}


def lzw_decodes(run, workdir, stream):
    folder = scratch(workdir, "lzw_d_stream")
    (folder / "in").write_bytes(stream)
    assert run("lzw", "d", "in", "out", cwd=folder).status == 0
    return (folder / "out").read_bytes()


def tolvane_splits(run, workdir, archive):
    folder = scratch(workdir, "tolvane")
    (folder / "DATA.AP").write_bytes(archive)
    result = run("Tolvane", "DATA.AP", cwd=folder)
    assert (result.status, result.stderr) == (0, b"")
    names = sorted(n for n in files_in(folder) if n != "DATA.AP")
    assert names == [f"DATA.AP_{i:02d}.UAKM" for i in range(1, len(names) + 1)]
    return [(folder / name).read_bytes() for name in names]


def murkle_converts(run, workdir, dbe):
    folder = scratch(workdir, "murkle")
    (folder / "in.dbe").write_bytes(dbe)
    result = run("Murkle", "in.dbe", "out.raw", cwd=folder)
    assert (result.status, result.stderr) == (0, b"")
    return (folder / "out.raw").read_bytes()


def edit_member(unpacked, name, index, data):
    unpacked.member_file(name, index).write_bytes(data)


def add_member(unpacked, input_name, position, file_name, data, **fields):
    """A new member file beside the input's others, described in the manifest."""
    entry = unpacked.entry(input_name)
    file = str(Path(entry["members"][0]["file"]).parent / file_name).replace(os.sep, "/")
    (unpacked.folder / file).write_bytes(data)
    entry["members"].insert(position, {"file": file, **fields})


def remove_member(unpacked, name, index):
    del unpacked.entry(name)["members"][index]


def test_edited_entry_archive_members_are_what_lzw_unpacks(run, workdir):
    unpacked = unpack(run, workdir, {"mixed.arc": SOUND_FILES["mixed.arc"]})
    edited_picture = bytes(b ^ 0x55 for b in PICTURE[:30000]) + PICTURE[30000:]
    edit_member(unpacked, "mixed.arc", 0, TEXT * 3)           # stored, grown
    edit_member(unpacked, "mixed.arc", 1, edited_picture)      # compressed, same size
    edit_member(unpacked, "mixed.arc", 3, b"")                 # compressed, shrunk to nothing
    remove_member(unpacked, "mixed.arc", 2)
    add_member(unpacked, "mixed.arc", 0, "added.txt", b"a new compressed member " * 50,
               name="added.txt", compressed=True)
    add_member(unpacked, "mixed.arc", 5, "note", b"a new stored one", name="NOTE.17.CHARS.TXT",
               compressed=False)
    unpacked.save()

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert lzw_unpacks(run, workdir, packed_file(unpacked, out, "mixed.arc")) == {
        "added.txt": b"a new compressed member " * 50, "readme.txt": TEXT * 3,
        "picture.raw": edited_picture, "tiny.bin": b"", "NOTE.17.CHARS.TXT": b"a new stored one"}


def test_an_edited_stream_kept_as_found_is_encoded_afresh(run, workdir):
    unpacked = unpack(run, workdir, {"literal.arc": SOUND_FILES["literal.arc"],
                                     "literal.lzw": SOUND_FILES["literal.lzw"]})
    edit_member(unpacked, "literal.arc", 0, ABAB * 100)
    edit_member(unpacked, "literal.lzw", 0, ABAB * 50)
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert lzw_unpacks(run, workdir, packed_file(unpacked, out, "literal.arc")) == {"literal": ABAB * 100}
    assert lzw_decodes(run, workdir, packed_file(unpacked, out, "literal.lzw")) == ABAB * 50


@pytest.mark.parametrize("name, edit, expected", [
    ("plain.ap", lambda u: (edit_member(u, "plain.ap", 1, b"was empty"), edit_member(u, "plain.ap", 2, b"short")),
     [b"first member", b"was empty", b"short", b"z"]),
    ("plain.ap", lambda u: (remove_member(u, "plain.ap", 0), add_member(u, "plain.ap", 3, "new", b"added last")),
     [b"", TEXT, b"z", b"added last"]),
    ("gap.ap", lambda u: edit_member(u, "gap.ap", 1, b"longer than before"), [b"one", b"longer than before"]),
])
def test_edited_ap_archives_are_what_tolvane_splits(run, workdir, name, edit, expected):
    unpacked = unpack(run, workdir, {name: SOUND_FILES[name]})
    edit(unpacked)
    unpacked.save()
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert tolvane_splits(run, workdir, packed_file(unpacked, out, name)) == expected


def test_an_edit_the_covering_layout_cannot_take_lays_the_archive_out_afresh(run, workdir):
    unpacked = unpack(run, workdir, {"cover.ap": ap_covering_the_table()}, "--format", "ap")
    edit_member(unpacked, "cover.ap", 1, b"member 2, grown")
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert said(result, "cover.ap", "laid out afresh")
    first = unpacked.member_file("cover.ap", 0).read_bytes()
    assert tolvane_splits(run, workdir, packed_file(unpacked, out, "cover.ap")) == [first, b"member 2, grown"]


def test_edited_dbe_file_and_code_stream_are_what_murkle_and_lzw_decode(run, workdir):
    unpacked = unpack(run, workdir, {n: SOUND_FILES[n] for n in ("picture.dbe", "after_end.dbe", "plain.lzw")})
    new_picture = varied_bytes(70000, 4)
    edit_member(unpacked, "picture.dbe", 0, new_picture)
    edit_member(unpacked, "after_end.dbe", 0, b"")
    edit_member(unpacked, "plain.lzw", 0, TEXT[:100])
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    picture = packed_file(unpacked, out, "picture.dbe")
    assert picture[:16] == DBE_HEADER
    assert murkle_converts(run, workdir, picture) == new_picture
    assert packed_file(unpacked, out, "after_end.dbe")[:16] == SOUND_FILES["after_end.dbe"][:16]
    assert lzw_decodes(run, workdir, packed_file(unpacked, out, "plain.lzw")) == TEXT[:100]


def test_renamed_and_reflagged_members_with_their_content_unchanged(run, workdir):
    unpacked = unpack(run, workdir, {"mixed.arc": SOUND_FILES["mixed.arc"]})
    members = unpacked.entry("mixed.arc")["members"]
    members[0]["name"] = "RENAMED.TXT"
    members[0]["compressed"] = True
    members[1]["compressed"] = False
    del members[2]["layout"]  # a fresh header
    unpacked.save()
    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert lzw_unpacks(run, workdir, packed_file(unpacked, out, "mixed.arc")) == {
        "RENAMED.TXT": TEXT, "picture.raw": PICTURE, "empty.dat": b"", "tiny.bin": b"x"}


def test_a_damaged_input_comes_back_as_it_was_until_its_damaged_member_is_edited(run, workdir):
    cut_stream = compress(TEXT)[:-40]
    damaged = stored("first", b"kept").raw + packed("cut", TEXT, stream=cut_stream).raw
    unpacked = unpack(run, workdir, {"cut.arc": damaged}, status=1)
    assert [m["damaged"] for m in unpacked.entry("cut.arc")["members"]] == [False, True]

    result, out = pack(run, unpacked)
    assert result.status == 0, (result.stdout, result.stderr)
    assert packed_file(unpacked, out, "cut.arc") == damaged

    edit_member(unpacked, "cut.arc", 1, TEXT)
    result, out = pack(run, unpacked, "--force")
    assert result.status == 0, (result.stdout, result.stderr)
    assert lzw_unpacks(run, workdir, packed_file(unpacked, out, "cut.arc")) == {"first": b"kept", "cut": TEXT}


# Refusals ----------------------------------------------------------------

def set_field(name, index, field, value):
    def change(unpacked):
        unpacked.entry(name)["members"][index][field] = value
    return change


def replace_file_by_folder(name, index):
    def change(unpacked):
        file = unpacked.member_file(name, index)
        file.unlink()
        file.mkdir()
    return change


def delete_file(name, index):
    return lambda unpacked: unpacked.member_file(name, index).unlink()


def set_path(name, path):
    def change(unpacked):
        unpacked.entry(name)["path"] = path
    return change


# change, the input refused, what its message says besides the input's path
REFUSALS = {
    "missing member file": (delete_file("mixed.arc", 1), "mixed.arc", ["is missing"]),
    "member file a folder": (replace_file_by_folder("mixed.arc", 0), "mixed.arc", ["not a regular file"]),
    "member path with ..": (set_field("mixed.arc", 0, "file", "../source/mixed.arc"), "mixed.arc",
                            [shown("../source/mixed.arc"), "leads outside"]),
    "absolute member path": (set_field("mixed.arc", 0, "file", "/etc/hostname"), "mixed.arc",
                             [shown("/etc/hostname"), "leads outside"]),
    "member path with a drive": (set_field("mixed.arc", 0, "file", "C:x"), "mixed.arc", ["C:x", "leads outside"]),
    "rebuild path with ..": (set_path("mixed.arc", "../mixed.arc"), "mixed.arc", ["leads outside"]),
    "compressed name of 17 characters": (set_field("mixed.arc", 1, "name", "seventeen_chars_x"), "mixed.arc",
                                         ["seventeen_chars_x"]),
    "stored name of 18 characters": (set_field("mixed.arc", 0, "name", "eighteen_chars_xyz"), "mixed.arc",
                                     ["eighteen_chars_xyz"]),
    "name with a zero byte": (set_field("mixed.arc", 0, "name", "zero\u0000byte"), "mixed.arc", ["zero"]),
}


@pytest.mark.parametrize("case", REFUSALS)
def test_refused_input_is_not_written_and_the_others_are(run, workdir, case):
    change, refused, words = REFUSALS[case]
    files = {n: SOUND_FILES[n] for n in ("mixed.arc", "plain.ap", "plain.lzw")}
    unpacked = unpack(run, workdir, files)
    refused_path = unpacked.entry(refused)["path"]
    change(unpacked)
    unpacked.save()
    result, out = pack(run, unpacked)
    assert result.status == 1
    assert said(result, refused_path, *words), (result.stdout, result.stderr)
    for name, data in files.items():
        if name != refused:
            assert packed_file(unpacked, out, name) == data
    assert sorted(os.listdir(out)) == sorted(unpacked.entry(n)["path"] for n in files if n != refused)


def test_more_members_than_an_ap_table_holds_is_refused(run, workdir):
    unpacked = unpack(run, workdir, {"plain.ap": SOUND_FILES["plain.ap"]})
    member = unpacked.entry("plain.ap")["members"][1]  # the empty one
    unpacked.entry("plain.ap")["members"] = [{"file": member["file"]}] * 65535
    unpacked.save()
    result, out = pack(run, unpacked)
    assert result.status == 1
    assert said(result, "plain.ap", "65534"), (result.stdout, result.stderr)
    assert files_in(out) == []

    unpacked.entry("plain.ap")["members"].pop()
    unpacked.save()
    result, out = pack(run, unpacked, out=workdir / "second")
    assert result.status == 0, (result.stdout, result.stderr)
    assert packed_file(unpacked, out, "plain.ap") == ap_archive([2 + 4 * 65535] * 65535)


@pytest.mark.parametrize("text, words", [
    ("{ not json", ["not valid JSON"]),
    (json.dumps({"kind": "uakm-manifest", "version": 1, "inputs": [{"path": "x", "format": "ap",
                                                                     "members": [{"size": 3}]}]}),
     ['inputs[0].members[0]: no field "file"']),
    (json.dumps({"kind": "uakm-manifest", "version": 1, "inputs": [{"path": "x", "format": "zip",
                                                                     "members": []}]}),
     ["inputs[0].format", '"zip"']),
])
def test_a_manifest_that_is_not_json_or_lacks_a_field_is_refused_whole(run, workdir, text, words):
    unpacked = unpack(run, workdir, {"plain.lzw": SOUND_FILES["plain.lzw"]})
    (unpacked.folder / MANIFEST).write_text(text)
    result, out = pack(run, unpacked)
    assert result.status == 1
    assert said(result, MANIFEST, *words), (result.stdout, result.stderr)
    assert files_in(out) == []


def test_a_missing_manifest_is_refused(run, workdir):
    unpacked = unpack(run, workdir, {"plain.lzw": SOUND_FILES["plain.lzw"]})
    (unpacked.folder / MANIFEST).unlink()
    result, out = pack(run, unpacked)
    assert result.status == 1
    assert said(result, MANIFEST), (result.stdout, result.stderr)
    assert files_in(out) == []


def test_only_the_inputs_named_are_packed_and_an_unknown_one_is_an_error(run, workdir):
    files = {n: SOUND_FILES[n] for n in ("plain.lzw", "plain.ap", "picture.dbe")}
    unpacked = unpack(run, workdir, files)
    wanted = unpacked.entry("plain.ap")["path"]
    result, out = pack(run, unpacked, inputs=[wanted])
    assert result.status == 0, (result.stdout, result.stderr)
    assert files_in(out) == [wanted]

    result, out = pack(run, unpacked, inputs=[unpacked.entry("picture.dbe")["path"], "no-such-input"],
                       out=workdir / "second")
    assert result.status == 1
    assert said(result, "no-such-input"), (result.stdout, result.stderr)
    assert packed_file(unpacked, out, "picture.dbe") == files["picture.dbe"]


def test_an_existing_file_is_replaced_only_with_force(run, workdir):
    unpacked = unpack(run, workdir, {"plain.lzw": SOUND_FILES["plain.lzw"]})
    out = workdir / "packed"
    out.mkdir()
    target = out / unpacked.entry("plain.lzw")["path"]
    target.write_bytes(b"an older file")
    result, _ = pack(run, unpacked)
    assert result.status == 1
    assert said(result, unpacked.entry("plain.lzw")["path"], "--force"), (result.stdout, result.stderr)
    assert target.read_bytes() == b"an older file"
    assert files_in(out) == [target.name]

    result, _ = pack(run, unpacked, "--force")
    assert result.status == 0
    assert target.read_bytes() == SOUND_FILES["plain.lzw"]
    assert files_in(out) == [target.name]


@pytest.mark.parametrize("old_target", [None, b"the file as it was"])
def test_a_full_disk_leaves_the_target_as_it_was(run, workdir, small_disk, old_target):
    big = varied_bytes(200000, 5)
    unpacked = unpack(run, workdir, {"big.ap": ap_of(big, b"end")})
    target = small_disk / unpacked.entry("big.ap")["path"]
    if old_target is not None:
        target.write_bytes(old_target)
    result, _ = pack(run, unpacked, "--force", out=small_disk)
    assert result.status == 1
    assert said(result, unpacked.entry("big.ap")["path"], "cannot write"), (result.stdout, result.stderr)
    if old_target is None:
        assert files_in(small_disk) == []
    else:
        assert files_in(small_disk) == [target.name]
        assert target.read_bytes() == old_target


def test_usage_errors_have_status_2(run, workdir):
    for args in (["pack"], ["pack", "-j"], ["pack", "--no-such-option", "x"]):
        assert run("uakm", *args).status == 2, args


small_disk = faults.small_disk
tmpfs = faults.tmpfs


def test_inputs_and_member_files_are_named_with_the_platform_separator(run, workdir):
    archive = ap_of(b"one", b"two")
    (workdir / "game" / "sub").mkdir(parents=True)
    (workdir / "game" / "sub" / "x.ap").write_bytes(archive)
    assert run("uakm", "unpack", "-C", "out", "game").status == 0
    result = run("uakm", "pack", "-C", "packed", "out")
    assert out_lines(result)[0] == (f"{shown('game/sub/x.ap')}: AP archive, 2 members, as it was, {len(archive)} "
                                    f"bytes written to {shown('packed/game/sub/x.ap')}")
    member_file = json.loads((workdir / "out" / MANIFEST).read_text())["inputs"][0]["members"][0]["file"]
    (workdir / "out" / member_file).unlink()
    result = run("uakm", "pack", "-C", "again", "out")
    assert err_lines(result) == [f'{shown("game/sub/x.ap")}: not packed: member 1 file "{shown(member_file)}" is missing']
