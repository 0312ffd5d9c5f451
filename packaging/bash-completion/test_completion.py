"""Bash completion of uakm: the commands and each command's options come
from uakm's own --help, and an option's value from its kind."""
import os
import subprocess
from pathlib import Path

import pytest

COMPLETION = Path(__file__).with_name("uakm")
BIN_DIR = os.environ.get("UAKM_BIN_DIR") or os.environ["UAKM_DEFAULT_BIN_DIR"]

# What bash does on Tab: the words so far, the last one being completed.
COMPLETE = """source "$1"; shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _uakm
printf '%s\\n' "${COMPREPLY[@]}"
"""


def complete(workdir, *words):
    environment = dict(os.environ, PATH=BIN_DIR + os.pathsep + os.environ["PATH"])
    done = subprocess.run(["bash", "-c", COMPLETE, "bash", str(COMPLETION), *words], cwd=workdir,
                          env=environment, capture_output=True, text=True, check=True)
    return sorted(done.stdout.split())


@pytest.mark.parametrize("words, offered", [
    (["uakm", ""], ["list", "pack", "picture", "unpack", "verify", "view"]),
    (["uakm", "un"], ["unpack"]),
    (["uakm", "ve"], ["verify"]),
    (["uakm", "--"], ["--help", "--version"]),
    (["uakm", "pack", "--"], ["--changed", "--directory", "--force", "--help", "--jobs", "--nearest"]),
    (["uakm", "list", "--p"], ["--palettes", "--pictures"]),
    (["uakm", "view", "--"], ["--help", "--no-browser", "--port"]),
    (["uakm", "unpack", "--format", ""], ["ap", "dbe", "entry", "palette", "stream"]),
    (["uakm", "verify", "--json", "--format", "e"], ["entry"]),
    (["uakm", "unpack", "-j", ""], []),
    (["uakm", "unpack", "-C", ""], ["game"]),
    (["uakm", "unpack", "--palette", "g"], ["game", "grey.pal"]),
    (["uakm", "verify", "--json", "g"], ["game", "grey.pal"]),
])
def test_completion(tmp_path, words, offered):
    (tmp_path / "game").mkdir()
    (tmp_path / "grey.pal").write_bytes(bytes(768))
    assert complete(tmp_path, *words) == offered


def test_every_command_is_offered(tmp_path):
    assert {"list", "verify", "unpack", "pack"} <= set(complete(tmp_path, "uakm", ""))
