#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine (if needed), builds Goopix and runs the whole test suite, then runs every
# fuzz target briefly from a clang build in build-fuzz/.
#   scripts/test.sh              the suite on build/ (or $GOOPIX_BUILD_DIR), then the fuzz targets
#   scripts/test.sh --sanitize   the suite on build-asan/, built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer; any report fails its test
# Further arguments go to ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# Tests never need a display: Qt runs offscreen and GL runs on Mesa's surfaceless EGL.
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--sanitize" ]; then
  shift
  export GOOPIX_BUILD_DIR="${GOOPIX_SANITIZE_BUILD_DIR:-$here/build-asan}"
  export GOOPIX_CMAKE_OPTIONS="-DGOOPIX_SANITIZE=ON -DGOOPIX_BUILD_BENCH=OFF"
  bash "$here/scripts/build.sh"
  # Only reports wholly inside third-party libraries are let through (see the files named).
  sanitizers="$here/tests/sanitizers"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # LeakSanitizer's own tracer dies at exit ("Tracer caught signal 11") when a thread is still
  # winding down while it scans: Mesa's shader cache writer (so this run keeps no shader cache)
  # and Qt's detached pool threads, which every program now waits for at exit (ThreadSettling).
  # A test that fails is still run up to twice more, for what may remain; a report of ours
  # repeats, so it still fails. Two rendering threads are plenty for what it checks.
  export MESA_SHADER_CACHE_DISABLE=true
  export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
  ctest --test-dir "$GOOPIX_BUILD_DIR" --output-on-failure -j"$jobs" --timeout 900 --repeat until-pass:3 "$@"
  exit 0
fi

build="${GOOPIX_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"

# The fuzz targets, a few seconds each, so that they keep building and running.
fuzz="${GOOPIX_FUZZ_BUILD_DIR:-$here/build-fuzz}"
bash "$here/scripts/build-fuzz.sh" "$fuzz"
ctest --test-dir "$fuzz" --output-on-failure -j"$jobs"
