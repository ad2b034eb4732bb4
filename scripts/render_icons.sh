#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every SVG in resources/images to NAME.png (1x) and NAME@2x.png (2x).
# The SVGs are the sources; the PNGs are committed so the program needs no SVG tool at run time.
# Usage: scripts/render_icons.sh [NAME...]   (no names: all SVGs)
set -euo pipefail

images="$(cd "$(dirname "$0")/.." && pwd)/resources/images"
cd "$images"

if [ $# -gt 0 ]; then
  sources=()
  for name in "$@"; do sources+=("${name%.svg}.svg"); done
else
  sources=(*.svg)
fi

render() { # svg zoom output
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert --zoom="$2" --format=png --output="$3" "$1"
  else
    convert -background none -density "$((96 * $2))" "$1" "PNG32:$3"
  fi
}

for svg in "${sources[@]}"; do
  name="${svg%.svg}"
  render "$svg" 1 "$name.png"
  render "$svg" 2 "$name@2x.png"
  echo "$name.png $name@2x.png"
done
