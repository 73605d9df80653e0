#!/usr/bin/env bash
# Sets up, builds and starts Cantavo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCANTAVO_TESTS=OFF -DCANTAVO_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/release" --target cantavo cantavo-cli cantavo-render
exec "$root/build/release/bin/cantavo" "$@"
