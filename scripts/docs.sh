#!/usr/bin/env bash
# Builds the HTML reference with its guide pages: scripts/docs.sh [build-dir]
# Renders the pages' pictures by running the examples, then runs Doxygen.
# Fails on any Doxygen warning. Result: <build-dir>/docs/html/index.html
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vrx_install_deps doxygen graphviz
src=$(pwd)
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
examples=(csv_plot signal_fit molfile_view table_edit scatter3d)
cmake --build "$build" --target vrx_doc_pictures "${examples[@]}"
build=$(cd "$build" && pwd)
out=$build/docs
rm -rf "$out"
mkdir -p "$out/pictures"

# The pictures: every example writes its PNG into the pictures folder.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
(cd "$out/pictures" && for e in "${examples[@]}"; do "$build/examples/$e" >/dev/null; done)
rm -f "$out/pictures/table.txt"
"$build/examples/doc_pictures/vrx_doc_pictures" "$out/pictures" >/dev/null

version=$(sed -n 's/^#define VRX_VERSION_STRING "\(.*\)"/\1/p' "$build/include/vrx/Version.h")
have_dot=NO
command -v dot >/dev/null && have_dot=YES
sed -e "s|@SRC@|$src|g" -e "s|@BUILD@|$build|g" -e "s|@OUT@|$out|g" \
    -e "s|@VERSION@|$version|g" -e "s|@HAVE_DOT@|$have_dot|g" docs/Doxyfile.in >"$out/Doxyfile"
doxygen "$out/Doxyfile"

if [ -s "$out/warnings.log" ]; then
  echo "Doxygen warnings:" >&2
  cat "$out/warnings.log" >&2
  exit 1
fi
echo "Reference: $out/html/index.html"
