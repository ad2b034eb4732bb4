#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Goopix needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-image-formats-plugins
  qt6-webengine-dev qt6-multimedia-dev libqt6multimediawidgets6 qt6-sensors-dev
  qtkeychain-qt6-dev
  libegl-dev libgles-dev libgles1 libegl-mesa0 libgl1-mesa-dri
  libcurl4-openssl-dev ca-certificates libexpat1-dev nettle-dev
  libwebp-dev libgif-dev libimagequant-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libjpeg62-turbo-dev libpng-dev
  python3
  xvfb xauth x11-apps x11-utils imagemagick libimage-exiftool-perl xdotool xclip openbox wmctrl
  qt6-wayland weston
  webp ffmpeg
  librsvg2-bin
  gnome-keyring dbus dbus-x11 libsecret-tools
  fonts-dejavu-core
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  desktop-file-utils appstream shared-mime-info dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
