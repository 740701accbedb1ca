#!/usr/bin/env bash
# Builds the program and writes a picture of every window (Italian, German,
# French; the main window after a scan in all five languages, at its first
# and minimum size, also at 150 %) to build/dev/screenshots, on fake system
# services inside a throw-away sandbox: nothing of this machine is scanned or
# cleaned.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target sovex_screenshots
out="$PWD/build/dev/screenshots"
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,tmp,data,cache,config}
run=(env HOME="$sandbox/home" TMPDIR="$sandbox/tmp" TMP="$sandbox/tmp" TEMP="$sandbox/tmp"
     XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache" XDG_CONFIG_HOME="$sandbox/config"
     build/dev/bin/sovex_screenshots "$out")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}"
  # A 1920x1080 laptop screen at 150 %.
  xvfb-run -a -s "-screen 0 1920x1080x24" env QT_SCALE_FACTOR=1.5 "${run[@]}" --scaled
else
  "${run[@]}"
  QT_SCALE_FACTOR=1.5 "${run[@]}" --scaled
fi
if command -v pdftoppm >/dev/null && [ -f "$out/report-scan.pdf" ]; then
  pdftoppm -png -r 100 -f 1 -l 1 -singlefile "$out/report-scan.pdf" "$out/report-scan-page-1"
  echo "$out/report-scan-page-1.png"
fi
