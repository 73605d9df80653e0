#!/usr/bin/env bash
# Builds the benchmarks optimised (no sanitizers), runs them all, and ends with
# one table of every figure beside its peer from the same run (bench/README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCANTAVO_TESTS=OFF >/dev/null
cmake --build "$build"
results="$build/results"
rm -rf "$results"
mkdir -p "$results"
for b in "$build"/bench/*_bench; do
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
done
python3 "$root/bench/table.py" "$results"
