"""The Murkle program: its arguments, the DBE checks, the run of the embedded
lzw and what it leaves in the working folder."""
import errno
import os
import random
import re
import struct
import subprocess

import pytest

from conftest import (ON_WINDOWS_BUILD, RUN_PREFIX, Run, failure_report, files_in, is_root, program_path,
                      with_memory_limit)

BANNER = [
    "",
    "Murkle graphical converter used in TEX3_UAKM game.",
    "by uakm.tools@example.org (12/2018) version 1.0",
    "",
    "Example:   Murkle input.dbe output.raw",
    "",
]
WORKING = ["Working... Please wait...", ""]
PARAMETER_ERROR = ["", "Error! You must specify the parameters!", ""]
DBE_HEADER = b"DB" + bytes(range(1, 15))
WORKING_FILES = {"temp1", "temp2", "lzw.exe"}
# The platform's own number for a refused negative count.
INVALID_ARGUMENT = None if ON_WINDOWS_BUILD else errno.EINVAL


def message(path, text):
    """One of Murkle's messages about a file, between its empty lines."""
    return ["", f"{path}: Error! {text}", ""]


def converted(source, target):
    return WORKING + ["", f"{source} was successfully converted into {target}", ""]


def after_banner(result):
    lines = result.lines()
    assert lines[:6] == BANNER
    return lines[6:]


def sample_raw(size=20000):
    """Image-like bytes: runs and ramps with some noise."""
    rng = random.Random(size)
    return bytes((x // 7 + rng.choice((0, 0, 0, 1, 40))) % 256 for x in range(size))


@pytest.fixture
def lzw(run, tmp_path):
    """lzw("c" or "d", data) -> what the project's lzw writes for `data`,
    worked out in a folder of its own."""
    folder = tmp_path / "lzw"
    folder.mkdir()

    def code(mode, data):
        (folder / "in").write_bytes(data)
        run("lzw", mode, "in", "out", cwd=folder)
        return (folder / "out").read_bytes()
    return code


@pytest.fixture
def dbe(lzw):
    """dbe(raw) -> a DBE file whose payload is lzw's code stream for `raw`."""
    return lambda raw: DBE_HEADER + lzw("c", raw)


def convert(run, workdir, source_bytes, source="input.dbe", target="output.raw", *more):
    (workdir / source).write_bytes(source_bytes)
    return run("Murkle", source, target, *more)


def io_failure_message(result):
    error_class, text = failure_report(result, "Murkle")
    assert error_class == "EInOutError"
    return text


# The arguments, tested before any file is touched.

def test_no_arguments_is_the_parameter_error(run, workdir):
    result = run("Murkle")
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == PARAMETER_ERROR
    assert files_in(workdir) == []


@pytest.mark.parametrize("source", ["PIC", "OLD.DIR\\PIC", "C:PIC"])
def test_source_without_extension_is_the_parameter_error(run, workdir, source):
    result = run("Murkle", source, "output.raw")
    assert (result.status, after_banner(result)) == (0, PARAMETER_ERROR)
    assert files_in(workdir) == []


@pytest.mark.parametrize("args", [["input.dbe"], ["", "output.raw"]])
def test_missing_target_heads_the_raw_message_with_a_colon(run, workdir, args):
    # An empty argument yields no argument: the next one moves up.
    result = run("Murkle", *args)
    assert (result.status, after_banner(result)) == (0, message("", "You must enter a RAW file!"))


@pytest.mark.parametrize("target", ["output.raw.bak", "output", "output.ra", "raw.dir\\output"])
def test_target_must_have_the_raw_extension(run, workdir, target):
    # The target is tested first: the missing source is not reported.
    result = run("Murkle", "missing.dbe", target)
    assert (result.status, after_banner(result)) == (0, message(target, "You must enter a RAW file!"))
    assert files_in(workdir) == []


@pytest.mark.parametrize("target", ["output.raw", "OUTPUT.RAW", "Output.Raw"])
def test_raw_extension_in_any_letter_case_is_accepted(run, workdir, dbe, target):
    result = convert(run, workdir, dbe(b"pixels"), "input.dbe", target)
    assert (result.status, after_banner(result)) == (0, converted("input.dbe", target))
    assert (workdir / target).read_bytes() == b"pixels"


# "/" does not end the search for the extension: game.dir/PIC has one.
@pytest.mark.parametrize("source", ["missing.dbe", "DATA.", "game.dir/PIC", "folder.dbe"])
def test_source_that_cannot_be_opened_does_not_exist(run, workdir, source):
    (workdir / "folder.dbe").mkdir()
    result = run("Murkle", source, "output.raw")
    assert (result.status, after_banner(result)) == (0, message(source, "This file does not exist!"))
    assert files_in(workdir) == ["folder.dbe"]


def test_source_name_over_259_characters_is_invalid(run, workdir):
    source = "a" * 256 + ".dbe"
    result = run("Murkle", source, "output.raw")
    assert after_banner(result) == []
    assert io_failure_message(result) == f"Invalid file name - {source}."


# The DBE checks.

@pytest.mark.parametrize("size", [0, 1])
def test_source_of_fewer_than_two_bytes_is_read_beyond_its_end(run, workdir, size):
    result = convert(run, workdir, b"D"[:size])
    assert after_banner(result) == []
    assert io_failure_message(result) == "Read beyond end of file."
    assert files_in(workdir) == ["input.dbe"]


@pytest.mark.parametrize("start", [b"db", b"BD", b"D\x00", b"\x00DB", b"dB"])
def test_source_without_the_magic_is_not_a_dbe_file(run, workdir, dbe, start):
    result = convert(run, workdir, start + dbe(b"pixels")[2:])
    assert (result.status, after_banner(result)) == (0, message("input.dbe", "This is not DBE file!"))
    assert files_in(workdir) == ["input.dbe"]


@pytest.mark.parametrize("size", range(2, 16))
def test_source_shorter_than_its_header_leaves_an_empty_temp1(run, workdir, size):
    result = convert(run, workdir, DBE_HEADER[:size])
    assert after_banner(result) == WORKING
    text = io_failure_message(result)
    if INVALID_ARGUMENT is None:
        assert re.fullmatch(r"I/O error -?\d+\.", text), text
    else:
        assert text == f"I/O error {INVALID_ARGUMENT}."
    assert (workdir / "temp1").read_bytes() == b""
    assert files_in(workdir) == ["input.dbe", "temp1"]


def stored_member_archive(name, data):
    """An entry archive with one stored member."""
    header = (b"\x1aEA" + name.ljust(17, b"\x00") + b"\x00" + struct.pack("<ii", len(data), len(data))
              + b"0" + bytes(18))
    assert len(header) == 48
    return header + data


@pytest.mark.skipif(ON_WINDOWS_BUILD or RUN_PREFIX or os.name != "posix", reason="limits memory on POSIX")
def test_payload_too_large_for_memory(workdir):
    with open(workdir / "input.dbe", "wb") as source:
        source.write(DBE_HEADER)
        source.truncate(1_500_000_000)  # sparse: takes no room on disk
    command, env = with_memory_limit([str(program_path("Murkle")), "input.dbe", "output.raw"])
    done = subprocess.run(command, cwd=workdir, env=env, capture_output=True, timeout=120)
    result = Run(done.returncode, done.stdout, done.stderr)
    assert failure_report(result, "Murkle") == ("EOutOfMemory", "Out of memory.")
    assert (workdir / "temp1").read_bytes() == b""


def test_payload_that_lzw_would_unpack_as_an_archive_is_refused(run, workdir, tmp_path):
    payload = stored_member_archive(b"input.dbe", b"EVICTED")
    # Handed to lzw, the payload would overwrite the source.
    (tmp_path / "payload").write_bytes(payload)
    run("lzw", "d", "payload", "temp2", cwd=tmp_path)
    assert (tmp_path / "input.dbe").read_bytes() == b"EVICTED"

    result = convert(run, workdir, DBE_HEADER + payload)
    assert (result.status, result.stderr) == (1, b"")
    assert after_banner(result) == message("input.dbe", "This DBE file is damaged, its data is no LZW code stream!")
    assert files_in(workdir) == ["input.dbe"]
    assert (workdir / "input.dbe").read_bytes() == DBE_HEADER + payload


# Conversions.

def test_conversion_gives_what_lzw_decodes_and_leaves_no_working_file(run, workdir, dbe, lzw):
    raw = sample_raw(200000)
    source = dbe(raw)
    (workdir / "lzw.exe").write_bytes(b"an older file of that name")
    (workdir / "temp1").write_bytes(b"an older payload" * 100)
    result = convert(run, workdir, source, "input.dbe", "output.raw", "third argument")
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == converted("input.dbe", "output.raw")
    assert (workdir / "output.raw").read_bytes() == lzw("d", source[16:]) == raw
    assert files_in(workdir) == ["input.dbe", "output.raw"]


def test_source_with_another_extension_converts(run, workdir, dbe):
    result = convert(run, workdir, dbe(b"tiles"), "PICTURE.TXT", "out.raw")
    assert (result.status, after_banner(result)) == (0, converted("PICTURE.TXT", "out.raw"))
    assert (workdir / "out.raw").read_bytes() == b"tiles"


def test_read_only_source_converts(run, workdir, dbe):
    # The source is only read, so a file that denies writing converts, for
    # root as for anyone else.
    source = workdir / "input.dbe"
    source.write_bytes(dbe(b"read only"))
    source.chmod(0o444)
    result = run("Murkle", "input.dbe", "output.raw")
    assert (result.status, after_banner(result)) == (0, converted("input.dbe", "output.raw"))
    assert (workdir / "output.raw").read_bytes() == b"read only"


def test_existing_target_is_replaced(run, workdir, dbe):
    (workdir / "output.raw").write_bytes(b"an older and much longer picture")
    result = convert(run, workdir, dbe(b"new"))
    assert result.status == 0
    assert (workdir / "output.raw").read_bytes() == b"new"


def test_target_in_another_folder(run, workdir, dbe):
    (workdir / "pictures").mkdir()
    result = convert(run, workdir, dbe(b"moved"), "input.dbe", "pictures/output.raw")
    assert (result.status, after_banner(result)) == (0, converted("input.dbe", "pictures/output.raw"))
    assert (workdir / "pictures" / "output.raw").read_bytes() == b"moved"
    assert files_in(workdir) == ["input.dbe", "pictures"]


def test_target_in_a_missing_folder_leaves_the_bytes_in_temp2(run, workdir, dbe):
    result = convert(run, workdir, dbe(b"kept"), "input.dbe", "nowhere/output.raw")
    assert result.status == 1
    lines = after_banner(result)
    assert lines[:3] == WORKING + [""] and lines[4:] == [""]
    assert re.fullmatch(r"nowhere/output\.raw: Error! The decoded data cannot be moved to this file "
                        r"\(.+\), it stays in temp2!", lines[3]), lines[3]
    assert (workdir / "temp2").read_bytes() == b"kept"
    assert files_in(workdir) == ["input.dbe", "temp2"]


# Failed decoding: no success line, status 1.

EMPTY_PAYLOAD_ERROR = "This file could not be decoded (lzw ended with status 1)!"


def test_empty_payload_is_not_decoded(run, workdir):
    result = convert(run, workdir, DBE_HEADER)
    assert (result.status, result.stderr) == (1, b"")
    assert after_banner(result) == WORKING + message("input.dbe", EMPTY_PAYLOAD_ERROR)
    assert files_in(workdir) == ["input.dbe"]


def test_stale_temp2_never_becomes_the_target(run, workdir):
    (workdir / "temp2").write_bytes(b"left over from an earlier run")
    result = convert(run, workdir, DBE_HEADER)
    assert after_banner(result) == WORKING + message("input.dbe", EMPTY_PAYLOAD_ERROR)
    assert files_in(workdir) == ["input.dbe"]


def test_stale_temp2_that_cannot_be_deleted_stops_the_conversion(run, workdir, dbe):
    (workdir / "temp2").mkdir()
    result = convert(run, workdir, dbe(b"pixels"))
    assert result.status == 1
    lines = after_banner(result)
    assert re.fullmatch(r"temp2: Error! This file is left from an earlier run and cannot be deleted \(.+\)!",
                        lines[3]), lines[3]
    assert lines[:3] + lines[4:] == WORKING + ["", ""]
    assert files_in(workdir) == ["input.dbe", "temp2"]


def test_damaged_payload_gives_what_could_be_decoded(run, workdir, dbe, lzw):
    raw = sample_raw()
    source = dbe(raw)
    damaged = source[: len(source) // 2]
    result = convert(run, workdir, damaged)
    assert (result.status, result.stderr) == (1, b"")
    assert after_banner(result) == WORKING + message("input.dbe", "This file could not be decoded completely!")
    decoded = (workdir / "output.raw").read_bytes()
    assert decoded == lzw("d", damaged[16:])
    assert 0 < len(decoded) < len(raw) and raw.startswith(decoded)
    assert files_in(workdir) == ["input.dbe", "output.raw"]


# Writing out the embedded lzw.

def created_file_message(result):
    error_class, text = failure_report(result, "Murkle")
    assert error_class == "EFCreateError"
    match = re.fullmatch(r'Cannot create file "(.+)"\. (.+)\.', text)
    assert match, text
    return match.groups()


def assert_create_error_for_lzw_exe(result, workdir, source_bytes):
    assert after_banner(result) == WORKING
    path, reason = created_file_message(result)
    if not ON_WINDOWS_BUILD:
        assert path == str(workdir.resolve() / "lzw.exe")
    assert path.endswith("lzw.exe") and not reason.endswith(".")
    assert (workdir / "temp1").read_bytes() == source_bytes[16:]


def test_lzw_exe_that_is_a_folder_cannot_be_created(run, workdir, dbe):
    (workdir / "lzw.exe").mkdir()
    source = dbe(b"pixels")
    result = convert(run, workdir, source)
    assert_create_error_for_lzw_exe(result, workdir, source)
    assert files_in(workdir) == ["input.dbe", "lzw.exe", "temp1"]


@pytest.mark.skipif(is_root() or ON_WINDOWS_BUILD, reason="root may write a read-only file; POSIX modes")
def test_read_only_lzw_exe_cannot_be_created(run, workdir, dbe):
    (workdir / "lzw.exe").write_bytes(b"keep")
    (workdir / "lzw.exe").chmod(0o444)
    source = dbe(b"pixels")
    result = convert(run, workdir, source)
    assert_create_error_for_lzw_exe(result, workdir, source)
    assert created_file_message(result)[1] == "Permission denied"
    assert (workdir / "lzw.exe").read_bytes() == b"keep"


def test_temp1_that_cannot_be_created(run, workdir, dbe):
    (workdir / "temp1").mkdir()
    result = convert(run, workdir, dbe(b"pixels"))
    assert after_banner(result) == WORKING
    assert io_failure_message(result) == "File access denied."
    assert files_in(workdir) == ["input.dbe", "temp1"]
