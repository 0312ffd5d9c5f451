"""Times `uakm` on a whole synthetic game folder.

`uakm unpack -C OUT` of the folder is timed against a shell script that runs
Murkle, Tolvane and `lzw d` once per file, and against the floor, `cp -r` of
the unpacked tree; `uakm verify` of the folder against the same floor;
`uakm pack` of the unpacked tree against `lzw c` of every compressed part.
`uakm unpack` is timed once more without flushing its files to the disk
(UAKM_BENCH_NO_DISK_FLUSH, there for this measure alone), for what the
flushes cost.
The peak memory of unpack and pack on a folder four times as large is set
against theirs on a folder of UAKM_BENCH_SCALE_MB (default 40): it must not
grow with the folder. For each command: wall time, CPU time (user + system) of
the command and everything it waited for, and the peak resident set size of
its largest process, the figures GNU time's -v prints.

UAKM_BENCH_FOLDER_MB sets the folder's unpacked size (default 300).
"""
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

import game_folder

FOLDER_MB = int(os.environ.get("UAKM_BENCH_FOLDER_MB", "300"))
SCALE_MB = int(os.environ.get("UAKM_BENCH_SCALE_MB", "40"))
SCALE_FACTOR = 4
UNPACK_FLOOR_TARGET = 1.5  # uakm unpack wall time over cp -r's
VERIFY_FLOOR_TARGET = 1.0  # uakm verify wall time over cp -r's
LOOP_SPEEDUP_TARGET = 20.0  # the per-file loop's wall time over uakm unpack's
PACK_TARGET = 1.0  # uakm pack CPU time over the sum of lzw c's
FLUSH_TARGET = 1.10  # uakm unpack wall time over its time without flushing files to the disk
SCALE_PEAK_TARGET = 1.25  # peak RSS on the larger folder over that on the smaller one
SCALE_SLACK_KB = 8192
MEMORY_SLACK_KB = 4096  # what -j N may take beyond N times the one-file peak
JOBS = (2, 4)


class Timing:
    def __init__(self, wall, cpu, peak_kb):
        self.wall, self.cpu, self.peak_kb = wall, cpu, peak_kb


def timed(argv, cwd=None, peak=True):
    """Runs argv, its output going nowhere, under GNU time for the peak
    memory (a child of this Python process would start out as big as it)
    unless `peak` is false. The times come from wait4, CPU time to the
    microsecond: many short processes each under GNU time's hundredth of a
    second would add up to nothing."""
    report = Path(os.environ.get("TMPDIR", "/tmp")) / f"uakm-bench-peak-{os.getpid()}"
    command = (["/usr/bin/time", "-o", report, "-f", "%M"] if peak else []) + list(argv)
    started = time.perf_counter()
    with open(os.devnull, "wb") as nowhere:
        child = subprocess.Popen([str(a) for a in command], cwd=cwd, stdout=nowhere)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - started
    peak_kb = 0
    if peak:
        peak_kb = int(report.read_text().split()[-1])
        report.unlink()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return Timing(wall, usage.ru_utime + usage.ru_stime, peak_kb)


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    return folder


def loop_script(bin_folder, game, out):
    """One command per file, as a user would unpack the folder by hand."""
    def q(path):
        return shlex.quote(str(path))

    lzw, murkle, tolvane = (q(bin_folder / name) for name in ("lzw", "Murkle", "Tolvane"))
    lines = ["set -e"]
    for path in sorted(game.iterdir()):
        target = out / path.name
        suffix = path.suffix.upper()
        if suffix == ".DBE":
            lines.append(f"cd {q(out)} && {murkle} {q(path)} {q(path.stem + '.raw')}")
        elif suffix == ".AP":
            # Tolvane writes its members beside the archive it is given.
            lines.append(f"ln -s {q(path)} {q(target)} && {tolvane} {q(target)}")
        elif suffix == ".LZW":
            lines.append(f"{lzw} d {q(path)} {q(str(target) + '.raw')}")
        else:  # an entry archive unpacks into the working folder; lzw then ends with 1
            lines.append(f"mkdir {q(target)} && cd {q(target)} && ({lzw} d {q(path)} || true)")
    script = out.parent / "loop.sh"
    script.write_text("\n".join(lines) + "\n")
    return script


def median_timings(rounds, commands):
    """{name: Timing of medians} over rounds that take every command in turn;
    each command is (prepare, argv, cwd), where prepare() runs off the clock.
    The disk is synced before each, so that no command pays for writing back
    what the one before it wrote or removed."""
    runs = {name: [] for name in commands}
    for _ in range(rounds):
        for name, (prepare, argv, cwd) in commands.items():
            prepare()
            os.sync()
            runs[name].append(timed(argv, cwd))
    return {name: Timing(statistics.median(t.wall for t in timings), statistics.median(t.cpu for t in timings),
                         max(t.peak_kb for t in timings))
            for name, timings in runs.items()}


def lzw_c_sum(lzw, members, scratch):
    """CPU seconds of lzw c over every compressed part, one process each."""
    scratch.mkdir(parents=True, exist_ok=True)
    return sum(timed([lzw, "c", raw, scratch / "part.lzw"], peak=False).cpu for raw in sorted(members.iterdir()))


def largest_file(game):
    return max(game.iterdir(), key=lambda path: path.stat().st_size)


def scale_timings(bin_folder, work, rounds):
    """Medians of uakm unpack and pack on a folder of SCALE_MB and on one
    SCALE_FACTOR times as large, by megabytes; the larger folder's files
    begin with the smaller one's."""
    uakm = bin_folder / "uakm"
    commands = {}
    for megabytes in (SCALE_MB, SCALE_MB * SCALE_FACTOR):
        print(f"preparing a {megabytes} MB folder for peak memory ...")
        game = game_folder.prepare(work / f"scale-{megabytes}", bin_folder / "lzw", megabytes)[0]
        unpacked, packed = work / f"scale-{megabytes}-unpacked", work / f"scale-{megabytes}-packed"
        commands[("unpack", megabytes)] = (lambda folder=unpacked: fresh(folder),
                                           [uakm, "unpack", "-C", unpacked, game], None)
        commands[("pack", megabytes)] = (lambda folder=packed: fresh(folder),
                                         [uakm, "pack", "-C", packed, unpacked], None)
    return median_timings(rounds, commands)


def run(bin_folder, results, runs):
    """The batch table, or None when the build has no uakm."""
    uakm = bin_folder / "uakm"
    if not uakm.exists():
        print("batch: skipped: no uakm in this build")
        return None
    work = results / "batch"
    print(f"preparing the game folder ({FOLDER_MB} MB unpacked; UAKM_BENCH_FOLDER_MB sets it) ...")
    game, members, unpacked, files = game_folder.prepare(work / "folder", bin_folder / "lzw", FOLDER_MB)
    unpacked_tree, copy, loop_out, packed = (work / name for name in ("unpacked", "copy", "loop", "packed"))
    script = loop_script(bin_folder, game, loop_out)
    one_file = largest_file(game)
    rounds = max(1, min(runs, 3))
    print(f"timing uakm on {files} files ({rounds} rounds) ...")
    commands = {
        "uakm unpack": (lambda: fresh(unpacked_tree), [uakm, "unpack", "-C", unpacked_tree, game], None),
        "uakm unpack, no disk flush": (lambda: fresh(work / "unflushed"),
                                       ["env", "UAKM_BENCH_NO_DISK_FLUSH=1", uakm, "unpack", "-C",
                                        work / "unflushed", game], None),
        "cp -r": (lambda: fresh(copy), ["cp", "-r", unpacked_tree, copy], None),
        "per-file loop": (lambda: fresh(loop_out).mkdir(parents=True), ["sh", script], None),
        "uakm pack": (lambda: fresh(packed), [uakm, "pack", "-C", packed, unpacked_tree], None),
        "uakm verify": (lambda: None, [uakm, "verify", game], None),
    }
    for jobs in JOBS:
        commands[f"uakm unpack -j {jobs}"] = (lambda: fresh(work / "unpacked-j"),
                                              [uakm, "unpack", "-j", jobs, "-C", work / "unpacked-j", game], None)
    commands["uakm unpack, largest file"] = (lambda: fresh(work / "unpacked-one"),
                                            [uakm, "unpack", "-C", work / "unpacked-one", one_file], None)
    fresh(unpacked_tree)
    timed([uakm, "unpack", "-C", unpacked_tree, game])  # the tree that cp -r and pack start from
    medians = median_timings(rounds, commands)
    print("timing lzw c over the compressed parts ...")
    lzw_c = lzw_c_sum(bin_folder / "lzw", members, work / "scratch")
    # unpack mirrors a folder argument under its own name, and pack rebuilds it there.
    rebuilt = packed / game.name
    identical = all((rebuilt / path.name).is_file() and (rebuilt / path.name).read_bytes() == path.read_bytes()
                    for path in game.iterdir())
    print(f"timing uakm on folders of {SCALE_MB} and {SCALE_MB * SCALE_FACTOR} MB ({rounds} rounds) ...")
    scale = scale_timings(bin_folder, work, rounds)
    return format_table(medians, lzw_c, unpacked, files, rounds, identical) + format_scale_table(scale, rounds)


def format_scale_table(scale, rounds):
    small, large = SCALE_MB, SCALE_MB * SCALE_FACTOR
    lines = ["", f"Peak memory as the folder grows: {small} MB and {large} MB unpacked; medians of {rounds} rounds.",
             "", "| command | folder MB | wall s | CPU s | peak RSS KiB |", "|---|---|---|---|---|"]
    for (command, megabytes), timing in scale.items():
        lines.append(f"| uakm {command} | {megabytes} | {timing.wall:.2f} | {timing.cpu:.2f} | {timing.peak_kb} |")
    lines += ["", "| measure | value | target | |", "|---|---|---|---|"]
    for command in ("unpack", "pack"):
        base, grown = scale[(command, small)].peak_kb, scale[(command, large)].peak_kb
        limit = SCALE_PEAK_TARGET * base + SCALE_SLACK_KB
        lines.append(f"| uakm {command} peak RSS KiB, {large} MB folder | {grown} | <= {limit:.0f} "
                     f"({SCALE_PEAK_TARGET} x {base} + {SCALE_SLACK_KB}) | {'met' if grown <= limit else 'MISSED'} |")
    return "\n".join(lines) + "\n"


def format_table(medians, lzw_c, unpacked, files, rounds, identical):
    unpack, floor, loop, pack, verify, unflushed = (
        medians[name] for name in ("uakm unpack", "cp -r", "per-file loop", "uakm pack", "uakm verify",
                                   "uakm unpack, no disk flush"))
    one_peak = medians["uakm unpack, largest file"].peak_kb
    lines = [f"Batch: {files} files, {unpacked} bytes unpacked; medians of {rounds} rounds.", "",
             "| command | wall s | CPU s | peak RSS KiB |", "|---|---|---|---|"]
    for name, timing in medians.items():
        lines.append(f"| {name} | {timing.wall:.2f} | {timing.cpu:.2f} | {timing.peak_kb} |")
    lines.append(f"| lzw c, each compressed part (sum) | | {lzw_c:.2f} | |")
    lines += ["", "| measure | value | target | |", "|---|---|---|---|"]
    checks = [
        ("uakm unpack wall / cp -r wall", unpack.wall / floor.wall, f"<= {UNPACK_FLOOR_TARGET}",
         unpack.wall / floor.wall <= UNPACK_FLOOR_TARGET),
        ("uakm verify wall / cp -r wall", verify.wall / floor.wall, f"<= {VERIFY_FLOOR_TARGET}",
         verify.wall / floor.wall <= VERIFY_FLOOR_TARGET),
        ("per-file loop wall / uakm unpack wall", loop.wall / unpack.wall, f">= {LOOP_SPEEDUP_TARGET}",
         loop.wall / unpack.wall >= LOOP_SPEEDUP_TARGET),
        ("uakm pack CPU / sum of lzw c CPU", pack.cpu / lzw_c, f"<= {PACK_TARGET}", pack.cpu / lzw_c <= PACK_TARGET),
        ("uakm unpack wall / without disk flush", unpack.wall / unflushed.wall, f"<= {FLUSH_TARGET}",
         unpack.wall / unflushed.wall <= FLUSH_TARGET),
    ]
    for jobs in JOBS:
        peak = medians[f"uakm unpack -j {jobs}"].peak_kb
        limit = jobs * one_peak + MEMORY_SLACK_KB
        checks.append((f"uakm unpack -j {jobs} peak RSS KiB", peak, f"<= {limit} ({jobs} x {one_peak} + "
                       f"{MEMORY_SLACK_KB})", peak <= limit))
    for name, value, target, met in checks:
        shown = f"{value:.2f}" if isinstance(value, float) else str(value)
        lines.append(f"| {name} | {shown} | {target} | {'met' if met else 'MISSED'} |")
    lines += ["", f"uakm pack gave back every original file byte for byte: {'yes' if identical else 'NO'}."]
    return "\n".join(lines) + "\n"
