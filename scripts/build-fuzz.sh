#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ (or the folder given).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz="${1:-$here/build-fuzz}"
bash "$here/scripts/setup.sh"
if [ ! -f "$fuzz/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DGOOPIX_FUZZ=ON -DGOOPIX_BUILD_TESTS=OFF -DGOOPIX_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$fuzz" -j"$(nproc)" --target goopix_fuzzers
