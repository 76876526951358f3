#!/usr/bin/env bash
# The real pictures the search benchmark works on, scaled and cropped to 1600 x 900 and
# written as 24-bit BMP files: two photographs and three wallpapers (one with a night sky,
# one of dark wood) from the desktops' packages, and a game's world map (tools/setup
# --bench-data unpacks it).
# Usage: make_images.sh OUT_DIR UNPACKED_DEBS_DIR
set -euo pipefail
out=$1
debs=$2
mkdir -p "$out"
declare -A sources=(
  [ladybird]=/usr/share/backgrounds/mate/nature/LadyBird.jpg
  [garden]=/usr/share/backgrounds/mate/nature/Garden.jpg
  [licorice]=/usr/share/backgrounds/gnome/licorice-d.webp
  [nightsky]=/usr/share/backgrounds/mate/desktop/Ubuntu-Mate-Dark-no-logo.png
  [wood]=/usr/share/backgrounds/gnome/wood-d.webp
  [worldmap]=$debs/wesnoth-1.16-dw/usr/share/games/wesnoth/1.16/data/campaigns/Dead_Water/images/maps/dw.png
)
for name in "${!sources[@]}"; do
  src=${sources[$name]}
  if [[ ! -f $src ]]; then
    echo "make_images.sh: $src is missing (run tools/setup --bench-data)" >&2
    exit 1
  fi
  convert "$src" -background white -alpha remove -resize '1600x900^' -gravity center -extent 1600x900 \
    -type TrueColor "BMP3:$out/$name.bmp"
done
