"""What uakm says to each mistake a new user makes: the words that name it
and the next step, and for a usage error the one wrong thing and the
command's usage line rather than the whole help."""
import os
import queue
import subprocess
import threading

import pytest

from conftest import ON_WINDOWS_BUILD, RUN_PREFIX, RUN_TIMEOUT, program_path
from uakm_fixtures import ap, dbe, put


@pytest.fixture
def folders(run, workdir):
    """GAME as a modder has it, and UNPACKED, which unpack --pictures wrote from it."""
    put(workdir, [ap("GAME/sample.ap", b"first member", b"second"), dbe("GAME/sample.dbe", bytes(range(96)) * 64)])
    (workdir / "GAME" / "bad.pal").write_bytes(bytes(769))
    assert run("uakm", "unpack", "--pictures", "-C", "UNPACKED", "GAME").status == 0
    return workdir


USAGE = 2
REFUSED = 1
PNG = "UNPACKED/GAME/sample.dbe.png"

MISTAKES = [
    # (arguments, exit status, words the message must contain)
    (["list"], USAGE, ["uakm list: give one or more files or folders", "usage: uakm list [OPTIONS] FILE|FOLDER..."]),
    (["pack"], USAGE, ["give the folder that uakm unpack wrote", "usage: uakm pack [OPTIONS] DIR [INPUT...]"]),
    (["unpak", "GAME"], USAGE, ["no command unpak; did you mean unpack?"]),
    (["frobnicate"], USAGE, ["no command frobnicate", "COMMAND is one of list, verify, unpack, pack, picture, view"]),
    (["unpack", "--widht", "96", "GAME"], USAGE, ["no option --widht; did you mean --width?", "usage: uakm unpack"]),
    (["unpack", "--picture", "GAME"], USAGE, ["no option --picture; did you mean --pictures?"]),
    (["list", "--jsno", "GAME"], USAGE, ["did you mean --json?"]),
    (["list", "--zzzzzzzz", "GAME"], USAGE, ["no option --zzzzzzzz"]),
    (["view", "--port", "80x", "GAME"], USAGE, ["--port", "must be a number from 1 to 65535, not 80x"]),
    (["view", "--port", "0", "GAME"], USAGE, ["must be a number from 1 to 65535, not 0"]),
    (["unpack", "-j", "0", "GAME"], USAGE, ["must be a number from 1 to 1024"]),
    (["list", "--pictures", "--palettes", "GAME"], USAGE, ["give --pictures or --palettes, not both"]),
    (["help", "unpak"], USAGE, ["did you mean unpack?"]),
    (["picture", PNG], USAGE, ["give --width N, --palette FILE|grey|found:WHERE, or both", "uakm list --pictures"]),
    (["pack", "-C", "NEW", "GAME"], REFUSED,
     ["GAME: not a folder that uakm unpack wrote", "uakm unpack -C UNPACKED GAME", "uakm pack -C PACKED UNPACKED"]),
    (["pack", "GAME/sample.ap"], REFUSED,
     ["GAME/sample.ap: a file, not a folder that uakm unpack wrote", "uakm unpack -C UNPACKED GAME/sample.ap"]),
    (["pack", "NOWHERE"], REFUSED, ["NOWHERE: no such folder"]),
    (["picture", "--width", "64", "GAME/sample.dbe"], REFUSED,
     ["GAME/sample.dbe: a DBE file", "uakm unpack --pictures -C UNPACKED GAME/sample.dbe", "sample.dbe.png"]),
    (["picture", "--width", "64", "UNPACKED/GAME/sample.dbe.raw"], REFUSED,
     ["the RAW file of a picture; give the picture beside it: UNPACKED/GAME/sample.dbe.png"]),
    (["picture", "--width", "64", "UNPACKED/GAME/other.raw"], REFUSED, ["unpack its DBE file with --pictures"]),
    (["picture", "--width", "64", "UNPACKED/GAME/missing.png"], REFUSED, ["UNPACKED/GAME/missing.png: no such file"]),
    (["picture", "--palette", "GAME/bad.pal", PNG], REFUSED, ["GAME/bad.pal: not a palette: 769 bytes"]),
]


@pytest.mark.parametrize("arguments, status, words", MISTAKES, ids=[" ".join(m[0]) for m in MISTAKES])
def test_each_mistake_is_named_with_the_next_step(run, folders, arguments, status, words):
    result = run("uakm", *arguments)
    message = result.stderr.decode("utf-8")
    assert result.status == status, message
    for word in words:
        assert word in message
    # Neither the whole help, nor a name from inside the program, nor one
    # phrase said twice over.
    assert "Options:" not in message and "paths" not in message and "is required" not in message
    assert message.count("not a palette") <= 1
    assert len(message.splitlines()) <= 4, message


@pytest.mark.parametrize("command, own_option", [("unpack", "--force"), ("pack", "--nearest"),
                                                 ("picture", "--palette"), ("view", "--no-browser")])
def test_help_of_a_command_shows_that_command(run, command, own_option):
    result = run("uakm", "help", command)
    text = result.stdout.decode("utf-8")
    assert result.status == 0
    assert own_option in text
    assert "verify" not in text


def test_help_alone_lists_every_command(run):
    text = run("uakm", "help").stdout.decode("utf-8")
    # Each on a line of its own, not just a word of the description.
    listed = {line.split()[0] for line in text.splitlines() if line.startswith("  ") and line.split()}
    for command in ["list", "verify", "unpack", "pack", "picture", "view"]:
        assert command in listed


def test_a_refused_unpack_counts_its_refusals(run, folders):
    result = run("uakm", "unpack", "-C", "UNPACKED", "GAME")
    assert result.status == 1
    summary = result.stdout.decode("utf-8").splitlines()[-1]
    assert summary.startswith("unpacked 0 of 2 files") and summary.endswith(", 2 refused"), summary


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="the desktop's opener is xdg-open on POSIX only")
def test_view_says_when_no_browser_could_be_started_and_repeats_the_address(workdir):
    opener = workdir / "opener"
    opener.mkdir()
    (opener / "xdg-open").write_text("#!/bin/sh\nexit 3\n")
    (opener / "xdg-open").chmod(0o755)
    (workdir / "GAME").mkdir()
    environment = dict(os.environ, PATH=str(opener))
    viewer = subprocess.Popen(RUN_PREFIX + [str(program_path("uakm")), "view", "GAME"], cwd=workdir,
                              env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # Read apart, so that a viewer which says nothing fails the test rather than hangs it.
    said = queue.Queue()
    threading.Thread(target=lambda: [said.put(line) for line in viewer.stderr], daemon=True).start()
    try:
        address = viewer.stdout.readline() and viewer.stdout.readline().strip()
        assert address.startswith("http://127.0.0.1:")
        assert said.get(timeout=RUN_TIMEOUT).startswith("no browser could be started")
        assert said.get(timeout=RUN_TIMEOUT).strip() == address
    finally:
        viewer.kill()
        viewer.communicate()
