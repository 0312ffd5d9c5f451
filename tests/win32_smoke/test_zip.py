"""The zip that `make windows` packs, as a player downloads it.

scripts/win32_smoke.sh runs this with UAKM_ZIP on the zip and UAKM_BIN_DIR
on its unpacked copy, whose uakm.exe tells its version under 32-bit Wine.
"""
import os
import sys
import zipfile
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "cli"))

from conftest import run, workdir  # noqa: E402,F401
from test_win32_smoke import settled  # noqa: E402
from version_resource import assert_carries_version, printed_version  # noqa: E402

ZIP = Path(os.environ.get("UAKM_ZIP", "build/windows/uakm-tools-win32.zip")).resolve()
PACKAGING = Path(__file__).resolve().parents[2] / "packaging" / "windows"
README_SOURCE = PACKAGING / "README.txt"
FOLDER = "uakm-tools-win32/"
PROGRAMS = ["lzw.exe", "Murkle.exe", "Tolvane.exe", "uakm.exe"]


@pytest.fixture(scope="module")
def members():
    with zipfile.ZipFile(ZIP) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}


def test_the_zip_holds_the_programs_the_players_readme_and_the_viewer_script_alone(members):
    assert sorted(members) == sorted(FOLDER + name for name in PROGRAMS + ["README.txt", "uakm-view.cmd"])


@pytest.mark.parametrize("name", ["README.txt", "uakm-view.cmd"])
def test_the_text_files_have_cr_lf_line_ends(members, name):
    text = members[FOLDER + name]
    text.decode("ascii")
    lines = text.split(b"\r\n")
    assert len(lines) > 1 and lines[-1] == b""
    assert [line for line in lines if b"\r" in line or b"\n" in line] == []
    assert text.replace(b"\r\n", b"\n") == (PACKAGING / name).read_bytes().replace(b"\r\n", b"\n")


def test_every_program_carries_the_version_that_uakm_prints(run, members):
    version = printed_version(settled(run("uakm", "--version"), 0))
    for name in PROGRAMS:
        assert_carries_version(members[FOLDER + name], name, version)
