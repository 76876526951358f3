#!/usr/bin/env bash
# Draws the pictures the program carries: the avatar (100x100 JPEG), the motto icon
# (24x30 PNG) and the faces of the close and minimise buttons (PNG).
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

# The image buttons' faces, 8 bits a channel. Close, 33x23: a white cross with a soft
# dark edge on a transparent ground; light pink on red when hovered, on a darker red when
# pressed.
png='-strip -define png:exclude-chunks=date,time -define png:bit-depth=8'
cross='line 12,7 21,16 line 21,7 12,16'
convert -size 33x23 xc:none \
  -stroke '#00000058' -strokewidth 4.5 -draw "$cross" -blur 0x0.8 \
  -stroke white -strokewidth 2.4 -draw "$cross" \
  $png PNG32:close_normal.png
convert -size 33x23 xc:'#D94647' -stroke '#ffe4e4' -strokewidth 2 -draw "$cross" $png PNG24:close_hover.png
convert -size 33x23 xc:'#C05555' -stroke '#ffe4e4' -strokewidth 2 -draw "$cross" $png PNG24:close_down.png
# Minimise, 30x23 (three columns narrower than its button): a white 10x2 bar.
convert -size 30x23 xc:none \
  -fill '#00000060' -draw 'rectangle 9,10 20,13' \
  -fill white -draw 'rectangle 10,11 19,12' \
  $png PNG32:minimise_normal.png
convert -size 30x23 xc:'#438BDD' -fill '#e6f0fc' -draw 'rectangle 10,11 19,12' $png PNG24:minimise_hover.png
convert -size 30x23 xc:'#327DD2' -fill '#e6f0fc' -draw 'rectangle 10,11 19,12' $png PNG24:minimise_down.png
identify close_*.png minimise_*.png

# The drop shadow's two built-in pictures (100x100 RGBA): exact alphas, drawn pixel by pixel.
python3 make_shadow_pictures.py
identify shadow5.png shadow10.png

# The application icon of both executables (app.ico, 256 down to 16 pixels): the avatar
# made round inside a ring of the window's blue, as the main window shows it.
convert -size 256x256 xc:none -fill '#0894ce' -draw 'circle 127.5,127.5 127.5,0.5' \
  \( avatar.jpg -resize 224x224 \
     \( -size 224x224 xc:black -fill white -draw 'circle 111.5,111.5 111.5,0.5' \) \
     -alpha off -compose CopyOpacity -composite \) \
  -compose over -gravity center -composite -strip -depth 8 \
  -define icon:auto-resize=256,64,48,32,24,16 app.ico
identify app.ico
