#!/usr/bin/env bash
# Pictures of the painting screen as the program shows it, headless: a desktop at 1280 x 800
# (96 dpi), a large desktop at 1920 x 1080 (144 dpi) and a phone at 1080 x 2400 (420 dpi), in
# English and in Chinese, with the colour picker closed and open, into docs/screens/ as
# SCREEN-LANGUAGE-closed.png and SCREEN-LANGUAGE-picker.png. Each run paints a stroke first, so
# that the sheet shows the current colour beside the swatch.
#
#   bash scripts/screen-shots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

{ [ -f build/build.ninja ] || cmake --preset default; } >/dev/null
cmake --build build -j4 --target gesso >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/screen-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=2
mkdir -p docs/screens

# name width height dpi
screens=(
  "desktop-1280x800 1280 800 96"
  "desktop-1920x1080 1920 1080 144"
  "phone-1080x2400 1080 2400 420"
)
for screen in "${screens[@]}"; do
  read -r name width height dpi <<<"$screen"
  for language in en zh; do
    run="$work/$name-$language"
    # A stroke across the middle of the screen (pixels from the bottom left), the screen
    # without the picker, then the swatch's command opens it.
    y=$((height / 2))
    {
      frame=200
      echo "{\"frame\": $frame, \"type\": \"mouse_move\", \"x\": $((width * 3 / 10)), \"y\": $y}"
      frame=$((frame + 1))
      echo "{\"frame\": $frame, \"type\": \"mouse_down\", \"button\": 0, \"x\": $((width * 3 / 10)), \"y\": $y}"
      for i in $(seq 1 16); do
        frame=$((frame + 1))
        echo "{\"frame\": $frame, \"type\": \"mouse_move\", \"x\": $((width * 3 / 10 + i * width * 4 / 160)), \"y\": $y}"
      done
      frame=$((frame + 1))
      echo "{\"frame\": $frame, \"type\": \"mouse_up\", \"button\": 0, \"x\": $((width * 7 / 10)), \"y\": $y}"
      echo "{\"frame\": $((frame + 60)), \"type\": \"mouse_move\", \"x\": $((width - 1)), \"y\": $((height / 3))}"
      echo "{\"frame\": $((frame + 90)), \"type\": \"screenshot\", \"path\": \"$run-closed.png\"}"
      echo "{\"frame\": $((frame + 100)), \"type\": \"command\", \"text\": \"color\"}"
      echo "{\"frame\": $((frame + 130)), \"type\": \"screenshot\", \"path\": \"$run-picker.png\"}"
      echo "{\"frame\": $((frame + 131)), \"type\": \"quit\"}"
    } >"$run.jsonl"
    if ! build/gesso --headless --screen "${width}x${height}" --dpi "$dpi" --language "$language" \
        --data-dir "$run-data" --cache-dir "$run-cache" --script "$run.jsonl" >"$run.log" 2>&1; then
      tail -20 "$run.log" >&2
      exit 1
    fi
    for state in closed picker; do
      cp "$run-$state.png" "docs/screens/$name-$language-$state.png"
      echo "screen-shots: docs/screens/$name-$language-$state.png"
    done
  done
done
