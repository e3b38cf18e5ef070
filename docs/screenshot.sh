#!/usr/bin/env bash
# Regenerates docs/screenshot.png: this machine's card as ./build/hostcard prints it from
# the repository root, turned into HTML by aha and photographed by headless Chromium.
# Needs: apt-get install --no-install-recommends aha chromium fonts-dejavu-core
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v aha >/dev/null || missing+=(aha)
command -v chromium >/dev/null || missing+=(chromium)
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || missing+=(fonts-dejavu-core)
if [ "${#missing[@]}" != 0 ]; then
  echo "missing: apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

[ -f build/CMakeCache.txt ] || cmake -S . -B build
cmake --build build -j --target hostcard

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build/hostcard >"$work/card"

# The page is sized to the card: one line box per line and one advance per column of the
# font below (DejaVu Sans Mono advances 0.602 em), plus the padding on each side.
font_px=16
line_px=20
pad_px=24
lines=$(wc -l <"$work/card")
columns=$(sed 's/\x1b\[[0-9;]*m//g' "$work/card" | awk '{ if (length($0) > n) n = length($0) } END { print n }')
width=$((columns * font_px * 602 / 1000 + 2 * pad_px + 8))
height=$((lines * line_px + 2 * pad_px))

aha --black --title hostcard <"$work/card" >"$work/card.html"
css="<style>
html, body { margin: 0; background: #000; }
body { padding: ${pad_px}px; }
pre { margin: 0; font-family: 'DejaVu Sans Mono', monospace; font-size: ${font_px}px;
      line-height: ${line_px}px; }
</style>"
# Into the head that aha writes, after its title.
awk -v css="$css" '{ print } /<\/title>/ { print css }' "$work/card.html" >"$work/page.html"

sandbox=()
if [ "$(id -u)" = 0 ]; then
  sandbox=(--no-sandbox) # Chromium refuses to run as root with its sandbox
fi
# Twice the pixels, so the text stays sharp on high-density screens.
if ! chromium --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" "${sandbox[@]}" --hide-scrollbars \
  --force-device-scale-factor=2 --window-size="$width,$height" \
  --screenshot="$work/shot.png" "file://$work/page.html" >"$work/chromium.log" 2>&1 ||
  [ ! -s "$work/shot.png" ]; then
  cat "$work/chromium.log" >&2
  echo "chromium did not write the screenshot" >&2
  exit 1
fi
mv "$work/shot.png" docs/screenshot.png
echo "docs/screenshot.png: ${lines} lines x ${columns} columns, ${width}x${height} CSS px"
