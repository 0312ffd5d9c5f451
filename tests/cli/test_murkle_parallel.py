"""Murkle runs side by side: runs in one working folder take turns with its
working files, runs in different folders do not wait for each other."""
import errno
import fcntl
import os
import resource
import subprocess
import tempfile
import time
from contextlib import contextmanager

import pytest

from conftest import ON_WINDOWS_BUILD, RUN_PREFIX, Run, files_in, program_path, read_back
from test_murkle import WORKING, after_banner, converted, dbe, lzw, sample_raw  # noqa: F401 (fixtures)

# These tests hold and watch the lock as flock() on the folder; the Windows
# build's lock is a named mutex inside Wine.
needs_flock = pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the Windows build locks with a named mutex")

# Generous: reaching it means that a run is stuck, not slow.
TIMEOUT = 120


class BackgroundRun:
    """A Murkle run that the test does not wait for; its output is captured
    in files, as run_command does."""

    def __init__(self, args, cwd, preexec_fn=None):
        self._out, self._err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        self.process = subprocess.Popen(RUN_PREFIX + [str(program_path("Murkle"))] + list(args),
                                        cwd=cwd, stdout=self._out, stderr=self._err, preexec_fn=preexec_fn)

    def finish(self):
        self.process.wait(timeout=TIMEOUT)
        return Run(self.process.returncode, read_back(self._out), read_back(self._err))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


@pytest.fixture
def start():
    """start(*args, cwd=folder) starts Murkle; runs still going when the test
    ends are killed."""
    runs = []

    def starter(*args, cwd, preexec_fn=None):
        runs.append(BackgroundRun(args, cwd, preexec_fn))
        return runs[-1]
    yield starter
    for run in runs:
        run.kill()


def flocks_on(folder):
    """(held, waiting): the flock() locks on the folder that /proc/locks lists."""
    inode = os.stat(folder).st_ino
    held = waiting = 0
    with open("/proc/locks") as locks:
        for line in locks:
            fields = line.split()[1:]
            blocked = fields[0] == "->"
            kind, _, _, _, device_and_inode = fields[int(blocked):int(blocked) + 5]
            if kind == "FLOCK" and int(device_and_inode.split(":")[-1]) == inode:
                waiting += blocked
                held += not blocked
    return held, waiting


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        assert time.monotonic() < deadline, f"never {what}"
        time.sleep(0.01)


@contextmanager
def folder_locked(folder):
    """Holds the lock that a Murkle run takes on `folder`."""
    descriptor = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX)
        yield
    finally:
        os.close(descriptor)


def assert_converted(result, folder, source, target, raw):
    assert (result.status, result.stderr) == (0, b"")
    assert after_banner(result) == converted(source, target)
    assert (folder / target).read_bytes() == raw


def test_eight_conversions_at_once_in_one_folder_each_get_their_own_bytes(workdir, dbe, start):
    raws = {f"picture{n}.dbe": sample_raw(150000 + 20011 * n) for n in range(8)}
    for source, raw in raws.items():
        (workdir / source).write_bytes(dbe(raw))
    targets = {source: source.replace(".dbe", ".raw") for source in raws}
    runs = {source: start(source, targets[source], cwd=workdir) for source in raws}
    for source, run in runs.items():
        assert_converted(run.finish(), workdir, source, targets[source], raws[source])
    assert files_in(workdir) == sorted([*raws, *targets.values()])


@needs_flock
def test_run_waits_for_a_lock_on_its_own_folder_only(tmp_path, dbe, start):
    busy, free = tmp_path / "busy", tmp_path / "free"
    for folder in busy, free:
        folder.mkdir()
        (folder / "input.dbe").write_bytes(dbe(folder.name.encode()))
    with folder_locked(busy):
        assert_converted(start("input.dbe", "output.raw", cwd=free).finish(), free, "input.dbe", "output.raw",
                         b"free")
        waiting = start("input.dbe", "output.raw", cwd=busy)
        wait_until(lambda: flocks_on(busy) == (1, 1), "waited for the lock")
        # It has not touched the working files.
        assert files_in(busy) == ["input.dbe"]
    assert_converted(waiting.finish(), busy, "input.dbe", "output.raw", b"busy")
    assert flocks_on(busy) == (0, 0)


@needs_flock
def test_run_killed_while_holding_the_lock_does_not_block_the_next(workdir, dbe, start):
    # The killed run is stuck writing its payload into a pipe that nobody
    # reads: a "temp1" that is a named pipe, given more than a pipe holds.
    os.mkfifo(workdir / "temp1")
    (workdir / "stuck.dbe").write_bytes(dbe(os.urandom(400000)))
    stuck = start("stuck.dbe", "stuck.raw", cwd=workdir)
    wait_until(lambda: flocks_on(workdir) == (1, 0), "took the lock")
    assert stuck.process.poll() is None
    stuck.process.kill()
    stuck.finish()
    os.unlink(workdir / "temp1")

    (workdir / "input.dbe").write_bytes(dbe(b"next"))
    assert_converted(start("input.dbe", "output.raw", cwd=workdir).finish(), workdir, "input.dbe", "output.raw",
                     b"next")
    assert files_in(workdir) == ["input.dbe", "output.raw", "stuck.dbe"]


@pytest.mark.skipif(ON_WINDOWS_BUILD or bool(RUN_PREFIX), reason="limits the open files of a POSIX process")
def test_folder_that_cannot_be_locked_stops_the_conversion(workdir, dbe, start):
    (workdir / "input.dbe").write_bytes(dbe(b"pixels"))

    # Standard input, output and error and the open source leave the folder
    # no descriptor to be locked through.
    def allow_four_open_files():
        resource.setrlimit(resource.RLIMIT_NOFILE, (4, 4))
    result = start("input.dbe", "output.raw", cwd=workdir, preexec_fn=allow_four_open_files).finish()
    assert (result.status, result.stderr) == (1, b"")
    assert after_banner(result) == WORKING + [
        "", f"{workdir.resolve()}: Error! This working folder cannot be locked against other conversions "
            f"({os.strerror(errno.EMFILE)})!", ""]
    assert files_in(workdir) == ["input.dbe"]
