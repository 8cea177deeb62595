#!/usr/bin/env bash
# Fuzzes one target, or all of them one after another, with clang's libFuzzer:
#   scripts/fuzz.sh TARGET SECONDS     e.g. scripts/fuzz.sh save_stream 600
#   scripts/fuzz.sh all SECONDS        every target for SECONDS each
#   scripts/fuzz.sh list               the target names
# Builds the fuzz preset first (clang, build/fuzz). Inputs found along the way are kept in
# build/fuzz/work/TARGET; crashes, timeouts and leaks land in build/fuzz/findings/TARGET.
# A finding becomes a regular test and a file in tests/fuzz/corpus/TARGET/ once fixed.
# Environment: FUZZ_JOBS (build jobs, default 3), FUZZ_ARGS (more libFuzzer options).
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=tests/fuzz/corpus
targets=()
for d in "$corpus"/*/; do targets+=("$(basename "$d")"); done

if [ "${1:-}" = "list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
fi
which=$1 seconds=$2
if [ "$which" != all ] && [ ! -d "$corpus/$which" ]; then
  echo "no fuzz target '$which' (targets: ${targets[*]})" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "the fuzz build needs clang: apt-get install -y clang" >&2; exit 2; }

# Several fuzzers may start at once: one build at a time.
mkdir -p build/fuzz
exec 9>build/fuzz/.build-lock
flock 9
if [ ! -f build/fuzz/build.ninja ]; then cmake --preset fuzz >/dev/null; fi
if [ "$which" = all ]; then
  cmake --build --preset fuzz -j "${FUZZ_JOBS:-3}"
else
  cmake --build build/fuzz -j "${FUZZ_JOBS:-3}" --target "fuzz_$which"
fi
flock -u 9

run() {
  local t=$1
  mkdir -p "build/fuzz/work/$t" "build/fuzz/findings/$t"
  echo "== fuzzing $t for ${seconds}s"
  # -close_fd_mask=3: the game's own output would drown libFuzzer's.
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/fuzz/fuzz_$t" "build/fuzz/work/$t" "$corpus/$t" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len=65536 -close_fd_mask=3 \
    -artifact_prefix="build/fuzz/findings/$t/" -print_final_stats=1 ${FUZZ_ARGS:-}
}

status=0
if [ "$which" = all ]; then
  for t in "${targets[@]}"; do run "$t" || status=1; done
else
  run "$which" || status=1
fi
exit $status
