#!/usr/bin/env bash
# Runs inside dbus-run-session: starts the peers the tests talk to, runs both test builds and
# stops the peers again. Everything lives in a temporary folder.
set -euo pipefail
root="$1"
work="$(mktemp -d /tmp/lyrabox-test.XXXXXX)"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  pulseaudio --kill 2>/dev/null || true
  # PulseAudio may still be writing its runtime files while it exits.
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT

# Secret Service: a login keyring, made and unlocked with a throwaway password. (An empty password
# makes no login keyring at all: there is then no default collection, and every store asks for a
# prompt that cannot be shown.)
eval "$(printf 'lyrabox-test' | gnome-keyring-daemon --unlock --components=secrets)"
gnome-keyring-daemon --start --components=secrets >/dev/null

# A display for everything that renders.
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
# A second display for the test that drives the desktop's own pointer and keys, where no other
# test's window can take them.
pointer_display=":$((${display#:} + 400))"
Xvfb "$pointer_display" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb-pointer.log" 2>&1 &
pids+=($!)
export LYRABOX_TEST_POINTER_DISPLAY="$pointer_display"

# Sound goes to a null sink whose monitor the end-to-end tests record with parec.
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=lyrabox_null rate=44100 channels=2" \
  --load="module-always-sink" >"$work/pulse.log" 2>&1 || echo "test-session: PulseAudio did not start"
pactl set-default-sink lyrabox_null >/dev/null 2>&1 || true
export LYRABOX_TEST_PULSE_SINK=lyrabox_null

for shown in "$display" "$pointer_display"; do
  for _ in $(seq 50); do xdpyinfo -display "$shown" >/dev/null 2>&1 && break; sleep 0.1; done
done

# LYRABOX_CTEST_ARGS narrows the run while developing (for example "-R tst_mediaplayer");
# LYRABOX_SKIP_SANITIZE=1 leaves out the sanitizer build's run.
status=0
# shellcheck disable=SC2086
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" ${LYRABOX_CTEST_ARGS:-}) || status=$?
if [ "${LYRABOX_SKIP_SANITIZE:-0}" != 1 ]; then
  # shellcheck disable=SC2086
  (cd "$root/build-sanitize" && ctest --output-on-failure --parallel "$(nproc)" -L unit ${LYRABOX_CTEST_ARGS:-}) || status=$?
fi
exit $status
