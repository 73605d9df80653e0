#!/usr/bin/env bash
# Installs what Cantavo needs to build, run and test, from Debian 12's packages.
# Idempotent, and silent when nothing is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgumbo-dev libicu-dev libcurl4-openssl-dev libxcb1-dev libseccomp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xauth chromium fonts-dejavu-core ca-certificates
  openbox xdotool xclip x11-utils imagemagick trayer
  dbus dbus-x11 mpv mpv-mpris sox libsox-fmt-mp3 libtag1-dev
  clang libclang-rt-14-dev desktop-file-utils appstream qt6-gtk-platformtheme
  wine wine64 gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Cantavo needs these Debian packages: ${missing[*]}" >&2
  echo "Run this command as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]} ..."
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
