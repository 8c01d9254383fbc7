#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Exits non-zero when any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
bash scripts/fuzz.sh
