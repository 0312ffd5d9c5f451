"""uakm runs that do not end as planned: an exception nothing expected, two
runs writing into one folder, and an unpack killed at any moment. The files
of the game must never be lost or changed without a word."""
import json
import os
import random
import signal
import subprocess
import time

import pytest

from conftest import BIN_DIR, EXE_SUFFIX, ON_WINDOWS_BUILD, RUN_PREFIX, files_in
from test_lzw_archive import varied_bytes
from test_murkle import sample_raw
from test_uakm_pack import MANIFEST
from uakm_fixtures import ap, dbe, game_folder, put, stream

UNFINISHED = "uakm-unfinished"


def leftovers(folder):
    """Drafts and partial files anywhere under `folder`."""
    return [p for p in folder.rglob("*") if ".uakm-partial-" in p.name or p.name.endswith(".new")]


def game(workdir, count=3):
    files = [dbe(f"PIC{i}.DBE", sample_raw(3000 + 500 * i)) for i in range(count)]
    put(workdir / "GAME", files)
    return files


# An exception that nothing expects --------------------------------------

@pytest.mark.parametrize("place", ["unpack-report"])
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

ANOTHER_WRITER = b"another uakm is writing here"


def many_files(workdir, name, count=300):
    put(workdir / name, [stream(f"{name}{i:03d}.lzw", varied_bytes(200 + i, i)) for i in range(count)])


def start(args, cwd):
    command = RUN_PREFIX + [str(BIN_DIR / ("uakm" + EXE_SUFFIX))] + [str(a) for a in args]
    return subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the lock is a named mutex there, which Python cannot take")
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
        assert leftovers(out) == []
