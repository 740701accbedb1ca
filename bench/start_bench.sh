#!/usr/bin/env bash
# Start to first window: the Windows release build (the deploy folder) under
# Wine against the Linux release build, turn about, on a private Xvfb display,
# each in a sandbox of its own. A run ends when the main window titled "Sovex"
# is mapped on the display (polled every 10 ms), which follows its first
# paint by at most a frame. Prints every run, the medians and their ratio.
# Usage: bench/start_bench.sh [RUNS]   (default 5; needs build/release and
# build/mingw/deploy: cmake --build --preset release --target sovex, and
# cmake --build --preset mingw --target deploy)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
linux_exe="$PWD/build/release/bin/sovex"
windows_exe="$PWD/build/mingw/deploy/sovex.exe"
[ -x "$linux_exe" ] || { echo "no $linux_exe: cmake --build --preset release --target sovex" >&2; exit 1; }
[ -f "$windows_exe" ] || { echo "no $windows_exe: cmake --build --preset mingw --target deploy" >&2; exit 1; }

root=$(mktemp -d)
. scripts/private-display.sh
cleanup() {
  end_wine_and_display "$root/prefix"
  rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root"/{home,tmp,data,cache,config,prefix}
export HOME="$root/home" TMPDIR="$root/tmp" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache"
export XDG_CONFIG_HOME="$root/config" WINEPREFIX="$root/prefix" WINEDEBUG=-all
start_private_display "$root" 1600x1000

now() { date +%s.%N; }
window_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Sovex": ("sovex'; }
wait_for_window() {
  for _ in $(seq 3000); do window_shown && return 0; sleep 0.01; done
  echo "no window after 30 s" >&2; return 1
}

run_linux() {
  local start pid
  start=$(now)
  "$linux_exe" >/dev/null 2>&1 &
  pid=$!
  wait_for_window
  awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }'
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
# Wine's server and desktop are up before each run, as Windows' are.
run_windows() {
  local start
  wineserver -p >/dev/null 2>&1 </dev/null
  wine cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
  start=$(now)
  wine "$windows_exe" >/dev/null 2>&1 </dev/null &
  wait_for_window
  awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }'
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

run_windows >/dev/null  # the prefix is made on the first start; not measured
: > "$root/linux"; : > "$root/windows"
for i in $(seq "$runs"); do
  l=$(run_linux); w=$(run_windows)
  echo "$l" >> "$root/linux"; echo "$w" >> "$root/windows"
  printf 'run %d: linux %.3f s, windows under wine %.3f s\n' "$i" "$l" "$w"
done
ml=$(median < "$root/linux"); mw=$(median < "$root/windows")
printf 'median: linux %.3f s, windows under wine %.3f s, ratio %.2f\n' "$ml" "$mw" "$(awk -v a="$mw" -v b="$ml" 'BEGIN { print a / b }')"
