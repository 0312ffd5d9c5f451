"""The lzw program: arguments, modes, messages and exit status."""
import os
import random
from pathlib import Path

import pytest

from conftest import ON_WINDOWS_BUILD, files_in

BANNER = [
    "",
    "lzw compress & decompress utility by uakm.tools@example.org (12/2018) version 1.0 used in TEX3-UAKM game",
    "compress:   lzw c input.dat output.lzw",
    "decompress: lzw d input.lzw output.dat",
    "",
]

ABABABA_STREAM = bytes([0x00, 0x83, 0x08, 0x11, 0x48, 0x30, 0x20])


def after_banner(result):
    lines = result.lines()
    assert lines[:5] == BANNER
    return lines[5:]


@pytest.mark.parametrize("args", [[], ["c"], ["d"], ["cc", "a", "b"], ["", "a", "b"], ["x", "a", "b"], ["e", "a", "b"]])
def test_bad_arguments_print_only_the_banner(run, workdir, args):
    (workdir / "a").write_bytes(b"data")
    result = run("lzw", *args)
    assert result.status == 1
    assert after_banner(result) == []
    assert result.stderr == b""
    assert files_in(workdir) == ["a"]


@pytest.mark.parametrize("mode", ["c", "C"])
def test_compress_writes_the_code_stream(run, workdir, mode):
    (workdir / "in.dat").write_bytes(b"ABABABA")
    result = run("lzw", mode, "in.dat", "out.lzw", "ignored", "also ignored")
    assert result.status == 0
    assert after_banner(result) == ["Compressing to file: out.lzw"]
    assert (workdir / "out.lzw").read_bytes() == ABABABA_STREAM
    assert files_in(workdir) == ["in.dat", "out.lzw"]


@pytest.mark.parametrize("mode", ["d", "D"])
def test_decompress_writes_the_decoded_bytes(run, workdir, mode):
    (workdir / "in.lzw").write_bytes(ABABABA_STREAM + b"trailing bytes are never read")
    result = run("lzw", mode, "in.lzw", "out.dat")
    assert result.status == 0
    assert after_banner(result) == ["Decompressing to file: out.dat"]
    assert (workdir / "out.dat").read_bytes() == b"ABABABA"


def test_empty_file_round_trip(run, workdir):
    (workdir / "empty").write_bytes(b"")
    assert run("lzw", "c", "empty", "empty.lzw").status == 0
    assert (workdir / "empty.lzw").read_bytes() == b"\x00\x03\x02"
    assert run("lzw", "d", "empty.lzw", "back").status == 0
    assert (workdir / "back").read_bytes() == b""


def varied_input(kind):
    rng = random.Random(42)
    if kind == "text":
        return b" ".join(rng.choice([b"the", b"lzw", b"code", b"table", b"stream", b"\n"]) for _ in range(200000))
    if kind == "noise":
        return rng.randbytes(300000)
    if kind == "smooth":
        return bytes((x // 7 + (rng.random() < 0.05)) % 256 for x in range(400000))
    if kind == "run":
        return b"\0" * 200000
    return b"\x1a"


@pytest.mark.parametrize("kind", ["text", "noise", "smooth", "run", "one byte"])
def test_round_trip_gives_back_the_same_bytes(run, workdir, kind):
    data = varied_input(kind)
    (workdir / "in").write_bytes(data)
    assert run("lzw", "c", "in", "packed").status == 0
    packed = (workdir / "packed").read_bytes()
    assert packed[0] == 0x00
    assert run("lzw", "d", "packed", "out").status == 0
    assert (workdir / "out").read_bytes() == data


ONLY_ON_WINDOWS = pytest.mark.skipif(not ON_WINDOWS_BUILD, reason="\\ separates folders only on Windows")


@pytest.mark.parametrize("input_path, output_path", [
    ("in put.dat", "out put.lzw"),
    pytest.param("sub\\in.dat", "sub\\out.lzw", marks=ONLY_ON_WINDOWS),
])
def test_paths_are_used_as_typed(run, workdir, input_path, output_path):
    (workdir / "sub").mkdir()
    (workdir / input_path.replace("\\", "/")).write_bytes(b"ABABABA")
    result = run("lzw", "c", input_path, output_path)
    assert (result.status, after_banner(result)) == (0, [f"Compressing to file: {output_path}"])
    assert (workdir / output_path.replace("\\", "/")).read_bytes() == ABABABA_STREAM


@pytest.mark.parametrize("exists", [True, False])
def test_compress_without_output_path(run, workdir, exists):
    if exists:
        (workdir / "in").write_bytes(b"x")
    result = run("lzw", "c", "in")
    assert result.status == 1
    assert after_banner(result) == ["No output file specified, exiting"]


def test_decompress_without_output_path(run, workdir):
    result = run("lzw", "d", "missing")
    assert (result.status, after_banner(result)) == (1, ["Error reading input file: missing"])
    (workdir / "in.lzw").write_bytes(ABABABA_STREAM)
    result = run("lzw", "d", "in.lzw")
    assert (result.status, after_banner(result)) == (1, ["No output file specified, exiting"])
    assert files_in(workdir) == ["in.lzw"]


@pytest.mark.parametrize("mode", ["c", "d"])
def test_missing_or_empty_input(run, workdir, mode):
    result = run("lzw", mode, "missing", "out")
    assert (result.status, after_banner(result)) == (1, ["Error reading input file: missing"])
    if mode == "d":
        (workdir / "empty").write_bytes(b"")
        result = run("lzw", mode, "empty", "out")
        assert (result.status, after_banner(result)) == (1, ["Error reading input file: empty"])
    assert "out" not in files_in(workdir)


@pytest.mark.parametrize("mode", ["c", "d"])
def test_output_that_cannot_be_created(run, workdir, mode):
    (workdir / "in").write_bytes(b"plain" if mode == "c" else ABABABA_STREAM)
    result = run("lzw", mode, "in", "no-such-folder/out")
    assert (result.status, after_banner(result)) == (1, ["Error creating output file: no-such-folder/out"])


@pytest.mark.skipif(ON_WINDOWS_BUILD or not Path("/dev/full").exists(), reason="needs /dev/full")
@pytest.mark.parametrize("mode", ["c", "d"])
def test_full_device_is_a_write_error(run, workdir, mode):
    (workdir / "in").write_bytes(os.urandom(200000) if mode == "c" else ABABABA_STREAM)
    result = run("lzw", mode, "in", "/dev/full")
    assert result.status == 1
    assert after_banner(result)[-1] == "Error writing output file: /dev/full"


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="a folder cannot be opened as a file on Windows")
def test_input_read_error_is_reported(run, workdir):
    (workdir / "folder").mkdir()
    result = run("lzw", "c", "folder", "out")
    assert result.status == 1
    assert after_banner(result)[-1] == "Error reading input file: folder"


DAMAGED_STREAMS = {
    "cut before END": (ABABABA_STREAM[:4], b"AB"),
    "code above nextCode": (bytes.fromhex("0083b00c08"), b"AAA"),  # CLEAR, A, 300, END
}


@pytest.mark.parametrize("damage", DAMAGED_STREAMS)
def test_damaged_stream_keeps_its_bytes_and_fails(run, workdir, damage):
    stream, expected = DAMAGED_STREAMS[damage]
    (workdir / "bad.lzw").write_bytes(stream)
    result = run("lzw", "d", "bad.lzw", "out")
    assert result.status == 1
    assert after_banner(result) == ["Decompressing to file: out", "Possible data corruption detected"]
    assert (workdir / "out").read_bytes() == expected


def test_archive_mark_ignores_the_output_argument(run, workdir):
    (workdir / "in").write_bytes(b"\x1a")
    result = run("lzw", "d", "in", "out")
    assert (result.status, after_banner(result)) == (1, ["Possible data corruption detected"])
    assert files_in(workdir) == ["in"]
