"""uakm view lets in only its own page: each hostile or malformed request,
sent as raw HTTP, gets a 4xx and nothing of the folder or beyond it, and the
server answers a good request after each. The browser is handed no token on
its command line and none of the server's sockets; floods of connections and
unread answers leave the server serving in bounded memory; no route follows
a link out of the folder; names that are not UTF-8 travel as their bytes."""
import contextlib
import json
import os
import resource
import signal
import socket
import time
from pathlib import Path

import pytest

from conftest import ON_WINDOWS_BUILD
from uakm_fixtures import dbe, game_folder, put
from viewer_server import start_viewer

SECRET = b"SECRET-OUTSIDE-THE-FOLDER"


@pytest.fixture(scope="module")
def viewer(tmp_path_factory):
    work = tmp_path_factory.mktemp("view_security")
    folder = work / "game"
    put(folder, game_folder())
    (work / "secret.txt").write_bytes(SECRET)
    if not ON_WINDOWS_BUILD:
        os.symlink(work / "secret.txt", folder / "link.txt")
        os.symlink(work, folder / "up")
    started = start_viewer(folder)
    yield started
    assert started.stop() == 0


def raw_exchange(viewer, data, half_close=True):
    """Sends `data` as it is and reads until the server closes or answers."""
    with socket.create_connection(("127.0.0.1", viewer.port), timeout=40) as connection:
        try:
            connection.sendall(data)
            if half_close:
                connection.shutdown(socket.SHUT_WR)
        except OSError:
            pass  # refused before the whole request arrived
        received = b""
        while True:
            try:
                chunk = connection.recv(65536)
            except (ConnectionResetError, socket.timeout):
                break
            if not chunk:
                break
            received += chunk
        return received


def status_of(answer):
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else None


def bad_token(v):
    return v.request("GET", "/api/outline?token=" + "0" * 64)


def origin_post(origin):
    def send(v):
        headers = {"X-Uakm-Token": v.token, "Content-Type": "application/json"}
        if origin:
            headers["Origin"] = origin.replace("PORT", str(v.port))
        return v.request("POST", "/api/quit", headers=headers, body=b"{}")
    return send


def bytes_of(path):
    return lambda v: v.get("/api/bytes?path=" + path)


# (what, request, allowed statuses)
CASES = [
    ("no token", lambda v: v.request("GET", "/api/outline"), {403}),
    ("no token for the page", lambda v: v.request("GET", "/"), {403}),
    ("wrong token", bad_token, {403}),
    ("token in a bad cookie", lambda v: v.request("GET", "/api/outline", headers={"Cookie": "uakm_token_1=" + v.token}), {403}),
    ("foreign Host", lambda v: v.get("/api/outline", host=f"evil.example:{v.port}"), {403}),
    ("Host without port", lambda v: v.get("/api/outline", host="127.0.0.1"), {403}),
    ("Host of another port", lambda v: v.get("/api/outline", host=f"localhost:{v.port + 1}"), {403}),
    ("cross-origin POST", origin_post("http://evil.example"), {403}),
    ("POST from a page of another port", origin_post("http://127.0.0.1:1"), {403}),
    ("POST without Origin", origin_post(None), {403}),
    ("POST with the token only in the address",
     lambda v: v.request("POST", f"/api/quit?token={v.token}",
                         headers={"Origin": f"http://127.0.0.1:{v.port}"}, body=b"{}"), {403}),
    ("quit by GET", lambda v: v.get("/api/quit"), {404, 405}),
    ("PUT", lambda v: v.request("PUT", f"/api/quit?token={v.token}", body=b"{}"), {405}),
    ("parent folder", bytes_of("../secret.txt"), {400, 404}),
    ("encoded parent folder", bytes_of("%2e%2e%2fsecret.txt"), {400, 404}),
    ("deeper parent folder", bytes_of("sub/..%2F..%2Fsecret.txt"), {400, 404}),
    ("absolute path", bytes_of("/etc/passwd"), {400, 404}),
    ("backslashes", bytes_of("..%5csecret.txt"), {400, 404}),
    ("drive path", bytes_of("C:%2fwindows%2fwin.ini"), {400, 404}),
    ("NUL inside", bytes_of("notes.txt%00.png"), {400, 404}),
    ("device name", bytes_of("CON"), {400, 404}),
    ("link pointing out", bytes_of("link.txt"), {400, 404}),
    ("folder link pointing out", bytes_of("up%2Fsecret.txt"), {400, 404}),
    ("encoded slash in the route", lambda v: v.get("/api%2Fbytes?path=notes.txt"), {400, 403}),
    ("encoded dots in the route", lambda v: v.get("/..%2f..%2fsecret.txt"), {400, 403}),
    ("member index too large", lambda v: v.get("/api/bytes?path=data.arc&member=99999999999999999999"), {400}),
    ("member of a file without members", lambda v: v.get("/api/bytes?path=notes.txt&member=0"), {422}),
    ("a folder as a file", lambda v: v.get("/api/bytes?path=sub"), {404}),
    ("oversized header", lambda v: v.get("/api/outline", headers={"X-Padding": "x" * 20000}), {400, 431}),
    ("oversized target", lambda v: v.get("/api/bytes?path=" + "a" * 20000), {400, 414}),
    ("not a palette", lambda v: v.post("/api/palette-file", body=b"garbage"), {422}),
]

RAW_CASES = [
    ("oversized body", b"POST /api/palette-file HTTP/1.1\r\nContent-Length: 2097152\r\n\r\n" + bytes(2097152)),
    ("garbage bytes", b"\x00\xff\xfe garbage \x01\x02\r\n\r\n"),
    ("a request line only", b"GET\r\n\r\n"),
    ("a bad version", b"GET / HTTP/9.9\r\nHost: x\r\n\r\n"),
    ("a cut-off request", b"GET /api/outline HTTP/1.1\r\nHost: 127.0.0.1"),
    ("a body longer than it says", b"POST /api/quit HTTP/1.1\r\nContent-Length: -5\r\n\r\nxxxxx"),
    ("chunks that never end", b"POST /api/quit HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"),
]


def assert_still_serving(viewer):
    status, _, body = viewer.get("/api/outline")
    assert status == 200 and b'"kind":"game"' in body


@pytest.mark.parametrize("what,send,allowed", CASES, ids=[case[0] for case in CASES])
def test_refused_request(viewer, what, send, allowed):
    if ON_WINDOWS_BUILD and "link" in what:
        pytest.skip("the links are made on POSIX only")
    status, _, body = send(viewer)
    assert status in allowed, (what, status, body[:200])
    assert SECRET not in body
    if status == 403:
        # One sentence that leads back in, and nothing of the refused request.
        assert body.startswith(b"forbidden: ") and b"open that address" in body and body.count(b"\n") == 1
    assert_still_serving(viewer)


@pytest.mark.parametrize("what,data", RAW_CASES, ids=[case[0] for case in RAW_CASES])
def test_malformed_bytes(viewer, what, data):
    answer = raw_exchange(viewer, data.replace(b"HTTP/1.1\r\n", f"HTTP/1.1\r\nHost: 127.0.0.1:{viewer.port}\r\n"
                                               .encode(), 1))
    status = status_of(answer)
    assert status is None or 400 <= status < 500, (what, answer[:200])
    assert_still_serving(viewer)


def test_good_requests_are_served(viewer):
    status, headers, body = viewer.get("/")
    assert status == 200 and b"<!DOCTYPE html>" in body
    assert f"uakm_token_{viewer.port}={viewer.token}" in headers["Set-Cookie"]
    assert "HttpOnly" in headers["Set-Cookie"] and "SameSite=Strict" in headers["Set-Cookie"]
    assert "default-src 'none'" in headers["Content-Security-Policy"]
    # The page's own files come with the cookie alone, as the browser asks for them.
    cookie = {"Cookie": f"uakm_token_{viewer.port}={viewer.token}"}
    status, headers, _ = viewer.request("GET", "/viewer.js", headers=cookie)
    assert status == 200 and headers["Content-Type"].startswith("text/javascript")
    status, _, body = viewer.get("/api/bytes?path=notes.txt")
    assert status == 200 and body == b"not a game file\n"


def test_listens_on_the_loopback_only(viewer):
    addresses = {info[4][0] for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET)}
    for address in addresses - {"127.0.0.1", "127.0.1.1"}:
        with pytest.raises(OSError):
            socket.create_connection((address, viewer.port), timeout=5).close()


# The browser, the port, floods and memory ------------------------------------

FAKE_BROWSER = """#!/usr/bin/python3
# Records what it was handed and what it inherited, then stays, as a
# browser would, holding whatever it got.
import json, os, stat, sys, time
page = sys.argv[1]
sockets = []
for fd in os.listdir("/proc/self/fd"):
    try:
        if os.readlink("/proc/self/fd/" + fd).startswith("socket:"):
            sockets.append(fd)
    except OSError:
        pass
record = {{"pid": os.getpid(), "argv": sys.argv, "page": open(page).read(),
          "mode": stat.S_IMODE(os.stat(page).st_mode),
          "folder_mode": stat.S_IMODE(os.stat(os.path.dirname(page)).st_mode), "sockets": sockets}}
with open({record!r} + ".tmp", "w") as out:
    json.dump(record, out)
os.rename({record!r} + ".tmp", {record!r})
time.sleep(120)
"""


def descendants(pid):
    """The processes started by `pid`, and theirs, by their ids."""
    parents = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat_file:
                parents[int(entry)] = int(stat_file.read().rsplit(b")", 1)[1].split()[1])
        except (ValueError, OSError):
            pass
    found, todo = set(), [pid]
    while todo:
        parent = todo.pop()
        children = {child for child, of in parents.items() if of == parent} - found
        found |= children
        todo += children
    return found


def wait_for(path, seconds=30):
    deadline = time.monotonic() + seconds
    while not path.exists():
        assert time.monotonic() < deadline, f"{path} never appeared"
        time.sleep(0.05)


def assert_port_free(port):
    with pytest.raises(ConnectionRefusedError):
        socket.create_connection(("127.0.0.1", port), timeout=5).close()
    if ON_WINDOWS_BUILD:
        return  # Wine's sockets are the host's, which do not know Windows' sharing rules
    with socket.socket() as again:
        again.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        again.bind(("127.0.0.1", port))


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="reads the children's command lines and handles from /proc")
def test_the_browser_gets_a_private_page_and_no_token_nor_socket(tmp_path):
    folder = tmp_path / "game"
    put(folder, game_folder())
    record = tmp_path / "browser.json"
    browser = tmp_path / "fake-browser"
    browser.write_text(FAKE_BROWSER.format(record=str(record)))
    browser.chmod(0o755)
    viewer = start_viewer(folder, browser=browser)
    try:
        wait_for(record)
        seen = json.loads(record.read_text())
        children = descendants(viewer.process.pid)
        assert seen["pid"] in children
        for child in children:
            try:
                command_line = Path(f"/proc/{child}/cmdline").read_bytes()
            except OSError:
                continue  # ended meanwhile
            assert viewer.token.encode() not in command_line, command_line
        page = Path(seen["argv"][1])
        assert seen["mode"] == 0o600 and seen["folder_mode"] == 0o700
        assert f'content="0;url={viewer.address}"' in seen["page"]
        assert seen["sockets"] == []
        # The browser lives on, yet the port is free at once after Quit.
        assert viewer.stop() == 0
        assert_port_free(viewer.port)
        assert not page.exists() and not page.parent.exists()
    finally:
        viewer.stop()
        if record.exists():
            with contextlib.suppress(ProcessLookupError):
                os.kill(json.loads(record.read_text())["pid"], signal.SIGTERM)


def test_the_port_is_free_at_once_after_quit(tmp_path):
    folder = tmp_path / "game"
    put(folder, game_folder())
    viewer = start_viewer(folder)
    assert_still_serving(viewer)
    assert viewer.stop() == 0
    assert_port_free(viewer.port)


@pytest.fixture
def many_open_files():
    """This process may hold well over a thousand sockets."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = 1400
    if hard != resource.RLIM_INFINITY and hard < wanted:
        pytest.skip(f"no more than {hard} open files allowed")
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, wanted), hard))
    yield
    resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


def few_open_files():
    resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="open-file limits are POSIX's")
def test_a_flood_of_half_open_connections_leaves_room_for_a_good_request(tmp_path, many_open_files):
    folder = tmp_path / "game"
    put(folder, game_folder())
    viewer = start_viewer(folder, preexec_fn=few_open_files)
    flood = []
    try:
        for index in range(1100):
            connection = socket.create_connection(("127.0.0.1", viewer.port), timeout=30)
            if index % 2:
                connection.sendall(f"GET /api/outline HTTP/1.1\r\nHost: 127.0.0.1:{viewer.port}\r\n".encode())
            flood.append(connection)
        # Well before the 30 s after which an idle connection is dropped:
        # the server makes room at once, closing connections that asked for
        # nothing, rather than waiting for one of them to expire.
        status, _, body = viewer.get("/api/bytes?path=notes.txt", timeout=10)
        assert status == 200 and body == b"not a game file\n"
        assert any(closed_by_server(connection) for connection in flood[0::2])
    finally:
        for connection in flood:
            connection.close()
    assert_still_serving(viewer)
    assert viewer.stop() == 0


def closed_by_server(connection):
    connection.setblocking(False)
    try:
        return connection.recv(1) == b""
    except BlockingIOError:
        return False
    except ConnectionResetError:
        return True


def peak_memory_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    raise AssertionError("no VmHWM")


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="reads the server's memory from /proc")
def test_many_unread_large_answers_hold_no_copy_of_the_file(tmp_path):
    folder = tmp_path / "game"
    folder.mkdir()
    size = 100 * 2**20
    with open(folder / "big.bin", "wb") as big:
        big.truncate(size)  # sparse: quick to make
    viewer = start_viewer(folder)
    request = (f"GET /api/bytes?path=big.bin&token={viewer.token} HTTP/1.1\r\n"
               f"Host: 127.0.0.1:{viewer.port}\r\n\r\n").encode()
    readers = []
    try:
        for _ in range(30):
            connection = socket.create_connection(("127.0.0.1", viewer.port), timeout=30)
            connection.sendall(request)
            readers.append(connection)
        for connection in readers:
            assert connection.recv(12, socket.MSG_PEEK).startswith(b"HTTP/1.1 200")
        # Every answer is under way and none read: a server that held even one
        # answer whole would have held 100 MiB.
        assert peak_memory_kib(viewer.process.pid) < size // 1024 // 2
    finally:
        for connection in readers:
            connection.close()
    assert viewer.stop() == 0


# Links out of the folder, by every route -------------------------------------

OUTSIDE_PALETTE = bytes(channel * step // 63 for step in range(64) for channel in (63, 40, 10)
                        ) + bytes(channel * step // 63 for step in range(64) for channel in (10, 63, 40)
                                  ) + bytes(channel * step // 63 for step in range(64) for channel in (40, 10, 63)
                                            ) + bytes(channel * step // 63 for step in range(64) for channel in (63, 63, 20))


@pytest.fixture(scope="module")
def linked(tmp_path_factory):
    """A game folder with links to a palette, a picture and a text file
    outside it, and its viewer."""
    if ON_WINDOWS_BUILD:
        pytest.skip("the links are made on POSIX only")
    work = tmp_path_factory.mktemp("view_links")
    folder = work / "game"
    put(folder, game_folder())
    put(work / "outside", [dbe("outside.dbe", SECRET * 40)])
    (work / "outside" / "colours.pal").write_bytes(OUTSIDE_PALETTE)
    (work / "outside" / "secret.txt").write_bytes(SECRET)
    os.symlink(work / "outside" / "colours.pal", folder / "colours.pal")
    os.symlink(work / "outside" / "outside.dbe", folder / "linked.dbe")
    os.symlink(work / "outside" / "secret.txt", folder / "secret.txt")
    os.symlink(work / "outside", folder / "outside")
    viewer = start_viewer(folder)
    yield viewer, folder
    assert viewer.stop() == 0


LINKED_NAMES = (b"colours.pal", b"linked.dbe", b"secret.txt", b"outside")

# (route, request, allowed statuses)
LINK_ROUTES = [
    ("bytes", lambda v: v.get("/api/bytes?path=secret.txt"), {404}),
    ("bytes through a folder link", lambda v: v.get("/api/bytes?path=outside%2Fsecret.txt"), {404}),
    ("bytes by their hex", lambda v: v.get("/api/bytes?pathBytes=" + b"secret.txt".hex()), {404}),
    ("a member's bytes", lambda v: v.get("/api/bytes?path=linked.dbe&member=0"), {404}),
    ("candidate widths", lambda v: v.get("/api/candidates?path=linked.dbe&member=0"), {404}),
    ("a picture", lambda v: v.get("/api/picture?path=linked.dbe&member=0"), {404}),
    ("a picture through a folder link", lambda v: v.get("/api/picture?path=outside%2Foutside.dbe"), {404}),
    ("members", lambda v: v.get("/api/members?path=linked.dbe"), {404}),
    ("members by their hex", lambda v: v.get("/api/members?pathBytes=" + b"linked.dbe".hex()), {404}),
    ("outline", lambda v: v.get("/api/outline"), {200}),
    ("outline's later page", lambda v: v.get("/api/outline?from=1"), {200}),
    ("palettes", lambda v: v.get("/api/palettes"), {200}),
    ("unpack beside", lambda v: v.post("/api/unpack", body=b'{"choices": []}'), {409}),
]


@pytest.mark.parametrize("route,send,allowed", LINK_ROUTES, ids=[case[0] for case in LINK_ROUTES])
def test_no_route_follows_a_link_out_of_the_folder(linked, route, send, allowed):
    viewer, folder = linked
    status, _, body = send(viewer)
    assert status in allowed, (route, status, body[:300])
    assert SECRET not in body and OUTSIDE_PALETTE.hex().encode() not in body
    if status == 200:
        for name in LINKED_NAMES:
            assert b'"' + name not in body and b"/" + name not in body, (name, body[:300])
    assert not (folder.parent / "game.unpacked").exists()
    assert_still_serving(viewer)


# Palettes by their place, and names that are not UTF-8 -----------------------

def ramp_palette(seed):
    """A VGA palette as a game keeps one: sixteen ramps from dark."""
    values = []
    for ramp in range(16):
        end = [(seed * 7 + ramp * 13 + channel * 29) % 64 for channel in range(3)]
        values += [channel * (step + 1) // 16 for step in range(16) for channel in end]
    values[0:3] = [0, 0, 0]
    return bytes(values)


def manifest_record(folder, path_bytes):
    entries = json.loads((folder / "uakm-manifest.json").read_text(encoding="utf-8"))["inputs"]
    (entry,) = [e for e in entries if bytes.fromhex(e.get("pathBytes", e["path"].encode().hex())) == path_bytes]
    return entry["members"][0]["picture"]


def slashed(text):
    return text.replace("\\", "/")


def test_found_palettes_keep_their_names_through_searches_and_unpacking(tmp_path):
    folder = tmp_path / "game"
    put(folder, [dbe("pic.dbe", bytes(range(256)) * 16)])
    (folder / "colours.pal").write_bytes(ramp_palette(1))
    viewer = start_viewer(folder)
    try:
        found = viewer.get_json("/api/palettes")["palettes"]
        assert [slashed(p["where"]) for p in found] == ["game/colours.pal"]
        assert viewer.get_json("/api/palettes")["palettes"] == found
        where = found[0]["where"]
        status, answer = viewer.post_json("/api/unpack", {"choices": []})
        assert status == 200, answer
        # The game's palette is still offered by the same name from the unpacked folder.
        assert where in [p["where"] for p in viewer.get_json("/api/palettes")["palettes"]]
        outline = viewer.get_json("/api/outline")
        (picture,) = [m["picture"] for i in outline["inputs"] for m in i["members"] if "picture" in m]
        for refused in ({"kind": "found", "index": 0}, {"kind": "found", "where": "game/pic.dbe"},
                        {"kind": "found", "where": "../colours.pal"}):
            status, answer = viewer.post_json("/api/keep", {"picture": picture["file"], "palette": refused})
            assert status == 400, (refused, answer)
        status, answer = viewer.post_json("/api/keep", {"picture": picture["file"],
                                                        "palette": {"kind": "found", "where": where}})
        assert status == 200, answer
        # As `uakm picture --palette found:game/colours.pal` from the same folder records it.
        source = manifest_record(tmp_path / "game.unpacked", b"game/pic.dbe")["paletteSource"]
        assert (source["kind"], slashed(source["where"])) == ("found", "game/colours.pal")
    finally:
        assert viewer.stop() == 0


@pytest.mark.skipif(ON_WINDOWS_BUILD, reason="a Windows name is always text")
def test_a_name_that_is_not_utf8_is_shown_opened_and_kept(run, tmp_path):
    name = b"pic\x8a.dbe"
    raw = bytes(range(256)) * 16
    game = tmp_path / "game"
    game.mkdir()
    data = dbe("x", raw).data
    with open(os.path.join(bytes(game), name), "wb") as out:
        out.write(data)
    viewer = start_viewer(game)
    try:
        (entry,) = viewer.get_json("/api/outline")["files"]
        assert bytes.fromhex(entry["pathBytes"]) == name and "\ufffd" not in entry["path"]
        status, _, body = viewer.get("/api/bytes?pathBytes=" + entry["pathBytes"])
        assert status == 200 and body == data
        status, _, body = viewer.get("/api/bytes?member=0&pathBytes=" + entry["pathBytes"])
        assert status == 200 and body == raw
        status, headers, body = viewer.get("/api/picture?member=0&pathBytes=" + entry["pathBytes"])
        assert status == 200 and body == raw and json.loads(headers["X-Uakm-Picture"])["width"] > 0
        members = viewer.get_json("/api/members?pathBytes=" + entry["pathBytes"])
        assert bytes.fromhex(members["pathBytes"]) == name and len(members["members"]) == 1
    finally:
        assert viewer.stop() == 0

    assert run("uakm", "unpack", "--pictures", "-C", tmp_path / "out", game).status == 0
    viewer = start_viewer(tmp_path / "out")
    try:
        outline = viewer.get_json("/api/outline")
        (member,) = [m for i in outline["inputs"] for m in i["members"]]
        picture = member["picture"]
        status, _, body = viewer.get("/api/bytes?pathBytes=" + member["fileBytes"])
        assert status == 200 and body == raw
        status, answer = viewer.post_json("/api/keep", {"picture": picture["file"], "pictureBytes": picture["fileBytes"],
                                                        "width": 32})
        assert status == 200, answer
        kept = manifest_record(tmp_path / "out", b"game/" + name)
        assert (kept["width"], kept["height"]) == (32, len(raw) // 32)
        assert (tmp_path / "out" / os.fsdecode(bytes.fromhex(picture["fileBytes"]))).exists()
    finally:
        assert viewer.stop() == 0


def test_keep_reads_no_raw_file_that_a_link_leads_out_of_the_folder(run, tmp_path):
    """A RAW file that is a link out of the folder is not read by Keep, even
    when what it leads to holds the very bytes the manifest records (any
    other file is refused as an edit before)."""
    if ON_WINDOWS_BUILD:
        pytest.skip("the links are made on POSIX only")
    game = tmp_path / "game"
    raw = bytes(range(256)) * 16
    put(game, [dbe("pic.dbe", raw)])
    assert run("uakm", "unpack", "--pictures", "-C", tmp_path / "out", game).status == 0
    secret = tmp_path / "outside.raw"
    secret.write_bytes(raw)
    raw_file = tmp_path / "out" / "game" / "pic.dbe.raw"
    raw_file.unlink()
    os.symlink(secret, raw_file)
    png = tmp_path / "out" / "game" / "pic.dbe.png"
    before = png.read_bytes()
    viewer = start_viewer(tmp_path / "out")
    try:
        for route, body in (("/api/keep", {"picture": "game/pic.dbe.png", "width": 32}),
                            ("/api/keep-palette", {"pictures": [{"picture": "game/pic.dbe.png"}],
                                                   "palette": {"kind": "grey"}})):
            status, answer = viewer.post_json(route, body)
            assert status != 200 or answer["refusals"], (route, answer)
            assert "link out of the folder" in json.dumps(answer), (route, answer)
            assert png.read_bytes() == before, route
    finally:
        assert viewer.stop() == 0
