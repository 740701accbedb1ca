#!/usr/bin/env bash
# Pictures of the Windows program as a Windows user sees it: the Windows build
# under Wine with Qt's windows platform plugin on a private virtual display,
# Wine drawing the title bars, at 100 % and 150 % (96 and 144 dpi), in Italian
# and German, on fake system services in a throw-away sandbox and Wine prefix.
# Writes to BUILD/screenshots (default build/mingw).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/mingw}" && pwd)
[ -x "$build/bin/sovex_screenshots.exe" ] || cmake --build "$build" --target sovex_screenshots
out="$build/screenshots"
mkdir -p "$out"

sandbox=$(mktemp -d)
. scripts/private-display.sh
# Wine's processes first, so none is left talking to a display that went away.
cleanup() {
  end_wine_and_display "$sandbox/prefix"
  rm -rf "$sandbox"
}
trap cleanup EXIT
mkdir -p "$sandbox"/{home,tmp,data,cache,config,prefix}
export HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache"
export XDG_CONFIG_HOME="$sandbox/config" WINEPREFIX="$sandbox/prefix" WINEDEBUG=-all
unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY

# A display of our own: Xvfb picks a free number and tells it.
start_private_display "$sandbox" 1920x1080

wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
# No window manager runs here: Wine draws the title bars itself, as Windows does.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

for dpi in 96 144; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w || true
  wineserver -p >/dev/null 2>&1 </dev/null
  scale=$(( dpi * 100 / 96 ))
  mkdir -p "$out/$scale"
  wine "$build/bin/sovex_screenshots.exe" "$(winepath -w "$out/$scale")" --windows </dev/null
done
ls "$out"/*/*.png
