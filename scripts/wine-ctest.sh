#!/usr/bin/env bash
# Runs the Windows build's tests under Wine in a prefix that lives inside the
# build tree, never the user's own (~/.wine, ~/.local/share/Trash).
set -euo pipefail
build=$(cd "${1:?usage: wine-ctest.sh BUILD_DIR [CTEST_ARGS...]}" && pwd)
shift
sandbox="$build/test-sandbox"
mkdir -p "$sandbox/home" "$sandbox/data" "$sandbox/wineprefix"
export HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" WINEPREFIX="$sandbox/wineprefix" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

# The interface tests and the installer's run on a display of their own:
# Xvfb picks a free number and tells it.
rm -f "$sandbox/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$sandbox/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$sandbox/display" ] && break; sleep 0.1; done
[ -s "$sandbox/display" ] || { echo "wine-ctest: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$sandbox/display")"

# Started here, outside ctest: a server started by the first test would inherit
# ctest's output pipe and ctest would never end. The warm-up also builds the prefix.
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
wine cmd /c exit 0 >/dev/null 2>&1 </dev/null || true

ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 "$@"
