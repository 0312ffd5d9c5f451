#!/bin/sh
# The legs of `make test` in turn, then one line on all of them.
# Usage: test.sh <build folder> <parallel jobs>   (after the build in <build folder>/release)
#
# The full Windows leg decides whether this machine starts 32-bit programs
# before the smoke leg can make them start through QEMU for a while.
set -u
cd "$(dirname "$0")/.."

build=$1
jobs=$2

# A Windows leg exits 77 when it cannot run here.
outcome() { case $1 in 0) echo passed ;; 77) echo skipped ;; *) echo FAILED ;; esac; }

(cd "$build/release" && ctest --output-on-failure -j "$jobs")
linux=$(outcome $?)
sh scripts/windows.sh test "$build" "$jobs"
windows=$(outcome $?)
word_size=$(cat "$build/windows-full-leg" 2>/dev/null)
full_leg="Windows ${word_size}${word_size:+ }full leg"
sh scripts/win32_smoke.sh "$build" "$jobs"
smoke=$(outcome $?)

printf '\n==== Summary: Linux leg %s, %s %s, Windows 32-bit smoke leg %s\n' "$linux" "$full_leg" "$windows" "$smoke"
[ "$linux" = passed ] && [ "$windows" != FAILED ] && [ "$smoke" != FAILED ]
