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
