"""Every file that the documents say the Windows zip holds is in it, and
where a document lists the zip's files it lists them all. The zip's files
are the ones `scripts/windows.sh package` puts in it, or, once it is built,
the zip itself (UAKM_ZIP)."""
import os
import re
import zipfile
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
ZIP = Path(os.environ.get("UAKM_ZIP", ROOT / "build" / "windows" / "uakm-tools-win32.zip"))
NAME = re.compile(r"\b[\w-]+\.(?:exe|cmd)\b|\bREADME\.txt\b")


def packaged_names():
    """The names the package step of scripts/windows.sh gives the zip's files."""
    script = (ROOT / "scripts" / "windows.sh").read_text(encoding="utf-8")
    step = script[script.index("package() {"):]
    step = step[:step.index("\n}\n")]
    programs = re.search(r"cross_build \"\$folder\" \S+ (.+?) \|\|", step).group(1).split()
    copied = re.findall(r'>"\$folder/\$name/([^"]+)"', step)
    return {program + ".exe" for program in programs} | set(copied)


def zip_names():
    if not ZIP.exists():
        return packaged_names()
    with zipfile.ZipFile(ZIP) as archive:
        return {Path(member).name for member in archive.namelist() if not member.endswith("/")}


def paragraphs_about_the_zip(document):
    text = document.read_text(encoding="utf-8")
    return [paragraph for paragraph in re.split(r"\n\s*\n", text) if "zip" in paragraph]


DOCUMENTS = [ROOT / "README.md", ROOT / "docs" / "windows.md", ROOT / "docs" / "viewer.md"]


def test_the_package_step_is_read():
    assert {"uakm.exe", "README.txt"} <= packaged_names()


@pytest.mark.parametrize("document", DOCUMENTS, ids=lambda path: str(path.relative_to(ROOT)))
def test_every_file_named_for_the_zip_is_in_it(document):
    named = {name for paragraph in paragraphs_about_the_zip(document) for name in NAME.findall(paragraph)}
    assert named, "no file of the zip named"
    assert named <= zip_names(), named - zip_names()


@pytest.mark.parametrize("document", [ROOT / "README.md", ROOT / "docs" / "windows.md"],
                         ids=lambda path: str(path.relative_to(ROOT)))
def test_a_list_of_the_zip_names_every_file(document):
    listing = [p for p in paragraphs_about_the_zip(document) if "The zip holds" in p]
    assert len(listing) == 1
    assert set(NAME.findall(listing[0])) == zip_names()


def test_the_players_readme_names_only_files_of_the_zip():
    text = (ROOT / "packaging" / "windows" / "README.txt").read_text(encoding="utf-8")
    assert set(NAME.findall(text)) <= zip_names()
