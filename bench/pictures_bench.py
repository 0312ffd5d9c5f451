"""Times `uakm unpack --pictures` of a whole synthetic game folder against
`uakm unpack` of the same folder: what writing an indexed PNG beside every
DBE file's RAW file costs. The two commands take turns, round by round, and
the figures are medians. The target is on CPU time (user + system of every
thread), which the other work on a shared machine disturbs least; wall time
is shown beside it. Beside the times, how many of the folder's pictures got
their true width (`uakm list --pictures`): a measure of the width guess on
frames its tests never saw, since the folder's DBE headers hold no hint.

Standalone: pictures_bench.py <folder with uakm and lzw> <results folder> [rounds]
UAKM_BENCH_PICTURES_MB sets the folder's unpacked size (default: the batch
figures' folder, whose files are then made only once).
"""
import json
import os
import subprocess
import sys
from pathlib import Path

import batch_bench
import game_folder
import game_graphics

PICTURES_TARGET = 1.3  # unpack --pictures CPU time over unpack's
FOLDER_MB = int(os.environ.get("UAKM_BENCH_PICTURES_MB", str(batch_bench.FOLDER_MB)))


def run(bin_folder, results, runs):
    """The pictures table, or None when the build has no uakm."""
    uakm = bin_folder / "uakm"
    if not uakm.exists():
        print("pictures: skipped: no uakm in this build")
        return None
    work = results / "pictures"
    # The batch figures' folder when it is of this size: made once for both.
    folder = results / "batch" / "folder" if FOLDER_MB == batch_bench.FOLDER_MB else work / "folder"
    print(f"preparing the game folder ({FOLDER_MB} MB unpacked; UAKM_BENCH_PICTURES_MB sets it) ...")
    game, _, unpacked, files = game_folder.prepare(folder, bin_folder / "lzw", FOLDER_MB)
    pictures = sum(1 for path in game.iterdir() if path.suffix.upper() == ".DBE")
    plain_out, pictures_out = work / "unpacked", work / "unpacked-pictures"
    rounds = max(1, min(runs, 5))
    print(f"timing uakm unpack with and without --pictures on {files} files ({rounds} rounds) ...")
    commands = {
        "uakm unpack": (lambda: batch_bench.fresh(plain_out), [uakm, "unpack", "-C", plain_out, game], None),
        "uakm unpack --pictures": (lambda: batch_bench.fresh(pictures_out),
                                   [uakm, "unpack", "--pictures", "-C", pictures_out, game], None),
    }
    medians = batch_bench.median_timings(rounds, commands)
    written = sum(1 for _ in (pictures_out / game.name).glob("*.png"))
    return format_table(medians, files, pictures, written, unpacked, rounds) + guess_line(uakm, game)


def guess_line(uakm, game):
    """How many DBE files the width guess got right: every frame has one of
    the generator's sizes, and its width follows from its byte count."""
    widths = {width * height: width for width, height in game_graphics.SIZES}
    listed = subprocess.run([uakm, "list", "--json", "--pictures", game], check=True, capture_output=True).stdout
    members = [file["members"][0] for file in json.loads(listed) if file["format"] == "dbe"]
    right = sum(1 for m in members if m["picture"]["width"] == widths.get(m["unpackedSize"]))
    return f"Width guessed right for {right} of {len(members)} DBE files ({100 * right / len(members):.0f} %).\n"


def format_table(medians, files, pictures, written, unpacked, rounds):
    plain, with_pictures = medians["uakm unpack"], medians["uakm unpack --pictures"]
    cpu_ratio = with_pictures.cpu / plain.cpu
    lines = [f"Pictures: {files} files, {pictures} of them DBE files, {unpacked} bytes unpacked;"
             f" medians of {rounds} alternating rounds.", "",
             "| command | wall s | CPU s | peak RSS KiB |", "|---|---|---|---|"]
    for name, timing in medians.items():
        lines.append(f"| {name} | {timing.wall:.2f} | {timing.cpu:.2f} | {timing.peak_kb} |")
    lines += ["", "| measure | value | target | |", "|---|---|---|---|",
              f"| unpack --pictures CPU / unpack CPU | {cpu_ratio:.2f} | <= {PICTURES_TARGET} |"
              f" {'met' if cpu_ratio <= PICTURES_TARGET else 'MISSED'} |",
              f"| unpack --pictures wall / unpack wall | {with_pictures.wall / plain.wall:.2f} | | |",
              "", f"A PNG was written for every DBE file: {'yes' if written == pictures else f'NO ({written})'}."]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    results = Path(sys.argv[2]).resolve()
    results.mkdir(parents=True, exist_ok=True)
    table = run(Path(sys.argv[1]).resolve(), results, int(sys.argv[3]) if len(sys.argv) == 4 else 5)
    if table:
        print(table)


if __name__ == "__main__":
    main()
