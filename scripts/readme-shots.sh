#!/usr/bin/env bash
# Renders the README's pictures with the program itself, headless: a sunset painted in thick oil
# over a colour study, the same sunset in the presentation scene, and the painting screen on a
# portrait sheet. The strokes come from
# scripts/readme_shots.py; the pictures go to docs/.
#
#   bash scripts/readme-shots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

{ [ -f build/build.ninja ] || cmake --preset default; } >/dev/null
cmake --build build -j4 --target gesso >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/readme-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=2

# The colour study under the sunset: an evening sky, the sun, dark hills and the sea.
convert -size 1280x480 gradient:'#3d5a8a-#f0a062' "$work/sky.png"
convert -size 1280x320 gradient:'#274a66-#0c2236' "$work/sea.png"
convert "$work/sky.png" "$work/sea.png" -append \
  -fill '#f8d768' -draw 'circle 900,260 960,260' \
  -fill '#2c3b2a' -draw 'polygon 0,380 0,520 180,430 340,470 560,480 430,400 200,360' \
  "$work/underlay.png"

python3 scripts/readme_shots.py "$work" "$work/underlay.png"
for name in sunset presentation-scene painting-screen; do
  mkdir -p "$work/$name-data"
  build/gesso --headless --screen 1280x800 --data-dir "$work/$name-data" --cache-dir "$work/$name-cache" \
    --script "$work/$name.jsonl" >"$work/$name.log" 2>&1 || { tail -20 "$work/$name.log" >&2; exit 1; }
  cp "$work/$name.png" "docs/$name.png"
  echo "readme-shots: docs/$name.png"
done
