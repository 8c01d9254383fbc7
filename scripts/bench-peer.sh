#!/usr/bin/env bash
# Dabs per second of our canvas engine beside a CPU brush engine (libmypaint 1.6 on one thread) at
# radius 10, 50 and 150, spacing 1 pixel (2 at radius 150), on 2000 x 1050. The two run in turn,
# radius by radius, ROUNDS times, so that a busy moment on a shared machine hits both alike; each
# row gives dabs per wall second and per second of process CPU time (all threads), and the ratios
# ours / peer.
#
#   bash scripts/bench-peer.sh [ROUNDS [SECONDS]]     (defaults: 3 rounds of 3 s a case)
#
# libmypaint-dev is a dependency of this benchmark alone: it is installed here (only when missing,
# with sudo when not root), not by scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-3}
seconds=${2:-3}
case "$rounds$seconds" in *[!0-9]*|'') echo "usage: bench-peer.sh [ROUNDS [SECONDS]]" >&2; exit 2 ;; esac
[ "$rounds" -ge 1 ] && [ "$seconds" -ge 1 ] || { echo "usage: bench-peer.sh [ROUNDS [SECONDS]]" >&2; exit 2; }

if ! dpkg-query -W -f='${Status}' libmypaint-dev 2>/dev/null | grep -q 'install ok installed'; then
  echo "bench-peer: installing libmypaint-dev"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends libmypaint-dev
fi

[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build build -j4 --target paint_bench >/dev/null
mkdir -p build/bench/peer
peer=build/bench/peer/mypaint_dabs
# shellcheck disable=SC2046
cc -O2 -std=c11 -Wall -Wextra -o "$peer" bench/peer/mypaint_dabs.c $(pkg-config --cflags --libs libmypaint) -lm

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for round in $(seq 1 "$rounds"); do
  for radius in 10 50 150; do
    spacing=1
    [ "$radius" -eq 150 ] && spacing=2
    # The tiled surface renders with OpenMP: one thread, as the comparison asks.
    OMP_NUM_THREADS=1 "$peer" "$radius" "$spacing" "$seconds" >>"$out/peer.txt"
    build/bench/paint_bench --benchmark_filter="BM_PeerDabs/radius:$radius/" \
      --benchmark_min_time="$seconds" --benchmark_format=csv 2>/dev/null |
      grep '^"BM_PeerDabs' | sed "s/^/$round,$radius,/" >>"$out/ours.csv"
  done
done

# ours.csv: round,radius,"name",iterations,real_time,cpu_time,time_unit,...,dabs,dabs_per_s
# peer.txt: radius R spacing S dabs N wall_s W cpu_s C dabs_per_s D dabs_per_cpu_s E
awk -v rounds="$rounds" '
  FNR == 1 { file++ }
  file == 1 {
    r = $2; n[r]++; i = n[r]
    pd[r, i] = $6; pw[r, i] = $8; pc[r, i] = $10
    next
  }
  file == 2 {
    split($0, f, ",")
    r = f[2]; m[r]++; i = m[r]
    iters = f[4]; real = f[5]; cpu = f[6]
    dabs = f[length(f) - 1]
    od[r, i] = dabs; ow[r, i] = iters * real / 1000; oc[r, i] = iters * cpu / 1000
  }
  END {
    printf "%-6s %-5s %-7s %11s %11s %11s %11s %9s %9s %8s %8s %8s %8s\n", "radius", "space", "round",
      "ours/s", "ours/cpu-s", "peer/s", "peer/cpu-s", "ratio", "ratio-cpu", "ours-w", "ours-cpu", "peer-w", "peer-cpu"
    split("10 50 150", radii, " ")
    for (k = 1; k <= 3; k++) {
      r = radii[k]
      lo = 1e30; hi = 0; loc = 1e30; hic = 0
      for (i = 1; i <= rounds; i++) {
        if (!((r, i) in od) || !((r, i) in pd) || ow[r, i] <= 0 || pw[r, i] <= 0) continue
        a = od[r, i] / ow[r, i]; ac = od[r, i] / oc[r, i]
        b = pd[r, i] / pw[r, i]; bc = pd[r, i] / pc[r, i]
        q = a / b; qc = ac / bc
        if (q < lo) lo = q
        if (q > hi) hi = q
        if (qc < loc) loc = qc
        if (qc > hic) hic = qc
        printf "%-6s %-5s %-7s %11.0f %11.0f %11.0f %11.0f %9s %9s %7.2fs %7.2fs %7.2fs %7.2fs\n", r,
          (r == 150 ? 2 : 1), i, a, ac, b, bc, sprintf("1/%.0f", 1 / q), sprintf("1/%.0f", 1 / qc),
          ow[r, i], oc[r, i], pw[r, i], pc[r, i]
      }
      if (hi > 0)
        printf "%-6s ratio ours/peer over %d rounds: wall 1/%.0f to 1/%.0f (%.4f to %.4f), CPU 1/%.0f to 1/%.0f\n",
          r, rounds, 1 / lo, 1 / hi, lo, hi, 1 / loc, 1 / hic
    }
  }' "$out/peer.txt" "$out/ours.csv"
