#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (the "debug" presets; the end-to-end runs of
# the program are left to the first pass), then the fuzz targets. Exits non-zero when any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
bash scripts/fuzz.sh
