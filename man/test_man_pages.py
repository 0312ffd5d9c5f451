"""The manual pages: each renders without a warning, uakm(1) names every
option that `uakm --help` lists for each command, and an install puts the
pages where man finds them."""
import os
import re
import subprocess
from pathlib import Path

import pytest

MAN_DIR = Path(os.environ["UAKM_MAN_DIR"])
BIN_DIR = Path(os.environ.get("UAKM_BIN_DIR") or os.environ["UAKM_DEFAULT_BIN_DIR"])
PAGES = ["lzw", "Murkle", "Tolvane", "uakm"]


def render(page, *options):
    """The page as text, without hyphenation, each paragraph on one line."""
    return subprocess.run(["groff", "-man", "-Tascii", "-ww", "-rHY=0", "-rLL=1000n", "-P-cbou", *options,
                           str(MAN_DIR / f"{page}.1")], capture_output=True, text=True, check=False)


def help_part(arguments, part):
    """The first words of the lines of one part of uakm's --help
    ("Subcommands:" or "Options:"), each option's forms apart."""
    text = subprocess.run([str(BIN_DIR / "uakm"), *arguments, "--help"], capture_output=True, text=True,
                          check=True).stdout
    lines = text.split(part + "\n", 1)[1].split("\n\n", 1)[0].splitlines()
    return [form for line in lines if re.match(r"  \S", line) for form in line.split()[0].split(",")]


def sections(text):
    """The page's parts by their headings: "NAME", ..., and a subsection
    such as "uakm list" by itself."""
    found, heading = {}, None
    for line in text.splitlines():
        if re.match(r"(\S| {3}\S)", line):
            heading = line.strip()
            found[heading] = ""
        elif heading:
            found[heading] += line + "\n"
    return found


def mentions(text, option):
    return re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", text) is not None


@pytest.mark.parametrize("page", PAGES)
def test_each_page_renders_without_a_warning(page):
    result = render(page)
    assert (result.returncode, result.stderr) == (0, "")
    parts = sections(result.stdout)
    assert parts["NAME"].strip().startswith(f"{page} - ")
    assert {"SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO"} <= parts.keys()


COMMANDS = help_part([], "Subcommands:")


def test_the_commands_are_read_from_the_help():
    assert {"list", "verify", "unpack", "pack"} <= set(COMMANDS)


@pytest.mark.parametrize("command", COMMANDS)
def test_uakm_1_names_every_option_of_each_command_in_its_section(command):
    parts = sections(render("uakm").stdout)
    section = parts.get(f"uakm {command}")
    assert section is not None, f"uakm(1) has no section \"uakm {command}\""
    options = [option for option in help_part([command], "Options:") if option not in ("-h", "--help")]
    assert options, "no options read from the help"
    assert [option for option in options if not mentions(section, option)] == []
    assert f"uakm {command} " in parts["SYNOPSIS"]


def test_uakm_1_names_the_options_of_the_program_itself():
    text = render("uakm").stdout
    assert [option for option in help_part([], "Options:") if not mentions(text, option)] == []


def test_an_install_puts_the_pages_where_man_finds_them(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", os.environ["UAKM_BUILD_DIR"], "--prefix", str(prefix)],
                   capture_output=True, check=True)
    environment = {key: value for key, value in os.environ.items() if key not in ("MANPATH", "MANOPT")}
    environment["PATH"] = str(prefix / "bin") + os.pathsep + environment["PATH"]
    for page in PAGES:
        where = subprocess.run(["man", "-w", page], env=environment, capture_output=True, text=True)
        assert where.stdout.strip() == str(prefix / "share" / "man" / "man1" / f"{page}.1")
    assert (prefix / "share" / "bash-completion" / "completions" / "uakm").is_file()
