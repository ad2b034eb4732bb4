#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings the translation files up to date with the texts in the source (Qt's lupdate); new
# texts show as unfinished until someone translates them (Qt Linguist, or any text editor).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
cd "$here"
for ts in resources/translations/*.ts; do
  "$lupdate" -silent -locations relative -no-obsolete Classes platform resources/ui -ts "$ts"
done
