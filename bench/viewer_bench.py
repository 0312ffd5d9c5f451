"""Times `uakm view`'s page in headless Chromium, with the page's own timers:

- the first screen of the grid drawn, from the start of loading the page
  (target 1 s), on the batch figures' game folder and on one four times
  larger (each of its files under four names);
- a 640 x 480 picture of it redrawn at a new width, and with a new palette
  (target 50 ms each; the median of several changes);
- the server's peak memory on the larger folder against the folder: it
  reads what a request asks for, so it must not grow with the folder.

Standalone: viewer_bench.py <folder with uakm and lzw> <results folder> [rounds]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import batch_bench
import game_folder

FIRST_SCREEN_TARGET_MS = 1000
REDRAW_TARGET_MS = 50
LARGER = 4
PEAK_TARGET = 1.25  # peak RSS on the larger folder over that on the folder
PEAK_SLACK_KB = 8192
ADDRESS = re.compile(r"^(http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{64})$", re.M)


class Server:
    def __init__(self, uakm, folder):
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([uakm, "view", "--no-browser", folder], stdout=self.log,
                                        stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            self.log.seek(0)
            found = ADDRESS.search(self.log.read().decode("utf-8", "replace"))
            if found:
                self.address = found.group(1)
                return
            time.sleep(0.05)
        self.process.kill()
        raise RuntimeError("uakm view printed no address")

    def peak_kb(self):
        status = Path(f"/proc/{self.process.pid}/status").read_text()
        return int(re.search(r"VmHWM:\s+(\d+)", status).group(1))

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def browser():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="uakm_bench_chromium_")
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1280,900", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                            options=options), profile


def wait_for(driver, script, seconds=600):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.01)
    raise RuntimeError("timed out: " + script)


def first_screen_ms(driver, address):
    driver.get("about:blank")
    driver.get(address)
    return wait_for(driver, "return window.uakmTimings && window.uakmTimings.gridFirstScreen")


CHANGE_WIDTH = """
const field = document.getElementById('width');
field.value = String(arguments[0]);
field.dispatchEvent(new Event('input'));
return window.uakmTimings.lastRedraw;
"""
CHANGE_PALETTE = """
const select = document.getElementById('palette');
select.value = arguments[0];
select.dispatchEvent(new Event('change'));
return window.uakmTimings.lastRedraw;
"""


FIND_BIG_PICTURE = """
const headers = {'X-Uakm-Token': sessionStorage.getItem('uakm-token')};
const get = (path) => fetch(path, {headers}).then(r => r.json());
return (async () => {
  for (let from = 0; from !== null;) {
    const page = await get('/api/outline?from=' + from);
    for (const file of page.files.filter(f => f.format === 'dbe')) {
      const picture = (await get('/api/members?path=' + encodeURIComponent(file.path))).members[0].picture;
      if (picture.width === 640 && picture.height === 480) return file.path;
    }
    from = page.next;
  }
  return null;
})();
"""


def redraw_ms(driver, palette_file, rounds):
    """Median redraw times of a 640 x 480 picture: at a new width, in a new palette."""
    from selenium.webdriver.common.by import By
    big = driver.execute_script(FIND_BIG_PICTURE)
    driver.execute_script("document.querySelector(`#grid .card[data-key='${arguments[0]}#0']`).click()", big)
    wait_for(driver, "return document.getElementById('picture').dataset.width")
    driver.find_element(By.ID, "palette-file").send_keys(str(palette_file))
    wait_for(driver, "return document.getElementById('picture').dataset.palette === 'picked:0'")
    widths = [driver.execute_script(CHANGE_WIDTH, 640 + (1 if n % 2 == 0 else 0)) for n in range(rounds)]
    palettes = [driver.execute_script(CHANGE_PALETTE, "grey" if n % 2 == 0 else "picked:0") for n in range(rounds)]
    return statistics.median(widths), statistics.median(palettes)


def larger_of(game, folder, times):
    """`game` `times` over: each file under as many names (linked, not copied, where the disk can)."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for path in sorted(game.iterdir()):
        for copy in range(times):
            target = folder / f"{copy}{path.name}"
            try:
                os.link(path, target)
            except OSError:
                shutil.copy(path, target)
    return folder


def viewed_peak_kb(uakm, driver, folder):
    server = Server(uakm, folder)
    try:
        first = first_screen_ms(driver, server.address)
        return server.peak_kb(), first
    finally:
        server.stop()


def mark(value, target):
    return "met" if value <= target else "MISSED"


def run(bin_folder, results, runs):
    """The viewer table, or None when it cannot be measured here."""
    uakm = bin_folder / "uakm"
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("viewer: skipped: needs python3-selenium, chromium and chromium-driver")
        return None
    if not uakm.exists():
        print("viewer: skipped: no uakm in this build")
        return None
    work = results / "viewer"
    work.mkdir(parents=True, exist_ok=True)
    folder = results / "batch" / "folder"
    print(f"preparing the game folder ({batch_bench.FOLDER_MB} MB unpacked) ...")
    game, _, unpacked, files = game_folder.prepare(folder, bin_folder / "lzw", batch_bench.FOLDER_MB)
    larger = larger_of(game, work / "larger" / "game", LARGER)
    palette_file = work / "warm.pal"
    palette_file.write_bytes(bytes(v for i in range(256) for v in (i, (i * 7) % 256, 255 - i)))
    rounds = max(3, min(runs, 11))
    driver, profile = browser()
    try:
        print(f"loading the viewer's page on {files} files ...")
        peak, first_ms = viewed_peak_kb(uakm, driver, game)
        larger_peak, larger_first_ms = viewed_peak_kb(uakm, driver, larger)
        server = Server(uakm, game)
        try:
            first_screen_ms(driver, server.address)
            width_ms, palette_ms = redraw_ms(driver, palette_file, rounds)
        finally:
            server.stop()
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    peak_ratio = larger_peak / peak
    lines = [f"Viewer: {files} files, {unpacked} bytes unpacked; the page's own timers in headless Chromium.", "",
             "| measure | value | target | |", "|---|---|---|---|",
             f"| first screen of the grid drawn | {first_ms:.0f} ms | <= {FIRST_SCREEN_TARGET_MS} ms |"
             f" {mark(first_ms, FIRST_SCREEN_TARGET_MS)} |",
             f"| the same on the folder {LARGER} times larger ({files * LARGER} files) | {larger_first_ms:.0f} ms |"
             f" <= {FIRST_SCREEN_TARGET_MS} ms | {mark(larger_first_ms, FIRST_SCREEN_TARGET_MS)} |",
             f"| 640 x 480 picture at a new width (median of {rounds}) | {width_ms:.1f} ms |"
             f" <= {REDRAW_TARGET_MS} ms | {mark(width_ms, REDRAW_TARGET_MS)} |",
             f"| 640 x 480 picture in a new palette (median of {rounds}) | {palette_ms:.1f} ms |"
             f" <= {REDRAW_TARGET_MS} ms | {mark(palette_ms, REDRAW_TARGET_MS)} |",
             f"| server's peak RSS, larger folder / folder | {larger_peak} / {peak} KiB = {peak_ratio:.2f} |"
             f" <= {PEAK_TARGET} (or {PEAK_SLACK_KB} KiB more) |"
             f" {'met' if peak_ratio <= PEAK_TARGET or larger_peak - peak <= PEAK_SLACK_KB else 'MISSED'} |"]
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
    os.environ.setdefault("PYTHONUNBUFFERED", "1")
    main()
