#!/usr/bin/env bash
# Installs the Debian 12 packages VRX needs for building, testing and the
# gallery, when any is missing. Sourced by the other scripts; a script that
# needs more (scripts/docs.sh: doxygen, graphviz) passes them to
# vrx_install_deps.
set -euo pipefail

VRX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libxml2-utils poppler-utils openbabel binutils
  # Other programs reading the metafiles the library writes (tests only);
  # libwmf needs the standard Type 1 fonts.
  libwmf-bin fonts-urw-base35 libreoffice-draw-nogui
)

vrx_install_deps() {
  local missing=()
  for p in "${VRX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
