#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Goopix needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

# The packages are listed once, in docs/BUILDING.md: build, test and run-time dependencies.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mapfile -t packages < <(awk '/^```(build|test|run-time)-dependencies$/ { inside = 1; next }
                              /^```/ { inside = 0 }
                              inside { for (i = 1; i <= NF; i++) print $i }' "$here/docs/BUILDING.md")
if [ ${#packages[@]} -lt 40 ]; then
  echo "setup.sh: could not read the package lists from docs/BUILDING.md" >&2
  exit 1
fi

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
