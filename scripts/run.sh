#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine (if needed), builds Goopix and opens it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GOOPIX_BUILD_DIR:-$here/build}"

bash "$here/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec bash "$here/scripts/demo.sh"
fi
exec "$build/Classes/goopix" "$@"
