#!/usr/bin/env bash
# Runs one fuzz target: first over the inputs that once made it fail (they stay
# in the tree as regression cases), then from its seeds for a fixed number of
# runs with a fixed seed, capped in time. The same runs come out on every
# machine, so a test run fails for a new fault only, never by chance; set
# CANTAVO_FUZZ_SEED (and a longer time) to explore further by hand.
#   run-fuzz.sh TARGET-BINARY SECONDS ARTIFACT-DIR REGRESSION-DIR [SEED-DIR ...]
set -euo pipefail
binary=$1 seconds=$2 artifacts=$3 regressions=$4
shift 4
name=$(basename "$binary")
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$artifacts"

shopt -s nullglob
kept=("$regressions"/*)
if [ ${#kept[@]} -gt 0 ]; then
  # A kept hang must fail in seconds, not at libFuzzer's default of 20 minutes.
  "$binary" -runs=1 -timeout=10 "${kept[@]}"
fi

if ! "$binary" -seed="${CANTAVO_FUZZ_SEED:-1}" -runs="${CANTAVO_FUZZ_RUNS:-30000}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$corpus" "$@"; then
  echo "$name failed: keep the input from $artifacts as a regression case in $regressions" >&2
  exit 1
fi
