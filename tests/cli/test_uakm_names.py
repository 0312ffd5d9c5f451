"""uakm with names that are not UTF-8: a game folder copied from a DOS disk
keeps its names in the bytes of a code page. Each such name is listed,
verified, unpacked with its picture and packed back under its very bytes."""
import json
import os
from pathlib import Path

import pytest

from conftest import ON_WINDOWS_BUILD
from test_murkle import DBE_HEADER, sample_raw
from test_lzw_archive import compress
from test_uakm_pack import MANIFEST

pytestmark = pytest.mark.skipif(ON_WINDOWS_BUILD, reason="names are UTF-16 on Windows (see test_windows.py)")

# (folder, file) as bytes: what a copy from an old CD or disk leaves.
NAMES = {
    "code page 852": (b"\xfa\xf8ad", b"\x8a\xe8NA.DBE"),
    "code page 437": (b"GAME", b"\x81BER.DBE"),
    "Shift JIS": (b"\x83Q\x81[\x83\x80", b"\x83e\x83X\x83g.DBE"),
    "Latin-1": (b"caf\xe9", b"\xe9t\xe9.DBE"),
    "UTF-8": ("Žluťoučký".encode(), "kůň.DBE".encode()),
}

RAW = sample_raw(20000)


def path_of(folder, name_bytes):
    return Path(folder) / os.fsdecode(name_bytes)


def readable(name_bytes):
    """The name as uakm shows it: UTF-8 text, each other byte as \\xNN."""
    return name_bytes.decode("utf-8", errors="backslashreplace")


def is_utf8(name_bytes):
    try:
        name_bytes.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def game_folder_named(workdir, folder, file):
    game = workdir / "in" / os.fsdecode(folder)
    game.mkdir(parents=True)
    (game / os.fsdecode(file)).write_bytes(DBE_HEADER + compress(RAW))
    return game


@pytest.mark.parametrize("folder, file", NAMES.values(), ids=NAMES.keys())
def test_every_name_comes_back_as_its_very_bytes(run, workdir, folder, file):
    game = game_folder_named(workdir, folder, file)
    shown = readable(folder) + "/" + readable(file)
    inside = workdir / "in"

    listed = run("uakm", "list", os.fsdecode(folder), cwd=inside)
    assert listed.status == 0, listed.stderr
    assert shown.encode() in listed.stdout, listed.stdout
    listed_json = run("uakm", "list", "--json", os.fsdecode(folder), cwd=inside)
    assert listed_json.status == 0, listed_json.stderr
    [entry] = json.loads(listed_json.stdout.decode("utf-8"))
    assert bytes.fromhex(entry.get("pathBytes", entry["path"].encode().hex())) == folder + b"/" + file

    verified = run("uakm", "verify", os.fsdecode(folder), cwd=inside)
    assert verified.status == 0, verified.stderr

    unpacked = run("uakm", "unpack", "--pictures", "-C", workdir / "out", os.fsdecode(folder), cwd=inside)
    assert unpacked.status == 0, unpacked.stderr
    assert shown.encode() in unpacked.stdout
    [recorded] = json.loads((workdir / "out" / MANIFEST).read_bytes().decode("utf-8"))["inputs"]
    assert recorded["path"] == shown
    assert ("pathBytes" in recorded) == (not is_utf8(folder + file))
    assert path_of(workdir / "out" / os.fsdecode(folder), file + b".png").is_file()
    assert path_of(workdir / "out" / os.fsdecode(folder), file + b".raw").read_bytes() == RAW
    assert sorted(os.listdir(workdir / "out")) == sorted([os.fsdecode(folder), MANIFEST]), "no draft, no list left"

    packed = run("uakm", "pack", "-C", workdir / "packed", "out")
    assert packed.status == 0, packed.stderr
    assert path_of(workdir / "packed" / os.fsdecode(folder), file).read_bytes() == (game / os.fsdecode(file)).read_bytes()
    assert os.listdir(workdir / "packed" / os.fsdecode(folder)) == [os.fsdecode(file)]


def test_pack_names_an_input_by_its_bytes(run, workdir):
    folder, file = NAMES["code page 852"]
    game_folder_named(workdir, folder, file)
    assert run("uakm", "unpack", "-C", workdir / "out", os.fsdecode(folder), cwd=workdir / "in").status == 0
    chosen = os.fsdecode(folder + b"/" + file)
    packed = run("uakm", "pack", "-C", workdir / "packed", "out", chosen)
    assert packed.status == 0, packed.stderr
    assert path_of(workdir / "packed" / os.fsdecode(folder), file).is_file()


def test_hex_that_is_not_hex_is_refused_by_its_place(run, workdir):
    folder, file = NAMES["code page 852"]
    game_folder_named(workdir, folder, file)
    assert run("uakm", "unpack", "-C", workdir / "out", os.fsdecode(folder), cwd=workdir / "in").status == 0
    manifest_path = workdir / "out" / MANIFEST
    manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    manifest["inputs"][0]["pathBytes"] = "8G"
    manifest_path.write_text(json.dumps(manifest), encoding="utf-8")
    packed = run("uakm", "pack", "-C", workdir / "packed", "out")
    assert packed.status == 1
    assert b"inputs[0].pathBytes: expected two lower-case hexadecimal digits" in packed.stderr
