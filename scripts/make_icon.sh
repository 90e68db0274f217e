#!/usr/bin/env bash
# Draws the browse button's folder icon: 20x20 pixel art blown up 30 times to 600x600, so the
# window's shrink by 30 (every 30th pixel of every 30th row) gives the pixel art back.
set -euo pipefail
cd "$(dirname "$0")/.."
small=$(mktemp --suffix=.png)
trap 'rm -f "$small"' EXIT
convert -size 20x20 xc:none \
  -fill '#b07d12' -draw 'rectangle 1,3 8,6' -fill '#e8ad2e' -draw 'rectangle 2,4 7,6' \
  -fill '#b07d12' -draw 'rectangle 1,6 18,17' -fill '#f6c84c' -draw 'rectangle 2,7 17,16' \
  -fill '#fbe08e' -draw 'rectangle 2,7 17,8' \
  "$small"
convert "$small" -filter point -resize 600x600 Resources/file_explorer.png
