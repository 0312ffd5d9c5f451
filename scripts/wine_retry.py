#!/usr/bin/env python3
"""Runs a program of the Windows build under Wine, as the tests' emulator:
wine_retry.py WINE PROGRAM ARGS...

Wine on a loaded machine now and then ends a program before its first line.
Such a run (it ended within RETRY_SECONDS, printed nothing on either stream
and failed) is started once more, and so is a run that Wine reports as
ended by an unhandled exception or page fault (after a page fault Wine's
debugger may leave status 0: such a run counts as failed all the same), and
so is a run that failed having printed nothing but Wine's own "wine client
error" (its connection to the wineserver was cut, as when a wineserver
quits just as the run starts). All were seen rarely, on a loaded machine;
the crashes came from the destructors of thread_local objects, which the Windows build no longer
has. Each retry is added to the file named by
UAKM_WINE_RETRY_LOG, with the test it belonged to and what Wine said, for
the leg to show and count (not on standard error, which the tests
compare): an intermittent fault in Windows-only code still shows."""
import os
import subprocess
import sys
import tempfile
import time

RETRY_SECONDS = 0.5


# A run that goes on longer than this (a server, say) has its output passed
# on as it comes; it is then past any retry.
STREAM_AFTER_SECONDS = 5.0


def copy_new(file, sink, copied):
    """Passes on what `file` gained since `copied` bytes; returns the new count."""
    while data := os.pread(file.fileno(), 1 << 20, copied):
        sink.write(data)
        sink.flush()
        copied += len(data)
    return copied


def run(command):
    """Returns the finished run, its seconds, and whether its output was
    already passed on. Output goes into files, not pipes: the wineserver that
    a run may start outlives it and would hold a pipe open until it quits."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        began = time.monotonic()
        child = subprocess.Popen(command, stdout=out, stderr=err)
        copied = None
        while True:
            try:
                child.wait(timeout=0.05)
                break
            except subprocess.TimeoutExpired:
                pass
            if copied is None and time.monotonic() - began > STREAM_AFTER_SECONDS:
                copied = [0, 0]
            if copied is not None:
                copied = [copy_new(out, sys.stdout.buffer, copied[0]), copy_new(err, sys.stderr.buffer, copied[1])]
        seconds = time.monotonic() - began
        if copied is not None:
            copy_new(out, sys.stdout.buffer, copied[0])
            copy_new(err, sys.stderr.buffer, copied[1])
        done = subprocess.CompletedProcess(command, child.returncode, os.pread(out.fileno(), 1 << 30, 0),
                                           os.pread(err.fileno(), 1 << 30, 0))
    return done, seconds, copied is not None


# "wine: Unhandled exception ..." or "wine: Unhandled page fault ...": the
# latter starts Wine's debugger, after which the run may end with status 0.
WINE_CRASH = b"wine: Unhandled "


# The client's words when its wineserver went away under it.
WINE_CLIENT_ERROR = b"wine client error:"


def lost_wineserver(done):
    return done.returncode != 0 and not done.stdout and WINE_CLIENT_ERROR in done.stderr


def ended_at_once(done, seconds):
    return done.returncode != 0 and seconds < RETRY_SECONDS and not done.stdout and not done.stderr


def crashed(done):
    return WINE_CRASH in done.stderr


def why_retried(done, seconds):
    if crashed(done):
        said = done.stderr[done.stderr.index(WINE_CRASH):].split(b"\n")[0].decode("utf-8", "replace")
        return f"ended after {seconds:.2f} s with status {done.returncode}: {said}"
    if lost_wineserver(done):
        said = done.stderr[done.stderr.index(WINE_CLIENT_ERROR):].split(b"\n")[0].decode("utf-8", "replace")
        return f"ended after {seconds:.2f} s with status {done.returncode}: {said}"
    return f"ended after {seconds:.2f} s with status {done.returncode}, printing nothing"


def note_retry(command, done, seconds):
    test = os.environ.get("PYTEST_CURRENT_TEST", "").removesuffix(" (call)") or " ".join(command[1:])
    line = f"Wine retry: {test}: {why_retried(done, seconds)}\n"
    log = os.environ.get("UAKM_WINE_RETRY_LOG")
    if log:
        with open(log, "a", encoding="utf-8") as file:
            file.write(line)


def main():
    command = sys.argv[1:]
    done, seconds, passed_on = run(command)
    if not passed_on and (ended_at_once(done, seconds) or crashed(done) or lost_wineserver(done)):
        note_retry(command, done, seconds)
        done, seconds, passed_on = run(command)
    if not passed_on:
        sys.stdout.buffer.write(done.stdout)
        sys.stderr.buffer.write(done.stderr)
    # A crash is a failure, whatever status Wine's debugger left behind.
    return done.returncode or (1 if crashed(done) else 0)


if __name__ == "__main__":
    sys.exit(main())
