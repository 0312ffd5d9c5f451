"""The version resource of a Windows program, read with pefile."""
import pefile

FIELDS = ("FileDescription", "ProductName", "FileVersion", "ProductVersion", "OriginalFilename")


def version_strings(exe_bytes):
    """The strings of the program's StringFileInfo, by name; {} when it has none."""
    pe = pefile.PE(data=exe_bytes, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    return strings


def fixed_version(exe_bytes):
    """The four numbers of the resource's fixed part, or None."""
    pe = pefile.PE(data=exe_bytes, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return None
    fixed = pe.VS_FIXEDFILEINFO[0]
    return (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
            fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)


def assert_carries_version(exe_bytes, file_name, version):
    """The program describes itself as `file_name` of `version`, as `uakm --version` prints it."""
    strings = version_strings(exe_bytes)
    assert {field: bool(strings.get(field)) for field in FIELDS} == {field: True for field in FIELDS}, strings
    assert (strings["FileVersion"], strings["ProductVersion"], strings["OriginalFilename"]) == \
        (version, version, file_name)
    numbers = [int(part) for part in version.split(".")]
    assert fixed_version(exe_bytes) == tuple(numbers + [0] * (4 - len(numbers)))


def printed_version(run):
    """The version in the output of `uakm --version`."""
    words = run.stdout.decode().split()
    assert run.status == 0 and len(words) == 2 and words[0] == "uakm", run
    return words[1]
