#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png, the picture the metainfo and the README show, with the program itself:
# it plays scripts/screenshot.goopixscript offscreen in a window of the given size (default
# 720x1000) and captures the melted picture. Then the metainfo's size must match the file's
# (the packaging test checks it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GOOPIX_BUILD_DIR:-$here/build}"
size="${1:-720x1000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cd "$work"
QT_QPA_PLATFORM=offscreen "$build/Classes/goopix" --play "$here/scripts/screenshot.goopixscript" \
  --window "$size" --documents "$work/documents" --settings "$work/settings.ini" >/dev/null
cp screenshot.png "$here/docs/screenshot.png"
python3 - "$here/docs/screenshot.png" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as f:
    width, height = struct.unpack(">II", f.read(24)[16:24])
print("docs/screenshot.png: %d x %d" % (width, height))
PY
