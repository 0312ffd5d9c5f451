"""Murkle runs side by side: runs in one working folder take turns with its
working files, runs in different folders do not wait for each other."""
import errno
import os
import resource
import signal
import subprocess
import tempfile
import time

import pytest

from conftest import ON_WINDOWS_BUILD, RUN_PREFIX, Run, files_in, program_path, read_back
from test_murkle import WORKING, after_banner, converted, dbe, lzw, sample_raw  # noqa: F401 (fixtures)

# Generous: reaching it means that a run is stuck, not slow.
TIMEOUT = 120


class BackgroundRun:
    """A Murkle run that the test does not wait for; its output is captured
    in files, as run_command does. It runs in a process group of its own,
    with the run prefix's processes (Wine's) and the lzw it starts."""

    def __init__(self, args, cwd, preexec_fn=None):
        self._out, self._err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        self.process = subprocess.Popen(RUN_PREFIX + [str(program_path("Murkle"))] + list(args),
                                        cwd=cwd, stdout=self._out, stderr=self._err, preexec_fn=preexec_fn,
                                        start_new_session=True)

    def finish(self):
        self.process.wait(timeout=TIMEOUT)
        return Run(self.process.returncode, read_back(self._out), read_back(self._err))

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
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


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        assert time.monotonic() < deadline, f"never {what}"
        time.sleep(0.01)


def has_bytes(pipe):
    try:
        return os.read(pipe, 1) != b""
    except BlockingIOError:
        return False


@pytest.fixture
def stuck_run(start, dbe):
    """stuck_run(folder) starts a run that converts stuck.dbe in `folder` and
    returns it once it holds the folder's lock: its "temp1" is a named pipe
    that gets more than a pipe holds, and no more than a byte is read."""
    pipes = []

    def starter(folder):
        os.mkfifo(folder / "temp1")
        pipes.append(os.open(folder / "temp1", os.O_RDONLY | os.O_NONBLOCK))
        (folder / "stuck.dbe").write_bytes(dbe(os.urandom(400000)))
        run = start("stuck.dbe", "stuck.raw", cwd=folder)
        wait_until(lambda: has_bytes(pipes[-1]), "wrote temp1")
        # The run writes on into the pipe it opened.
        os.unlink(folder / "temp1")
        return run
    yield starter
    for pipe in pipes:
        os.close(pipe)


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


def test_run_in_another_folder_goes_on_while_a_folder_is_held(tmp_path, dbe, start, stuck_run):
    busy, free = tmp_path / "busy", tmp_path / "free"
    for folder in busy, free:
        folder.mkdir()
    stuck = stuck_run(busy)
    (free / "input.dbe").write_bytes(dbe(b"free"))
    assert_converted(start("input.dbe", "output.raw", cwd=free).finish(), free, "input.dbe", "output.raw", b"free")
    assert stuck.process.poll() is None


def test_run_killed_while_holding_the_lock_lets_the_waiting_run_go_on(workdir, dbe, start, stuck_run):
    stuck = stuck_run(workdir)
    (workdir / "input.dbe").write_bytes(dbe(b"next"))
    waiting = start("input.dbe", "output.raw", cwd=workdir)
    if not ON_WINDOWS_BUILD:
        wait_until(lambda: flocks_on(workdir) == (1, 1), "waited for the lock")
    assert files_in(workdir) == ["input.dbe", "stuck.dbe"]
    stuck.kill()
    assert_converted(waiting.finish(), workdir, "input.dbe", "output.raw", b"next")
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
