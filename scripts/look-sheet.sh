#!/usr/bin/env bash
# Renders the look sheet with the program itself, headless: every paint preset's S stroke under
# two lights, wet mixing, smudge, eraser, build-up, cover and dilute drying, in one labelled PNG.
#
#   bash scripts/look-sheet.sh            writes docs/look-sheet.png
#   bash scripts/look-sheet.sh --compare  renders to a temporary file and prints, per cell, how far
#                                         it is from the committed docs/look-sheet.png (informs only)
#
# Each run is the program replaying a script (written by tools/look_sheet) in a fresh data folder;
# the runs are independent and run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

compare=0
case "${1:-}" in
  "") ;;
  --compare) compare=1 ;;
  *) echo "usage: bash scripts/look-sheet.sh [--compare]" >&2; exit 2 ;;
esac
# The comparison only informs: it ends with 0 even when it cannot render.
fail_status=$((compare == 1 ? 0 : 1))

if ! built=$( { [ -f build/build.ninja ] || cmake --preset default; } 2>&1 &&
               cmake --build build -j4 --target gesso gesso_look_sheet 2>&1); then
  printf '%s\n' "$built" >&2
  echo "look-sheet: the build failed" >&2
  exit "$fail_status"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/look-sheet.XXXXXX")
# LOOK_SHEET_KEEP=1 keeps the runs' scripts, logs and full screenshots for a closer look.
if [ "${LOOK_SHEET_KEEP:-0}" = 1 ]; then
  echo "look-sheet: the runs' files are in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# Fewer software-rasteriser threads, as the tests use, so that runs repeat exactly.
export LP_NUM_THREADS=2

if ! build/tools/look_sheet/gesso_look_sheet prepare "$work" >"$work/runs.txt"; then
  echo "look-sheet: could not write the runs' scripts" >&2
  exit "$fail_status"
fi

# Each run gets a fresh data and cache folder, so that no earlier settings or autosave leak in.
pids=()
names=()
while read -r name imports; do
  args=(--headless --screen 1280x800 --data-dir "$work/$name-data" --cache-dir "$work/$name-cache"
        --script "$work/$name.jsonl" --log "$work/$name.log")
  if [ "$imports" = 1 ]; then args+=("$work/palette.png"); fi
  build/gesso "${args[@]}" >/dev/null 2>&1 &
  pids+=($!)
  names+=("$name")
done <"$work/runs.txt"

failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "look-sheet: the run \"${names[$i]}\" failed; its log:" >&2
    tail -n 20 "$work/${names[$i]}.log" >&2 || true
    failed=1
  fi
done
[ "$failed" = 0 ] || exit "$fail_status"

if [ "$compare" = 1 ]; then
  if [ ! -f docs/look-sheet.png ]; then
    echo "look-sheet: no committed docs/look-sheet.png to compare with"
    exit 0
  fi
  build/tools/look_sheet/gesso_look_sheet compose "$work" "$work/look-sheet.png" &&
    build/tools/look_sheet/gesso_look_sheet compare docs/look-sheet.png "$work/look-sheet.png" || true
  exit 0
fi

mkdir -p docs
build/tools/look_sheet/gesso_look_sheet compose "$work" docs/look-sheet.png
echo "look-sheet: wrote $(pwd)/docs/look-sheet.png"
