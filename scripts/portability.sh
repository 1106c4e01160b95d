#!/usr/bin/env bash
# Checks that every library source compiles for a 64-bit ARM processor, so
# that x86 instructions stay behind the guards of their fast paths:
#   scripts/portability.sh [build-dir]
# The build directory supplies the generated headers (vrx/Version.h); Qt's
# headers are the build machine's, which serve any 64-bit target.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vrx_install_deps clang libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross
build=${1:-build}
[ -f "$build/include/vrx/Version.h" ] || cmake -S . -B "$build" -G Ninja >/dev/null
flags=(--target=aarch64-linux-gnu -fsyntax-only -std=c++20 -fPIC -I. -I"$build/include"
       $(pkg-config --cflags Qt6Widgets Qt6Svg Qt6PrintSupport))
find vrx -name '*.cpp' -print0 | sort -z |
  xargs -0 -P"$(nproc)" -n8 clang++ "${flags[@]}"
echo "Every library source compiles for aarch64."
