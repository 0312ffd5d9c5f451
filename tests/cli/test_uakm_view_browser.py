"""uakm view's page in a real browser: headless Chromium, driven by Selenium,
on a game-like folder and on the folder unpack made of it."""
import hashlib
import json
import random
import struct
from pathlib import Path

import pytest

from test_murkle import sample_raw
from uakm_fixtures import GameFile, ap, compress, dbe, game_folder, put
from viewer_browser import (By, canvas_pixels, card_canvas, console_errors, draw_every_card, expected_pixels,
                            load_page, save_screenshot, start_browser, stop_browser, wait_until)
from selenium.webdriver.support.select import Select  # noqa: E402
from viewer_server import start_viewer

Image = pytest.importorskip("PIL.Image", reason="Pillow (python3-pil) reads the pictures back")

GREY = bytes(value for index in range(256) for value in (index, index, index))
# A palette unlike grey in every entry, as 768 bytes of RGB.
WARM = bytes(value for index in range(256) for value in (index, (index * 7) % 256, 255 - index))

# (path, width, height): DBE files whose headers give their size.
PICTURES = [(f"pics/screen{n:02}.dbe", width, height)
            for n, (width, height) in enumerate([(64, 40), (40, 64), (100, 25), (32, 32), (80, 30), (50, 50),
                                                 (72, 18), (16, 90), (60, 60), (128, 10), (30, 70), (90, 20)])]


def picture_raw(width, height):
    return sample_raw(width * height)


def hinted_dbe(path, width, height):
    file = dbe(path, picture_raw(width, height))
    file.data = b"DB" + struct.pack("<HH", width, height) + bytes(10) + compress(picture_raw(width, height))
    return file


def put_game(folder):
    put(folder, game_folder() + [hinted_dbe(*picture) for picture in PICTURES])


@pytest.fixture(scope="module")
def browser():
    driver = start_browser()
    yield driver
    stop_browser(driver)


@pytest.fixture
def game(tmp_path):
    folder = tmp_path / "GAME"
    put_game(folder)
    return folder


@pytest.fixture
def viewed_game(game):
    viewer = start_viewer(game)
    yield viewer
    assert viewer.stop() == 0


def open_card(browser, key):
    browser.find_element(By.CSS_SELECTOR, f"#grid .card[data-key='{key}']").click()
    wait_until(browser, lambda d: d.find_element(By.ID, "picture").get_attribute("data-width"), "the picture shown")


def set_width(browser, width):
    field = browser.find_element(By.ID, "width")
    browser.execute_script("arguments[0].value = ''", field)
    field.send_keys(str(width))


def test_the_grid_draws_every_picture_in_its_palette(browser, viewed_game):
    browser.get_log("browser")
    load_page(browser, viewed_game)
    keys = draw_every_card(browser)
    assert sorted(keys) == sorted([path + "#0" for path, _, _ in PICTURES] +
                                  ["sub/pics/title.dbe#0", "empty.dbe#0"])
    for path, width, height in PICTURES:
        drawn = canvas_pixels(browser, card_canvas(browser, path + "#0"))
        assert drawn == expected_pixels(picture_raw(width, height), width, GREY), path
    browser.execute_script("document.getElementById('grid').scrollTop = 0")
    save_screenshot(browser, "viewer-grid.png")
    assert console_errors(browser) == []


def open_the_tree(browser):
    """Opens each node of the tree (an archive's, its members read) until none is closed."""
    while True:
        # Found and clicked in one step: the tree draws its lines afresh as it likes.
        path = browser.execute_script("const node = document.querySelector(\"#tree .node[aria-expanded='false']\");"
                                      "if (!node) return null; node.click(); return node.dataset.path;")
        if path is None:
            return
        wait_until(browser, lambda d: d.execute_script(
            "return [...document.querySelectorAll('#tree .node')].some("
            "n => n.dataset.path === arguments[0] && n.getAttribute('aria-expanded') === 'true')", path),
            f"{path} opened")


TREE_NOTES = ("data.arc entry, 6 members", "readme.txt 960 bytes", "big.raw 60000 bytes, compressed",
              "sounds.ap ap, 4 members", "notes.txt not recognised", "title.dbe dbe, 20000 bytes")


def test_the_tree_shows_what_list_knows(browser, viewed_game):
    load_page(browser, viewed_game)
    # An archive's members are read as its node opens, a picture's size as its card is drawn.
    draw_every_card(browser)
    open_the_tree(browser)
    wait_until(browser, lambda d: all(shown in d.find_element(By.ID, "tree").text for shown in TREE_NOTES),
               "the tree's notes")
    assert console_errors(browser) == []


TREE_LINES = "return document.querySelectorAll('#tree .leaf, #tree .node').length"


def scroll_the_tree_down(browser):
    browser.execute_script("const tree = document.getElementById('tree'); tree.scrollTop = tree.scrollHeight")


def test_the_tree_holds_only_the_lines_in_view(browser, tmp_path):
    folder = tmp_path / "many"
    put(folder, [GameFile(f"f{n:04}.txt", b"x", None) for n in range(600)] +
        [ap("zz.ap", *[bytes([n % 256]) for n in range(3000)])])
    viewer = start_viewer(folder)
    try:
        load_page(browser, viewer)
        assert browser.execute_script(TREE_LINES) < 100
        # Each line is there once scrolled to: the last file, then the archive's last member.
        scroll_the_tree_down(browser)
        wait_until(browser, lambda d: "f0599.txt not recognised" in d.find_element(By.ID, "tree").text, "f0599")
        browser.find_element(By.CSS_SELECTOR, "#tree .node[data-path='zz.ap']").click()
        wait_until(browser, lambda d: "ap, 3000 members" in d.find_element(By.ID, "tree").text, "zz.ap opened")
        scroll_the_tree_down(browser)
        wait_until(browser, lambda d: "3000 1 bytes" in d.find_element(By.ID, "tree").text, "the last member")
        assert browser.execute_script(TREE_LINES) < 100
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0


def test_a_new_width_redraws_the_picture(browser, viewed_game):
    load_page(browser, viewed_game)
    path, width, height = PICTURES[0]
    key = path + "#0"
    draw_every_card(browser)
    open_card(browser, key)
    picture = browser.find_element(By.ID, "picture")
    raw = picture_raw(width, height)
    assert canvas_pixels(browser, picture) == expected_pixels(raw, width, GREY)
    set_width(browser, 80)
    assert canvas_pixels(browser, picture) == expected_pixels(raw, 80, GREY)
    # The arrow keys step it; the grid's card follows.
    browser.find_element(By.TAG_NAME, "body").send_keys("\ue014")  # Right
    assert canvas_pixels(browser, picture) == expected_pixels(raw, 81, GREY)
    assert browser.find_element(By.ID, "width").get_attribute("value") == "81"
    browser.find_element(By.ID, "show-grid").click()
    wait_until(browser, lambda d: d.find_element(By.CSS_SELECTOR, f".card[data-key='{key}']")
               .get_attribute("data-width") == "81", "the card redrawn")
    assert console_errors(browser) == []


def test_zoom_enlarges_without_smoothing(browser, viewed_game):
    load_page(browser, viewed_game)
    draw_every_card(browser)
    open_card(browser, PICTURES[3][0] + "#0")
    browser.find_element(By.CSS_SELECTOR, "#zoom option[value='8']").click()
    picture = browser.find_element(By.ID, "picture")
    assert picture.size["width"] == 32 * 8
    assert browser.execute_script("return getComputedStyle(arguments[0]).imageRendering", picture) in (
        "pixelated", "crisp-edges")


def test_a_palette_file_picked_redraws_the_picture(browser, viewed_game, tmp_path):
    palette_file = tmp_path / "warm.pal"
    palette_file.write_bytes(WARM)
    load_page(browser, viewed_game)
    draw_every_card(browser)
    path, width, height = PICTURES[1]
    open_card(browser, path + "#0")
    browser.find_element(By.ID, "palette-file").send_keys(str(palette_file))
    wait_until(browser, lambda d: d.find_element(By.ID, "picture").get_attribute("data-palette") == "picked:0",
               "the palette file used")
    drawn = canvas_pixels(browser, browser.find_element(By.ID, "picture"))
    assert drawn == expected_pixels(picture_raw(width, height), width, WARM)
    # Not a palette: the page says why.
    (tmp_path / "bad.pal").write_bytes(b"not a palette")
    browser.find_element(By.ID, "palette-file").send_keys(str(tmp_path / "bad.pal"))
    wait_until(browser, lambda d: "not a palette" in d.find_element(By.ID, "message").text, "the refusal shown")


def test_any_member_as_text_or_hex(browser, viewed_game):
    load_page(browser, viewed_game)
    open_the_tree(browser)
    # A node's members are drawn once they arrive, which may be after it shows as open.
    leaf = "//div[@class='leaf' and starts-with(., 'readme.txt')]"
    wait_until(browser, lambda d: d.find_elements(By.XPATH, leaf), "readme.txt drawn in the tree")
    browser.find_element(By.XPATH, leaf).click()
    wait_until(browser, lambda d: "bytes" in d.find_element(By.ID, "item-title").text, "the member opened")
    mode = browser.find_element(By.ID, "mode")
    mode.find_element(By.CSS_SELECTOR, "option[value='text']").click()
    assert browser.find_element(By.ID, "text-view").text.startswith("A plain stored member.")
    mode.find_element(By.CSS_SELECTOR, "option[value='hex']").click()
    assert browser.find_element(By.ID, "text-view").text.startswith("00000000  41 20 70 6c 61 69 6e")


def test_quit_ends_the_program(browser, game):
    viewer = start_viewer(game)
    load_page(browser, viewer)
    browser.find_element(By.ID, "quit").click()
    assert viewer.process.wait(timeout=60) == 0


@pytest.fixture
def unpacked(run, game, tmp_path):
    palette = tmp_path / "warm.pal"
    palette.write_bytes(WARM)
    result = run("uakm", "unpack", "--palette", palette, "-C", tmp_path / "out", game)
    assert result.status == 0, result.stderr
    return tmp_path / "out"


def test_an_unpacked_folder_shows_its_pictures_and_edits(browser, unpacked):
    edited_raw = unpacked / "GAME" / "pics" / "screen01.dbe.raw"
    edited_raw.write_bytes(bytes(len(edited_raw.read_bytes())))
    viewer = start_viewer(unpacked)
    try:
        browser.get_log("browser")
        load_page(browser, viewer)
        draw_every_card(browser)
        for path, width, height in PICTURES[2:]:
            drawn = canvas_pixels(browser, card_canvas(browser, "GAME/" + path + ".raw"))
            assert drawn == expected_pixels(picture_raw(width, height), width, WARM), path
        assert browser.find_element(By.ID, "pack-summary").text == "pack would change: GAME/pics/screen01.dbe"
        open_the_tree(browser)
        line = browser.find_element(By.XPATH, "//div[@class='leaf' and starts-with(., 'screen01.dbe.raw')]")
        assert "edited" in line.text
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0


def manifest_picture(folder, member_file):
    manifest = json.loads((folder / "uakm-manifest.json").read_text(encoding="utf-8"))
    for entry in manifest["inputs"]:
        for member in entry["members"]:
            if member["file"] == member_file:
                return member["picture"]
    raise AssertionError(member_file + " not in the manifest")


def folder_digest(folder):
    return {path.relative_to(folder).as_posix(): hashlib.sha256(path.read_bytes()).hexdigest()
            for path in sorted(folder.rglob("*")) if path.is_file()}


def keep_at_width(browser, unpacked, member_file, width):
    """Keeps the picture of `member_file` at `width` in the page: the message
    shown (its text, and whether it is an error), and what the browser's
    console said."""
    viewer = start_viewer(unpacked)
    try:
        load_page(browser, viewer)
        draw_every_card(browser)
        open_card(browser, member_file)
        set_width(browser, width)
        browser.find_element(By.ID, "keep").click()
        wait_until(browser, lambda d: d.find_element(By.ID, "message").text not in ("", "keeping\u2026"),
                   "Keep answered")
        message = browser.find_element(By.ID, "message")
        return message.text, "error" in message.get_attribute("class"), console_errors(browser)
    finally:
        assert viewer.stop() == 0


def test_keep_lays_the_picture_out_again_and_pack_still_gives_the_game_back(browser, run, game, unpacked, tmp_path):
    path, width, height = PICTURES[2]
    member_file = "GAME/" + path + ".raw"
    text, is_error, errors = keep_at_width(browser, unpacked, member_file, 50)
    assert "50 x 50" in text and not is_error and errors == []
    record = manifest_picture(unpacked, member_file)
    assert (record["width"], record["height"]) == (50, 50)
    with Image.open(unpacked / record["file"]) as picture:
        assert picture.size == (50, 50)
    packed = tmp_path / "packed"
    result = run("uakm", "pack", "-C", packed, "out", cwd=tmp_path)
    assert result.status == 0, result.stderr
    # Every file unpack recognised comes back byte for byte.
    assert folder_digest(packed / "GAME") == {path: digest for path, digest in folder_digest(game).items()
                                              if path != "notes.txt"}


def test_keep_of_an_edited_picture_shows_the_refusal(browser, unpacked):
    path, _, _ = PICTURES[3]
    member_file = "GAME/" + path + ".raw"
    png = unpacked / manifest_picture(unpacked, member_file)["file"]
    with Image.open(png) as picture:
        picture.load()
        edited = picture.copy()
    edited.putpixel((0, 0), (edited.getpixel((0, 0)) + 1) % 256)
    edited.save(png)
    before = png.read_bytes()
    text, is_error, _ = keep_at_width(browser, unpacked, member_file, 16)
    assert "edited since it was written" in text and is_error
    assert png.read_bytes() == before


def test_a_game_folder_is_unpacked_beside_with_the_choices_made(browser, game):
    before = folder_digest(game)
    viewer = start_viewer(game)
    path, _, _ = PICTURES[4]
    try:
        load_page(browser, viewer)
        assert not browser.find_element(By.ID, "keep").is_displayed()
        draw_every_card(browser)
        open_card(browser, path + "#0")
        set_width(browser, 60)
        browser.find_element(By.ID, "unpack-beside").click()
        wait_until(browser, lambda d: "unpacked into" in d.find_element(By.ID, "status").text, "unpacked")
        assert "1 of 1 choices kept" in browser.find_element(By.ID, "status").text
        assert browser.find_element(By.ID, "folder-kind").text == "unpacked folder"
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0
    unpacked = game.parent / "GAME.unpacked"
    record = manifest_picture(unpacked, "GAME/" + path + ".raw")
    assert (record["width"], record["height"]) == (60, 40)
    assert folder_digest(game) == before


SAMPLE_PALETTE = (Path(__file__).resolve().parents[2] / "samples" / "sample.pal").read_bytes()


def widened(palette):
    """A 6-bit VGA palette's colours as 8-bit ones, as every command reads it."""
    return bytes((value * 255 + 31) // 63 for value in palette)


@pytest.fixture
def coloured_game(tmp_path):
    """The game with the sample palette beside its pictures, and another
    nearer to the one in sub/pics."""
    folder = tmp_path / "GAME"
    put_game(folder)
    (folder / "pics" / "sample.pal").write_bytes(SAMPLE_PALETTE)
    (folder / "sub" / "pics" / "title.pal").write_bytes(bytes(63 - value for value in SAMPLE_PALETTE))
    return folder


def png_pixels(path):
    image = Image.open(path).convert("RGB")
    return image.width, image.height, list(image.getdata())


def test_a_game_folder_is_drawn_in_the_palettes_unpack_finds(browser, run, coloured_game, tmp_path):
    result = run("uakm", "unpack", "--pictures", "-C", tmp_path / "out", "GAME", cwd=tmp_path)
    assert result.status == 0, result.stderr
    viewer = start_viewer(coloured_game)
    try:
        load_page(browser, viewer)
        draw_every_card(browser)
        for path, _, _ in PICTURES + [("sub/pics/title.dbe", None, None)]:
            picture = manifest_picture(tmp_path / "out", "GAME/" + path + ".raw")
            where = picture["paletteSource"]["where"].replace("\\", "/")
            card = browser.find_element(By.CSS_SELECTOR, f"#grid .card[data-key='{path}#0']")
            # Pixel for pixel what unpack wrote, in the palette the card names.
            assert canvas_pixels(browser, card_canvas(browser, path + "#0")) == \
                png_pixels(tmp_path / "out" / picture["file"]), path
            assert card.get_attribute("data-palette").replace("\\", "/") == where
            assert card.find_element(By.CSS_SELECTOR, ".palette-name").text.replace("\\", "/") == where
        assert {manifest_picture(tmp_path / "out", "GAME/" + path + ".raw")["paletteSource"]["where"]
                .replace("\\", "/") for path in ("pics/screen00.dbe", "sub/pics/title.dbe")} == \
            {"GAME/pics/sample.pal", "GAME/sub/pics/title.pal"}
        browser.execute_script("document.getElementById('grid').scrollTop = 0")
        save_screenshot(browser, "viewer-grid-colours.png")
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0


def assert_palette_opens_as_its_colours(browser, line_text, palette):
    """The tree's line that begins `line_text`, opened, shows the palette's
    256 colours as 16 x 16."""
    (line,) = [leaf for leaf in browser.find_elements(By.CSS_SELECTOR, "#tree .leaf")
               if leaf.text.startswith(line_text)]
    line.click()
    wait_until(browser, lambda d: d.find_element(By.ID, "picture").get_attribute("data-width") == "16",
               "the palette shown")
    drawn = canvas_pixels(browser, browser.find_element(By.ID, "picture"))
    assert drawn == expected_pixels(bytes(range(256)), 16, widened(palette))


def test_a_found_palette_opens_as_its_256_colours(browser, coloured_game):
    viewer = start_viewer(coloured_game)
    try:
        load_page(browser, viewer)
        open_the_tree(browser)
        assert "sample.pal palette" in browser.find_element(By.ID, "tree").text
        assert_palette_opens_as_its_colours(browser, "sample.pal", SAMPLE_PALETTE)
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0


def choose(browser, select_id, value):
    """Picks the option `value`, whichever separator uakm wrote into it (a
    found palette's WHERE has the system's own)."""
    select = Select(browser.find_element(By.ID, select_id))
    (option,) = [option for option in select.options if option.get_attribute("value").replace("\\", "/") == value]
    # Clicked, as Select does, rather than found again by a CSS selector, in
    # which a backslash would be an escape.
    if not option.is_selected():
        option.click()


def wait_for_card_palettes(browser, paths, name):
    def named(driver):
        return all(driver.find_element(By.CSS_SELECTOR, f"#grid .card[data-key='{path}#0']")
                   .get_attribute("data-palette").replace("\\", "/") == name for path in paths)
    wait_until(browser, named, f"the cards drawn in {name}")


def test_a_palette_chosen_for_a_folder_redraws_every_picture_under_it(browser, coloured_game):
    viewer = start_viewer(coloured_game)
    in_pics = [path for path, _, _ in PICTURES]
    try:
        load_page(browser, viewer)
        draw_every_card(browser)
        open_card(browser, in_pics[0] + "#0")
        choose(browser, "palette-scope", "in:")
        choose(browser, "palette", "grey")
        wait_for_card_palettes(browser, in_pics + ["sub/pics/title.dbe"], "grey")
        # Then only the pictures in pics/ take the palette found in sub/pics.
        choose(browser, "palette-scope", "in:pics")
        choose(browser, "palette", "found:GAME/sub/pics/title.pal")
        wait_for_card_palettes(browser, in_pics, "GAME/sub/pics/title.pal")
        wait_for_card_palettes(browser, ["sub/pics/title.dbe"], "grey")
        inverted = widened(bytes(63 - value for value in SAMPLE_PALETTE))
        for path, width, height in PICTURES:
            drawn = canvas_pixels(browser, card_canvas(browser, path + "#0"))
            assert drawn == expected_pixels(picture_raw(width, height), width, inverted), path
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0


def test_keep_with_a_folder_chosen_lays_out_every_picture_under_it(browser, run, game, unpacked, tmp_path):
    before_title = manifest_picture(unpacked, "GAME/sub/pics/title.dbe.raw")
    viewer = start_viewer(unpacked)
    try:
        load_page(browser, viewer)
        draw_every_card(browser)
        open_card(browser, "GAME/" + PICTURES[0][0] + ".raw")
        choose(browser, "palette-scope", "in:GAME/pics")
        choose(browser, "palette", "grey")
        browser.find_element(By.ID, "keep").click()
        wait_until(browser, lambda d: "laid out again" in d.find_element(By.ID, "message").text, "Keep answered")
        assert browser.find_element(By.ID, "message").text == \
            f"{len(PICTURES)} of {len(PICTURES)} pictures laid out again"
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0
    for path, width, height in PICTURES:
        record = manifest_picture(unpacked, "GAME/" + path + ".raw")
        assert record["paletteSource"]["kind"] == "grey", path
        assert png_pixels(unpacked / record["file"]) == expected_pixels(picture_raw(width, height), width, GREY)
    # Outside the folder chosen, nothing changed.
    assert manifest_picture(unpacked, "GAME/sub/pics/title.dbe.raw") == before_title
    result = run("uakm", "pack", "-C", tmp_path / "packed", "out", cwd=tmp_path)
    assert result.status == 0, result.stderr
    assert folder_digest(tmp_path / "packed" / "GAME") == {
        path: digest for path, digest in folder_digest(game).items() if path != "notes.txt"}


def test_a_palette_inside_a_file_is_named_by_its_offset_and_opens(browser, tmp_path):
    folder = tmp_path / "GAME"
    put_game(folder)
    noise = random.Random(1)
    (folder / "pics" / "X.DAT").write_bytes(bytes(noise.randrange(256) for _ in range(1024)) + SAMPLE_PALETTE +
                                            bytes(noise.randrange(256) for _ in range(500)))
    viewer = start_viewer(folder)
    try:
        load_page(browser, viewer)
        draw_every_card(browser)
        card = browser.find_element(By.CSS_SELECTOR, f"#grid .card[data-key='{PICTURES[0][0]}#0']")
        assert card.get_attribute("data-palette").replace("\\", "/") == "GAME/pics/X.DAT@1024"
        open_the_tree(browser)
        assert_palette_opens_as_its_colours(browser, "palette @1024", SAMPLE_PALETTE)
        assert console_errors(browser) == []
    finally:
        assert viewer.stop() == 0
