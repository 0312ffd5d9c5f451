"""Game files of every format for the uakm tests, made with the suite's own
builders: entry archives as in test_lzw_archive, AP archives as in
test_tolvane, DBE files as in test_murkle, code streams from the project's
encoder, palette files as bytes."""
from dataclasses import dataclass, field

from test_lzw_archive import boundary_member, compress, packed, stored, varied_bytes  # noqa: F401 (for the tests)
from test_murkle import DBE_HEADER, sample_raw
from test_tolvane import ap_archive


@dataclass
class GameFile:
    path: str     # relative to the folder it is put in, "/" between components
    data: bytes
    format: str   # as uakm names it; None: not recognised
    members: list = field(default_factory=list)  # (name, unpacked bytes) in file order


def entry_archive(path, *members):
    """An entry archive of test_lzw_archive's stored() and packed() members."""
    return GameFile(path, b"".join(m.raw for m in members), "entry", [(m.name, m.data) for m in members])


def ap_table(members, gap=b"", trailing=b""):
    """An AP archive holding `members` back to back after its table and `gap`."""
    offsets = [2 + 4 * (len(members) + 1) + len(gap)]
    for member in members:
        offsets.append(offsets[-1] + len(member))
    return ap_archive(offsets, gap + b"".join(members) + trailing)


def ap(path, *members, gap=b"", trailing=b""):
    return GameFile(path, ap_table(members, gap, trailing), "ap",
                    [(str(number), data) for number, data in enumerate(members, 1)])


def dbe(path, raw):
    return GameFile(path, DBE_HEADER + compress(raw), "dbe", [("", raw)])


def stream(path, data):
    return GameFile(path, compress(data), "stream", [("", data)])


def palette(path, vga):
    """A palette file: 768 bytes of 6-bit VGA colours, its one member itself."""
    return GameFile(path, vga, "palette", [("", vga)])


def game_folder():
    """A folder as a modder has it: one or more files of each format, in
    subfolders, and a file of none of them."""
    return [
        entry_archive("data.arc",
                      stored("readme.txt", b"A plain stored member.\r\n" * 40),
                      packed("big.raw", varied_bytes(60000, 1)),
                      stored("empty.dat", b""),
                      boundary_member("boundary"),
                      stored("after", b"right after a byte-boundary END"),
                      packed("sub/inner.txt", b"in a folder of the archive")),
        entry_archive("sub/level.arc", boundary_member("padded", b"\0"), packed("nothing", b"")),
        ap("sub/sounds.ap", b"first member", b"", varied_bytes(3000, 2), b"last"),
        ap("gaps.ap", b"one", b"two", gap=b"GAP", trailing=b"TRAILING"),
        dbe("sub/pics/title.dbe", sample_raw(20000)),
        dbe("empty.dbe", b""),
        stream("text.lzw", varied_bytes(5000, 3)),
        GameFile("notes.txt", b"not a game file\n", None),
    ]


def put(folder, files):
    for game_file in files:
        path = folder / game_file.path
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(game_file.data)

