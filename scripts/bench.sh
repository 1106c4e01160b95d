#!/usr/bin/env bash
# Builds the benchmarks with their comparison libraries and runs them:
# scripts/bench.sh [benchmark-name...]   (all when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vrx_install_deps libfftw3-dev libkissfft-dev zlib1g-dev libre2-dev libeigen3-dev libqcustomplot-dev
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRX_BUILD_BENCH=ON \
  -DVRX_BUILD_TESTS=OFF -DVRX_BUILD_GALLERY=OFF
cmake --build build-bench
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in build-bench/bench/bench_*; do names+=("$(basename "$f" | sed 's/^bench_//')"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  QT_QPA_PLATFORM=offscreen "build-bench/bench/bench_$n"
done
