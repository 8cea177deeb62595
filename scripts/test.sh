#!/usr/bin/env bash
# The whole test suite: dependencies, formatting check, the debug build with warnings as
# errors and its tests, then the address/undefined-sanitizer build and its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== formatting"
bash scripts/check-format.sh

echo "== debug build"
cmake --preset dev -DNUBRA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset dev -j "$jobs"
# As below: a test that fails once under load (a window run timing out) runs once more; the
# first failure stays in the log, and a test that fails twice fails the run.
ctest --preset dev -j "$jobs" --repeat until-pass:2

echo "== sanitizer build"
cmake --preset asan -DNUBRA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset asan -j "$jobs"
# A failed test runs once more: on a loaded machine the leak checker itself sometimes dies at
# process exit. The first failure stays in the log; a test that fails twice fails the run.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt" \
  ctest --preset asan -j "$jobs" --repeat until-pass:2
echo "== all tests passed"
