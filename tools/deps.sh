#!/bin/bash
# Installs what Paxmora needs that a bare Debian 12 lacks.  Packages that are
# already there are skipped, so a second run does nothing.
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n libfontconfig-dev libx11-dev libxfixes-dev
  fonts-ipafont-mincho fonts-ipafont-gothic fonts-konatu
  xvfb xdotool x11-utils openbox faketime
  python3 file man-db librsvg2-bin dpkg-dev desktop-file-utils appstream debootstrap e2fsprogs lintian
  weston qt6-wayland libweston-10-dev libsm-dev libice-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
