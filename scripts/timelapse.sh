#!/usr/bin/env bash
# Makes a video of a time-lapse folder written by `gesso --timelapse DIR`:
#   bash scripts/timelapse.sh DIR OUT.mp4 [FRAMES_PER_SECOND]
# The pictures (frame_00001.png, ...) become an H.264 video at 8 pictures a second by default.
set -euo pipefail

if [ "$#" -lt 2 ] || [ "$#" -gt 3 ]; then
  echo "usage: bash scripts/timelapse.sh DIR OUT.mp4 [FRAMES_PER_SECOND]" >&2
  exit 2
fi
dir=$1
out=$2
rate=${3:-8}
case "$rate" in
  ''|*[!0-9]*|0) echo "timelapse: the frame rate must be a whole number above 0, not \"$rate\"" >&2; exit 2 ;;
esac
if [ ! -d "$dir" ]; then
  echo "timelapse: $dir is not a folder" >&2
  exit 1
fi
first=$(find "$dir" -maxdepth 1 -name 'frame_[0-9][0-9][0-9][0-9][0-9].png' | sort | head -n 1)
if [ -z "$first" ]; then
  echo "timelapse: $dir holds no pictures (frame_00001.png, ...)" >&2
  exit 1
fi
if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "timelapse: ffmpeg is not installed, so no video is made; install it (for example" >&2
  echo "  sudo apt-get install ffmpeg) and run this again. The pictures are in $dir." >&2
  exit 1
fi
start=$(basename "$first" .png)
start=$((10#${start#frame_}))
# Even sizes for the encoder; the pictures' own size otherwise.
exec ffmpeg -hide_banner -loglevel error -y -framerate "$rate" -start_number "$start" \
  -i "$dir/frame_%05d.png" -vf "pad=ceil(iw/2)*2:ceil(ih/2)*2" -c:v libx264 -pix_fmt yuv420p "$out"
