#!/usr/bin/env bash
# Builds the chart benchmark twice with different function alignment (so
# that the linker places the drawing code at different addresses) and runs
# the two programs in turn, round after round:
#   scripts/bench_placement.sh [rounds] [benchmark filter]
# A result that holds only at one code placement shows up as a gap between
# the two columns.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-4}
filter=${2:-Repaint_1e6/VRX}
source scripts/deps.sh
vrx_install_deps libqcustomplot-dev
for a in 32 64; do
  cmake -S . -B "build-bench-align$a" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRX_BUILD_BENCH=ON \
    -DVRX_BUILD_TESTS=OFF -DVRX_BUILD_GALLERY=OFF -DCMAKE_CXX_FLAGS="-falign-functions=$a" >/dev/null
  cmake --build "build-bench-align$a" --target bench_chart_peer
done
uptime
for ((r = 0; r < rounds; ++r)); do
  for a in 32 64; do
    printf 'round %d  align %2d  ' "$r" "$a"
    QT_QPA_PLATFORM=offscreen "build-bench-align$a/bench/bench_chart_peer" --rounds=1 \
      --benchmark_filter="$filter" 2>/dev/null | grep -E '^  [A-Za-z]' | sed 's/  */ /g' |
      paste -sd ';' -
  done
done
uptime
