"""uakm view lets in only its own page: each hostile or malformed request,
sent as raw HTTP, gets a 4xx and nothing of the folder or beyond it, and the
server answers a good request after each."""
import os
import socket

import pytest

from conftest import ON_WINDOWS_BUILD
from uakm_fixtures import game_folder, put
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
