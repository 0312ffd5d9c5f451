"""Headless Chromium driven by Selenium, for the tests of the viewer's page."""
import os
import shutil
import tempfile
from pathlib import Path

import pytest

from conftest import BIN_DIR

webdriver = pytest.importorskip("selenium.webdriver", reason="Selenium (python3-selenium) drives the browser")
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
ARTEFACTS = Path(os.environ.get("UAKM_ARTEFACT_DIR") or BIN_DIR.parent / "test-artefacts")
WAIT_SECONDS = 60


def start_browser():
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        pytest.skip("needs chromium and chromium-driver (scripts/setup.sh installs them)")
    profile = tempfile.mkdtemp(prefix="uakm_chromium_")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=1280,900", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile_folder = profile
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.profile_folder, ignore_errors=True)


def wait_until(driver, condition, what):
    return WebDriverWait(driver, WAIT_SECONDS).until(lambda d: condition(d), message=what)


def load_page(driver, viewer):
    """Loads the page afresh; the browser's log then holds only what this page says."""
    driver.get("about:blank")
    driver.get_log("browser")
    driver.get(viewer.address)
    wait_until(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
               "the page loads the folder")


def console_errors(driver):
    return [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


def draw_every_card(driver):
    """Scrolls each card of the grid into view and waits until all are drawn."""
    keys = driver.execute_script("return [...document.querySelectorAll('#grid .card')].map(c => c.dataset.key)")
    for key in keys:
        driver.execute_script("document.querySelector(`#grid .card[data-key='${arguments[0]}']`).scrollIntoView()",
                              key)
        wait_until(driver, lambda d: d.execute_script(
            "return document.querySelector(`#grid .card[data-key='${arguments[0]}']`).dataset.drawn", key) == "true",
            f"card {key} drawn")
    return keys


# The canvas's size and its pixels as [r, g, b] each.
CANVAS_PIXELS = """
const canvas = arguments[0];
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const pixels = [];
for (let i = 0; i < data.length; i += 4) pixels.push([data[i], data[i + 1], data[i + 2]]);
return [canvas.width, canvas.height, pixels];
"""


def canvas_pixels(driver, canvas):
    width, height, pixels = driver.execute_script(CANVAS_PIXELS, canvas)
    return width, height, [tuple(p) for p in pixels]


def card_canvas(driver, key):
    return driver.find_element(By.CSS_SELECTOR, f"#grid .card[data-key='{key}'] canvas")


def expected_pixels(raw, width, palette):
    """What the page should draw: each byte's colour, the last row filled with index 0."""
    height = max(1, -(-len(raw) // width))
    indices = list(raw) + [0] * (width * height - len(raw))
    return width, height, [tuple(palette[i * 3:i * 3 + 3]) for i in indices]


def save_screenshot(driver, name):
    ARTEFACTS.mkdir(parents=True, exist_ok=True)
    driver.save_screenshot(str(ARTEFACTS / name))
    return ARTEFACTS / name
