"""`uakm view` started for a test: the server's address and token, read from
the line it prints, and the means to stop it."""
import http.client
import json
import os
import re
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from conftest import RUN_PREFIX, RUN_TIMEOUT, program_path

ADDRESS = re.compile(r"^(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))\s*$", re.M)


@dataclass
class Viewer:
    process: subprocess.Popen
    address: str
    port: int
    token: str
    output: Path

    def request(self, method, target, headers=None, body=None, host=None, timeout=30):
        """One raw request; the answer's (status, headers, body)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.putrequest(method, target, skip_host=True, skip_accept_encoding=True)
            connection.putheader("Host", host or f"127.0.0.1:{self.port}")
            for name, value in (headers or {}).items():
                connection.putheader(name, value)
            if body is not None:
                connection.putheader("Content-Length", str(len(body)))
            connection.endheaders(body)
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def get(self, target, **options):
        separator = "&" if "?" in target else "?"
        return self.request("GET", f"{target}{separator}token={self.token}", **options)

    def get_json(self, target):
        status, _, body = self.get(target)
        assert status == 200, (target, status, body[:300])
        return json.loads(body)

    def post_json(self, target, value):
        """The answer's status and its JSON."""
        status, _, body = self.post(target, body=json.dumps(value).encode())
        return status, json.loads(body)

    def post(self, target, body=b"{}", headers=None):
        sent = {"X-Uakm-Token": self.token, "Origin": f"http://127.0.0.1:{self.port}",
                "Content-Type": "application/json"}
        sent.update(headers or {})
        return self.request("POST", target, headers=sent, body=body)

    def stop(self):
        if self.process.poll() is None:
            try:
                self.post("/api/quit")
            except OSError:
                pass
            try:
                self.process.wait(timeout=RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.returncode


def start_viewer(folder, *options, browser=None, preexec_fn=None):
    """Starts the viewer on `folder`, named from the folder that holds it
    (a path that begins with "/" means another thing on Windows), and waits
    for its address. With `browser`, the program the viewer opens its page
    with; else it opens none."""
    output = Path(tempfile.mkstemp(prefix="uakm_view_", suffix=".out")[1])
    environment = dict(os.environ)
    if browser:
        environment["UAKM_BROWSER"] = str(browser)
    else:
        options = ("--no-browser", *options)
    with open(output, "wb") as out:
        # A file, not a pipe: Wine's helpers could hold a pipe open.
        process = subprocess.Popen(RUN_PREFIX + [str(program_path("uakm")), "view", *options, folder.name],
                                   cwd=folder.parent, stdout=out, stderr=subprocess.STDOUT, env=environment,
                                   preexec_fn=preexec_fn)
    deadline = time.monotonic() + RUN_TIMEOUT
    while time.monotonic() < deadline:
        text = output.read_text(encoding="utf-8", errors="replace")
        found = ADDRESS.search(text)
        if found:
            return Viewer(process, found.group(1), int(found.group(2)), found.group(3), output)
        if process.poll() is not None:
            raise AssertionError(f"uakm view ended with {process.returncode}: {text}")
        time.sleep(0.1)
    process.kill()
    raise AssertionError("uakm view printed no address: " + output.read_text(errors="replace"))
