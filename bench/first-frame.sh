#!/usr/bin/env bash
# Times the real application from exec to its first frame on screen with 20,000 imported songs,
# beside Strawberry (the peer it is compared with, when installed) holding the same 20,000 songs in
# its collection. Runs alternate between the two, each pinned to the same CPUs, on one Xvfb and one
# session bus; one start of each, not timed, comes first (file cache, font and shader caches).
#
#   bench/first-frame.sh [BUILD_DIR]     (default: build; needs its lyrabox, bench_startup and
#                                         first_frame_probe)
#   RUNS=5 CPUS=0-2 SONGS=20000 STRAWBERRY_LANGUAGE=zh_CN KEEP=1 (keep the work folder and a
#   screenshot of each program's window a second after its first frame); BEFORE=PATH also times
#   another lyrabox executable in the same runs (an earlier build, to compare a change)
#
# The first frame is the first buffer swap (Qt Quick) or the first image put into one of the
# program's own windows (Qt Widgets), as bench/first_frame_probe.cpp sees it from inside the
# process. Prints one line per run, then the medians and their ratio, the median of the runs' own
# ratios (steadier while the machine's load drifts) and the load average.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${RUNS:-5}"
cpus="${CPUS:-0-2}"
songs="${SONGS:-20000}"
language="${STRAWBERRY_LANGUAGE:-zh_CN}"
probe="$build/bench/first_frame_probe.so"
for file in "$build/src/lyrabox" "$build/bench/bench_startup" "$probe"; do
  [ -e "$file" ] || { echo "first-frame: $file is missing; build it first" >&2; exit 1; }
done

# One session bus for both programs, as on a desktop.
if [ -z "${FIRST_FRAME_IN_SESSION:-}" ]; then
  export FIRST_FRAME_IN_SESSION=1
  exec dbus-run-session -- "$0" "$build"
fi

work="$(mktemp -d /tmp/lyrabox-first-frame.XXXXXX)"
display=":$((500 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Lyrabox's home: the imported songs, an empty music folder, no sound server needed.
lyrabox_home="$work/lyrabox"
mkdir -p "$lyrabox_home/Music" "$lyrabox_home/home"
LYRABOX_HOME="$lyrabox_home" "$build/bench/bench_startup" --imported-library "$songs"
lyrabox_env=(HOME="$lyrabox_home/home" XDG_CONFIG_HOME="$lyrabox_home/home/.config"
  XDG_CACHE_HOME="$lyrabox_home/home/.cache" XDG_DATA_HOME="$lyrabox_home/home/.local/share"
  LYRABOX_HOME="$lyrabox_home" LYRABOX_MUSIC_DIR="$lyrabox_home/Music" LYRABOX_AUDIO_SINK=null)
lyrabox_command=(env "${lyrabox_env[@]}" "$build/src/lyrabox")
# Its core library is the one beside it, as in a build folder.
before_command=(env "${lyrabox_env[@]}" LD_LIBRARY_PATH="$(dirname "${BEFORE:-.}")" "${BEFORE:-}")

strawberry_home="$work/strawberry"
# A temporary folder of its own: Strawberry keeps one instance per user through a socket there, and
# would hand over to a Strawberry started elsewhere on the machine instead of showing a window.
strawberry_env=(HOME="$strawberry_home" XDG_CONFIG_HOME="$strawberry_home/.config"
  XDG_CACHE_HOME="$strawberry_home/.cache" XDG_DATA_HOME="$strawberry_home/.local/share"
  TMPDIR="$strawberry_home/tmp")
strawberry_command=(env "${strawberry_env[@]}" strawberry --language "$language")
mkdir -p "$strawberry_home/tmp"
have_strawberry=""
command -v strawberry >/dev/null && have_strawberry=1

# Starts a program pinned to the CPUs; prints the milliseconds from its exec to its first frame
# (and the probe's word for it), or "-" when none came within two minutes.
time_start() {
  local name="$1"; shift
  local started="$work/$name.started" shown="$work/$name.frame"
  rm -f "$started" "$shown"
  bash -c 'echo "$EPOCHREALTIME" >"$0"; exec "$@"' "$started" \
    taskset -c "$cpus" env FIRST_FRAME_PROBE_OUT="$shown" LD_PRELOAD="$probe" "$@" \
    >>"$work/$name.log" 2>&1 &
  app=$!
  for _ in $(seq 1200); do [ -s "$shown" ] && break; sleep 0.1; done
  if [ -s "$shown" ]; then
    sleep 1
    [ -n "${KEEP:-}" ] && ffmpeg -loglevel error -f x11grab -i "$display" -frames:v 1 \
      "$work/$name-$(date +%s%N).png" </dev/null || true
  fi
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  if [ -s "$shown" ]; then
    awk -v start="$(cat "$started")" '{ printf "%.0f %s\n", ($1 - start) * 1000, $2 }' "$shown"
  else
    echo "- none"
  fi
}

if [ -n "$have_strawberry" ]; then
  # Strawberry makes its database on a first start; the songs then go in as its collection scan
  # would have put them, with the names of Lyrabox's index and the same files, in a collection
  # folder whose recorded time matches, so its start finds nothing to rescan.
  time_start strawberry-setup "${strawberry_command[@]}" >/dev/null
  python3 - "$strawberry_home/.local/share/strawberry/strawberry/strawberry.db" \
    "$lyrabox_home/data/Documents" "$lyrabox_home/data/LocalMusic/index.json" <<'EOF'
import json, os, sqlite3, sys, time
database, folder, index = sys.argv[1:]
entries = json.load(open(index))
db = sqlite3.connect(database)
db.execute("insert into directories (path, subdirs) values (?, 0)", (folder,))
directory = db.execute("select last_insert_rowid()").fetchone()[0]
db.execute("insert into subdirectories (directory_id, path, mtime) values (?, ?, ?)",
           (directory, folder, int(os.stat(folder).st_mtime)))
now = int(time.time())
for entry in entries:
    path = entry["assetURL"]
    info = os.stat(path)
    db.execute("""insert into songs (title, album, artist, track, length, bitrate, samplerate, source,
                  directory_id, url, filetype, filesize, mtime, ctime, lastseen, effective_albumartist)
                  values (?, ?, ?, ?, ?, 1411, 44100, 2, ?, ?, 1, ?, ?, ?, ?, ?)""",
               (entry["title"], entry["album"], entry["artist"], entry["trackNumber"],
                int(entry["duration"] * 1e9), directory, "file://" + path, info.st_size,
                int(info.st_mtime), int(info.st_ctime), now, entry["artist"]))
    db.execute("insert into songs_fts (rowid, ftstitle, ftsalbum, ftsartist) values (last_insert_rowid(), ?, ?, ?)",
               (entry["title"], entry["album"], entry["artist"]))
db.commit()
EOF
fi

# One start of each, not timed: caches as a user's second start finds them.
time_start lyrabox "${lyrabox_command[@]}" >/dev/null
[ -n "${BEFORE:-}" ] && time_start before "${before_command[@]}" >/dev/null
[ -n "$have_strawberry" ] && time_start strawberry "${strawberry_command[@]}" >/dev/null

lyrabox_times=()
before_times=()
strawberry_times=()
for run in $(seq "$runs"); do
  read -r ms how < <(time_start lyrabox "${lyrabox_command[@]}")
  lyrabox_times+=("$ms")
  line="run $run: lyrabox $ms ms ($how)"
  if [ -n "${BEFORE:-}" ]; then
    read -r ms how < <(time_start before "${before_command[@]}")
    before_times+=("$ms")
    line+=", before $ms ms"
  fi
  if [ -n "$have_strawberry" ]; then
    read -r ms how < <(time_start strawberry "${strawberry_command[@]}")
    strawberry_times+=("$ms")
    line+=", strawberry $ms ms ($how)"
  fi
  echo "$line, load $(cut -d' ' -f1 /proc/loadavg)"
done

median() { printf '%s\n' "$@" | grep -v '^-$' | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
lyrabox_median="$(median "${lyrabox_times[@]}")"
echo "songs $songs, CPUs $cpus, runs $runs"
echo "lyrabox median: $lyrabox_median ms"
[ -n "${BEFORE:-}" ] && echo "before median: $(median "${before_times[@]}") ms ($BEFORE)"
if [ -n "$have_strawberry" ]; then
  strawberry_median="$(median "${strawberry_times[@]}")"
  echo "strawberry median: $strawberry_median ms (interface $language)"
  awk -v l="$lyrabox_median" -v s="$strawberry_median" 'BEGIN { if (s > 0) printf "ratio of the medians: %.2f\n", l / s }'
  # Each run's pair ran side by side, so its ratio holds up when the machine's load drifts.
  ratios=()
  for i in "${!lyrabox_times[@]}"; do
    ratios+=("$(awk -v l="${lyrabox_times[$i]}" -v s="${strawberry_times[$i]}" \
      'BEGIN { if (l != "-" && s != "-" && s > 0) printf "%.3f", l / s; else print "-" }')")
  done
  echo "median of the runs' ratios: $(median "${ratios[@]}")"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
