#!/usr/bin/env bash
# The real program's cost per frame and its memory, measured from outside on headless runs of
# build/gesso (1280 x 800 screen, the fixed 1/60 s clock):
#
# - frames: a 200-sample pen stroke at tip 13, 67 and 200 (pen pressure 0.065, 0.335 and 1 of the
#   200-pixel tip), and idling, on the default sheet and on 4000 x 2500, with 1 and 10 layers.
#   Process CPU time (user + system, every thread) and wall time per frame. A frame's cost is the
#   difference between a run with the frames and the same run stopped before them, so start-up is
#   not counted; ROUNDS rounds give the median and the spread (lowest to highest).
# - memory: peak RSS (VmHWM, from the kernel through GNU time) of a run that idles 200 frames
#   after setting up, and of one that paints 50 strokes of tip 200 after setting up.
#
#   bash scripts/frame-bench.sh [ROUNDS]        (default 3; keeps its runs in a folder it names)
#   bash scripts/frame-bench.sh --table DIR     (the table again from such a folder)
#
# The environment goes through to the program: LP_NUM_THREADS=4 bash scripts/frame-bench.sh 1
# measures llvmpipe with 4 threads.
#
# The machine should be quiet: other work on it shows in the wall times, less in the CPU times.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: frame-bench.sh [ROUNDS] | --table DIR" >&2; exit 2; }
table_only=
if [ "${1:-}" = --table ]; then
  [ $# -eq 2 ] && [ -d "$2" ] || usage
  table_only=$2
else
  [ $# -le 1 ] || usage
  rounds=${1:-3}
  case "$rounds" in *[!0-9]*|''|0) usage ;; esac
fi

readonly first=345 samples=200 tail=15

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

# run NAME FRAMES SCRIPT: one headless run; "wall user system maxrss_kb" into $work/NAME.time. A
# run that fails is tried once more (a shared machine may stop one), then the bench stops.
run() {
  local name=$1 frames=$2 script=$3 try
  for try in 1 2; do
    rm -rf "$work/$name.dir"
    mkdir -p "$work/$name.dir"
    if /usr/bin/time -f "%e %U %S %M" -o "$work/$name.time" build/gesso --headless --screen 1280x800 \
        --frames "$frames" --script "$script" --data-dir "$work/$name.dir/data" \
        --cache-dir "$work/$name.dir/cache" >"$work/$name.out" 2>&1; then
      rm -rf "$work/$name.dir"
      return 0
    fi
    echo "frame-bench: the run $name failed (try $try); see $work/$name.out" >&2
  done
  rm -f "$work/$name.time"
  exit 1
}

# measure: the scripts of every case, then ROUNDS rounds of runs and the memory runs, in $work.
measure() {
  local end=$((first + samples + tail)) sheet layers id pressure s round
  for sheet in default big; do
    for layers in 1 10; do
      id="$sheet-$layers"
      setup "$sheet" "$layers" >"$work/$id-setup.jsonl"
      for pressure in 0.065 0.335 1; do
        { setup "$sheet" "$layers"; stroke "$first" "$pressure" "$samples" 400; } >"$work/$id-p$pressure.jsonl"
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
        run "$id-base-$round" "$first" "$work/$id-setup.jsonl"
        run "$id-idle-$round" "$end" "$work/$id-setup.jsonl"
        for pressure in 0.065 0.335 1; do
          run "$id-p$pressure-$round" "$end" "$work/$id-p$pressure.jsonl"
        done
        echo "frame-bench: round $round, $id done"
      done
    done
  done
  for sheet in default big; do
    for layers in 1 10; do
      run "$sheet-$layers-strokes" $((first + 50 * 12 + tail)) "$work/$sheet-$layers-strokes.jsonl"
    done
  done
}

# table: per case, the median and the spread over the rounds.
table() {
  {
    for f in "$work"/*.time; do
      n=$(basename "$f" .time)
      echo "$n $(cat "$f")"
    done
  } | awk -v rounds="$rounds" -v samples="$samples" -v tail="$tail" '
    function median(list, k,   v, n, i, j, t) {
      n = split(list, v, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      lowest = v[1]; highest = v[n]
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      wall[$1] = $2; cpu[$1] = $3 + $4; rss[$1] = $5
    }
    END {
      split("default big", sheets, " "); split("1 10", layerCounts, " ")
      split("idle 0.065 0.335 1", kinds, " "); split("idle 13 67 200", labels, " ")
      printf "%-12s %-6s %-8s %22s %22s\n", "sheet", "layers", "frames", "CPU ms/frame (spread)", "wall ms/frame (spread)"
      for (a = 1; a <= 2; a++) for (b = 1; b <= 2; b++) {
        id = sheets[a] "-" layerCounts[b]
        for (k = 1; k <= 4; k++) {
          cl = ""; wl = ""
          for (r = 1; r <= rounds; r++) {
            base = id "-base-" r; idle = id "-idle-" r
            frames = samples + tail
            ic = (cpu[idle] - cpu[base]) / frames; iw = (wall[idle] - wall[base]) / frames
            if (k == 1) { c = ic; w = iw }
            else {
              s = id "-p" kinds[k] "-" r
              # The stroke run less the idle run of the same length leaves what the stroke added.
              c = ic + (cpu[s] - cpu[idle]) / samples; w = iw + (wall[s] - wall[idle]) / samples
            }
            cl = cl " " c * 1000; wl = wl " " w * 1000
          }
          mc = median(cl); lc = lowest; hc = highest
          mw = median(wl); lw = lowest; hw = highest
          name = (sheets[a] == "big" ? "4000x2500" : "default")
          what = (k == 1 ? "idle" : "tip " labels[k])
          printf "%-12s %-6s %-8s %8.1f (%5.1f-%5.1f) %8.1f (%5.1f-%5.1f)\n", name, layerCounts[b], what, mc, lc, hc, mw, lw, hw
        }
      }
      printf "\n%-12s %-6s %18s %18s\n", "sheet", "layers", "peak RSS idle MB", "after 50 strokes"
      for (a = 1; a <= 2; a++) for (b = 1; b <= 2; b++) {
        id = sheets[a] "-" layerCounts[b]
        il = ""
        for (r = 1; r <= rounds; r++) il = il " " rss[id "-idle-" r]
        mi = median(il)
        name = (sheets[a] == "big" ? "4000x2500" : "default")
        printf "%-12s %-6s %18.0f %18.0f\n", name, layerCounts[b], mi / 1024, rss[id "-strokes"] / 1024
      }
    }'
}

if [ -n "$table_only" ]; then
  work=$table_only
  rounds=$(find "$work" -maxdepth 1 -name 'default-1-base-*.time' | wc -l)
  [ "$rounds" -ge 1 ] || { echo "frame-bench: no runs in $work" >&2; exit 1; }
else
  install
  work=$(mktemp -d /tmp/gesso-frame-bench.XXXXXX)
  echo "frame-bench: runs and scripts in $work"
  measure
fi
table
