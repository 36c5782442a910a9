#!/usr/bin/env bash
# The one test command: installs what is missing, lints the QML, builds, starts the test peers (a
# session D-Bus with an unlocked GNOME Keyring, Xvfb, a PulseAudio null sink) and runs every test
# with CTest; then builds the unit tests again with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them, and runs each fuzz target of that build for
# LYRABOX_FUZZ_SECONDS (default 20).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/deps.sh

jobs="${LYRABOX_JOBS:-$(nproc)}"
# Each step says what it cost, so a slow CI run shows where its time went.
timed() {
  local TIMEFORMAT="[$1] %R s wall, %U s user, %S s system"
  shift
  time "$@"
}
# The compiler cache makes CI's build quick: CI builds a fresh clone in another folder right after
# the same sources were built in the developer's checkout. Paths relative to the checkout, and no
# hash of the build folder, let the two share cached objects; a precompiled header hides macros and
# dates from ccache, which it must be told it may ignore; and the inode cache spares hashing the
# large precompiled headers again for every source. The cache itself stays where ccache keeps it by
# default, shared by every checkout on the machine.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  export CCACHE_INODECACHE="${CCACHE_INODECACHE:-1}"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" >/dev/null
# Before the builds: the lint needs only the moc pass the build makes anyway, and takes seconds.
status=0
if ! timed "QML lint" scripts/qmllint.sh build; then
  echo "qmllint: the QML warnings above (file:line:column) fail this run" >&2
  status=1
fi
timed "normal build" cmake --build build --parallel "$jobs"
if [ "${LYRABOX_SKIP_SANITIZE:-0}" != 1 ]; then
  # clang, so that the fuzz targets (libFuzzer) come with this build and no third one is needed.
  # No precompiled headers here: clang's carries the checkout's path, so every object of a clone
  # in another folder would miss the compiler cache; without it CI's build is mostly cache hits.
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLYRABOX_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLYRABOX_BUILD_APP=OFF -DLYRABOX_BUILD_BENCH=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" >/dev/null
  timed "sanitizer build" cmake --build build-sanitize --parallel "$jobs"
fi

# This runtime's own record of each thread's dynamic TLS (kept by intercepting __tls_get_addr) now
# and then holds a bogus range under glibc 2.36, and the leak check at exit faults reading it; not
# intercepting leaves that TLS to be found through the heap like any other block.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
timed "tests" dbus-run-session -- "$root/tests/support/test-session.sh" "$root" || status=$?
if [ "${LYRABOX_SKIP_SANITIZE:-0}" != 1 ]; then
  timed "fuzzing" scripts/fuzz.sh build-sanitize "${LYRABOX_FUZZ_SECONDS:-20}" || status=1
fi
exit "$status"
