#!/bin/sh
# Runs each libFuzzer target of a fuzz build for a while, one after another.
# Usage: fuzz.sh <fuzz build folder> <seconds per target> [target...]
#
# Each target starts from its seed corpus (written by make_seeds) and from
# the findings kept in fuzz/regressions/<target>/; what it learns stays in
# <build>/corpus/<target>/ for the next run. A crash, a broken property, a
# leak or an input that takes longer than 10 seconds fails the run and
# leaves the input in <build>/findings/<target>/.
set -eu
build=$(cd "$1" && pwd)
seconds=$2
shift 2
regressions="$(cd "$(dirname "$0")/.." && pwd)/fuzz/regressions"
targets=${*:-$(cd "$build/test-bin" && ls -- *_fuzzer | sed 's/_fuzzer$//')}

for target in $targets; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  "$build/test-bin/make_seeds" "$target" "$corpus"
  set -- "$corpus"
  [ -d "$regressions/$target" ] && set -- "$@" "$regressions/$target"

  printf '\n==== fuzzing %s for %s seconds (log: %s)\n' "$target" "$seconds" "$log"
  if ! "$build/test-bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzing $target found a problem; the input is in $findings/"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
done
