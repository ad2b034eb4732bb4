#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Goopix in Release in its own folder, makes its own test photos, runs each real path and
# its floor interleaved, and prints one table: every ratio, its median and spread over the
# repetitions, and its goal.
#
#   scripts/bench.sh [REPETITIONS]   (default 5; GOOPIX_BENCH_BUILD_DIR moves the build,
#                                     GOOPIX_BENCH_JOBS limits the parallel compile jobs)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GOOPIX_BENCH_BUILD_DIR:-$here/build-bench}"
repetitions="${1:-5}"

bash "$here/scripts/setup.sh"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DGOOPIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${GOOPIX_BENCH_JOBS:-$(nproc)}" --target goopix goopix_plugins bench_render bench_animation bench_export floor_frame floor_photo \
  floor_start_widgets floor_start_gl >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "making the test photos in $work" >&2
# Noisy like a photo of foliage, and smooth like a sky: the same size, very different to decode.
convert -size 4000x3000 plasma:fractal -seed 7 -attenuate 0.6 +noise Gaussian -quality 92 "$work/noisy12.jpg"
convert -size 4000x3000 gradient:'#1a3a6a'-'#f0c080' -quality 92 "$work/smooth12.jpg"
convert -size 1200x900 plasma:fractal -seed 8 -quality 92 "$work/photo1.jpg"
convert -size 8000x6000 plasma:fractal -seed 9 -quality 92 "$work/photo48.jpg"

exec python3 "$here/scripts/bench_table.py" --build "$build" --work "$work" --repetitions "$repetitions"
