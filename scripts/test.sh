#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
# The sanitizers' reports need the file, line and inlined frames of each call,
# which line tables alone give; full debug info makes every object four times
# the size, for a debugger that these builds never see.
line_tables="-O2 -g1 -DNDEBUG"
# The fuzz targets need clang's libFuzzer, so they have a build of their own.
fuzz_build="$root/build/fuzz"
cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCANTAVO_FUZZ=ON -DCANTAVO_WERROR="${CI:-OFF}" >/dev/null
cmake --build "$fuzz_build" --target fuzz_targets
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" \
  -DCANTAVO_SANITIZE=ON -DCANTAVO_WERROR="${CI:-OFF}" -DCANTAVO_FUZZ_BIN_DIR="$fuzz_build/fuzz" >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# print_suppressions=0: a matched suppression must not add a table to the
# standard error of the programs the tests read.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Tests reach loopback only: a request that a test forgot to point at the
# fixture server goes to a closed port on this machine and fails there.
# Tests that use the fixture server set their own proxy.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 all_proxy=http://127.0.0.1:9
export HTTPS_PROXY=$https_proxy ALL_PROXY=$all_proxy no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
cd "$build"
# A test that fails is run once more before it counts as failed: the desktop
# tests (window manager, Wine, players on a bus) can miss a deadline when every
# core is busy; a real fault fails both times. The tests that passed only when
# run again are named at the end, so that a flaky test leaves a trace.
run_tests() { ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"; }
failed_list=Testing/Temporary/LastTestsFailed.log
rm -f "$failed_list"
if run_tests "$@"; then exit 0; fi
[[ -s $failed_list ]] || exit 1
cp "$failed_list" first-run-failures.log
status=0
run_tests --rerun-failed "$@" || status=$?
flaky=$(cut -d: -f2 first-run-failures.log | sort)
if [[ $status -ne 0 && -s $failed_list ]]; then
  flaky=$(comm -23 <(echo "$flaky") <(cut -d: -f2 "$failed_list" | sort))
fi
if [[ -n $flaky ]]; then
  echo
  echo "Passed only when run again (flaky):"
  sed 's/^/  /' <<<"$flaky"
fi
exit $status
