#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build a distribution makes, in build-packager/ (or the folder given): no tests, no
# benchmarks and no German texts, so neither GoogleTest, Qt Test nor Qt's LinguistTools is looked
# for; then `cmake --install` into a scratch root, which must hold the program, its plugins and
# the desktop's files, and the installed program must start.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-packager}"
GOOPIX_BUILD_DIR="$build" GOOPIX_CMAKE_OPTIONS="-DGOOPIX_BUILD_TESTS=OFF -DGOOPIX_BUILD_TRANSLATIONS=OFF -DGOOPIX_BUILD_BENCH=OFF ${GOOPIX_CMAKE_OPTIONS:-}" \
  bash "$here/scripts/build.sh"
for unwanted in Qt6Test_DIR GTest_DIR Qt6LinguistTools_DIR; do
  if grep -q "^$unwanted:PATH=/" "$build/CMakeCache.txt"; then
    echo "packager-build: the build looked for $unwanted, which only the tests and the translations need" >&2
    exit 1
  fi
done

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
missing=0
for path in usr/bin/goopix usr/share/applications/org.goopix.Goopix.desktop \
  usr/share/metainfo/org.goopix.Goopix.metainfo.xml usr/share/mime/packages/org.goopix.Goopix.xml \
  usr/share/icons/hicolor/scalable/apps/org.goopix.Goopix.svg usr/share/man/man1/goopix.1.gz \
  usr/share/doc/goopix/copyright usr/share/doc/goopix/changelog.gz; do
  if [ ! -f "$root/$path" ]; then
    echo "packager-build: the install has no /$path" >&2
    missing=1
  fi
done
for plugin in camera encoders network webengine; do
  if ! compgen -G "$root/usr/lib/*/goopix/goopix_$plugin.so" >/dev/null; then
    echo "packager-build: the install has no goopix_$plugin.so in /usr/lib/<triplet>/goopix" >&2
    missing=1
  fi
done
[ "$missing" = 0 ] || exit 1
version="$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/goopix" --version)"
echo "packager-build: installed and started: $version"
