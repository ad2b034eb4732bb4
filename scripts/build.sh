#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine (if needed) and builds Goopix into build/ (or $GOOPIX_BUILD_DIR), configured
# with $GOOPIX_CMAKE_OPTIONS the first time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GOOPIX_BUILD_DIR:-$here/build}"

bash "$here/scripts/setup.sh"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086 # options are words
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${GOOPIX_CMAKE_OPTIONS:-} >/dev/null
fi
cmake --build "$build" -j"$(nproc)"
