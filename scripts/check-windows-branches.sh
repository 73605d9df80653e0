#!/usr/bin/env bash
# Compiles every source of Cantavo that has a Windows branch the way a Windows
# build would see it, so that those branches cannot rot unseen on Linux:
# Debian's mingw-w64 C++ cross compiler, syntax only, against Qt's own headers.
#
# Qt's headers are the same on every platform except for a generated
# configuration of features, and they tell the platform from the compiler's
# own macros: mingw-w64 defines _WIN32, so Q_OS_WIN is set as in a real
# Windows build, and the Linux configuration only adds features that a
# Windows Qt would lack, which these sources do not use. -Wno-attributes
# quiets Qt's headers redeclaring some exported friends without dllimport.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null; then
  echo "check-windows-branches: $cxx is missing (scripts/setup-debian.sh installs it)" >&2
  exit 1
fi
qt=$(pkg-config --variable=includedir Qt6Core)
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wno-attributes -DUNICODE -D_UNICODE -I"$root/src" -I"$qt")
for module in "$qt"/Qt*/; do flags+=(-I"$module"); done
# libcurl's headers are the same on every platform too; they sit among Linux's
# own headers, so only their folder is put on the path.
curl_headers=$(mktemp -d)
trap 'rm -rf "$curl_headers"' EXIT
ln -s "$(pkg-config --variable=includedir libcurl)/curl" "$curl_headers/curl"
flags+=(-I"$curl_headers")
[ "${CI:-}" = "true" ] && flags+=(-Werror)

cd "$root"
mapfile -t sources < <(grep -rlE '\b(Q_OS_WIN|_WIN32)\b' src --include='*.cpp' --include='*.h' | sort)
check() {
  case "$1" in
    *.h) echo "#include \"${1#src/}\"" | "$cxx" "${flags[@]}" -x c++ - ;;
    *) "$cxx" "${flags[@]}" "$1" ;;
  esac
}
pids=()
for source in "${sources[@]}"; do
  check "$source" &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "FAILED: ${sources[$i]}" >&2; failed=$((failed + 1)); }
done
echo "check-windows-branches: ${#sources[@]} sources with a Windows branch compiled for Windows, $failed failed"
[ "$failed" -eq 0 ]
