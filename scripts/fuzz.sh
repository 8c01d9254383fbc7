#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs each for a bounded time,
# GESSO_FUZZ_SECONDS (default 20) apiece, so that the whole step stays within a few minutes.
# Fails when a target crashes, leaks, runs out of memory or hangs on an input; the input is kept
# in build-fuzz/fuzz-artifacts/ to be replayed with
#   build-fuzz/fuzz/<target> <file>
# The corpus grows in build-fuzz/fuzz-corpus/<target>/ from one run to the next; each target also
# reads its seeds, the committed fixtures of its reader's tests, without writing to them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${GESSO_FUZZ_SECONDS:-20}"
targets=(artwork_fuzz artwork_preview_fuzz input_script_fuzz host_pen_fuzz settings_fuzz brush_preset_fuzz png_fuzz
         jpeg_fuzz)

# The seed folders of a target, and its dictionary.
seeds() {
  case "$1" in
    input_script_fuzz) echo tests/platform/input/data ;;
    host_pen_fuzz) echo tests/canvas/data fuzz/seeds/host_pen ;;
    settings_fuzz) echo tests/documents/data ;;
    brush_preset_fuzz) echo tests/brushes/data ;;
    png_fuzz | jpeg_fuzz) echo tests/platform/codecs/data ;;
    *) ;;
  esac
}
dictionary() {
  case "$1" in
    input_script_fuzz | host_pen_fuzz | settings_fuzz | brush_preset_fuzz) echo "-dict=fuzz/json.dict" ;;
    *) ;;
  esac
}

# The engine's shared warning list has a gcc-only option that clang would name on every file.
cmake --preset fuzz -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option
cmake --build build-fuzz -j8 --target "${targets[@]}" artwork_fuzz_seeds

mkdir -p build-fuzz/fuzz-artifacts
status=0
for target in "${targets[@]}"; do
  corpus="build-fuzz/fuzz-corpus/${target}"
  mkdir -p "${corpus}"
  case "${target}" in
    artwork_fuzz | artwork_preview_fuzz) build-fuzz/fuzz/artwork_fuzz_seeds "${corpus}" ;;
  esac
  echo "fuzz: ${target} for ${seconds} s"
  # shellcheck disable=SC2046 # the seed folders and the dictionary are separate words
  if ! build-fuzz/fuzz/"${target}" -max_total_time="${seconds}" -max_len=32768 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz-artifacts/${target}-" $(dictionary "${target}") \
       "${corpus}" $(seeds "${target}"); then
    echo "fuzz: ${target} FAILED; the input is in build-fuzz/fuzz-artifacts/" >&2
    status=1
  fi
done
exit "${status}"
