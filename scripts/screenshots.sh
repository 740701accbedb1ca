#!/usr/bin/env bash
# Builds the program and writes a picture of every window (Italian, German,
# French) to build/dev/screenshots, on fake system services inside a
# throw-away sandbox: nothing of this machine is scanned or cleaned.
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
else
  "${run[@]}"
fi
if command -v pdftoppm >/dev/null && [ -f "$out/report-scan.pdf" ]; then
  pdftoppm -png -r 100 -f 1 -l 1 -singlefile "$out/report-scan.pdf" "$out/report-scan-page-1"
  echo "$out/report-scan-page-1.png"
fi
