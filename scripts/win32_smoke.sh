#!/bin/sh
# The 32-bit smoke leg of `make test`: the very .exe files of the zip that
# `make windows` packs, started under 32-bit Wine for the checks in
# tests/win32_smoke, and the zip itself: what it holds, its README.txt and
# the programs' version resources.
#
# Usage: win32_smoke.sh <build folder> <parallel jobs>
#
# Where the kernel cannot start 32-bit programs, they start through
# user-mode QEMU, registered with binfmt_misc for as long as the leg runs.
# The registration goes into a binfmt_misc of the leg's own, in a user and
# mount namespace, where the kernel has them (Linux 6.7 on): no other
# program on the machine sees it, and it ends with the leg however the leg
# ends. Elsewhere it goes into the machine's binfmt_misc, as root only.
# Every program start then costs tens of seconds, which is why this leg runs
# a few checks and not the CLI suite.
# Exits 77 after one line saying why when it cannot run here.
set -u
cd "$(dirname "$0")/.."
. scripts/i386_programs.sh

build=$1
jobs=$2
# Given only when this script runs itself inside the namespaces.
in_namespace=${3:-}
skipped=77
folder=$(mkdir -p "$build/win32-smoke" && cd "$build/win32-smoke" && pwd)
programs=$folder/uakm-tools-win32
prefix=$folder/wineprefix
registered=
emulated=
# pytest comes from Debian's package: the system interpreter before any other.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

say() { printf '\n==== Windows 32-bit smoke leg: %s\n' "$*"; }
have() { command -v "$1" >/dev/null 2>&1; }

# A 32-bit x86 ELF program: the ELF magic, class 1 (32-bit), little-endian,
# version 1, the ABI bytes ignored, type 2 or 3 (executable or shared
# object), machine 3 (x86). binfmt_misc decodes the \x escapes itself.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\xfe\xff\xff\xff'

# Registrations of concurrent runs of this leg come and go with them, so
# only someone else's is relied on.
foreign_registration() { i386_registrations | grep -v '^uakm-i386-' | head -n 1; }

binfmt_of_own() {
  unshare --user --map-root-user --mount mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null
}

register_qemu() {
  if [ "$(cat "$binfmt/status")" != enabled ]; then
    say "skipped: the kernel cannot start 32-bit programs, and binfmt_misc is disabled"
    return $skipped
  fi
  name=uakm-i386-$$
  if ! printf ':%s:M::%s:%s:%s:F' "$name" "$i386_magic" "$i386_mask" "$qemu" >"$binfmt/register" 2>/dev/null; then
    say "skipped: the kernel cannot start 32-bit programs, and binfmt_misc refused a registration of $qemu"
    return $skipped
  fi
  registered=$name
  say "registered $qemu with ${1}binfmt_misc as $name for 32-bit x86 programs, until this leg ends"
}

# Runs the checks with QEMU registered, in namespaces of their own where the
# kernel allows, else in the machine's binfmt_misc.
run_emulated() {
  qemu=$(command -v qemu-i386) || {
    say "skipped: the kernel cannot start 32-bit programs, and qemu-i386 (Debian: qemu-user) is missing"
    return $skipped
  }
  if binfmt_of_own; then
    unshare --user --map-root-user --mount sh scripts/win32_smoke.sh "$build" "$jobs" in-namespace
    return
  fi
  if [ "$(id -u)" != 0 ]; then
    say "skipped: the kernel cannot start 32-bit programs, and only root may register qemu-i386 with binfmt_misc"
    return $skipped
  fi
  if [ ! -e "$binfmt/register" ] && ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
    say "skipped: the kernel cannot start 32-bit programs, and binfmt_misc cannot be mounted on $binfmt"
    return $skipped
  fi
  register_qemu "the machine's " || return
  emulated=yes
  run_checks
}

# Inside the namespaces: a binfmt_misc of their own.
run_in_namespace() {
  qemu=$(command -v qemu-i386)
  mount -t binfmt_misc binfmt_misc "$binfmt" || return 1
  register_qemu "a namespace's own " || return
  emulated=yes
  run_checks
}

# On every way out: Wine's server outlives the programs for a while, and
# the registration must not outlive the leg.
clean_up() {
  [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
  if [ -n "$registered" ] && echo -1 >"$binfmt/$registered"; then
    say "removed the binfmt_misc registration $registered"
  fi
}

# Under QEMU, 32-bit Wine needs the whole 32-bit address space reserved up
# front, or it fails with "failed to map the shared user data".
wine_command() {
  echo "env WINEPREFIX=$prefix WINEDEBUG=-all${emulated:+ QEMU_RESERVED_VA=0xf7000000} wine"
}

# Setting the prefix up starts several programs: minutes under emulation, so
# a prefix that is ready is kept for the next run.
prepare_prefix() {
  [ -f "$prefix.ready" ] && return
  rm -rf "$prefix"
  say "setting up the Wine prefix $prefix"
  if ! $(wine_command) wineboot --init >"$folder/wineboot.log" 2>&1; then
    say "32-bit Wine cannot start programs here:"
    tail -n 3 "$folder/wineboot.log"
    return 1
  fi
  touch "$prefix.ready"
}

run_checks() {
  prepare_prefix || return 1
  say "checking the programs of the zip under 32-bit Wine${emulated:+, through QEMU}"
  UAKM_ZIP=$build/windows/uakm-tools-win32.zip UAKM_BIN_DIR=$programs UAKM_EXE_SUFFIX=.exe UAKM_RUN_PREFIX=$(wine_command) UAKM_EMULATED=$emulated \
    UAKM_LINUX_BIN_DIR=$(cd "$build/release/bin" && pwd) UAKM_RUN_TIMEOUT=1200 \
    "$python" -m pytest -q -p no:cacheprovider tests/win32_smoke
}

unpack_zip() {
  zip=$(cd "$build/windows" && pwd)/uakm-tools-win32.zip
  rm -rf "$programs"
  (cd "$folder" && cmake -E tar xf "$zip")
}

smoke_leg() {
  if ! have i686-w64-mingw32-g++-posix || ! have wine || [ ! -x "$wine32_loader" ]; then
    say "skipped: needs i686-w64-mingw32-g++-posix and 32-bit Wine (scripts/setup.sh installs them)"
    return $skipped
  fi
  sh scripts/windows.sh package "$build" "$jobs" || return 1
  unpack_zip || return 1
  if registration=$(foreign_registration) && [ -n "$registration" ]; then
    say "32-bit programs start through the existing binfmt_misc registration $registration"
    emulated=yes
    run_checks
  elif "$wine32_loader" --version >/dev/null 2>&1; then
    say "the kernel starts 32-bit programs itself"
    run_checks
  else
    run_emulated
  fi
}

trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if [ -n "$in_namespace" ]; then run_in_namespace; else smoke_leg; fi
