#!/usr/bin/env bash
# The program's CPU time while it sits idle in a window: build/gesso opens a window on a private
# Xvfb display (1280 x 800), with fresh data and cache folders, and is left alone for its start-up
# and a settling time; then its process CPU time (user + system, every thread, from
# /proc/PID/stat) is read over the measured seconds and printed as a share of one core, for each
# round.
#
#   bash scripts/bench-idle.sh [ROUNDS] [SECONDS]     (default 3 rounds of 10 s)
#
# DISPLAY_NUMBER (default 63) names the Xvfb display; GESSO_BIN another build of the program.
# Needs Xvfb (the package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-3}
seconds=${2:-10}
case "$rounds$seconds" in *[!0-9]*) echo "usage: bench-idle.sh [ROUNDS] [SECONDS]" >&2; exit 2 ;; esac
display=":${DISPLAY_NUMBER:-63}"
bin=${GESSO_BIN:-build/gesso}
settle=20

command -v Xvfb >/dev/null || { echo "bench-idle: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
if [ -z "${GESSO_BIN:-}" ]; then
  [ -f build/build.ninja ] || cmake --preset default >/dev/null
  cmake --build build -j4 --target gesso >/dev/null
fi

work=$(mktemp -d /tmp/gesso-bench-idle.XXXXXX)
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
kill -0 "$xvfb" 2>/dev/null || { echo "bench-idle: Xvfb did not start on $display" >&2; cat "$work/xvfb.log" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for round in $(seq 1 "$rounds"); do
  rm -rf "$work/data" "$work/cache"
  DISPLAY=$display "$bin" --screen 1280x800 --data-dir "$work/data" --cache-dir "$work/cache" >"$work/run.log" 2>&1 &
  program=$!
  sleep "$settle"
  kill -0 "$program" 2>/dev/null || { echo "bench-idle: the program ended early" >&2; tail "$work/run.log" >&2; exit 1; }
  start_ticks=$(cpu_ticks "$program")
  start_time=$(date +%s.%N)
  sleep "$seconds"
  end_ticks=$(cpu_ticks "$program")
  end_time=$(date +%s.%N)
  awk -v r="$round" -v t0="$start_time" -v t1="$end_time" -v c0="$start_ticks" -v c1="$end_ticks" -v hz="$ticks" \
    'BEGIN { cpu = (c1 - c0) / hz; wall = t1 - t0
             printf "round %d: %.2f s of CPU in %.1f s idle: %.2f %% of one core\n", r, cpu, wall, 100 * cpu / wall }'
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
done
