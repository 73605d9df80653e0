#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the three programs side by side, the tag reader among the libraries, a
# valid menu entry, valid software-centre metadata, the icon in every size,
# and the README where the first-run and help texts send the user.
#   check-install.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

missing=0
for f in bin/cantavo bin/cantavo-cli bin/cantavo-render \
    share/applications/cantavo.desktop share/metainfo/org.cantavo.Cantavo.metainfo.xml share/icons/hicolor/scalable/apps/cantavo.svg \
    share/icons/hicolor/16x16/apps/cantavo.png share/icons/hicolor/32x32/apps/cantavo.png \
    share/icons/hicolor/48x48/apps/cantavo.png share/doc/Cantavo/README.md; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; missing=1; }
done
[ -n "$(find "$prefix/lib" -path '*/cantavo/cantavo-tags.so')" ] || { echo "not installed: the tag reader" >&2; missing=1; }
[ "$missing" -eq 0 ] || exit 1
desktop-file-validate "$prefix/share/applications/cantavo.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.cantavo.Cantavo.metainfo.xml"
# The installed companion tool runs and finds its parser helper beside it.
[ "$(printf '<p>installed</p>' | "$prefix/bin/cantavo-cli" render)" = "installed" ]
echo "installed and checked under $prefix"
