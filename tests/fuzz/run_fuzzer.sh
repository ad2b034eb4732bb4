#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run_fuzzer.sh FUZZER SECONDS WORK_CORPUS SEED_CORPUS [libFuzzer options...]
# Runs one fuzz target for SECONDS on the seeds and what earlier runs found; a crash, a leak, a
# time-out or running out of memory leaves the input in WORK_CORPUS/../artifacts and fails.
set -euo pipefail
fuzzer="$1" seconds="$2" work="$3" seeds="$4"
shift 4
artifacts="$(dirname "$(dirname "$work")")/artifacts/$(basename "$work")"
mkdir -p "$work" "$artifacts"
# Qt's picture readers warn about every damaged input; millions of lines would only slow the run.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-*.debug=false;*.warning=false}"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$work" "$seeds"
