#!/bin/sh
# Runs the whole test suite of a sanitizer build and fails on any report.
# Usage: sanitized_ctest.sh <build folder>
#
# Reports go to files, not to the terminal: a program that the CLI suite runs
# may be expected to fail with status 1 anyway, and a child of a program may
# have no terminal at all. Any file here after the run is a finding.
set -eu
build=$(cd "$1" && pwd)
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"

export ASAN_OPTIONS="log_path=$reports/asan:exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:exitcode=86:halt_on_error=1:print_stacktrace=1"
# Tells the CLI suite, which caps memory differently for ASan.
export UAKM_SANITIZED=1

status=0
(cd "$build" && ctest --output-on-failure -j 2) || status=$?

# A refused allocation is what a test that caps memory asks for, not a finding.
for report in "$reports"/*; do
  [ -e "$report" ] || continue
  if ! grep -qv 'WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]* bytes$' "$report"; then
    rm "$report"
  fi
done

count=$(ls -A "$reports" | wc -l)
if [ "$count" -gt 0 ]; then
  for report in $(ls "$reports" | head -n 3); do
    printf '\n==== %s\n' "$report"
    cat "$reports/$report"
  done
  echo "$count sanitizer reports in $reports (the first ones above)"
  status=1
fi
exit $status
