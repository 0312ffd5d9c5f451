"""Times `lzw c` and `lzw d` against the standard Unix compress and two
decoders of its files, then (when the build has it) `uakm` on a whole game
folder.

Usage: run_bench.py <folder with lzw> <results folder> [runs]

Every figure is the median CPU time (user + system) of several runs, taken
round by round over all commands. CPU time rather than wall-clock time: on a
machine shared with other work, wall-clock time mostly measures the wait for
a free core. The table goes to standard output and to
<results folder>/results.md.
"""
import os
import platform
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

import batch_bench
import inputs
import pictures_bench
import viewer_bench

# Largest acceptable ratio of lzw's time to the reference's, on every input:
# compression against compress -b 13, decompression against the faster of
# the two reference decoders.
COMPRESS_TARGET = 0.8
DECOMPRESS_TARGET = 0.5
DECODERS = ("uncompress", "gzip -d")


def ensure_reference_tools():
    if shutil.which("compress"):
        return
    if os.geteuid() == 0 and shutil.which("apt-get"):
        print("installing the reference tools (Debian package ncompress)")
        subprocess.run(["apt-get", "install", "-y", "-qq", "ncompress"], check=True,
                       stdout=subprocess.DEVNULL)
        return
    sys.exit("the reference tool compress is missing: "
             "install it with `sudo apt-get install ncompress`")


def commands(lzw, source, scratch):
    """name -> (argv, output file, True if the command writes it by name);
    all read the same bytes. Output names follow the source's, so that the
    files of a many-file input stay apart."""
    stem = source.name
    own = scratch / f"{stem}.lzw"
    ref = scratch / f"{stem}.Z"
    return {
        "cat": (["cat", source], scratch / f"{stem}.cat", False),
        "compress": (["compress", "-b", "13", "-c", source], ref, False),
        "lzw c": ([lzw, "c", source, own], own, True),
        # ncompress's uncompress is compress -d; on Debian the name uncompress
        # itself belongs to a gzip wrapper, whose own LZW decoder is the
        # faster of the two on some data.
        "uncompress": (["compress", "-d", "-c", ref], scratch / f"{stem}.ref", False),
        "gzip -d": (["gzip", "-d", "-c", ref], scratch / f"{stem}.gz-ref", False),
        "lzw d": ([lzw, "d", own, scratch / f"{stem}.own"], scratch / f"{stem}.own", True),
    }


DECODED = ("cat", "uncompress", "gzip -d", "lzw d")


def run_once(argv, output, written_by_name):
    """CPU seconds (user + system) of the command and everything it waited for.

    Every output file is removed before the clock starts: freeing the old
    contents is not the command's work. Emptying it would not do: ext4
    writes a file that was cut to nothing back to disk when it is last
    closed, which for lzw, which opens its output itself, is inside the
    timed process, and for the others, whose output this script holds
    open, is not.
    """
    output.unlink(missing_ok=True)
    with open(os.devnull if written_by_name else output, "wb") as out:
        child = subprocess.Popen([str(a) for a in argv], stdout=out)
        _, status, usage = os.wait4(child.pid, 0)
    # compress ends with 2 when its output is no smaller than its input.
    if os.waitstatus_to_exitcode(status) not in (0, 2):
        sys.exit(f"{argv[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_utime + usage.ru_stime


def time_commands(lzw, sources, scratch, runs):
    """CPU time of each command in each round, over all the sources, one
    process per file; and the sizes of the two compressed outputs."""
    tables = [commands(lzw, source, scratch) for source in sources]
    for table, source in zip(tables, sources):  # warm up; also makes the files decoded later
        for command in table.values():
            run_once(*command)
        for name in DECODED:
            if table[name][1].read_bytes() != source.read_bytes():
                sys.exit(f"{name} does not give back {source}")
    times = {name: [] for name in tables[0]}
    for round_number in range(runs):
        # Every other round in the reverse order, so that no command always
        # runs in the wake of the same one (the write-back of the file it
        # wrote, say).
        order = list(times) if round_number % 2 == 0 else list(reversed(times))
        for name in order:
            times[name].append(sum(run_once(*table[name]) for table in tables))
    sizes = {suffix: sum(table[name][1].stat().st_size for table in tables)
             for suffix, name in ((".Z", "compress"), (".lzw", "lzw c"))}
    return times, sizes


def paired_ratio(times, tool, reference):
    """The median over rounds of tool's time over reference's time in the
    same round: a machine whose speed drifts from minute to minute moves
    both times of a round alike, where a ratio of two medians can pair a
    fast moment of one with a slow moment of the other."""
    return statistics.median(t / r for t, r in zip(times[tool], times[reference]))


def row(name, size, times, sizes):
    medians = {name: statistics.median(values) for name, values in times.items()}
    mbps = {tool: size / 1e6 / seconds for tool, seconds in medians.items()}
    reference = min(DECODERS, key=lambda decoder: medians[decoder])
    return {
        "input": name,
        "size": size,
        "mbps": mbps,
        "c ratio": paired_ratio(times, "lzw c", "compress"),
        "d reference": reference,
        "d ratio": paired_ratio(times, "lzw d", reference),
        "sizes": sizes,
    }


def processor_model():
    """The processor as the system reports it, for the results' heading: a
    virtual machine may name only the line, so its family, model, clock and
    cache size follow."""
    fields = {}
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            key, _, value = line.partition(":")
            if not line.strip():
                break
            fields.setdefault(key.strip(), value.strip())
    except OSError:
        pass
    name = fields.get("model name") or platform.processor() or platform.machine() or "unknown processor"
    details = [f"{label} {fields[key]}" for label, key in
               (("family", "cpu family"), ("model", "model"), ("MHz", "cpu MHz"), ("cache", "cache size"))
               if key in fields]
    return f"{name} ({', '.join(details)})" if details else name


def format_table(rows, runs):
    header = ["input", "bytes", "cat", "compress -b 13", "lzw c", "lzw c / compress",
              "uncompress", "gzip -d", "lzw d", "lzw d / faster decoder", ".Z bytes", ".lzw bytes"]
    lines = [f"Processor: {processor_model()}, {os.cpu_count()} logical cores", "",
             "| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in rows:
        mbps = r["mbps"]
        faster = "u" if r["d reference"] == "uncompress" else "g"
        cells = [r["input"], str(r["size"]), f"{mbps['cat']:.0f}",
                 f"{mbps['compress']:.1f}", f"{mbps['lzw c']:.1f}", mark(r["c ratio"], COMPRESS_TARGET),
                 f"{mbps['uncompress']:.1f}", f"{mbps['gzip -d']:.1f}", f"{mbps['lzw d']:.1f}",
                 f"{mark(r['d ratio'], DECOMPRESS_TARGET)} ({faster})",
                 str(r["sizes"][".Z"]), str(r["sizes"][".lzw"])]
        lines.append("| " + " | ".join(cells) + " |")
    lines.append("")
    lines.append(f"Speeds in MB/s: input megabytes (10^6 bytes) per CPU second (user + system),"
                 f" median of {runs} runs; a many-file input's time is the sum over its files,"
                 f" one process each. Ratios are medians over the rounds of lzw's time over the"
                 f" reference's time in the same round: compress -b 13 for lzw c (target <= {COMPRESS_TARGET}), the faster"
                 f" of uncompress (u, ncompress's compress -d) and gzip -d (g) for lzw d (target"
                 f" <= {DECOMPRESS_TARGET}).")
    return "\n".join(lines) + "\n"


def mark(ratio, target):
    return f"{ratio:.2f} " + ("met" if ratio <= target else "MISSED")


def targets_missed(rows):
    missed = []
    for r in rows:
        if r["c ratio"] > COMPRESS_TARGET:
            missed.append(f"{r['input']} (lzw c)")
        if r["d ratio"] > DECOMPRESS_TARGET:
            missed.append(f"{r['input']} (lzw d)")
    return missed


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    bin_folder = Path(sys.argv[1]).resolve()
    lzw = bin_folder / "lzw"
    results = Path(sys.argv[2]).resolve()
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 11
    ensure_reference_tools()
    print("preparing inputs ...")
    sources = inputs.prepare(results / "inputs")
    for name, files in sources.items():
        size = sum(path.stat().st_size for path in files)
        print(f"  {name:14} {size:>10} bytes in {len(files)} file(s)")
    rows = []
    for name, files in sources.items():
        scratch = results / "scratch" / name.replace(" ", "-")
        scratch.mkdir(parents=True, exist_ok=True)
        print(f"timing {name} ({runs} runs) ...")
        size = sum(path.stat().st_size for path in files)
        rows.append(row(name, size, *time_commands(lzw, files, scratch, runs)))
    table = format_table(rows, runs)
    print()
    print(table)
    report = table
    batch_table = batch_bench.run(bin_folder, results, runs)
    if batch_table:
        print(batch_table)
        report += "\n" + batch_table
    pictures_table = pictures_bench.run(bin_folder, results, runs)
    if pictures_table:
        print(pictures_table)
        report += "\n" + pictures_table
    viewer_table = viewer_bench.run(bin_folder, results, runs)
    if viewer_table:
        print(viewer_table)
        report += "\n" + viewer_table
    (results / "results.md").write_text(report)
    print(f"written to {results / 'results.md'}")
    missed = targets_missed(rows)
    print("codec targets missed on: " + ", ".join(missed) if missed else "all codec targets met")


if __name__ == "__main__":
    main()
