#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build for a short while over its seed corpus, several at
# once. Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_EACH]. A crash leaves its input in
# BUILD_DIR/fuzz/crashes/ (turn it into a fixture-sized regression test) and fails the run.
set -euo pipefail
build="$1"
seconds="${2:-20}"
jobs="${LYRABOX_JOBS:-$(nproc)}"
crashes="$build/fuzz/crashes"
mkdir -p "$crashes"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}"
suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/support/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$suppressions:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
  local target="$1" name
  name="$(basename "$target")"
  name="${name#fuzz_}"
  # New inputs go to a scratch folder: the seed corpus stays as the build made it.
  local scratch="$logs/$name-corpus"
  mkdir -p "$scratch"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$crashes/$name-" "$scratch" "$build/fuzz/corpus/$name" >"$logs/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz $name: FAILED"
    tail -40 "$logs/$name.log"
    return 1
  fi
}
export -f run_target
export build seconds crashes logs

# The executables only: CMake keeps each target's generated sources beside it (fuzz_<name>_autogen/).
targets=()
for candidate in "$build"/fuzz/fuzz_*; do
  [ -f "$candidate" ] && [ -x "$candidate" ] && targets+=("$candidate")
done
[ "${#targets[@]}" -gt 0 ] || { echo "fuzz: no targets in $build/fuzz (built with clang only)"; exit 0; }
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {}
