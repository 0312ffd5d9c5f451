"""What only the Windows build has: Murkle and Tolvane split the process
command line themselves, and paths may use "\\" and drive letters.

A program started from Python (and through Wine) receives a command line
that the starter quoted by its own rules, so the splitting tests hand the
programs an exact command line through the start_command_line helper.
"""
import shutil
from pathlib import Path, PureWindowsPath

import pytest

import test_murkle as murkle_cli
import test_tolvane as tolvane_cli
from conftest import ON_WINDOWS_BUILD, RUN_PREFIX, files_in, program_path, run_command

pytestmark = pytest.mark.skipif(not ON_WINDOWS_BUILD, reason="Windows command lines and paths")


def windows_path(path):
    """The path as a Windows program sees it: under Wine, drive Z: is the
    Linux root."""
    path = Path(path).resolve()
    return str(PureWindowsPath("Z:" + str(path))) if RUN_PREFIX else str(path)


def run_command_line(workdir, name, arguments):
    """Runs the program `name` with the command line `"<program>" <arguments>`,
    exactly as written."""
    program = windows_path(program_path(name))
    return run_command(RUN_PREFIX + [str(program_path("start_command_line")), program,
                                      f'"{program}" {arguments}'], cwd=workdir)


def archive(folder, name="DATA.AP"):
    (folder / name).write_bytes(tolvane_cli.ap_archive([10, 12], b"ok"))


def split_lines(*archives):
    return tolvane_cli.WORKING + [tolvane_cli.success_line(a, 1) for a in archives]


@pytest.mark.parametrize("arguments, archive_name", [
    ('"" DATA.AP', "DATA.AP"),
    ('"" "" DATA.AP ignored', "DATA.AP"),
    ('"my data.ap"', "my data.ap"),
    ('my" "data.ap', "my data.ap"),
    ('DA"TA.A"P', "DATA.AP"),
    ('"DA""TA.AP"', "DATA.AP"),
    ('"DATA.AP', "DATA.AP"),
    ('\tDATA.AP\t\t"" x', "DATA.AP"),
    ('\x01DATA.AP\x1fx', "DATA.AP"),
], ids=["lone-pair", "two-lone-pairs", "quoted-blank", "quotes-inside", "quotes-mid-word", "doubled-quotes",
        "unclosed",
        "tabs", "control-characters"])
def test_tolvane_splits_its_command_line(workdir, arguments, archive_name):
    archive(workdir, archive_name)
    result = run_command_line(workdir, "Tolvane", arguments)
    assert (result.status, result.stderr) == (0, b"")
    assert tolvane_cli.after_banner(result) == split_lines(archive_name)
    assert (workdir / f"{archive_name}_01.UAKM").read_bytes() == b"ok"


# A backslash before a quote is an ordinary character: DATA.AP\ has no extension.
@pytest.mark.parametrize("arguments", ['', '""', '"" ""', '"DATA AP"', 'DATA" ".AP\\x', 'DATA.AP\\"'])
def test_tolvane_command_lines_without_an_extension(workdir, arguments):
    archive(workdir)
    result = run_command_line(workdir, "Tolvane", arguments)
    assert (result.status, tolvane_cli.after_banner(result)) == (0, tolvane_cli.PARAMETER_ERROR)
    assert files_in(workdir) == ["DATA.AP"]


def test_murkle_arguments_move_up_past_lone_pairs_of_quotes(run, workdir):
    source = murkle_cli.DBE_HEADER + lzw_stream(run, workdir, b"quoted pixels")
    (workdir / "in put.dbe").write_bytes(source)
    result = run_command_line(workdir, "Murkle", '"" "in put.dbe" "" out" "put.raw')
    assert (result.status, murkle_cli.after_banner(result)) == (
        0, murkle_cli.converted("in put.dbe", "out put.raw"))
    assert (workdir / "out put.raw").read_bytes() == b"quoted pixels"
    assert files_in(workdir) == ["in put.dbe", "out put.raw"]

    result = run_command_line(workdir, "Murkle", '"in put.dbe" ""')
    assert murkle_cli.after_banner(result) == ["", ": Error! You must enter a RAW file!", ""]


def lzw_stream(run, folder, raw):
    (folder / "raw").write_bytes(raw)
    assert run("lzw", "c", "raw", "packed", cwd=folder).status == 0
    stream = (folder / "packed").read_bytes()
    (folder / "raw").unlink()
    (folder / "packed").unlink()
    return stream


# Paths with "\" and drive letters.

def test_tolvane_writes_members_beside_an_archive_named_with_backslashes(run, workdir):
    (workdir / "game" / "data").mkdir(parents=True)
    archive(workdir / "game" / "data")
    result = run("Tolvane", "game\\data\\DATA.AP")
    assert (result.status, tolvane_cli.after_banner(result)) == (0, split_lines("game\\data\\DATA.AP"))
    assert files_in(workdir / "game" / "data") == ["DATA.AP", "DATA.AP_01.UAKM"]


def test_tolvane_with_a_drive_letter(run, workdir, tmp_path):
    archive(tmp_path)
    name = windows_path(tmp_path / "DATA.AP")
    assert PureWindowsPath(name).drive
    result = run("Tolvane", name)
    assert (result.status, tolvane_cli.after_banner(result)) == (0, split_lines(name))
    assert (tmp_path / "DATA.AP_01.UAKM").read_bytes() == b"ok"
    assert files_in(workdir) == []


def test_tolvane_names_a_missing_folder_as_typed(run, workdir):
    result = run("Tolvane", "nowhere\\DATA.AP")
    assert tolvane_cli.io_failure_message(result) == "Invalid file name - nowhere\\DATA.AP."


@pytest.mark.parametrize("folder_name", ["pictures", None])
def test_murkle_with_backslashes_and_drive_letters(run, workdir, tmp_path, folder_name):
    pictures = tmp_path / "pictures"
    pictures.mkdir()
    (pictures / "input.dbe").write_bytes(murkle_cli.DBE_HEADER + lzw_stream(run, workdir, b"far away"))
    if folder_name:
        source, target = "..\\pictures\\input.dbe", "..\\pictures\\output.raw"
    else:
        source, target = windows_path(pictures / "input.dbe"), windows_path(pictures / "output.raw")
    result = run("Murkle", source, target)
    assert (result.status, murkle_cli.after_banner(result)) == (0, murkle_cli.converted(source, target))
    assert (pictures / "output.raw").read_bytes() == b"far away"
    assert files_in(workdir) == []


def test_murkle_alone_converts_with_the_lzw_it_carries(run, workdir, tmp_path):
    """No lzw.exe anywhere near: Murkle.exe on its own in a folder."""
    alone = tmp_path / "alone"
    alone.mkdir()
    shutil.copy(program_path("Murkle"), alone)
    raw = murkle_cli.sample_raw(50000)
    (workdir / "input.dbe").write_bytes(murkle_cli.DBE_HEADER + lzw_stream(run, workdir, raw))
    result = run_command(RUN_PREFIX + [str(alone / "Murkle.exe"), "input.dbe", "output.raw"], cwd=workdir)
    assert (result.status, murkle_cli.after_banner(result)) == (0, murkle_cli.converted("input.dbe", "output.raw"))
    assert (workdir / "output.raw").read_bytes() == raw
    assert files_in(workdir) == ["input.dbe", "output.raw"]
    assert files_in(alone) == ["Murkle.exe"]


# The 259-character limit, with absolute names: Windows counts a relative
# name's limit on the whole path that it stands for.

def absolute_name(folder, length, ending):
    """(Windows name, Linux path) of a file in `folder` whose absolute name has
    exactly `length` characters and ends in `ending`; its folders are made."""
    base = windows_path(folder) + "\\"
    left = length - len(base) - len(ending)
    parts = []
    while left > 200:
        parts.append("d" * 199)
        left -= 200
    assert left > 0
    parts.append("f" * left + ending)
    (folder.joinpath(*parts)).parent.mkdir(parents=True, exist_ok=True)
    name = base + "\\".join(parts)
    assert len(name) == length
    return name, folder.joinpath(*parts)


def test_tolvane_names_at_the_259_character_limit(run, workdir):
    member_too_long, archive = absolute_name(workdir, 259, ".AP")
    archive.write_bytes(tolvane_cli.ap_archive([10, 12], b"ok"))
    result = run("Tolvane", member_too_long)
    assert tolvane_cli.io_failure_message(result) == f"Invalid file name - {member_too_long}_01.UAKM."
    assert files_in(archive.parent) == [archive.name]

    name, archive = absolute_name(workdir, 259 - len("_01.UAKM"), ".AP")
    archive.write_bytes(tolvane_cli.ap_archive([10, 12], b"ok"))
    result = run("Tolvane", name)
    assert (result.status, tolvane_cli.after_banner(result)) == (0, split_lines(name))
    assert Path(str(archive) + "_01.UAKM").read_bytes() == b"ok"


def test_names_over_259_characters_are_refused_before_any_file_is_opened(run, workdir):
    name, archive = absolute_name(workdir, 260, ".AP")
    archive.write_bytes(tolvane_cli.ap_archive([10, 12], b"ok"))
    result = run("Tolvane", name)
    assert tolvane_cli.io_failure_message(result) == f"Invalid file name - {name}."
    assert files_in(archive.parent) == [archive.name]


def test_murkle_source_name_of_259_characters_converts(run, workdir):
    name, source = absolute_name(workdir, 259, ".dbe")
    source.write_bytes(murkle_cli.DBE_HEADER + lzw_stream(run, workdir, b"long name"))
    result = run("Murkle", name, "output.raw")
    assert (result.status, murkle_cli.after_banner(result)) == (0, murkle_cli.converted(name, "output.raw"))
    assert (workdir / "output.raw").read_bytes() == b"long name"
