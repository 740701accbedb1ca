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
. "$(dirname "$0")/private-display.sh"
trap 'end_wine_and_display "$WINEPREFIX"' EXIT
start_private_display "$sandbox" 1920x1080

# Started here, outside ctest: a server started by the first test would inherit
# ctest's output pipe and ctest would never end. The warm-up also builds the prefix.
wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit 0 >/dev/null 2>&1 </dev/null || true

ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 "$@"
