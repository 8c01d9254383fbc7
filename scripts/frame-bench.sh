#!/usr/bin/env bash
# The real program's cost per frame and its memory, measured from outside on headless runs of
# build/gesso (1280 x 800 screen, the fixed 1/60 s clock):
#
# - frames: a 200-sample pen stroke at tip 13, 67 and 200 (pen pressure 0.065, 0.335 and 1 of the
#   200-pixel tip), and idling, on the default sheet and on 4000 x 2500, with 1 and 10 layers.
#   Process CPU time (user + system, every thread, from /proc/PID/stat) and wall time per frame
#   over the 200 frames of the stroke (or of idling), between two marks: the script takes a
#   screenshot on the first frame and on the frame after the last, and the bench reads the
#   program's CPU time and the clock as each file appears (the second mark's PNG, about 30 ms,
#   falls in the measured span: 0.15 ms a frame). ROUNDS rounds give the median and the spread
#   (lowest to highest).
# - memory: peak RSS (VmHWM, from the kernel through GNU time) of a run that idles 200 frames
#   after setting up, and of one that paints 50 strokes of tip 200 after setting up.
#
#   bash scripts/frame-bench.sh [ROUNDS]        (default 3; keeps its runs in a folder it names)
#   bash scripts/frame-bench.sh --memory [ROUNDS]  (the memory runs alone, ROUNDS of each)
#   bash scripts/frame-bench.sh --table DIR     (the table again from such a folder)
#
# The environment goes through to the program: LP_NUM_THREADS=4 bash scripts/frame-bench.sh 1
# measures llvmpipe with 4 threads. GESSO_BIN=path measures that build of the program instead of
# build/gesso (which is then not built), for example a copy kept while the tree changes.
#
# The machine should be quiet: other work on it shows in the wall times, less in the CPU times.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: frame-bench.sh [ROUNDS] | --memory [ROUNDS] | --table DIR" >&2; exit 2; }
table_only=
memory_only=
if [ "${1:-}" = --memory ]; then
  memory_only=1
  shift
fi
if [ "${1:-}" = --table ] && [ -z "$memory_only" ]; then
  [ $# -eq 2 ] && [ -d "$2" ] || usage
  table_only=$2
else
  [ $# -le 1 ] || usage
  rounds=${1:-3}
  case "$rounds" in *[!0-9]*|''|0) usage ;; esac
fi

readonly first=345 samples=200

# install: GNU time, and the program built.
install() {
  if [ ! -x /usr/bin/time ]; then
    echo "frame-bench: installing time"
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends time
  fi
  [ -n "${GESSO_BIN:-}" ] && return
  [ -f build/build.ninja ] || cmake --preset default >/dev/null
  cmake --build build -j4 --target gesso >/dev/null
}

# The start-up input cool-down lasts about 155 frames and every command starts one of 150 frames
# (add_layer passes through it): the sheet is set at frame 170, the layers by 180, and the pen
# lands at frame 345 on every case alike (first, above).

# setup SHEET LAYERS: the script lines that set up the case.
setup() {
  local sheet=$1 layers=$2 frame=170 i
  if [ "$sheet" = big ]; then
    echo "{\"frame\": $frame, \"type\": \"command\", \"text\": \"paper_d\"}"
  fi
  for ((i = 1; i < layers; ++i)); do
    echo "{\"frame\": $((frame + 1 + i)), \"type\": \"command\", \"text\": \"add_layer\"}"
  done
}

# stroke FRAME PRESSURE COUNT Y: one left-to-right pen stroke of COUNT samples from FRAME, lifted
# on the frame after its last sample. Screen pixels, origin at the bottom left.
stroke() {
  local frame=$1 pressure=$2 count=$3 y=$4 i x
  for ((i = 0; i < count; ++i)); do
    x=$((240 + i * 800 / count))
    echo "{\"frame\": $((frame + i)), \"type\": \"pen\", \"x\": $x, \"y\": $y, \"pressure\": $pressure, \"tip\": true, \"in_range\": true}"
  done
  echo "{\"frame\": $((frame + count)), \"type\": \"pen\", \"x\": 1040, \"y\": $y, \"pressure\": 0, \"tip\": false, \"in_range\": true}"
}

# run NAME FRAMES SCRIPT: one headless run; "wall user system maxrss_kb" into $work/NAME.time,
# and for a script that takes the screenshots MARK/a.png and MARK/b.png (MARK standing for the
# run's folder), "wall_ms cpu_ms" per frame between them into $work/NAME.frame. A run that fails
# is tried once more (a shared machine may stop one), then the bench stops.
run() {
  local name=$1 frames=$2 script=$3 try timer pid mark ticks ticks_now
  local dir=$work/$name.dir
  ticks=$(getconf CLK_TCK)
  for try in 1 2; do
    rm -rf "$dir" "$work/$name.marks"
    mkdir -p "$dir"
    sed "s|MARK/|$dir/|g" "$script" >"$dir/script.jsonl"
    /usr/bin/time -f "%e %U %S %M" -o "$work/$name.time" "${GESSO_BIN:-build/gesso}" --headless --screen 1280x800 \
      --frames "$frames" --script "$dir/script.jsonl" --data-dir "$dir/data" \
      --cache-dir "$dir/cache" >"$work/$name.out" 2>&1 &
    timer=$!
    pid=
    if grep -q 'MARK/a.png' "$script"; then
      for mark in a b; do
        while [ ! -e "$dir/$mark.png" ] && running "$timer"; do sleep 0.005; done
        [ -n "$pid" ] || pid=$(pgrep -P "$timer" | head -n 1)
        [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || break
        # utime and stime, the 14th and 15th fields, in clock ticks (the name holds no spaces).
        ticks_now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || break
        echo "$(date +%s.%N) $ticks_now" >>"$work/$name.marks"
      done
    fi
    if wait "$timer"; then
      if [ -f "$work/$name.marks" ]; then
        if [ "$(wc -l <"$work/$name.marks")" -ne 2 ]; then
          echo "frame-bench: $name lacks a mark (try $try)" >&2
          continue
        fi
        awk -v n="$samples" -v hz="$ticks" 'NR == 1 { t = $1; c = $2 } NR == 2 {
          printf "%.3f %.3f\n", ($1 - t) * 1000 / n, ($2 - c) * 1000 / hz / n }' "$work/$name.marks" >"$work/$name.frame"
      fi
      rm -rf "$dir"
      return 0
    fi
    echo "frame-bench: the run $name failed (try $try); see $work/$name.out" >&2
  done
  rm -f "$work/$name.time" "$work/$name.frame"
  exit 1
}

# mark a|b: the screenshot that opens (on the first measured frame) or closes (on the frame after
# the last) the measured frames.
mark() {
  local frame=$first
  [ "$1" = b ] && frame=$((first + samples))
  echo "{\"frame\": $frame, \"type\": \"screenshot\", \"path\": \"MARK/$1.png\"}"
}

# running PID: whether the child PID still runs (a child that ended stays a zombie until waited
# for, and kill -0 still reaches it).
running() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# measure: the scripts of every case, then ROUNDS rounds of runs and the memory runs, in $work.
measure() {
  # The run goes on for a second after the closing mark, so that it is still there to be read.
  local end=$((first + samples + 60)) sheet layers id pressure s round
  for sheet in default big; do
    for layers in 1 10; do
      id="$sheet-$layers"
      { setup "$sheet" "$layers"; mark a; mark b; } >"$work/$id-idle.jsonl"
      for pressure in 0.065 0.335 1; do
        {
          setup "$sheet" "$layers"
          mark a
          stroke "$first" "$pressure" "$samples" 400
          mark b
        } >"$work/$id-p$pressure.jsonl"
      done
      # 50 strokes of 8 samples each with 3 frames between them, in rows up the screen.
      {
        setup "$sheet" "$layers"
        for ((s = 0; s < 50; ++s)); do stroke $((first + s * 12)) 1 8 $((150 + (s % 25) * 20)); done
      } >"$work/$id-strokes.jsonl"
    done
  done

  for round in $(seq 1 "$rounds"); do
    for sheet in default big; do
      for layers in 1 10; do
        id="$sheet-$layers"
        run "$id-idle-$round" "$end" "$work/$id-idle.jsonl"
        if [ -n "$memory_only" ]; then
          run "$id-strokes-$round" $((first + 50 * 12 + 15)) "$work/$id-strokes.jsonl"
          continue
        fi
        for pressure in 0.065 0.335 1; do
          run "$id-p$pressure-$round" "$end" "$work/$id-p$pressure.jsonl"
        done
        echo "frame-bench: round $round, $id done"
      done
    done
  done
  [ -n "$memory_only" ] && return
  for sheet in default big; do
    for layers in 1 10; do
      run "$sheet-$layers-strokes" $((first + 50 * 12 + 15)) "$work/$sheet-$layers-strokes.jsonl"
    done
  done
}

# table: per case, the median and the spread over the rounds.
table() {
  {
    for f in "$work"/*.time; do
      n=$(basename "$f" .time)
      echo "rss $n $(cat "$f")"
    done
    for f in "$work"/*.frame; do
      [ -e "$f" ] || continue
      n=$(basename "$f" .frame)
      echo "frame $n $(cat "$f")"
    done
  } | awk -v rounds="$rounds" '
    function median(list,   v, n, i, j, t) {
      n = split(list, v, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      lowest = v[1]; highest = v[n]
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 == "rss" { rss[$2] = $6 }
    $1 == "frame" { wall[$2] = $3; cpu[$2] = $4 }
    END {
      split("default big", sheets, " "); split("1 10", layerCounts, " ")
      split("idle p0.065 p0.335 p1", kinds, " "); split("idle 13 67 200", labels, " ")
      printf "%-10s %-6s %-8s %24s %24s\n", "sheet", "layers", "frames", "CPU ms/frame (spread)", "wall ms/frame (spread)"
      for (a = 1; a <= 2; a++) for (b = 1; b <= 2; b++) {
        id = sheets[a] "-" layerCounts[b]
        name = (sheets[a] == "big" ? "4000x2500" : "default")
        for (k = 1; k <= 4; k++) {
          cl = ""; wl = ""
          for (r = 1; r <= rounds; r++) {
            run = id "-" kinds[k] "-" r
            if (run in cpu) { cl = cl " " cpu[run]; wl = wl " " wall[run] }
          }
          what = (k == 1 ? "idle" : "tip " labels[k])
          if (cl == "") { printf "%-10s %-6s %-8s %24s %24s\n", name, layerCounts[b], what, "-", "-"; continue }
          mc = median(cl); lc = lowest; hc = highest
          mw = median(wl); lw = lowest; hw = highest
          printf "%-10s %-6s %-8s %8.1f (%6.1f-%6.1f) %8.1f (%6.1f-%6.1f)\n", name, layerCounts[b], what, mc, lc, hc, mw, lw, hw
        }
      }
      printf "\n%-10s %-6s %22s %18s\n", "sheet", "layers", "peak RSS MB idle", "after 50 strokes"
      for (a = 1; a <= 2; a++) for (b = 1; b <= 2; b++) {
        id = sheets[a] "-" layerCounts[b]
        il = ""
        for (r = 1; r <= rounds; r++) if ((id "-idle-" r) in rss) il = il " " rss[id "-idle-" r]
        name = (sheets[a] == "big" ? "4000x2500" : "default")
        idle = il == "" ? "-" : sprintf("%.0f (%.0f-%.0f)", median(il) / 1024, lowest / 1024, highest / 1024)
        sl = ""
        for (r = 1; r <= rounds; r++) if ((id "-strokes-" r) in rss) sl = sl " " rss[id "-strokes-" r]
        if (sl != "") after = sprintf("%.0f (%.0f-%.0f)", median(sl) / 1024, lowest / 1024, highest / 1024)
        else after = (id "-strokes") in rss ? sprintf("%.0f", rss[id "-strokes"] / 1024) : "-"
        printf "%-10s %-6s %22s %18s\n", name, layerCounts[b], idle, after
      }
    }'
}

if [ -n "$table_only" ]; then
  work=$table_only
  rounds=$(find "$work" -maxdepth 1 -name 'default-1-idle-*.time' | wc -l)
  [ "$rounds" -ge 1 ] || { echo "frame-bench: no runs in $work" >&2; exit 1; }
else
  install
  work=$(mktemp -d /tmp/gesso-frame-bench.XXXXXX)
  echo "frame-bench: runs and scripts in $work"
  measure
fi
table
