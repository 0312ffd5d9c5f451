"""Times `lzw c` and `lzw d` against the standard Unix compress and uncompress.

Usage: run_bench.py <folder with lzw> <results folder> [runs]

Every figure is the median CPU time (user + system) of several runs, taken
round by round over all commands. CPU time rather than wall-clock time: on a
machine shared with other work, wall-clock time mostly measures the wait for
a free core. The table goes to standard output and to
<results folder>/results.md.
"""
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

import inputs

TARGETS = {"c": 1.0, "d": 0.7}  # largest acceptable lzw / reference time ratio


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
    all read the same bytes."""
    return {
        "cat": (["cat", source], scratch / "cat.out", False),
        "compress": (["compress", "-b", "13", "-c", source], scratch / "ref.Z", False),
        "lzw c": ([lzw, "c", source, scratch / "own.lzw"], scratch / "own.lzw", True),
        # ncompress's uncompress is compress -d; on Debian the name uncompress
        # itself belongs to a gzip wrapper.
        "uncompress": (["compress", "-d", "-c", scratch / "ref.Z"], scratch / "ref.out", False),
        "lzw d": ([lzw, "d", scratch / "own.lzw", scratch / "own.out"], scratch / "own.out", True),
    }


def run_once(argv, output, written_by_name):
    """CPU seconds (user + system) of the command and everything it waited for.

    Every output file is emptied before the clock starts, as the shell does
    for a redirection: freeing the old contents is not the command's work.
    """
    with open(output, "wb") as emptied:
        pass
    with open(os.devnull if written_by_name else output, "wb") as out:
        child = subprocess.Popen([str(a) for a in argv], stdout=out)
        _, status, usage = os.wait4(child.pid, 0)
    # compress ends with 2 when its output is no smaller than its input.
    if os.waitstatus_to_exitcode(status) not in (0, 2):
        sys.exit(f"{argv[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_utime + usage.ru_stime


def time_commands(lzw, source, scratch, runs):
    table = commands(lzw, source, scratch)
    for command in table.values():  # warm up; also makes the files decoded later
        run_once(*command)
    for produced in ("ref.out", "own.out", "cat.out"):
        if (scratch / produced).read_bytes() != source.read_bytes():
            sys.exit(f"{produced} does not give back {source.name}")
    times = {name: [] for name in table}
    for _ in range(runs):
        for name, command in table.items():
            times[name].append(run_once(*command))
    return {name: statistics.median(values) for name, values in times.items()}


def row(name, size, medians, scratch):
    mbps = {tool: size / 1e6 / seconds for tool, seconds in medians.items()}
    ratio_c = medians["lzw c"] / medians["compress"]
    ratio_d = medians["lzw d"] / medians["uncompress"]
    return {
        "input": name,
        "size": size,
        "cat": mbps["cat"],
        "compress": mbps["compress"], "lzw c": mbps["lzw c"], "c ratio": ratio_c,
        "uncompress": mbps["uncompress"], "lzw d": mbps["lzw d"], "d ratio": ratio_d,
        ".Z bytes": (scratch / "ref.Z").stat().st_size,
        ".lzw bytes": (scratch / "own.lzw").stat().st_size,
    }


def format_table(rows, runs):
    header = ["input", "bytes", "cat MB/s", "compress -b 13 MB/s", "lzw c MB/s", "lzw c / compress",
              "uncompress MB/s", "lzw d MB/s", "lzw d / uncompress", ".Z bytes", ".lzw bytes"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in rows:
        cells = [r["input"], str(r["size"]), f"{r['cat']:.0f}",
                 f"{r['compress']:.1f}", f"{r['lzw c']:.1f}", mark(r["c ratio"], TARGETS["c"]),
                 f"{r['uncompress']:.1f}", f"{r['lzw d']:.1f}", mark(r["d ratio"], TARGETS["d"]),
                 str(r[".Z bytes"]), str(r[".lzw bytes"])]
        lines.append("| " + " | ".join(cells) + " |")
    lines.append("")
    lines.append(f"MB/s = input megabytes (10^6 bytes) per CPU second (user + system), median of {runs} runs;"
                 f" ratios are median time of lzw over median time of the reference"
                 f" (targets: c <= {TARGETS['c']}, d <= {TARGETS['d']}).")
    return "\n".join(lines) + "\n"


def mark(ratio, target):
    return f"{ratio:.2f}" + ("" if ratio <= target else " (over target)")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    lzw = Path(sys.argv[1]).resolve() / "lzw"
    results = Path(sys.argv[2]).resolve()
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 11
    ensure_reference_tools()
    print("preparing inputs ...")
    sources = inputs.prepare(results / "inputs")
    for name, path in sources.items():
        print(f"  {name:8} {path.stat().st_size:>10} bytes  {path}")
    rows = []
    for name, source in sources.items():
        scratch = results / "scratch" / name
        scratch.mkdir(parents=True, exist_ok=True)
        print(f"timing {name} ({runs} runs) ...")
        rows.append(row(name, source.stat().st_size, time_commands(lzw, source, scratch, runs), scratch))
    table = format_table(rows, runs)
    print()
    print(table)
    (results / "results.md").write_text(table)
    print(f"written to {results / 'results.md'}")
    missed = [r["input"] for r in rows if r["c ratio"] > TARGETS["c"] or r["d ratio"] > TARGETS["d"]]
    print("targets missed on: " + ", ".join(missed) if missed else "all targets met")


if __name__ == "__main__":
    main()
