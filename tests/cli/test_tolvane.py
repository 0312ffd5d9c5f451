"""The Tolvane program: the argument test, the archive walk, the member files
and the failure report."""
import errno
import os
import re
import shutil
import struct
import subprocess
from pathlib import Path

import pytest

from conftest import (EXE_SUFFIX, NEWLINE, ON_WINDOWS_BUILD, RUN_PREFIX, files_in, is_root, program_path,
                      with_memory_limit)
from conftest import failure_report as shared_failure_report

BANNER = [
    "",
    "Tolvane is universal extractor used in TEX3_UAKM game.",
    "by uakm.tools@example.org (12/2018) version 1.0",
    "",
    "Example:   Tolvane input.ap [output.uakm]",
    "",
]
PARAMETER_ERROR = ["", "Error! You must specify the parameters!", ""]
WORKING = ["Working... Please wait...", ""]
# The platform's own number for a refused negative count or position.
INVALID_ARGUMENT = None if ON_WINDOWS_BUILD else errno.EINVAL


def ap_archive(entries, data=b"", count=None):
    """An AP archive: the count, the offset table, then `data`."""
    count = len(entries) if count is None else count
    return struct.pack("<H", count) + struct.pack(f"<{len(entries)}i", *entries) + data


def after_banner(result):
    lines = result.lines()
    assert lines[:6] == BANNER
    return lines[6:]


def success_line(archive, number):
    return f"{archive} was successfully converted into {archive}_{number:02d}.UAKM"


def failure_report(result):
    """(class, message) of the failure report, after checking its layout."""
    return shared_failure_report(result, "Tolvane")


def io_failure_message(result):
    error_class, message = failure_report(result)
    assert error_class == "EInOutError"
    return message


def assert_refused_with_platform_code(result, code):
    message = io_failure_message(result)
    if code is None:
        assert re.fullmatch(r"I/O error -?\d+\.", message), message
    else:
        assert message == f"I/O error {code}."


def split(run, workdir, archive_bytes, *args, name="DATA.AP"):
    (workdir / name).write_bytes(archive_bytes)
    return run("Tolvane", name, *args)


def test_no_argument_is_the_parameter_error(run, workdir):
    result = run("Tolvane")
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == PARAMETER_ERROR
    assert files_in(workdir) == []


@pytest.mark.parametrize("argument", ["DATA", "OLD.DIR\\DATA", "C:DATA", "game.dir/DATA\\x"])
def test_argument_without_extension_is_the_parameter_error(run, workdir, argument):
    (workdir / "DATA").write_bytes(ap_archive([2, 2]))
    result = run("Tolvane", argument, "OUT.UAKM")
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == PARAMETER_ERROR
    assert files_in(workdir) == ["DATA"]


def test_argument_with_a_final_dot_passes_the_test(run, workdir):
    result = run("Tolvane", "DATA.")
    assert after_banner(result) == WORKING
    assert io_failure_message(result) == "The specified file was not found."


def test_empty_arguments_yield_no_argument(run, workdir):
    (workdir / "DATA.AP").write_bytes(ap_archive([6, 6]))
    result = run("Tolvane", "", "DATA.AP")
    assert (result.status, after_banner(result)) == (0, WORKING + [success_line("DATA.AP", 1)])
    result = run("Tolvane", "", "DATA", "DATA.AP")
    assert (result.status, after_banner(result)) == (0, PARAMETER_ERROR)


def test_second_argument_changes_nothing(run, workdir):
    archive = ap_archive([10, 13, 15], b"abcde")
    alone = split(run, workdir, archive)
    first_files = {name: (workdir / name).read_bytes() for name in files_in(workdir)}
    with_output = split(run, workdir, archive, "OUT.UAKM", "third")
    assert (with_output.status, with_output.stdout, with_output.stderr) == (alone.status, alone.stdout, alone.stderr)
    assert {name: (workdir / name).read_bytes() for name in files_in(workdir)} == first_files


def test_missing_archive_gives_the_whole_failure_report(run, workdir):
    result = run("Tolvane", "DATA.AP")
    assert after_banner(result) == WORKING
    assert result.status == 1
    newline = NEWLINE.decode()
    stderr = result.stderr.decode("latin-1")
    module = re.escape("Tolvane" + EXE_SUFFIX)
    assert re.fullmatch(
        rf"Exception EInOutError in module {module} at [0-9A-F]{{8}}\.{newline}"
        rf"The specified file was not found\.{newline}{newline}", stderr), stderr
    assert files_in(workdir) == []


@pytest.mark.parametrize("size", [0, 1])
def test_archive_shorter_than_its_count(run, workdir, size):
    result = split(run, workdir, b"\x05" * size)
    assert after_banner(result) == WORKING
    assert io_failure_message(result) == "Read beyond end of file."
    assert files_in(workdir) == ["DATA.AP"]


@pytest.mark.parametrize("archive", [b"\x00\x00", b"\x01\x00", ap_archive([6], b"never read"), ap_archive([], count=0) + b"xyz"])
def test_count_of_zero_or_one_has_no_member(run, workdir, archive):
    result = split(run, workdir, archive)
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == WORKING
    assert files_in(workdir) == ["DATA.AP"]


def test_members_between_consecutive_entries(run, workdir):
    archive = ap_archive([14, 20, 20], b"ABCDEF")
    assert len(archive) == 20
    result = split(run, workdir, archive)
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == WORKING + [success_line("DATA.AP", 1), success_line("DATA.AP", 2)]
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b"ABCDEF"
    assert (workdir / "DATA.AP_02.UAKM").read_bytes() == b""
    assert (workdir / "DATA.AP").read_bytes() == archive


def test_members_may_cover_the_count_and_the_table(run, workdir):
    archive = ap_archive([0, 4, 18, 22], b"WXYZ")
    result = split(run, workdir, archive, name="game.ap")
    assert result.status == 0
    members = [(workdir / f"game.ap_0{k}.UAKM").read_bytes() for k in range(1, 4)]
    assert members == [archive[0:4], archive[4:18], b"WXYZ"]


def test_member_numbering_and_contents(run, workdir):
    count = 101
    data = b"".join(bytes([k]) * k for k in range(1, count))
    offsets, start = [], 2 + 4 * count
    for k in range(count):
        offsets.append(start)
        start += k + 1
    result = split(run, workdir, ap_archive(offsets, data))
    assert result.status == 0
    assert after_banner(result) == WORKING + [success_line("DATA.AP", k) for k in range(1, count)]
    for k in (1, 7, 10, 99, 100):
        assert (workdir / f"DATA.AP_{k:02d}.UAKM").read_bytes() == bytes([k]) * k
    assert len(files_in(workdir)) == count


# Wine finds a name regardless of letter case by reading through the folder,
# so each new file costs more than the one before: 65534 of them take far
# longer than the run's time limit. Numbering past 99 is tested above.
@pytest.mark.skipif(ON_WINDOWS_BUILD and bool(RUN_PREFIX), reason="creating 65534 files under Wine takes many minutes")
def test_largest_count_numbers_members_up_to_65534(run, workdir):
    count = 65535
    entries = [2 + 4 * count] * count
    entries[-1] += 3
    try:
        result = split(run, workdir, ap_archive(entries, b"end"))
        assert result.status == 0
        lines = after_banner(result)
        assert len(lines) == 2 + 65534
        assert lines[-1] == success_line("DATA.AP", 65534)
        assert (workdir / "DATA.AP_65534.UAKM").read_bytes() == b"end"
        assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b""
        assert len(files_in(workdir)) == 65535
    finally:
        shutil.rmtree(workdir)


def test_archive_ending_inside_its_table(run, workdir):
    archive = ap_archive([2, 6, 14], count=5)
    result = split(run, workdir, archive)
    assert after_banner(result) == WORKING + [success_line("DATA.AP", 1), success_line("DATA.AP", 2)]
    assert io_failure_message(result) == "Read beyond end of file."
    assert files_in(workdir) == ["DATA.AP", "DATA.AP_01.UAKM", "DATA.AP_02.UAKM"]
    assert (workdir / "DATA.AP_02.UAKM").read_bytes() == archive[6:14]


@pytest.mark.parametrize("entries", [[14, 16, 21], [14, 16, 40], [18, 20, 30, 31]], ids=["end past", "far past", "start past"])
def test_member_past_the_end_of_the_archive(run, workdir, entries):
    archive = ap_archive(entries, b"AB") + b"xy"
    result = split(run, workdir, archive)
    assert after_banner(result) == WORKING + [success_line("DATA.AP", 1)]
    assert io_failure_message(result) == "Read beyond end of file."
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b"AB"
    assert (workdir / "DATA.AP_02.UAKM").read_bytes() == b""


def test_falling_entry_is_a_refused_negative_read(run, workdir):
    result = split(run, workdir, ap_archive([14, 16, 15], b"ABCD"))
    assert after_banner(result) == WORKING + [success_line("DATA.AP", 1)]
    assert_refused_with_platform_code(result, INVALID_ARGUMENT)
    assert (workdir / "DATA.AP_02.UAKM").read_bytes() == b""


def test_negative_offset_is_a_refused_seek(run, workdir):
    result = split(run, workdir, ap_archive([-4, 10], b"ABCD"))
    assert after_banner(result) == WORKING
    assert_refused_with_platform_code(result, INVALID_ARGUMENT)
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b""


def test_existing_member_file_is_replaced(run, workdir):
    (workdir / "DATA.AP_01.UAKM").write_bytes(b"an older and much longer member")
    result = split(run, workdir, ap_archive([10, 12], b"ok"))
    assert result.status == 0
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b"ok"


def test_read_only_archive_is_split(run, workdir):
    # The archive is only read, so a file that denies writing still splits,
    # for root as for anyone else.
    archive = workdir / "DATA.AP"
    archive.write_bytes(ap_archive([10, 12], b"ok"))
    archive.chmod(0o444)
    result = run("Tolvane", "DATA.AP")
    assert (result.status, result.stderr) == (0, b"")
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b"ok"
    assert archive.read_bytes() == ap_archive([10, 12], b"ok")


def test_member_file_that_cannot_be_created(run, workdir):
    (workdir / "DATA.AP_02.UAKM").mkdir()
    result = split(run, workdir, ap_archive([14, 16, 18], b"ABCD"))
    assert after_banner(result) == WORKING + [success_line("DATA.AP", 1)]
    assert io_failure_message(result) == "File access denied."
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b"AB"


@pytest.mark.skipif(is_root(), reason="root may write a read-only file")
def test_read_only_member_file_is_access_denied(run, workdir):
    member = workdir / "DATA.AP_01.UAKM"
    member.write_bytes(b"keep")
    member.chmod(0o444)
    result = split(run, workdir, ap_archive([10, 12], b"ok"))
    assert io_failure_message(result) == "File access denied."
    assert member.read_bytes() == b"keep"


def test_archive_that_is_a_folder_is_access_denied(run, workdir):
    (workdir / "DATA.AP").mkdir()
    result = run("Tolvane", "DATA.AP")
    assert io_failure_message(result) == "File access denied."


def test_missing_folder_on_the_path(run, workdir):
    result = run("Tolvane", "nowhere/DATA.AP")
    assert io_failure_message(result) == "Invalid file name - nowhere/DATA.AP."


def test_names_over_259_characters_are_invalid(run, workdir):
    archive_name = "a" * 257 + ".AP"
    result = run("Tolvane", archive_name)
    assert io_failure_message(result) == f"Invalid file name - {archive_name}."

    # The archive's name fits, its first member's name does not.
    archive_name = "b" * 249 + ".AP"
    result = split(run, workdir, ap_archive([10, 12], b"ok"), name=archive_name)
    assert after_banner(result) == WORKING
    assert io_failure_message(result) == f"Invalid file name - {archive_name}_01.UAKM."
    assert files_in(workdir) == [archive_name]


@pytest.mark.skipif(ON_WINDOWS_BUILD or not Path("/dev/full").exists(), reason="needs /dev/full")
def test_refused_console_output_ends_with_the_report(workdir):
    with open("/dev/full", "wb") as full:
        command = RUN_PREFIX + [str(program_path("Tolvane"))]
        done = subprocess.run(command, cwd=workdir, stdout=full, stderr=subprocess.PIPE, timeout=120)
    assert done.returncode == 1
    assert done.stderr.decode().split("\n")[1:] == ["Disk full.", "", ""]


@pytest.mark.skipif(ON_WINDOWS_BUILD or RUN_PREFIX or os.name != "posix", reason="limits memory with the POSIX shell's ulimit")
def test_member_too_large_for_memory(workdir):
    (workdir / "DATA.AP").write_bytes(ap_archive([10, 0x7FFFFFFF]))
    command, env = with_memory_limit([str(program_path("Tolvane")), "DATA.AP"])
    done = subprocess.run(command, cwd=workdir, env=env, capture_output=True, timeout=120)
    assert done.returncode == 1
    lines = done.stderr.decode().split("\n")
    assert re.fullmatch(r"Exception EOutOfMemory in module Tolvane at [0-9A-F]{8}\.", lines[0])
    assert lines[1:] == ["Out of memory.", "", ""]
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b""
