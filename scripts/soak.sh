#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The soak: random gesture scripts with autosave, undo, redo, exports and picture changes, killed
# with SIGKILL and restarted, for MINUTES minutes (see soak.py). Needs a build (scripts/build.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exec python3 "$here/scripts/soak.py" "${1:-1}" "${@:2}"
