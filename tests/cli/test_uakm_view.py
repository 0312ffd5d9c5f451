"""uakm view's command line: where it listens, what it prints, and when it
refuses to start."""
import socket

from uakm_fixtures import game_folder, put
from viewer_server import start_viewer


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def test_serves_on_the_port_given_and_quits_with_status_0(workdir):
    folder = workdir / "GAME"
    put(folder, game_folder())
    port = free_port()
    viewer = start_viewer(folder, "--port", str(port))
    assert viewer.port == port
    status, _, body = viewer.get("/api/outline")
    assert status == 200 and b'"name":"GAME"' in body
    assert viewer.stop() == 0


def test_a_port_in_use_is_refused(run, workdir):
    (workdir / "GAME").mkdir()
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        result = run("uakm", "view", "--no-browser", "--port", taken.getsockname()[1], "GAME")
    assert result.status == 1
    assert b"cannot listen on 127.0.0.1:" in result.stderr


def test_what_is_no_folder_is_refused(run, workdir):
    (workdir / "file.dbe").write_bytes(b"x")
    for argument in ("file.dbe", "missing"):
        result = run("uakm", "view", "--no-browser", argument)
        assert result.status == 1
        assert result.stderr.decode().startswith(argument + ": not a folder")


def test_a_port_out_of_range_is_a_usage_error(run, workdir):
    assert run("uakm", "view", "--port", "70000", ".").status == 2
