"""uakm runs that do not end as planned: an exception nothing expected, two
runs writing into one folder, and an unpack killed at any moment. The files
of the game must never be lost or changed without a word."""
import json
import os
import random
import signal
import subprocess
import threading
import time

import pytest

from conftest import BIN_DIR, EXE_SUFFIX, ON_WINDOWS_BUILD, RUN_PREFIX, RUN_TIMEOUT, files_in
from test_lzw_archive import varied_bytes
from test_murkle import sample_raw
from test_uakm_pack import MANIFEST
from uakm_fixtures import ap, dbe, game_folder, put, stream
from viewer_server import start_viewer

UNFINISHED = "uakm-unfinished"


def leftovers(folder):
    """Drafts and partial files anywhere under `folder`."""
    return [p for p in folder.rglob("*") if ".uakm-partial-" in p.name or p.name.endswith(".new")]


def game(workdir, count=3):
    files = [dbe(f"PIC{i}.DBE", sample_raw(3000 + 500 * i)) for i in range(count)]
    put(workdir / "GAME", files)
    return files


# An exception that nothing expects --------------------------------------

@pytest.mark.parametrize("place", ["unpack-report", "partial-written"])
def test_an_unexpected_failure_in_unpack_ends_with_status_2_and_no_draft(run, workdir, monkeypatch, place):
    game(workdir)
    assert run("uakm", "unpack", "-C", "out", "GAME").status == 0
    before = (workdir / "out" / MANIFEST).read_bytes()
    monkeypatch.setenv("UAKM_INJECTED_FAILURE", place)
    result = run("uakm", "unpack", "--force", "--pictures", "-C", "out", "GAME")
    assert result.status == 2
    assert result.stderr.splitlines()[-1] == f"uakm: stopped by an unexpected failure: injected at {place}".encode()
    assert leftovers(workdir / "out") == []
    assert (workdir / "out" / MANIFEST).read_bytes() == before


def test_an_unexpected_failure_in_pack_ends_with_status_2_and_no_draft(run, workdir, monkeypatch):
    game(workdir)
    assert run("uakm", "unpack", "-C", "out", "GAME").status == 0
    monkeypatch.setenv("UAKM_INJECTED_FAILURE", "partial-written")
    result = run("uakm", "pack", "-C", "packed", "out")
    assert result.status == 2
    assert b"uakm: stopped by an unexpected failure: injected at partial-written" in result.stderr
    assert leftovers(workdir / "packed") == []


# One writer per output folder --------------------------------------------

ANOTHER_WRITER = b"another uakm is using this folder; try again when it has finished"


def many_files(workdir, name, count=300):
    put(workdir / name, [stream(f"{name}{i:03d}.lzw", varied_bytes(200 + i, i)) for i in range(count)])


def start(args, cwd):
    command = RUN_PREFIX + [str(BIN_DIR / ("uakm" + EXE_SUFFIX))] + [str(a) for a in args]
    return subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the lock is a byte-range lock of a file in Windows's temporary folder")
@pytest.mark.parametrize("command", [["unpack", "-C", "out", "A"], ["pack", "-C", "out", "unpacked"]])
def test_a_run_refuses_at_once_while_another_holds_the_folder(run, workdir, command):
    import fcntl
    many_files(workdir, "A", 3)
    assert run("uakm", "unpack", "-C", "unpacked", "A").status == 0
    (workdir / "out").mkdir()
    holder = os.open(workdir / "out", os.O_RDONLY)
    try:
        fcntl.flock(holder, fcntl.LOCK_EX)
        result = run("uakm", *command)
    finally:
        os.close(holder)
    assert result.status == 1
    assert result.stderr.splitlines() == [b"out: " + ANOTHER_WRITER]
    assert files_in(workdir / "out") == []


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the lock is a byte-range lock of a file in Windows's temporary folder")
@pytest.mark.parametrize("held, output, refused", [
    ("reader", "packed", False),
    ("reader", "out/packed", False),
    ("reader", "out", True),  # packing into the folder it reads, pack writes it
    ("writer", "packed", True),
    ("writer", "out/packed", True),
    ("writer", "out", True),
])
def test_pack_shares_the_folder_it_reads_with_readers_only(run, workdir, held, output, refused):
    import fcntl
    many_files(workdir, "A", 3)
    assert run("uakm", "unpack", "-C", "out", "A").status == 0
    before = files_in(workdir / "out")
    holder = os.open(workdir / "out", os.O_RDONLY)
    try:
        fcntl.flock(holder, fcntl.LOCK_SH if held == "reader" else fcntl.LOCK_EX)
        result = run("uakm", "pack", "-C", output, "out")
    finally:
        os.close(holder)
    if refused:
        assert result.status == 1
        assert result.stderr.splitlines() == [b"out: " + ANOTHER_WRITER]
        assert files_in(workdir / "out") == before and not (workdir / "packed").exists()
    else:
        assert result.status == 0, result.stderr
        assert len(files_in(workdir / output / "A")) == 3


def test_two_unpacks_into_one_folder_give_a_whole_manifest_or_a_refusal(workdir):
    many_files(workdir, "A")
    many_files(workdir, "B")
    for attempt in range(6):
        out = workdir / f"out{attempt}"
        runs = [start(["unpack", "-j", "2", "-C", out, name], workdir) for name in ("A", "B")]
        results = [(r.wait(timeout=300), *r.communicate()) for r in runs]
        paths = [e["path"] for e in json.loads((out / MANIFEST).read_text())["inputs"]]
        recorded = {path.split("/")[0] for path in paths}
        refused = [name for name, (status, _, err) in zip("AB", results) if ANOTHER_WRITER in err]
        for name, (status, _, err) in zip("AB", results):
            assert status == (1 if name in refused else 0), err
        assert len(refused) <= 1
        assert recorded == {"A", "B"} - set(refused)
        for name in {"A", "B"} - set(refused):
            assert len(files_in(out / name)) == 300
            assert len([path for path in paths if path.startswith(name + "/")]) == 300
        for name in refused:
            assert not (out / name).exists(), "a refused run writes nothing"
        assert leftovers(out) == [] and not (out / UNFINISHED).exists()


# A folder that pack reads is not written meanwhile ------------------------

def pictures_game(workdir):
    files = [dbe(f"P{i:03d}.DBE", sample_raw(4000 + 97 * i)) for i in range(60)]
    put(workdir / "GAME", files)
    return files


def picture_files(out):
    entries = json.loads((out / MANIFEST).read_text(encoding="utf-8"))["inputs"]
    return sorted(m["picture"]["file"] for e in entries for m in e["members"] if "picture" in m)


def refused_as_in_use(err, folder):
    """Whether `err` is the one line that names `folder` as used by another uakm."""
    lines = err.splitlines()
    return len(lines) == 1 and lines[0].endswith(ANOTHER_WRITER) and folder.encode() in lines[0]


def snapshot(folder):
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


class Writers:
    """The three ways of writing an unpacked folder, each started beside a
    pack: uakm picture, Keep in the viewer, and unpack --force. Each gives
    (written, refused as in use, what it said)."""

    def __init__(self, workdir, out, picture_file):
        self.workdir, self.out, self.picture_file = workdir, out, picture_file
        self.viewer = start_viewer(out)

    def start(self, kind, width):
        if kind == "picture":
            return self._process(["picture", "--width", width, self.out / self.picture_file], "out")
        if kind == "unpack --force":
            return self._process(["unpack", "--force", "--pictures", "--width", width, "-C", "out", "GAME"], "out")
        answer = {}
        body = json.dumps({"picture": self.picture_file, "width": int(width)}).encode()
        thread = threading.Thread(target=lambda: answer.update(zip(("status", "headers", "body"),
                                                                   self.viewer.post("/api/keep", body=body))))
        thread.start()

        def finish():
            thread.join()
            said = json.loads(answer["body"])
            message = said.get("message", said.get("error", "")).encode()
            refused = answer["status"] == 409 and refused_as_in_use(message, "out")
            assert answer["status"] == 200 or refused, answer
            return answer["status"] == 200, refused, message
        return finish

    def _process(self, args, folder):
        process = start(args, self.workdir)

        def finish():
            _, err = process.communicate(timeout=RUN_TIMEOUT)
            refused = process.returncode == 1 and refused_as_in_use(err, folder)
            assert process.returncode == 0 or refused, (args, process.returncode, err)
            return process.returncode == 0, refused, err
        return finish


def test_pack_and_a_writer_of_its_folder_take_turns_or_one_refuses(run, workdir):
    pictures_game(workdir)
    assert run("uakm", "unpack", "--pictures", "--width", "40", "-C", "out", "GAME").status == 0
    out = workdir / "out"
    assert run("uakm", "pack", "--nearest", "-C", "alone", "out").status == 0
    alone = snapshot(workdir / "alone")
    writers = Writers(workdir, out, picture_files(out)[-1])
    try:
        for attempt in range(9 if ON_WINDOWS_BUILD else 21):
            kind = ["picture", "Keep", "unpack --force"][attempt % 3]
            width = ["50", "40"][attempt // 3 % 2]
            packed = workdir / f"packed{attempt}"
            pack_first = attempt % 2 == 0
            if pack_first:
                pack = start(["pack", "--nearest", "-C", packed.name, "out"], workdir)
            finish_writer = writers.start(kind, width)
            if not pack_first:
                pack = start(["pack", "--nearest", "-C", packed.name, "out"], workdir)
            _, pack_err = pack.communicate(timeout=RUN_TIMEOUT)
            written, writer_refused, said = finish_writer()
            pack_refused = pack.returncode == 1 and refused_as_in_use(pack_err, "out")
            assert pack.returncode == 0 or pack_refused, (kind, pack_err)
            assert not (pack_refused and writer_refused), (kind, pack_err, said)
            if pack_refused:
                assert not packed.exists(), "a refused pack writes nothing"
            else:
                assert snapshot(packed) == alone, kind
    finally:
        assert writers.viewer.stop() == 0
    assert run("uakm", "pack", "--nearest", "-C", "last", "out").status == 0
    assert snapshot(workdir / "last") == alone


# An unpack killed at any moment -------------------------------------------

def killed_game(workdir):
    files = [dbe(f"P{i:03d}.DBE", sample_raw(2000 + 97 * i)) for i in range(40)]
    files.append(ap("SOUNDS.AP", *[varied_bytes(3000, i) for i in range(30)]))
    put(workdir / "GAME", files)
    return files


def packed_back(run, workdir, files, attempt):
    """Packs `out` and checks that what it wrote is the originals and what
    it refused it named, saying to run the cut-short unpack again."""
    packed = workdir / f"packed{attempt}"
    result = run("uakm", "pack", "-C", packed, "out")
    refusals = result.stderr.decode("utf-8").splitlines()
    for line in refusals:
        assert "was being written by an unpack that did not finish; run the unpack that was cut short again" in line, line
    refused = {line.split(": ")[0] for line in refusals}
    assert result.status == (1 if refused else 0), result.stderr
    for game_file in files:
        path = f"GAME/{game_file.path}"
        if path in refused:
            assert not (packed / path).exists()
        else:
            assert (packed / path).read_bytes() == game_file.data, path
    return refused


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="killing Wine's loader does not stop the program at a chosen moment")
def test_pack_after_an_unpack_killed_at_any_moment_gives_the_originals_or_refuses_by_name(run, workdir):
    files = killed_game(workdir)
    began = time.monotonic()
    assert run("uakm", "unpack", "--width", "40", "-C", "out", "GAME").status == 0
    duration = time.monotonic() - began
    chance = random.Random(28)
    for attempt in range(12):
        width = ["40", "50"][attempt % 2]
        process = start(["unpack", "--force", "--width", width, "-C", "out", "GAME"], workdir)
        time.sleep(chance.uniform(0, duration))
        process.send_signal(signal.SIGKILL)
        process.communicate()
        packed_back(run, workdir, files, attempt)
    # Once a run is whole, nothing is left to refuse.
    assert run("uakm", "unpack", "--force", "--width", "40", "-C", "out", "GAME").status == 0
    assert not (workdir / "out" / UNFINISHED).exists()
    assert packed_back(run, workdir, files, "final") == set()
