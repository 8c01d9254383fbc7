#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs each for a bounded time,
# GESSO_FUZZ_SECONDS (default 60) apiece. Fails when a target crashes, leaks, runs out of memory
# or hangs on an input; the input is kept in build-fuzz/fuzz-artifacts/ to be replayed with
#   build-fuzz/fuzz/<target> <file>
# The corpus grows in build-fuzz/fuzz-corpus/<target>/ from one run to the next.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${GESSO_FUZZ_SECONDS:-60}"
targets=(artwork_fuzz artwork_preview_fuzz)

# The engine's shared warning list has a gcc-only option that clang would name on every file.
cmake --preset fuzz -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option
cmake --build build-fuzz -j8 --target "${targets[@]}" artwork_fuzz_seeds

mkdir -p build-fuzz/fuzz-artifacts
status=0
for target in "${targets[@]}"; do
  corpus="build-fuzz/fuzz-corpus/${target}"
  build-fuzz/fuzz/artwork_fuzz_seeds "${corpus}"
  echo "fuzz: ${target} for ${seconds} s"
  if ! build-fuzz/fuzz/"${target}" -max_total_time="${seconds}" -max_len=32768 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz-artifacts/${target}-" "${corpus}"; then
    echo "fuzz: ${target} FAILED; the input is in build-fuzz/fuzz-artifacts/" >&2
    status=1
  fi
done
exit "${status}"
