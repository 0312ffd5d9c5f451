#!/bin/sh
# Checks that the Debian packages a task needs are installed.
#
# Usage: setup.sh demo     building the programs and running the demo
#        setup.sh windows  building the Windows programs and their zip
#        setup.sh test     everything `make test`, `make fuzz` and
#                          `make test-sanitize` need (the default)
#
# Run as root, it installs the missing ones, saying so in one line; run as
# another user, it prints the command that would, and fails, so that no
# build starts. Quiet, and without the network, when nothing is missing.
# It asks dpkg-query, dpkg, apt-get and id, found on the PATH.
set -u

# Building the programs and the demo: the compiler and CMake, the header-only
# CLI11, nlohmann-json and Boost (Beast and Asio, for the viewer), OpenSSL's
# SHA-256 and libspng's PNG (found through pkg-config), and scdoc, which
# writes the manual pages.
build_and_demo="g++ cmake make pkg-config libcli11-dev nlohmann-json3-dev libboost-dev libssl-dev libspng-dev scdoc"
# The Windows programs: the 32-bit cross compiler and the header-only
# libraries; Windows itself does SHA-256 and PNG, and the zip is CMake's.
windows_package="cmake make libcli11-dev nlohmann-json3-dev libboost-dev g++-mingw-w64-i686-posix"
# The Linux leg of the tests; Pillow reads back the pictures uakm writes,
# ImageMagick writes the interlaced and 16-bit PNGs Pillow cannot, groff
# renders the manual pages to check them, man finds them installed, and
# Selenium drives headless Chromium through the viewer's page.
linux_leg="libgtest-dev python3 python3-pytest python3-pil imagemagick groff-base man-db python3-selenium chromium chromium-driver"
# The Windows legs: both MinGW-w64 cross compilers, 64-bit and 32-bit Wine,
# QEMU, through which 32-bit programs start where the kernel cannot, and
# pefile, which reads the version resources of the zip's programs.
windows_legs="g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386 qemu-user python3-pefile"
# The sanitizer and fuzz builds: clang with its sanitizer and libFuzzer runtimes.
instrumented="clang-14 libclang-rt-14-dev"

say() { echo "setup: $*"; }

case ${1:-test} in
  demo) needed=$build_and_demo ;;
  windows) needed=$windows_package ;;
  test) needed="$build_and_demo $linux_leg $windows_legs $instrumented" ;;
  *) echo "usage: $0 [demo|windows|test]" >&2; exit 2 ;;
esac

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing_packages() {
  for package in $needed; do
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
  say "not a Debian or Ubuntu system: make sure these (Debian's names) are installed: $needed"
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
# apt's own chatter (debconf's notes among it) is shown only when it fails,
# so that installing stays one line.
log=$(mktemp) || exit 1
run_quietly() {
  "$@" >"$log" 2>&1 && return 0
  cat "$log" >&2
  rm -f "$log"
  exit 1
}
run_quietly apt-get update -qq
# shellcheck disable=SC2086
run_quietly apt-get install -y -qq --no-install-recommends $missing
rm -f "$log"
