#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine (if needed), builds Goopix and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GOOPIX_BUILD_DIR:-$here/build}"

bash "$here/scripts/build.sh"
# Tests never need a display: Qt runs offscreen and GL runs on Mesa's surfaceless EGL.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
