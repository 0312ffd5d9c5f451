"""Faults from outside the programs: a full disk for every output, an input
that cannot be read, a missing folder, a working folder that may not be
written, names at and over 259 characters.

Each run must end with its documented message or failure report and its
status, keep what it wrote before the fault, and write nothing else.
"""
import os
import random
import re
import shutil
import subprocess
from pathlib import Path

import pytest

import test_lzw as lzw_cli
import test_lzw_archive as archive_cli
import test_murkle as murkle_cli
import test_tolvane as tolvane_cli
from conftest import ON_WINDOWS_BUILD, RUN_PREFIX, Run, failure_report, files_in, is_root, program_path

needs_dev_full = pytest.mark.skipif(ON_WINDOWS_BUILD or not Path("/dev/full").exists(), reason="needs /dev/full")
linux_names = pytest.mark.skipif(ON_WINDOWS_BUILD, reason="Linux name limits; Windows has its own")

SMALL_DISK_BYTES = 64 * 1024


def noise(size, seed=8):
    return random.Random(seed).randbytes(size)


def mount_command(*args):
    done = subprocess.run(["mount", *[str(a) for a in args]], capture_output=True)
    if done.returncode != 0:
        pytest.skip("a tmpfs cannot be mounted here: " + done.stderr.decode(errors="replace").strip())


@pytest.fixture
def tmpfs(tmp_path):
    """tmpfs(size) -> a new folder holding a file system of `size` bytes,
    unmounted after the test. Skips where none can be mounted."""
    # A Windows build run under Wine writes through to the Linux mount.
    if (ON_WINDOWS_BUILD and not RUN_PREFIX) or not is_root() or not shutil.which("mount"):
        pytest.skip("mounting a tmpfs needs root on Linux")
    mounted = []

    def mount(size):
        folder = tmp_path / f"tmpfs{len(mounted)}"
        folder.mkdir()
        mount_command("-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder)
        mounted.append(folder)
        return folder
    yield mount
    for folder in mounted:
        subprocess.run(["umount", str(folder)], check=True)


@pytest.fixture
def small_disk(tmpfs):
    """A 64 KiB file system: unlike /dev/full it takes part of a write
    before it refuses the rest."""
    return tmpfs(SMALL_DISK_BYTES)


def run_with(name, *args, cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE):
    command = RUN_PREFIX + [str(program_path(name))] + [str(a) for a in args]
    return subprocess.run(command, cwd=cwd, stdout=stdout, stderr=stderr, timeout=120)


# lzw ----------------------------------------------------------------------

@pytest.mark.parametrize("mode", ["c", "d"])
def test_lzw_output_on_a_full_disk_keeps_a_true_beginning(run, workdir, small_disk, mode):
    data = noise(200000)
    (workdir / "plain").write_bytes(data)
    assert run("lzw", "c", "plain", "whole.lzw").status == 0
    whole = {"c": (workdir / "whole.lzw").read_bytes(), "d": data}[mode]
    source = {"c": "plain", "d": "whole.lzw"}[mode]
    target = small_disk / "out"

    result = run("lzw", mode, source, target)
    assert result.status == 1
    assert lzw_cli.after_banner(result)[-1] == f"Error writing output file: {target}"
    written = target.read_bytes()
    assert 0 < len(written) < len(whole) and whole.startswith(written)
    assert files_in(small_disk) == ["out"]


def test_lzw_archive_members_on_a_full_disk_are_each_reported(run, workdir, small_disk):
    big = archive_cli.packed("big", noise(150000, 9))
    small = archive_cli.stored("small", b"no room left for this")
    (workdir / "in.arc").write_bytes(big.raw + small.raw)

    result = run("lzw", "d", workdir / "in.arc", cwd=small_disk)
    assert lzw_cli.after_banner(result) == [
        big.line, "Error writing output file: big", small.line, "Error writing output file: small"]
    assert result.status == 1
    assert big.data.startswith((small_disk / "big").read_bytes())
    assert files_in(small_disk) == ["big", "small"]


@needs_dev_full
def test_lzw_console_on_a_full_device_changes_nothing_else(workdir):
    # lzw's console lines are information only: the files and status stand.
    data = noise(50000)
    (workdir / "plain").write_bytes(data)
    with open("/dev/full", "wb") as full:
        assert run_with("lzw", "c", "plain", "packed", cwd=workdir, stdout=full).returncode == 0
        assert run_with("lzw", "d", "packed", "back", cwd=workdir, stdout=full).returncode == 0
    assert (workdir / "back").read_bytes() == data
    assert files_in(workdir) == ["back", "packed", "plain"]


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="a folder cannot be opened as a file on Windows")
def test_lzw_folder_as_input_of_d_is_a_read_error(run, workdir):
    (workdir / "folder").mkdir()
    result = run("lzw", "d", "folder", "out")
    assert (result.status, lzw_cli.after_banner(result)) == (1, ["Error reading input file: folder"])
    assert files_in(workdir) == ["folder"]


@pytest.mark.parametrize("mode", ["c", "d"])
def test_lzw_input_in_a_missing_folder(run, workdir, mode):
    result = run("lzw", mode, "nowhere/in", "out")
    assert (result.status, lzw_cli.after_banner(result)) == (1, ["Error reading input file: nowhere/in"])
    assert files_in(workdir) == []


def nested_name(length, component=200):
    """A relative path of exactly `length` characters, every part short
    enough for the file system."""
    parts = []
    while length > component:
        parts.append("d" * (component - 1))
        length -= component
    return "/".join(parts + ["f" * length])


@linux_names
@pytest.mark.parametrize("length", [259, 260, 400])
def test_lzw_takes_long_paths_as_they_are(run, workdir, length):
    # Unlike Murkle and Tolvane, lzw has no 259-character limit of its own.
    name = nested_name(length)
    assert len(name) == length
    Path(workdir / name).parent.mkdir(parents=True)
    (workdir / "plain").write_bytes(b"ABABABA")
    result = run("lzw", "c", "plain", name)
    assert result.status == 0
    assert (workdir / name).read_bytes() == lzw_cli.ABABABA_STREAM


@linux_names
def test_lzw_name_over_the_file_system_limit(run, workdir):
    name = "n" * 256
    (workdir / "plain").write_bytes(b"ABABABA")
    result = run("lzw", "c", "plain", name)
    assert (result.status, lzw_cli.after_banner(result)) == (1, [f"Error creating output file: {name}"])
    result = run("lzw", "c", name, "out")
    assert (result.status, lzw_cli.after_banner(result)) == (1, [f"Error reading input file: {name}"])
    assert files_in(workdir) == ["plain"]


# Tolvane ------------------------------------------------------------------

@needs_dev_full
def test_tolvane_member_on_a_full_device(run, workdir):
    os.symlink("/dev/full", workdir / "DATA.AP_02.UAKM")
    result = tolvane_cli.split(run, workdir, tolvane_cli.ap_archive([18, 20, 30, 31], b"AB" + b"c" * 10 + b"d"))
    assert tolvane_cli.after_banner(result) == tolvane_cli.WORKING + [tolvane_cli.success_line("DATA.AP", 1)]
    assert tolvane_cli.io_failure_message(result) == "Disk full."
    assert (workdir / "DATA.AP_01.UAKM").read_bytes() == b"AB"
    assert files_in(workdir) == ["DATA.AP", "DATA.AP_01.UAKM", "DATA.AP_02.UAKM"]


def test_tolvane_member_on_a_full_disk_keeps_what_was_written(run, small_disk):
    member = noise(40000)
    (small_disk / "DATA.AP").write_bytes(tolvane_cli.ap_archive([10, 10 + len(member)], member))
    result = run("Tolvane", "DATA.AP", cwd=small_disk)
    assert tolvane_cli.after_banner(result) == tolvane_cli.WORKING
    assert tolvane_cli.io_failure_message(result) == "Disk full."
    written = (small_disk / "DATA.AP_01.UAKM").read_bytes()
    assert len(written) < len(member) and member.startswith(written)
    assert files_in(small_disk) == ["DATA.AP", "DATA.AP_01.UAKM"]


@needs_dev_full
def test_tolvane_report_on_a_full_device_still_ends_with_status_1(workdir):
    with open("/dev/full", "wb") as full:
        done = run_with("Tolvane", "DATA.AP", cwd=workdir, stderr=full)
    assert done.returncode == 1
    assert done.stdout.decode().splitlines()[-2:] == tolvane_cli.WORKING
    assert files_in(workdir) == []


@linux_names
def test_tolvane_names_at_the_259_character_limit(run, workdir):
    # An archive name of 259 characters opens; its members' names are longer.
    archive_name = nested_name(259 - len(".AP")) + ".AP"
    (workdir / archive_name).parent.mkdir(parents=True)
    result = tolvane_cli.split(run, workdir, tolvane_cli.ap_archive([10, 12], b"ok"), name=archive_name)
    assert tolvane_cli.io_failure_message(result) == f"Invalid file name - {archive_name}_01.UAKM."
    assert files_in((workdir / archive_name).parent) == [Path(archive_name).name]

    # A member name of exactly 259 characters is created.
    archive_name = nested_name(259 - len("_01.UAKM") - len(".AP")) + ".AP"
    result = tolvane_cli.split(run, workdir, tolvane_cli.ap_archive([10, 12], b"ok"), name=archive_name)
    assert (result.status, result.stderr) == (0, b"")
    member = workdir / (archive_name + "_01.UAKM")
    assert len(archive_name + "_01.UAKM") == 259 and member.read_bytes() == b"ok"


# Murkle -------------------------------------------------------------------

def dbe_file(run, folder, raw):
    """A DBE file whose payload is lzw's code stream for `raw`."""
    (folder / "raw").write_bytes(raw)
    assert run("lzw", "c", "raw", "packed", cwd=folder).status == 0
    payload = (folder / "packed").read_bytes()
    (folder / "raw").unlink()
    (folder / "packed").unlink()
    return murkle_cli.DBE_HEADER + payload


@pytest.fixture
def source(run, workdir):
    """input.dbe in the working folder; returns the picture it holds."""
    raw = murkle_cli.sample_raw(200000)
    (workdir / "input.dbe").write_bytes(dbe_file(run, workdir, raw))
    return raw


@needs_dev_full
def test_murkle_console_on_a_full_device(workdir, source):
    # Redirected lines are held back, so the refusal shows when they are
    # written out at the end, after the conversion.
    with open("/dev/full", "wb") as full:
        done = run_with("Murkle", "input.dbe", "output.raw", cwd=workdir, stdout=full)
    result = Run(done.returncode, b"", done.stderr)
    assert murkle_cli.io_failure_message(result) == "Disk full."
    assert (workdir / "output.raw").read_bytes() == source
    assert files_in(workdir) == ["input.dbe", "output.raw"]


@needs_dev_full
def test_murkle_temp1_on_a_full_device(run, workdir, source):
    os.symlink("/dev/full", workdir / "temp1")
    result = run("Murkle", "input.dbe", "output.raw")
    assert murkle_cli.after_banner(result) == murkle_cli.WORKING
    assert murkle_cli.io_failure_message(result) == "Disk full."
    assert files_in(workdir) == ["input.dbe", "temp1"]


@needs_dev_full
def test_murkle_lzw_exe_on_a_full_device(run, workdir, source):
    os.symlink("/dev/full", workdir / "lzw.exe")
    result = run("Murkle", "input.dbe", "output.raw")
    assert murkle_cli.after_banner(result) == murkle_cli.WORKING
    assert failure_report(result, "Murkle") == ("EWriteError", "Stream write error.")
    assert (workdir / "temp1").read_bytes() == (workdir / "input.dbe").read_bytes()[16:]
    assert files_in(workdir) == ["input.dbe", "lzw.exe", "temp1"]


def murkle_on_small_disk(run, workdir, small_disk, payload):
    """Converts a DBE file that lies outside the small disk, working on it."""
    (workdir / "input.dbe").write_bytes(murkle_cli.DBE_HEADER + payload)
    return run("Murkle", workdir / "input.dbe", "output.raw", cwd=small_disk)


def test_murkle_temp1_on_a_full_disk(run, workdir, small_disk):
    payload = b"\x00" + noise(100000)
    result = murkle_on_small_disk(run, workdir, small_disk, payload)
    assert murkle_cli.after_banner(result) == murkle_cli.WORKING
    assert murkle_cli.io_failure_message(result) == "Disk full."
    written = (small_disk / "temp1").read_bytes()
    assert len(written) < len(payload) and payload.startswith(written)
    assert files_in(small_disk) == ["temp1"]


def test_murkle_lzw_exe_on_a_full_disk_is_a_stream_write_error(run, workdir, small_disk):
    payload = b"\x00" + noise(56 * 1024)
    result = murkle_on_small_disk(run, workdir, small_disk, payload)
    assert murkle_cli.after_banner(result) == murkle_cli.WORKING
    assert failure_report(result, "Murkle") == ("EWriteError", "Stream write error.")
    assert (small_disk / "temp1").read_bytes() == payload
    written = (small_disk / "lzw.exe").read_bytes()
    assert len(written) < program_path("lzw").stat().st_size
    assert program_path("lzw").read_bytes().startswith(written)


def pages(size):
    return -(-size // 4096) * 4096


def test_murkle_temp2_on_a_full_disk_goes_to_the_target_as_far_as_it_got(run, workdir, tmpfs):
    raw = bytes(1500000)  # one long run: a tiny payload that decodes far past the room left
    (workdir / "input.dbe").write_bytes(dbe_file(run, workdir, raw))
    source = str(workdir / "input.dbe")
    # Room for temp1 and lzw.exe, and 64 KiB more.
    payload_size = len(Path(source).read_bytes()) - 16
    folder = tmpfs(pages(payload_size) + pages(program_path("lzw").stat().st_size) + SMALL_DISK_BYTES)

    result = run("Murkle", source, "output.raw", cwd=folder)
    assert result.status == 1
    assert murkle_cli.after_banner(result) == murkle_cli.WORKING + murkle_cli.message(
        source, "This file could not be decoded completely!")
    decoded = (folder / "output.raw").read_bytes()
    assert 0 < len(decoded) < len(raw) and raw.startswith(decoded)
    assert files_in(folder) == ["output.raw"]


@pytest.mark.parametrize("old_target", [None, b"an older picture"])
def test_murkle_target_on_a_full_disk_stays_as_it_was(run, workdir, source, small_disk, old_target):
    target = small_disk / "output.raw"
    if old_target is not None:
        target.write_bytes(old_target)
    result = run("Murkle", "input.dbe", target)
    assert result.status == 1
    lines = murkle_cli.after_banner(result)
    assert lines[:3] + lines[4:] == murkle_cli.WORKING + ["", ""]
    assert re.fullmatch(rf"{re.escape(str(target))}: Error! The decoded data cannot be moved to this file "
                        r"\(.+\), it stays in temp2!", lines[3]), lines[3]
    assert (workdir / "temp2").read_bytes() == source
    assert files_in(workdir) == ["input.dbe", "temp2"]
    assert files_in(small_disk) == ([] if old_target is None else ["output.raw"])
    if old_target is not None:
        assert target.read_bytes() == old_target


@pytest.fixture
def read_only_workdir(workdir, request):
    """A working folder that holds input.dbe and may not be written, by root
    either: a read-only file system for root, plain permissions otherwise."""
    def make(source_bytes):
        if not is_root():
            (workdir / "input.dbe").write_bytes(source_bytes)
            workdir.chmod(0o555)
            return workdir
        folder = request.getfixturevalue("tmpfs")(SMALL_DISK_BYTES + pages(len(source_bytes)))
        (folder / "input.dbe").write_bytes(source_bytes)
        mount_command("-o", "remount,ro", folder)
        return folder
    yield make
    workdir.chmod(0o755)


def test_murkle_in_a_read_only_working_folder(run, workdir, read_only_workdir):
    source_bytes = dbe_file(run, workdir, b"pixels")
    folder = read_only_workdir(source_bytes)
    result = run("Murkle", "input.dbe", "output.raw", cwd=folder)
    assert murkle_cli.after_banner(result) == murkle_cli.WORKING
    assert murkle_cli.io_failure_message(result) == "File access denied."
    assert files_in(folder) == ["input.dbe"]


@linux_names
def test_murkle_source_name_of_259_characters_converts(run, workdir):
    name = nested_name(259 - len(".dbe")) + ".dbe"
    (workdir / name).parent.mkdir(parents=True)
    (workdir / name).write_bytes(dbe_file(run, workdir, b"long name"))
    result = run("Murkle", name, "output.raw")
    assert (result.status, murkle_cli.after_banner(result)) == (0, murkle_cli.converted(name, "output.raw"))
    assert (workdir / "output.raw").read_bytes() == b"long name"
