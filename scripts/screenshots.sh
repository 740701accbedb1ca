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
mkdir -p "$sandbox"/{home,tmp,data,cache,config,state}
run=(env HOME="$sandbox/home" TMPDIR="$sandbox/tmp" TMP="$sandbox/tmp" TEMP="$sandbox/tmp"
     XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache" XDG_CONFIG_HOME="$sandbox/config"
     XDG_STATE_HOME="$sandbox/state" XDG_RUNTIME_DIR="$sandbox/state" SOVEX_SYSTEMD_RUNTIME="$sandbox/no-systemd"
     build/dev/bin/sovex_screenshots "$out")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}"
  # A 1920x1080 laptop screen at 150 %.
  xvfb-run -a -s "-screen 0 1920x1080x24" env QT_SCALE_FACTOR=1.5 "${run[@]}" --scaled
else
  "${run[@]}"
  QT_SCALE_FACTOR=1.5 "${run[@]}" --scaled
fi
# The first page of each report (its overview) and the second (its lines).
for report in report-scan report-clean; do
  if command -v pdftoppm >/dev/null && [ -f "$out/$report.pdf" ]; then
    for page in 1 2; do
      pdftoppm -png -r 100 -f $page -l $page -singlefile "$out/$report.pdf" "$out/$report-page-$page"
      echo "$out/$report-page-$page.png"
    done
  fi
done
