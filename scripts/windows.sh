#!/bin/sh
# The Windows build: the tools cross-built with MinGW-w64 as 32-bit console
# programs, tested under Wine and packed for Windows users.
#
# Usage: windows.sh test    <build folder> <parallel jobs>
#        windows.sh package <build folder> <parallel jobs>
#
# test: the full Windows leg of `make test`. Cross-builds <build folder>/windows,
# then runs its unit tests and the CLI suite under Wine. Exits 77 after one
# line saying why when it cannot run here. Writes the word size it tested,
# "32-bit" or "64-bit", into <build folder>/windows-full-leg.
# Some Linux kernels cannot start 32-bit programs, and then 32-bit Wine
# cannot start either. The same sources are then built for 64-bit Windows in
# <build folder>/windows64 and tested under 64-bit Wine instead, so the
# Windows side of the code is still exercised. Starting 32-bit programs
# through emulation (scripts/win32_smoke.sh) is far too slow for the whole
# suite, so only a kernel that starts them itself gets the 32-bit leg.
#
# package: builds the programs in <build folder>/windows and packs them, with
# the players' packaging/windows/README.txt (not the developers' README.md)
# and uakm-view.cmd (a folder dropped onto it opens the viewer), into
# <build folder>/windows/uakm-tools-win32.zip. It needs no Wine.
set -u
cd "$(dirname "$0")/.."
. scripts/i386_programs.sh

command=$1
build=$2
jobs=$3
skipped=77

say() { printf '\n==== Windows leg: %s\n' "$*"; }
have() { command -v "$1" >/dev/null 2>&1; }
have_wine64() { have wine64 || [ -x /usr/lib/wine/wine64 ]; }

# configure <folder> <toolchain file in cmake/>: every time, so that Wine or
# GoogleTest installed since the last configure count.
configure() {
  if [ -f "$1/CMakeCache.txt" ]; then
    cmake -S . -B "$1" >/dev/null
  else
    cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="cmake/$2" -DCMAKE_BUILD_TYPE=Release
  fi
}

# cross_build <folder> <toolchain file in cmake/> [target...]
cross_build() (
  configure "$1" "$2" || exit 1
  into=$1
  shift 2
  if [ $# = 0 ]; then
    cmake --build "$into" -j "$jobs"
  else
    cmake --build "$into" -j "$jobs" --target "$@"
  fi
)

# Setting up the build's Wine prefix is the first thing that starts a
# program under Wine: when it fails, this Wine cannot run the build at all.
wine_starts() { cmake --build "$1" --target wine_prefix >"$1/wine_prefix.log" 2>&1; }

# Wine's own words on why it failed, without the build tool's.
why_wine_failed() { grep -v -e '^g*make' -e '^\[' "$1/wine_prefix.log" | tail -n 3; }

# On a loaded machine Wine now and then ends a program before it prints a
# line, or (rarely, not yet explained) reports it ended by an unhandled
# exception. Such a run alone is started once more (scripts/wine_retry.py,
# the tests' emulator), and each is listed here with its test and what Wine
# said, and counted in the leg's last line; any other failure counts at once.
run_tests() {
  log=$1/wine-retries.log
  rm -f "$log"
  (cd "$1" && ctest --output-on-failure -j "$jobs")
  status=$?
  retries=0
  if [ -s "$log" ]; then
    cat "$log"
    retries=$(wc -l <"$log")
  fi
  if [ "$status" -eq 0 ]; then outcome=passed; else outcome=failed; fi
  say "tests $outcome, $retries runs retried after Wine ended them before their first line or reported a crash"
  return "$status"
}

test_leg() {
  if ! have i686-w64-mingw32-g++-posix || ! have wine; then
    say "skipped: needs i686-w64-mingw32-g++-posix and wine (scripts/setup.sh installs them)"
    return $skipped
  fi
  rm -f "$build/windows-full-leg"
  if kernel_starts_i386; then
    say "cross-building for 32-bit Windows in $build/windows"
    cross_build "$build/windows" mingw-i686.cmake || return 1
    if wine_starts "$build/windows"; then
      say "testing the 32-bit build under Wine"
      echo 32-bit >"$build/windows-full-leg"
      run_tests "$build/windows"
      return
    fi
    say "Wine cannot start 32-bit programs on this machine:"
    why_wine_failed "$build/windows"
  else
    say "this machine's kernel cannot start 32-bit programs by itself, so 32-bit Wine cannot either"
  fi
  if ! have x86_64-w64-mingw32-g++-posix || ! have_wine64; then
    say "skipped: a 64-bit build would need x86_64-w64-mingw32-g++-posix and wine64"
    return $skipped
  fi
  say "testing a 64-bit build of the same sources under 64-bit Wine, in $build/windows64"
  echo 64-bit >"$build/windows-full-leg"
  cross_build "$build/windows64" mingw-x86_64.cmake || return 1
  if ! wine_starts "$build/windows64"; then
    say "64-bit Wine cannot start programs either:"
    why_wine_failed "$build/windows64"
    return 1
  fi
  run_tests "$build/windows64"
}

package() {
  folder=$build/windows
  name=uakm-tools-win32
  cross_build "$folder" mingw-i686.cmake lzw Murkle Tolvane uakm || return 1
  rm -rf "$folder/install" "$folder/$name" "$folder/$name.zip"
  # Not --strip: the programs are linked without symbols already, and
  # stripping again would make the shipped lzw.exe differ from Murkle's copy.
  cmake --install "$folder" --prefix "$folder/install" >/dev/null || return 1
  mkdir "$folder/$name"
  cp "$folder"/install/bin/*.exe "$folder/$name/" || return 1
  # Kept with LF line ends in the repository, like every other text file;
  # Notepad before Windows 10 shows a file without CR LF as one long line.
  sed 's/\r*$/\r/' packaging/windows/README.txt >"$folder/$name/README.txt" || return 1
  sed 's/\r*$/\r/' packaging/windows/uakm-view.cmd >"$folder/$name/uakm-view.cmd" || return 1
  (cd "$folder" && cmake -E tar cf "$name.zip" --format=zip "$name") || return 1
  echo "Packed $(cd "$folder/$name" && echo *) into $folder/$name.zip"
}

case $command in
  test) test_leg ;;
  package) package ;;
  *) echo "usage: $0 test|package <build folder> <jobs>" >&2; exit 2 ;;
esac
