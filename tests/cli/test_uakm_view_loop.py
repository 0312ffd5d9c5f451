"""The loop of an unpacked folder in uakm view: a file edited outside the
page shows up in it without a reload, and Pack writes the game beside the
folder as `uakm pack` does, never over a folder there, showing each refusal
with its way on. Raw HTTP for the routes, headless Chromium for the page."""
import json

import pytest

from test_uakm_view_browser import (PICTURES, WARM, folder_digest, manifest_picture, open_the_tree, picture_raw,
                                    png_pixels, put_game)
from viewer_browser import (By, canvas_pixels, card_canvas, console_errors, draw_every_card, expected_pixels,
                            load_page, start_browser, stop_browser, wait_until)
from viewer_server import start_viewer

Image = pytest.importorskip("PIL.Image", reason="Pillow (python3-pil) edits the pictures")

# Not in WARM: its entries all have blue 255 - red.
NO_ENTRY_COLOUR = (0, 0, 0)


@pytest.fixture
def unpacked(run, tmp_path):
    """GAME unpacked with its pictures in WARM, into GAME.unpacked."""
    put_game(tmp_path / "GAME")
    palette = tmp_path / "warm.pal"
    palette.write_bytes(WARM)
    result = run("uakm", "unpack", "--palette", palette, "-C", tmp_path / "GAME.unpacked", "GAME", cwd=tmp_path)
    assert result.status == 0, result.stderr
    return tmp_path / "GAME.unpacked"


@pytest.fixture
def viewed(unpacked):
    viewer = start_viewer(unpacked)
    yield viewer
    assert viewer.stop() == 0


def picture_of(unpacked, index):
    """The member file of PICTURES[index], and where its PNG is."""
    member_file = "GAME/" + PICTURES[index][0] + ".raw"
    return member_file, unpacked / manifest_picture(unpacked, member_file)["file"]


def repaint(png, colour=None):
    """Edits a picture as an image editor would: its top left pixel takes
    another entry of its palette, or `colour` (the picture then saved as RGB)."""
    with Image.open(png) as picture:
        picture.load()
        edited = picture.copy() if colour is None else picture.convert("RGB")
    edited.putpixel((0, 0), colour if colour is not None else (edited.getpixel((0, 0)) + 1) % 256)
    edited.save(png)


def packed_by_the_command_line(run, unpacked, output, *options):
    result = run("uakm", "pack", *options, "-C", output, unpacked.name, cwd=unpacked.parent)
    assert result.status == 0, result.stderr
    return folder_digest(output)


def partial_folders(parent):
    return [path.name for path in parent.iterdir() if ".uakm-partial-" in path.name]


# Raw HTTP

def test_the_stamp_moves_only_for_a_file_that_changed(viewed, unpacked):
    first = viewed.get_json("/api/stamp?files=1")
    assert viewed.get_json("/api/stamp") == {"stamp": first["stamp"]}
    _, png = picture_of(unpacked, 2)
    repaint(png)
    second = viewed.get_json("/api/stamp?files=1")
    assert second["stamp"] != first["stamp"]
    before, after = ({file["path"]: file["stamp"] for file in answer["files"]} for answer in (first, second))
    assert {path for path in before.keys() | after.keys() if before.get(path) != after.get(path)} == \
        {png.relative_to(unpacked).as_posix()}


def test_progress_is_idle_between_changes(viewed):
    assert viewed.get_json("/api/progress") == {"working": False}


@pytest.mark.parametrize("route", ["/api/stamp", "/api/progress"])
def test_the_new_routes_need_the_token(viewed, route):
    status, _, body = viewed.request("GET", route)
    assert status == 403 and b"stamp" not in body


def test_pack_needs_the_token_and_the_page_origin(viewed, unpacked):
    for headers in ({"Origin": f"http://127.0.0.1:{viewed.port}"}, {"X-Uakm-Token": viewed.token}):
        status, _, _ = viewed.request("POST", "/api/pack", headers=headers, body=b"{}")
        assert status == 403
    assert not (unpacked.parent / "GAME.packed").exists()


def fill_with_a_file(folder):
    folder.mkdir()
    (folder / "mine.txt").write_bytes(b"a modder's own file")


def fill_with_an_empty_folder(folder):
    folder.mkdir()


def fill_with_a_file_of_that_name(folder):
    folder.write_bytes(b"not a folder")


@pytest.mark.parametrize("fill", [fill_with_a_file, fill_with_an_empty_folder, fill_with_a_file_of_that_name])
def test_pack_never_writes_over_what_is_there(viewed, unpacked, fill):
    there = unpacked.parent / "GAME.packed"
    fill(there)
    before = folder_digest(there) if there.is_dir() else there.read_bytes()
    status, answer = viewed.post_json("/api/pack", {})
    assert status == 409
    assert "GAME.packed" in answer["error"] and "exists already" in answer["error"]
    assert (folder_digest(there) if there.is_dir() else there.read_bytes()) == before
    assert partial_folders(unpacked.parent) == []


def test_pack_in_a_game_folder_is_refused(tmp_path):
    put_game(tmp_path / "GAME")
    viewer = start_viewer(tmp_path / "GAME")
    try:
        status, answer = viewer.post_json("/api/pack", {})
    finally:
        assert viewer.stop() == 0
    assert status == 409 and "uakm unpack" in answer["error"]
    assert sorted(path.name for path in tmp_path.iterdir()) == ["GAME"]


def test_a_refused_pack_leaves_nothing_and_says_nearest_would_take_it(run, viewed, unpacked, tmp_path):
    _, png = picture_of(unpacked, 3)
    repaint(png, NO_ENTRY_COLOUR)
    status, answer = viewed.post_json("/api/pack", {})
    assert status == 409
    refused = [entry for entry in answer["inputs"] if "refusal" in entry]
    assert [entry["path"] for entry in refused] == ["GAME/" + PICTURES[3][0]]
    assert refused[0]["nearest"] is True and "in no palette entry" in refused[0]["refusal"]
    assert not (unpacked.parent / "GAME.packed").exists() and partial_folders(unpacked.parent) == []
    status, answer = viewed.post_json("/api/pack", {"nearest": True})
    assert status == 200, answer
    assert folder_digest(unpacked.parent / "GAME.packed") == \
        packed_by_the_command_line(run, unpacked, tmp_path / "by-hand", "--nearest")


# The page

@pytest.fixture(scope="module")
def browser():
    driver = start_browser()
    yield driver
    stop_browser(driver)


def card(browser, key):
    return browser.find_element(By.CSS_SELECTOR, f"#grid .card[data-key='{key}']")


def edit_png(unpacked, index):
    """PICTURES[index]'s picture repainted: its member file, the file
    edited, and what its card should then show."""
    member_file, png = picture_of(unpacked, index)
    repaint(png)
    return member_file, png.name, png_pixels(png)


def edit_raw(unpacked, index):
    """PICTURES[index]'s RAW file written anew: its member file, the file
    edited, and what its card should then show."""
    path, width, height = PICTURES[index]
    member_file = "GAME/" + path + ".raw"
    raw = bytes(reversed(picture_raw(width, height)))
    (unpacked / member_file).write_bytes(raw)
    return member_file, (unpacked / member_file).name, expected_pixels(raw, width, WARM)


@pytest.mark.parametrize("edit,state", [(edit_png, "edited"), (edit_raw, "unchanged")])
def test_a_file_edited_outside_shows_up_without_a_reload(browser, viewed, unpacked, edit, state):
    load_page(browser, viewer=viewed)
    draw_every_card(browser)
    other = "GAME/" + PICTURES[5][0] + ".raw"
    # Marks that a reload of the page, or a grid built anew, would lose.
    browser.execute_script("window.sameVisit = true; arguments[0].sameCard = true", card(browser, other))
    member_file, edited_file, expected = edit(unpacked, 2)
    before = canvas_pixels(browser, card_canvas(browser, member_file))
    assert before != expected
    wait_until(browser, lambda d: canvas_pixels(d, card_canvas(d, member_file)) == expected, "the card drawn anew")
    assert card(browser, member_file).get_attribute("data-state") == state
    wait_until(browser, lambda d: d.find_element(By.ID, "pack-summary").text == "pack would change: GAME/" +
               PICTURES[2][0], "the header says what pack would change")
    open_the_tree(browser)
    line = browser.find_element(By.XPATH, f"//div[@class='leaf' and starts-with(., '{edited_file}')]")
    assert "edited" in line.find_element(By.CSS_SELECTOR, ".edited").text
    assert browser.execute_script("return window.sameVisit === true && arguments[0].sameCard === true",
                                  card(browser, other))
    assert console_errors(browser) == []


def click_pack(browser, button_id):
    browser.find_element(By.ID, button_id).click()
    wait_until(browser, lambda d: d.find_element(By.ID, "pack-report").is_displayed() and
               d.find_element(By.ID, "pack-report").text, "Pack answered")
    return browser.find_element(By.ID, "pack-report")


def test_pack_from_the_page_writes_what_uakm_pack_writes(browser, run, viewed, unpacked, tmp_path):
    load_page(browser, viewer=viewed)
    assert not browser.find_element(By.ID, "unpack-beside").is_displayed()
    _, png = picture_of(unpacked, 4)
    repaint(png)
    report = click_pack(browser, "pack")
    changed = [line.text.replace("\\", "/") for line in report.find_elements(By.CSS_SELECTOR, "li.pack-changed")]
    assert changed == ["GAME/" + PICTURES[4][0] + ": rebuilt from " + png.relative_to(unpacked).as_posix()]
    assert report.find_elements(By.CSS_SELECTOR, "li.pack-refusal") == []
    assert "GAME.packed" in browser.find_element(By.ID, "status").text
    assert folder_digest(unpacked.parent / "GAME.packed") == packed_by_the_command_line(run, unpacked, tmp_path / "cli")
    assert console_errors(browser) == []


def test_a_colour_in_no_palette_entry_is_shown_with_its_way_on(browser, run, viewed, unpacked, tmp_path):
    _, png = picture_of(unpacked, 3)
    repaint(png, NO_ENTRY_COLOUR)
    load_page(browser, viewer=viewed)
    report = click_pack(browser, "pack")
    refusals = [line.text.replace("\\", "/")
                for line in report.find_elements(By.CSS_SELECTOR, "li.pack-refusal")]
    assert len(refusals) == 1 and "in no palette entry" in refusals[0] and PICTURES[3][0] in refusals[0]
    assert not (unpacked.parent / "GAME.packed").exists()
    browser.find_element(By.ID, "pack-nearest").click()
    wait_until(browser, lambda d: d.find_elements(By.CSS_SELECTOR, "#pack-report li.pack-changed"),
               "packed with the nearest colours")
    assert report.find_elements(By.CSS_SELECTOR, "li.pack-refusal") == []
    assert report.find_elements(By.ID, "pack-nearest") == []
    assert folder_digest(unpacked.parent / "GAME.packed") == \
        packed_by_the_command_line(run, unpacked, tmp_path / "cli", "--nearest")
    # The refusal's 409, which the browser logs, is all it logged.
    assert [(entry["source"], "/api/pack" in entry["message"] and "409" in entry["message"])
            for entry in console_errors(browser)] == [("network", True)]
