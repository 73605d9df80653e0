#!/usr/bin/env bash
# Draws the icon's 16, 32 and 48 pixel images with ImageMagick from the shapes
# of cantavo.svg (at eight times its size, then scaled down).
set -euo pipefail
cd "$(dirname "$0")"
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size 384x384 xc:none \
  -fill '#2f5d8a' -draw "roundrectangle 16,16 368,368 64,64" \
  -fill '#f4f1e8' -draw "roundrectangle 72,56 264,312 16,16" \
  -fill '#9aa7b4' -draw "rectangle 104,104 232,124" -draw "rectangle 104,152 232,172" \
  -draw "rectangle 104,200 192,220" \
  -fill '#f2b632' -draw "polygon 264,116 288,112 288,272 264,272 264,140 216,152 216,120" \
  -draw "ellipse 248,272 40,32 0,360" "$big"
for size in 16 32 48; do
  convert "$big" -filter Lanczos -resize ${size}x${size} -depth 8 PNG32:cantavo-$size.png
done
