"""lzw d on entry archives: member files, console lines and exit status.

Nothing in the system writes entry archives, so the tests assemble them here.
Code streams come from the project's own encoder through the test-only
archive_fixtures program, which also finds the awkward byte-boundary END.
"""
import functools
import os
import struct
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from conftest import ON_WINDOWS_BUILD, files_in, run_program
from test_lzw import ABABABA_STREAM, after_banner

CORRUPTION = "Possible data corruption detected"


def fixture_tool(*args, inputs=None, output):
    """Runs archive_fixtures in a scratch folder and returns the file `output` it wrote."""
    with tempfile.TemporaryDirectory() as scratch:
        for name, data in (inputs or {}).items():
            (Path(scratch) / name).write_bytes(data)
        result = run_program("archive_fixtures", *args, cwd=scratch)
        assert result.status == 0, result.stderr
        return (Path(scratch) / output).read_bytes()


@functools.cache
def compress(data):
    return fixture_tool("compress", "in", "out", inputs={"in": data}, output="out")


@functools.cache
def boundary_input():
    """An input whose code stream ends with END exactly on a byte boundary
    while the decoder reads END one bit wider (the tool checks this)."""
    return fixture_tool("boundary-input", "out", output="out")


def varied_bytes(size, seed):
    state = seed
    out = bytearray()
    for _ in range(size):
        state = (state * 1103515245 + 12345) % 2**31
        out.append(ord("a") + (state >> 16) % 11)
    return bytes(out)


def header(name, *, compressed=0, size=0, packed_size=0, mark=0x1A, tag=b"EA", digit=b"0"):
    raw = bytearray(48)
    raw[0] = mark
    raw[1:3] = tag
    raw[20] = compressed
    raw[21:29] = struct.pack("<ii", size, packed_size)
    raw[29:30] = digit
    # The name goes in last: a long one runs over the fields, as in the format.
    raw[3:3 + len(name)] = name.encode("latin-1")
    return bytes(raw)


@dataclass
class Member:
    name: str
    data: bytes  # what the member's file should hold afterwards
    raw: bytes   # header and payload as they stand in the archive
    line: str    # what lzw prints for it


def stored(name, data, *, payload=None, **fields):
    fields = {"size": len(data), **fields}
    payload = data if payload is None else payload
    line = f"Extracting file: {name}, {fields['size']} bytes"
    return Member(name, data, header(name, **fields) + payload, line)


def packed(name, data, *, stream=None, **fields):
    stream = compress(data) if stream is None else stream
    fields = {"compressed": 1, "size": len(data), "packed_size": len(stream), **fields}
    line = f"Decompressing file: {name}, {fields['size']} bytes, compressed in {fields['packed_size']} bytes"
    return Member(name, data, header(name, **fields) + stream, line)


@dataclass
class Case:
    archive: bytes
    lines: list
    files: dict = field(default_factory=dict)
    status: int = 0


def clean(*members):
    """Every member unpacks; a later member of the same name replaces an earlier one."""
    return Case(b"".join(m.raw for m in members), [m.line for m in members],
                {m.name: m.data for m in members}, 0)


def failing(written, raw_tail, lines_tail):
    """The `written` members unpack, then `raw_tail` ends the walk with `lines_tail`."""
    return Case(b"".join(m.raw for m in written) + raw_tail, [m.line for m in written] + lines_tail,
                {m.name: m.data for m in written}, 1)


CASES = {}


def case(build):
    CASES[build.__name__] = build
    return build


@case
def stored_and_compressed_members():
    return clean(
        stored("readme.txt", b"A plain stored member.\r\n" * 40),
        packed("big.raw", varied_bytes(150000, 1)),  # fills the table several times
        stored("empty.dat", b""),
        packed("small.raw", b"ABABABA" * 30),        # its CLEAR makes it independent of big.raw
        packed("nothing", b""),
        packed("one", b"\x1a"))


@case
def size_minus_one_copies_nothing():
    return clean(stored("minus", b"", size=-1), stored("after", b"read directly after"))


@case
def same_name_twice():
    return clean(stored("twice", b"first version"), packed("twice", b"second version, longer"))


@case
def any_mark_after_the_first():
    return clean(stored("m1a", b"1"), *(stored(f"m{mark:02x}", b"x", mark=mark) for mark in (0x00, 0xFF, 0x1B, 0x45)))


@case
def seventeen_character_name_ended_by_stored_flag():
    return clean(stored("seventeen_chars.x", b"name ends at the compressed byte"), stored("next", b"n"))


@case
def compressed_size_that_lies():
    return clean(packed("liar", b"LZW " * 500, packed_size=12345), packed("zero", b"zz", packed_size=0))


@case
def wrong_tag_byte_1():
    return failing([stored("ok", b"kept")], stored("bad", b"x", tag=b"XA").raw + stored("c", b"c").raw, [CORRUPTION])


@case
def wrong_tag_byte_2():
    return failing([packed("ok", b"kept")], stored("bad", b"x", tag=b"EX").raw, [CORRUPTION])


@case
def wrong_byte_29():
    return failing([stored("ok", b"kept")], stored("bad", b"x", digit=b"1").raw, [CORRUPTION])


@case
def header_cut_short():
    return failing([stored("ok", b"kept")], header("cut", size=3)[:30], [CORRUPTION])


@case
def header_without_terminator():
    name = "N" * 26 + "0" + "N" * 18  # fills offsets 3 to 47, keeping the "0" at 29
    return failing([stored("ok", b"kept")], header(name), [CORRUPTION])


@case
def filler_after_a_stream():
    return failing([packed("ok", b"kept")], b"\0\0\0" + stored("c", b"c").raw, [CORRUPTION])


@case
def stored_member_running_past_the_end():
    member = stored("short", b"only these bytes are there", size=1000)
    return Case(member.raw, [member.line, CORRUPTION], {"short": member.data}, 1)


@case
def damaged_stream_then_more_members():
    bad = packed("bad", b"AAA", stream=bytes.fromhex("0083b00c08"))  # CLEAR, A, code 300, END
    after = packed("after", b"still unpacked")
    return Case(bad.raw + after.raw, [bad.line, CORRUPTION, after.line], {"bad": b"AAA", "after": after.data}, 1)


@case
def stream_cut_before_end():
    ok = stored("ok", b"kept")
    cut = packed("cut", b"AB", stream=ABABABA_STREAM[:4], size=7)
    return Case(ok.raw + cut.raw, [ok.line, cut.line, CORRUPTION], {"ok": ok.data, "cut": b"AB"}, 1)


@case
def output_that_cannot_be_created():
    return failing([stored("ok", b"kept")], stored("missing/x", b"x").raw + stored("c", b"c").raw,
                   ["Error creating output file: missing/x"])


@case
def empty_name():
    return failing([stored("ok", b"kept")], packed("", b"x").raw, ["Error creating output file: "])


def boundary_member(name, padding=b""):
    """A member whose END ends on a byte boundary; `padding` is what an encoder
    that writes END in the decoder's wider width leaves after it."""
    data = boundary_input()
    return packed(name, data, stream=compress(data) + padding)


@case
def boundary_end_as_last_member():
    return clean(stored("first", b"before"), boundary_member("boundary"))


@case
def boundary_end_followed_by_members():
    return clean(boundary_member("boundary"), stored("second", b"right after"), packed("third", b"and one more"))


@case
def wider_end_padding_followed_by_members():
    return clean(boundary_member("padded", b"\0"), stored("second", b"after the padding"), packed("third", b"more"))


@case
def wider_end_padding_as_last_member():
    return clean(stored("first", b"before"), boundary_member("padded", b"\0"))


@pytest.mark.parametrize("name", CASES)
def test_archive(run, workdir, name):
    expected = CASES[name]()
    (workdir / "in.arc").write_bytes(expected.archive)
    result = run("lzw", "d", "in.arc", "never-created")
    assert after_banner(result) == expected.lines
    assert result.status == expected.status
    assert files_in(workdir) == sorted(["in.arc", *expected.files])
    for member, data in expected.files.items():
        assert (workdir / member).read_bytes() == data, member


UNSAFE_NAMES = ["/dev/null", "\\escape", "c:escape", "drive:x", "..", "../escape", "sub/../../escape", "sub\\..\\..\\esc"]


@pytest.mark.parametrize("kind", [stored, packed])
@pytest.mark.parametrize("name", UNSAFE_NAMES)
def test_unsafe_names_are_skipped(run, workdir, tmp_path, name, kind):
    (workdir / "sub").mkdir()
    unsafe = kind(name, b"must not be written anywhere " * 20)
    after = packed("after", b"the walk goes on")
    (workdir / "in.arc").write_bytes(unsafe.raw + after.raw)
    result = run("lzw", "d", "in.arc")
    assert after_banner(result) == [f"Error creating output file: {name}", after.line]
    assert result.status == 1
    assert files_in(workdir) == ["after", "in.arc", "sub"]
    assert files_in(workdir / "sub") == []
    assert files_in(tmp_path) == ["work"]
    assert (workdir / "after").read_bytes() == after.data


def test_existing_folder_part_is_allowed(run, workdir):
    (workdir / "sub").mkdir()
    members = [stored("sub/inner.txt", b"inside"), packed("sub/./deeper", b"also inside")]
    (workdir / "in.arc").write_bytes(b"".join(m.raw for m in members))
    result = run("lzw", "d", "in.arc")
    assert (result.status, after_banner(result)) == (0, [m.line for m in members])
    assert files_in(workdir / "sub") == ["deeper", "inner.txt"]
    assert (workdir / "sub" / "inner.txt").read_bytes() == b"inside"


@pytest.mark.skipif(ON_WINDOWS_BUILD or not Path("/dev/full").exists(), reason="needs /dev/full and symlinks")
def test_member_write_failure_is_reported_and_the_walk_goes_on(run, workdir):
    os.symlink("/dev/full", workdir / "full")
    members = [packed("full", varied_bytes(20000, 2)), stored("next", b"written")]
    (workdir / "in.arc").write_bytes(b"".join(m.raw for m in members))
    result = run("lzw", "d", "in.arc")
    assert after_banner(result) == [members[0].line, "Error writing output file: full", members[1].line]
    assert result.status == 1
    assert (workdir / "next").read_bytes() == b"written"
