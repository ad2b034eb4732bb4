#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the scripted demo without a display: the real application, offscreen, on virtual time.
# Writes the captured pictures to the folder it names (default: ./goopix-demo).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GOOPIX_BUILD_DIR:-$here/build}"
out="$(realpath -m "${1:-goopix-demo}")"

mkdir -p "$out/documents"
rm -f "$out"/*.png
cd "$out"
QT_QPA_PLATFORM=offscreen "$build/Classes/goopix" --play "$here/scripts/demo.goopixscript" \
  --documents "$out/documents" --settings "$out/settings.ini"
echo "The demo's pictures are in $out:"
ls -1 "$out"/*.png
