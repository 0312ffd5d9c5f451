#!/bin/sh
# Checks that the Debian packages the builds and tests need are installed.
# Run as root, it installs the missing ones; run as another user, it prints
# the command that would, and fails. Quiet, and without the network, when
# nothing is missing.
set -u

# The build and the Linux leg of the tests.
linux_leg="cmake g++ make pkg-config libgtest-dev python3 python3-pytest libcli11-dev nlohmann-json3-dev libssl-dev libspng-dev"
# The Windows legs: both MinGW-w64 cross compilers, 64-bit and 32-bit Wine,
# and QEMU, through which 32-bit programs start where the kernel cannot.
windows_legs="g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386 qemu-user"
# The sanitizer and fuzz builds: clang with its sanitizer and libFuzzer runtimes.
instrumented="clang-14 libclang-rt-14-dev"

say() { echo "setup: $*"; }

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing_packages() {
  for package in $linux_leg $windows_legs $instrumented; do
    installed "$package" || printf '%s ' "$package"
  done
}

# wine32:i386 comes from the i386 architecture, which dpkg may not know yet.
needs_i386() {
  case " $1 " in *:i386\ *) ;; *) return 1 ;; esac
  ! dpkg --print-foreign-architectures | grep -qx i386
}

install_command() {
  if needs_i386 "$1"; then printf 'dpkg --add-architecture i386 && '; fi
  printf 'apt-get update && apt-get install -y --no-install-recommends %s\n' "$1"
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  say "not a Debian or Ubuntu system: install CMake, g++, GoogleTest, pytest, CLI11, nlohmann-json," \
    "MinGW-w64, Wine, qemu-user and clang 14 yourself"
  exit 0
fi

missing=$(missing_packages)
missing=${missing% }
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  say "missing Debian packages: $missing"
  say "install them as root with:"
  echo "  sudo sh -c '$(install_command "$missing")'"
  say "stopping before the build: run the command above, or run this as root"
  exit 1
fi

say "installing $missing"
export DEBIAN_FRONTEND=noninteractive
if needs_i386 "$missing"; then dpkg --add-architecture i386 || exit 1; fi
apt-get update -qq || exit 1
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null || exit 1
