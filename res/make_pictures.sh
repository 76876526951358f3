#!/usr/bin/env bash
# Draws the avatar (100x100 JPEG) and the motto icon (24x30 PNG) that the program carries.
# Needs ImageMagick; the outputs are committed, so the build does not run this.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 100x100 radial-gradient:'#bfe9fb'-'#0894ce' \
  -fill '#ffffff' -stroke '#0a5f86' -strokewidth 2 \
  -draw 'circle 50,50 50,22' \
  -fill '#f5b82e' -stroke '#9a6a00' -strokewidth 2 \
  -draw 'circle 50,50 50,30' \
  -fill '#9a6a00' -stroke none -font DejaVu-Sans-Bold -pointsize 22 \
  -gravity center -annotate +0+1 'T' \
  -strip -quality 90 avatar.jpg
convert -size 24x30 xc:none \
  -fill '#6f8fa8' -stroke '#3f5f78' -strokewidth 1 \
  -draw 'polygon 12,1 23,5 22,16 12,29 2,16 1,5' \
  -fill '#ffffff' -stroke none -draw 'polygon 12,7 17,11 12,22 7,11' \
  -strip PNG32:motto_icon.png
identify avatar.jpg motto_icon.png

# The drop shadow's two built-in pictures (100x100 RGBA): exact alphas, drawn pixel by pixel.
python3 make_shadow_pictures.py
identify shadow5.png shadow10.png
