#!/usr/bin/env bash
# Builds and runs the gallery: a window when a display is present, otherwise
# every page rendered to PNG, SVG and PDF under gallery-out/ with an index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vrx_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vrx_gallery
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/examples/gallery/vrx_gallery "$@"
else
  QT_QPA_PLATFORM=offscreen build/examples/gallery/vrx_gallery --render gallery-out "$@"
  echo "Rendered the gallery to $(pwd)/gallery-out/index.html"
fi
