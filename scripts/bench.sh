#!/usr/bin/env bash
# Builds the benchmarks with their comparison libraries and runs them:
# scripts/bench.sh [benchmark-name...]   (all when none is named)
# VRX_BENCH_FLAGS replaces the default Google Benchmark flags.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vrx_install_deps libfftw3-dev libkissfft-dev zlib1g-dev libre2-dev libeigen3-dev
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRX_BUILD_BENCH=ON \
  -DVRX_BUILD_TESTS=OFF -DVRX_BUILD_GALLERY=OFF
cmake --build build-bench
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in build-bench/bench/bench_*; do names+=("$(basename "$f" | sed 's/^bench_//')"); done
fi
# Repeated, interleaved runs: the machine's load changes during a run, and
# medians of interleaved repetitions keep it from favouring either side.
read -r -a flags <<<"${VRX_BENCH_FLAGS:---benchmark_repetitions=5 --benchmark_enable_random_interleaving=true}"
uptime
for n in "${names[@]}"; do
  echo "== $n"
  QT_QPA_PLATFORM=offscreen "build-bench/bench/bench_$n" "${flags[@]}"
done
uptime
