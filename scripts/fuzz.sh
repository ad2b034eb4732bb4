#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/fuzz.sh [SECONDS] [TARGET...]
# Runs every fuzz target (or the ones named) for SECONDS each (default 600), one after the other,
# growing the corpus in build-fuzz/tests/fuzz/corpus/. A crash, leak, time-out or out-of-memory
# input is kept in build-fuzz/tests/fuzz/artifacts/ and the script fails. For a night's run:
#   scripts/fuzz.sh 3600        # an hour for each target
# Set GOOPIX_FUZZ_JOBS=N to run N targets at once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz="${GOOPIX_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-600}"
shift || true
bash "$here/scripts/build-fuzz.sh" "$fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
export QT_QPA_PLATFORM=offscreen
run() {
  local target="$1" status=0
  "$here/tests/fuzz/run_fuzzer.sh" "$fuzz/tests/fuzz/$target" "$seconds" "$fuzz/tests/fuzz/corpus/$target" \
    "$here/tests/fuzz/corpus/$target" >"$fuzz/tests/fuzz/$target.log" 2>&1 || status=$?
  echo "$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$fuzz/tests/fuzz/$target.log" | cut -d' ' -f2) runs, exit $status (log: $fuzz/tests/fuzz/$target.log)"
  return $status
}
failed=0
jobs="${GOOPIX_FUZZ_JOBS:-1}"
running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
