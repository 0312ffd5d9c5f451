"""The shipped 32-bit Windows programs, started under 32-bit Wine.

scripts/win32_smoke.sh runs this with UAKM_BIN_DIR on the unpacked zip,
UAKM_RUN_PREFIX on 32-bit Wine and UAKM_LINUX_BIN_DIR on the Linux build,
whose lzw gives the expected bytes, and with UAKM_EMULATED set where 32-bit
programs start only through QEMU. Each start then costs tens of seconds, so
every check here starts as few programs as it can; tests/cli covers the
behaviour itself.
"""
import dataclasses
import os
import signal
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "cli"))

from conftest import failure_report, files_in, run, run_command, workdir  # noqa: E402,F401
from test_lzw import after_banner  # noqa: E402
from test_lzw_archive import clean, packed, stored, varied_bytes  # noqa: E402

SAMPLES = Path(__file__).resolve().parents[2] / "samples"
LINUX_BIN_DIR = Path(os.environ.get("UAKM_LINUX_BIN_DIR", "build/release/bin")).resolve()
EMULATED = bool(os.environ.get("UAKM_EMULATED"))


def settled(result, status):
    """`result`, with `status` standing in for an exit status that emulation lost.

    Wine's server kills a process that is slow to finish exiting once its
    last thread has ended; under QEMU on a busy machine that happens after
    the work and the output are complete, and the status is then SIGKILL's."""
    if EMULATED and result.status == -signal.SIGKILL:
        return dataclasses.replace(result, status=status)
    return result


def linux_lzw(*args, cwd):
    result = run_command([str(LINUX_BIN_DIR / "lzw"), *map(str, args)], cwd=cwd)
    assert result.status == 0, result.stderr


def linux_compressed(data, scratch):
    scratch.mkdir()
    (scratch / "in").write_bytes(data)
    linux_lzw("c", "in", "out", cwd=scratch)
    return (scratch / "out").read_bytes()


def test_lzw_round_trip_gives_the_linux_build_bytes(run, workdir, tmp_path):
    data = varied_bytes(150000, 1)  # fills the table several times
    (workdir / "input").write_bytes(data)
    assert settled(run("lzw", "c", "input", "packed"), 0).status == 0
    assert (workdir / "packed").read_bytes() == linux_compressed(data, tmp_path / "linux")
    assert settled(run("lzw", "d", "packed", "unpacked"), 0).status == 0
    assert (workdir / "unpacked").read_bytes() == data


def test_lzw_unpacks_an_entry_archive(run, workdir, tmp_path):
    picture = bytes(range(256)) * 8
    expected = clean(stored("notes.txt", b"A stored member.\r\n" * 20),
                     packed("picture.raw", picture, stream=linux_compressed(picture, tmp_path / "linux")))
    (workdir / "in.arc").write_bytes(expected.archive)
    result = settled(run("lzw", "d", "in.arc"), 0)
    assert (result.status, after_banner(result)) == (0, expected.lines)
    assert files_in(workdir) == sorted(["in.arc", *expected.files])
    for member, data in expected.files.items():
        assert (workdir / member).read_bytes() == data, member


def ap_members(archive):
    count, = struct.unpack_from("<H", archive)
    offsets = struct.unpack_from(f"<{count}i", archive, 2)
    return [archive[start:end] for start, end in zip(offsets, offsets[1:])]


def test_tolvane_splits_an_ap_archive(run, workdir):
    archive = (SAMPLES / "sample.ap").read_bytes()
    (workdir / "sample.ap").write_bytes(archive)
    assert settled(run("Tolvane", "sample.ap"), 0).status == 0
    members = {f"sample.ap_{number:02d}.UAKM": data for number, data in enumerate(ap_members(archive), 1)}
    assert files_in(workdir) == sorted(["sample.ap", *members])
    for name, data in members.items():
        assert (workdir / name).read_bytes() == data, name


def test_murkle_converts_with_its_embedded_lzw(run, workdir, tmp_path):
    dbe = (SAMPLES / "sample.dbe").read_bytes()
    (workdir / "sample.dbe").write_bytes(dbe)
    scratch = tmp_path / "linux"
    scratch.mkdir()
    (scratch / "payload").write_bytes(dbe[16:])
    linux_lzw("d", "payload", "picture", cwd=scratch)
    assert settled(run("Murkle", "sample.dbe", "sample.raw"), 0).status == 0
    assert files_in(workdir) == ["sample.dbe", "sample.raw"]
    assert (workdir / "sample.raw").read_bytes() == (scratch / "picture").read_bytes()


def test_missing_ap_archive_gives_the_failure_report(run, workdir):
    result = settled(run("Tolvane", "DATA.AP"), 1)
    assert failure_report(result, "Tolvane") == ("EInOutError", "The specified file was not found.")
