"""scripts/setup.sh and `make demo` on machines that lack packages.

The machine's packages are never asked about or touched: the script runs
with stand-ins for id, dpkg-query, dpkg and apt-get first on its PATH. They
answer from the environment and write down every call of dpkg and apt-get;
one for cmake writes down that a build would have started, and fails.
"""
import os
import subprocess
from dataclasses import dataclass

import pytest

from conftest import Run, run_command

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETUP = os.path.join(ROOT, "scripts", "setup.sh")

DEMO_PACKAGES = ["g++", "cmake", "make", "pkg-config", "libcli11-dev", "nlohmann-json3-dev",
                 "libboost-dev", "libssl-dev", "libspng-dev", "scdoc"]
TEST_ONLY_PACKAGES = ["libgtest-dev", "python3-pytest", "groff-base", "man-db", "python3-selenium", "chromium",
                      "chromium-driver", "g++-mingw-w64-i686-posix", "wine32:i386",
                      "qemu-user", "python3-pefile", "clang-14"]
# `make windows` needs no Wine, nor what only Linux builds use.
WINDOWS_PACKAGES = ["cmake", "make", "libcli11-dev", "nlohmann-json3-dev", "libboost-dev",
                    "g++-mingw-w64-i686-posix"]

# Each stand-in logs "name arguments" to $FAKE_LOG.
STAND_INS = {
    "id": 'echo "$FAKE_UID"',
    # A package in $FAKE_MISSING is unknown to dpkg, one in $FAKE_REMOVED was
    # removed with its configuration files left.
    "dpkg-query": """for package; do :; done
case " $FAKE_REMOVED " in *" $package "*) printf config-files; exit 0 ;; esac
case " $FAKE_MISSING " in *" $package "*) echo "no packages found matching $package" >&2; exit 1 ;; esac
printf installed""",
    "dpkg": """echo "dpkg $*" >>"$FAKE_LOG"
[ "$1" = --print-foreign-architectures ] && for arch in $FAKE_FOREIGN; do echo "$arch"; done
exit 0""",
    # Chatty on both streams, as apt and debconf are.
    "apt-get": """echo "apt-get $*" >>"$FAKE_LOG"
echo "Reading package lists..."
echo "debconf: delaying package configuration" >&2
exit "${FAKE_APT_STATUS:-0}"
""",
    "cmake": 'echo "cmake $*" >>"$FAKE_LOG"; exit 1',
}


@dataclass
class Machine:
    folder: str

    def __post_init__(self):
        self.bin = os.path.join(self.folder, "bin")
        self.log = os.path.join(self.folder, "calls")
        os.mkdir(self.bin)
        for name, body in STAND_INS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as script:
                script.write("#!/bin/sh\n" + body + "\n")
            os.chmod(path, 0o755)
        open(self.log, "w").close()

    def environment(self, uid, missing=(), removed=(), foreign=("i386",), apt_status=0, path=None):
        # A make above this one must not hand its job server down.
        outside = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        return dict(outside, PATH=path or self.bin + os.pathsep + os.environ["PATH"],
                    FAKE_UID=str(uid), FAKE_MISSING=" ".join(missing), FAKE_REMOVED=" ".join(removed),
                    FAKE_FOREIGN=" ".join(foreign), FAKE_APT_STATUS=str(apt_status), FAKE_LOG=self.log)

    def run(self, command, **situation):
        done = subprocess.run(command, env=self.environment(**situation), cwd=self.folder,
                              capture_output=True, timeout=60)
        return Run(done.returncode, done.stdout, done.stderr)

    def setup(self, task, **situation):
        return self.run(["sh", SETUP, task], **situation)

    def calls(self):
        with open(self.log) as log:
            return log.read().splitlines()


@pytest.fixture
def machine(tmp_path):
    return Machine(str(tmp_path))


def installs(packages, add_i386=False):
    """The calls of dpkg and apt-get that install `packages`, as root."""
    asks_dpkg = any(package.endswith(":i386") for package in packages)
    return (["dpkg --print-foreign-architectures"] if asks_dpkg else []) \
        + (["dpkg --add-architecture i386"] if add_i386 else []) \
        + ["apt-get update -qq", "apt-get install -y -qq --no-install-recommends " + " ".join(packages)]


@pytest.mark.parametrize("task, missing, removed, foreign, installed", [
    ("demo", [], [], ["i386"], []),
    ("demo", ["libcli11-dev", "nlohmann-json3-dev"], [], ["i386"], ["libcli11-dev", "nlohmann-json3-dev"]),
    ("demo", [], ["nlohmann-json3-dev"], ["i386"], ["nlohmann-json3-dev"]),
    ("demo", TEST_ONLY_PACKAGES, [], [], []),
    ("demo", TEST_ONLY_PACKAGES + ["cmake"], [], [], ["cmake"]),
    ("test", [], [], ["i386"], []),
    ("test", ["libgtest-dev", "libcli11-dev"], [], ["i386"], ["libcli11-dev", "libgtest-dev"]),
    ("test", ["wine32:i386", "g++"], [], ["i386"], ["g++", "wine32:i386"]),
    ("windows", ["wine", "wine32:i386", "libssl-dev", "scdoc", "g++"], [], [], []),
    ("windows", ["wine", "g++-mingw-w64-i686-posix"], [], [], ["g++-mingw-w64-i686-posix"]),
] + [("demo", [package], [], [], [package]) for package in DEMO_PACKAGES]
  + [("windows", [package], [], [], [package]) for package in WINDOWS_PACKAGES]
  + [("test", [package], [], ["i386"], [package]) for package in DEMO_PACKAGES + TEST_ONLY_PACKAGES])
def test_root_installs_exactly_what_the_task_lacks(machine, task, missing, removed, foreign, installed):
    result = machine.setup(task, uid=0, missing=missing, removed=removed, foreign=foreign)
    assert result.status == 0, result.stderr
    if installed:
        assert result.stdout.decode().splitlines() == ["setup: installing " + " ".join(installed)]
        assert result.stderr == b""
        assert machine.calls() == installs(installed)
    else:
        assert result.stdout == b""
        assert machine.calls() == []


@pytest.mark.parametrize("foreign", [[], ["arm64"]])
def test_root_adds_the_i386_architecture_first_when_dpkg_lacks_it(machine, foreign):
    result = machine.setup("test", uid=0, missing=["wine32:i386"], foreign=foreign)
    assert result.status == 0, result.stderr
    assert machine.calls() == installs(["wine32:i386"], add_i386=True)


@pytest.mark.parametrize("task, missing, foreign, command", [
    ("demo", ["libcli11-dev", "nlohmann-json3-dev"], ["i386"],
     "apt-get update && apt-get install -y --no-install-recommends libcli11-dev nlohmann-json3-dev"),
    ("test", ["python3-pytest"], ["i386"],
     "apt-get update && apt-get install -y --no-install-recommends python3-pytest"),
    ("test", ["wine32:i386", "make"], [],
     "dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends make wine32:i386"),
    ("test", ["wine32:i386"], ["i386"],
     "apt-get update && apt-get install -y --no-install-recommends wine32:i386"),
])
def test_another_user_gets_the_command_and_a_failure(machine, task, missing, foreign, command):
    result = machine.setup(task, uid=1000, missing=missing, foreign=foreign)
    assert result.status == 1
    assert f"  sudo sh -c '{command}'" in result.stdout.decode().splitlines()
    assert [c for c in machine.calls() if not c.startswith("dpkg --print")] == []


def test_another_user_with_nothing_missing_passes_quietly(machine):
    result = machine.setup("test", uid=1000)
    assert (result.status, result.stdout, machine.calls()) == (0, b"", [])


def test_a_failed_install_fails_the_set_up(machine):
    result = machine.setup("demo", uid=0, missing=["cmake"], apt_status=100)
    assert result.status == 1
    assert machine.calls() == ["apt-get update -qq"]
    # What apt said is shown when it fails.
    assert b"Reading package lists..." in result.stderr and b"debconf" in result.stderr


def test_without_dpkg_it_names_the_packages_and_goes_on(machine):
    # Only the stand-in for id: neither dpkg-query nor apt-get on the PATH.
    for name in ("dpkg-query", "dpkg", "apt-get"):
        os.remove(os.path.join(machine.bin, name))
    result = machine.run(["/bin/sh", SETUP, "demo"], uid=0, path=machine.bin)
    assert result.status == 0
    assert "libcli11-dev" in result.stdout.decode() and "libgtest-dev" not in result.stdout.decode()


def test_an_unknown_task_is_a_usage_error(machine):
    assert machine.setup("everything", uid=0).status == 2


@pytest.mark.parametrize("target, missing", [
    ("demo", "libcli11-dev"),
    ("build", "libcli11-dev"),
    ("windows", "g++-mingw-w64-i686-posix"),
])
def test_make_stops_before_configuring_when_another_user_lacks_packages(machine, target, missing):
    build = os.path.join(machine.folder, "build")
    result = machine.run(["make", "-s", "-C", ROOT, target, "BUILD_DIR=" + build], uid=1000, missing=[missing])
    assert result.status != 0
    assert f"apt-get install -y --no-install-recommends {missing}'" in result.stdout.decode()
    assert not os.path.exists(build)
    assert machine.calls() == []


def test_make_configures_again_after_a_configure_that_failed(machine):
    # A failed configure leaves its cache behind, and no build files.
    release = os.path.join(machine.folder, "build", "release")
    os.makedirs(release)
    open(os.path.join(release, "CMakeCache.txt"), "w").close()
    machine.run(["make", "-s", "-C", ROOT, "build", "BUILD_DIR=" + os.path.dirname(release)], uid=1000)
    assert machine.calls()[0].startswith(f"cmake -S . -B {release} ")
