"""Times `uakm unpack --pictures` of a whole synthetic game folder against
`uakm unpack` of the same folder: what writing an indexed PNG beside every
DBE file's RAW file costs. The two commands take turns, round by round, and
the figures are medians. The target is on CPU time (user + system of every
thread), which the other work on a shared machine disturbs least; wall time
is shown beside it. Beside the times, how many of the folder's pictures got
their true width (`uakm list --pictures`): a measure of the width guess on
frames its tests never saw, since the folder's DBE headers hold no hint.
Then what finding palettes among the inputs costs (`unpack --pictures`
against `unpack --pictures --palette grey`, which looks for none), what the
look for palettes at any offset inside files and members costs (against
`unpack --pictures` with UAKM_BENCH_NO_PALETTE_OFFSETS set, which switches
that look off and is meant for this benchmark only), how many palettes
`uakm list --palettes` finds in the folder, and the CPU time of
`uakm picture` laying out one 640 x 480 picture again.

Standalone: pictures_bench.py <folder with uakm and lzw> <results folder> [rounds]
UAKM_BENCH_PICTURES_MB sets the folder's unpacked size (default: the batch
figures' folder, whose files are then made only once).
"""
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

import batch_bench
import game_folder
import game_graphics

PICTURES_TARGET = 1.3  # unpack --pictures CPU time over unpack's
PALETTES_TARGET = 1.05  # unpack --pictures CPU time over that of unpack --pictures --palette grey
OFFSETS_TARGET = 1.10  # unpack --pictures CPU time over the same without the look at every offset
NO_OFFSETS = "uakm unpack --pictures, no look at offsets"
PICTURE_TARGET_MS = 20  # uakm picture of one 640 x 480 picture, CPU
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
    plain_out, pictures_out, grey_out = work / "unpacked", work / "unpacked-pictures", work / "unpacked-grey"
    whole_out = work / "unpacked-whole-palettes"
    rounds = max(1, min(runs, 5))
    print(f"timing uakm unpack with and without --pictures on {files} files ({rounds} rounds) ...")
    commands = {
        "uakm unpack": (lambda: batch_bench.fresh(plain_out), [uakm, "unpack", "-C", plain_out, game], None),
        "uakm unpack --pictures": (lambda: batch_bench.fresh(pictures_out),
                                   [uakm, "unpack", "--pictures", "-C", pictures_out, game], None),
        "uakm unpack --pictures --palette grey": (lambda: batch_bench.fresh(grey_out),
                                                  [uakm, "unpack", "--pictures", "--palette", "grey", "-C", grey_out,
                                                   game], None),
        NO_OFFSETS: (lambda: batch_bench.fresh(whole_out),
                     ["env", "UAKM_BENCH_NO_PALETTE_OFFSETS=1", uakm, "unpack", "--pictures", "-C", whole_out, game],
                     None),
    }
    medians = batch_bench.median_timings(rounds, commands)
    written = sum(1 for _ in (pictures_out / game.name).glob("*.png"))
    return (format_table(medians, files, pictures, written, unpacked, rounds) + guess_line(uakm, game) +
            palettes_line(uakm, game) + picture_command_lines(uakm, game, work, max(runs, 5)))


def picture_command_lines(uakm, game, work, runs):
    """The palettes' overhead was timed with the rest; here `uakm picture` of
    one 640 x 480 picture of the folder, its width changed back and forth."""
    listed = json.loads(subprocess.run([uakm, "list", "--json", game], check=True, capture_output=True).stdout)
    (large, *_) = [file["path"] for file in listed
                   if file["format"] == "dbe" and file["members"][0]["unpackedSize"] == 640 * 480]
    folder = batch_bench.fresh(work / "one-picture")
    subprocess.run([uakm, "unpack", "--pictures", "--width", "640", "-C", folder, large], check=True,
                   stdout=subprocess.DEVNULL)
    png = next(folder.rglob("*.png"))
    commands = {f"uakm picture --width {width}": (lambda: None, [uakm, "picture", "--width", width, png], None)
                for width in (320, 640)}
    medians = batch_bench.median_timings(runs, commands)
    cpu_ms = 1000 * statistics.median(timing.cpu for timing in medians.values())
    return (f"\n| measure | value | target | |\n|---|---|---|---|\n"
            f"| uakm picture of one 640 x 480 picture, CPU ms (median of {runs} rounds) | {cpu_ms:.1f} |"
            f" < {PICTURE_TARGET_MS} | {'met' if cpu_ms < PICTURE_TARGET_MS else 'MISSED'} |\n")


def guess_line(uakm, game):
    """How many DBE files the width guess got right: every frame has one of
    the generator's sizes, and its width follows from its byte count."""
    widths = {width * height: width for width, height in game_graphics.SIZES}
    listed = subprocess.run([uakm, "list", "--json", "--pictures", game], check=True, capture_output=True).stdout
    members = [file["members"][0] for file in json.loads(listed) if file["format"] == "dbe"]
    right = sum(1 for m in members if m["picture"]["width"] == widths.get(m["unpackedSize"]))
    return f"Width guessed right for {right} of {len(members)} DBE files ({100 * right / len(members):.0f} %).\n"


def palettes_line(uakm, game):
    """The palettes found in the folder, those inside bigger files apart:
    its pictures' pixels, many of them below 64, must give none."""
    listed = json.loads(subprocess.run([uakm, "list", "--palettes", "--json", game], check=True,
                                       capture_output=True).stdout)
    inside = sum(1 for palette in listed if palette["offset"] is not None)
    return f"Palettes found: {len(listed)}, {inside} of them inside bigger files or members.\n"


def format_table(medians, files, pictures, written, unpacked, rounds):
    plain, with_pictures = medians["uakm unpack"], medians["uakm unpack --pictures"]
    cpu_ratio = with_pictures.cpu / plain.cpu
    palettes_ratio = with_pictures.cpu / medians["uakm unpack --pictures --palette grey"].cpu
    offsets_ratio = with_pictures.cpu / medians[NO_OFFSETS].cpu
    lines = [f"Pictures: {files} files, {pictures} of them DBE files, {unpacked} bytes unpacked;"
             f" medians of {rounds} alternating rounds.", "",
             "| command | wall s | CPU s | peak RSS KiB |", "|---|---|---|---|"]
    for name, timing in medians.items():
        lines.append(f"| {name} | {timing.wall:.2f} | {timing.cpu:.2f} | {timing.peak_kb} |")
    lines += ["", "| measure | value | target | |", "|---|---|---|---|",
              f"| unpack --pictures CPU / unpack CPU | {cpu_ratio:.2f} | <= {PICTURES_TARGET} |"
              f" {'met' if cpu_ratio <= PICTURES_TARGET else 'MISSED'} |",
              f"| unpack --pictures wall / unpack wall | {with_pictures.wall / plain.wall:.2f} | | |",
              f"| unpack --pictures CPU / the same with --palette grey (finding palettes) | {palettes_ratio:.3f} |"
              f" <= {PALETTES_TARGET} | {'met' if palettes_ratio <= PALETTES_TARGET else 'MISSED'} |",
              f"| unpack --pictures CPU / the same without the look at every offset | {offsets_ratio:.3f} |"
              f" <= {OFFSETS_TARGET} | {'met' if offsets_ratio <= OFFSETS_TARGET else 'MISSED'} |",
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
