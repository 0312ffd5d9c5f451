"""Runs the built programs as a user would, each test in its own folder.

Environment:
  UAKM_BIN_DIR     folder with the programs (default: the CMake build's bin/)
  UAKM_TEST_BIN_DIR  folder with the suite's helper programs, such as
                   archive_fixtures (default: the CMake build's test-bin/)
  UAKM_RUN_PREFIX  command put in front of every program, e.g. "wine"
  UAKM_EXE_SUFFIX  file name suffix of the programs, e.g. ".exe"
  UAKM_ABSENT_PROGRAMS  tools that the build leaves out, e.g. "Murkle,Tolvane";
                   their tests are skipped
  UAKM_SANITIZED   set when the programs are built with AddressSanitizer
  UAKM_RUN_TIMEOUT seconds after which a program run counts as hung
                   (default 120; programs under emulation start far slower)
"""
import os
import re
import shlex
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path

import pytest

BIN_DIR = Path(os.environ.get("UAKM_BIN_DIR") or os.environ.get("UAKM_DEFAULT_BIN_DIR", "build/release/bin")).resolve()
TEST_BIN_DIR = Path(os.environ.get("UAKM_TEST_BIN_DIR") or BIN_DIR.parent / "test-bin").resolve()
PROGRAMS = {"lzw", "Murkle", "Tolvane", "uakm"}
RUN_PREFIX = shlex.split(os.environ.get("UAKM_RUN_PREFIX", ""))
EXE_SUFFIX = os.environ.get("UAKM_EXE_SUFFIX", "")
ON_WINDOWS_BUILD = EXE_SUFFIX == ".exe"
NEWLINE = b"\r\n" if ON_WINDOWS_BUILD else b"\n"
SANITIZED = bool(os.environ.get("UAKM_SANITIZED"))
RUN_TIMEOUT = float(os.environ.get("UAKM_RUN_TIMEOUT", "120"))
ABSENT_PROGRAMS = set(filter(None, os.environ.get("UAKM_ABSENT_PROGRAMS", "").split(",")))


@dataclass
class Run:
    status: int
    stdout: bytes
    stderr: bytes

    def lines(self):
        """Standard output split into lines, line breaks removed."""
        text = self.stdout.decode("latin-1")
        assert text == "" or text.endswith(NEWLINE.decode()), repr(text[-20:])
        return text.split(NEWLINE.decode())[:-1]


def program_path(name):
    if name in ABSENT_PROGRAMS:
        pytest.skip(f"this build has no {name}")
    return (BIN_DIR if name in PROGRAMS else TEST_BIN_DIR) / (name + EXE_SUFFIX)


def run_program(name, *args, cwd, stdout=subprocess.PIPE):
    return run_command(RUN_PREFIX + [str(program_path(name))] + [str(a) for a in args], cwd=cwd, stdout=stdout)


def run_command(command, cwd, stdout=subprocess.PIPE):
    """Runs `command` as it is, prefix included, capturing its output."""
    # Output is captured in files, not pipes: a helper that outlives the
    # program (Wine's wineserver) would keep a pipe open, and reading it to
    # the end would wait for that helper to quit.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        capture_stdout = stdout is subprocess.PIPE
        done = subprocess.run(command, cwd=cwd, stdout=out if capture_stdout else stdout,
                              stderr=err, timeout=RUN_TIMEOUT)
        return Run(done.returncode, read_back(out) if capture_stdout else b"", read_back(err))


def read_back(file):
    file.seek(0)
    return file.read()


@pytest.fixture
def workdir(tmp_path):
    """An empty working folder for one test."""
    folder = tmp_path / "work"
    folder.mkdir()
    return folder


@pytest.fixture
def run(workdir):
    """run("lzw", "c", "a", "b") runs a program in the test's working folder."""
    def runner(name, *args, cwd=None, stdout=subprocess.PIPE):
        return run_program(name, *args, cwd=cwd or workdir, stdout=stdout)
    return runner


def files_in(folder):
    return sorted(p.name for p in Path(folder).iterdir())


def is_root():
    return hasattr(os, "geteuid") and os.geteuid() == 0


def with_memory_limit(command, megabytes=200):
    """`command` and the environment to run it in, with the program's memory
    capped. AddressSanitizer reserves far more address space than a cap of
    ulimit -v allows, so a sanitized program is capped by its allocator."""
    if SANITIZED:
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") +
                               f":max_allocation_size_mb={megabytes}:allocator_may_return_null=1")
        return command, env
    return ["sh", "-c", f'ulimit -v {megabytes * 1000} && exec "$0" "$@"'] + command, None


def failure_report(result, program):
    """(class, message) of `program`'s failure report, after checking its layout."""
    assert result.status == 1
    lines = result.stderr.decode("latin-1").split(NEWLINE.decode())
    assert len(lines) == 4 and lines[2:] == ["", ""], lines
    module = re.escape(program + EXE_SUFFIX)
    match = re.fullmatch(rf"Exception (\w+) in module {module} at [0-9A-F]{{8}}\.", lines[0])
    assert match, lines[0]
    return match.group(1), lines[1]
