#!/usr/bin/env bash
# What a scan's kept file list costs per file: builds a synthetic tree of
# small files (bench/make_profile.py; by default the "folders" layout, ten
# files per folder in the temporary folder, which the Linux catalogue scans
# whole), scans it with bench/scan_memory and prints memory_bytes() per file
# and the peak RSS growth per file. The profile layout is made with
# --sizes empty, so a million files fit in little memory.
#
#   bench/scan_memory.sh [--files N] [--layout folders|flat|profile] [--root DIR] [--keep]
#
# Everything happens below DIR (default: a new folder under /dev/shm); every
# variable that names a user or system folder points into it.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
files=1000000
layout=folders
root=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --layout) layout=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "scan_memory.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

build="$here/../build/scan-memory-bench"
bench="$build/bin/scan_memory_bench"
if [ ! -x "$bench" ] || [ "$here/scan_memory/scan_memory_bench.cpp" -nt "$bench" ]; then
  echo "Building scan_memory_bench (release) ..." >&2
  cmake -S "$here/scan_memory" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target scan_memory_bench -j2 >/dev/null
fi

. "$here/bench_root.sh"
prepare_bench_root scan_memory.sh sovex-scan-memory
trap remove_bench_root EXIT

echo "Layout $layout: $files files under $root"
python3 "$here/make_profile.py" "$root/profile" --files "$files" --layout "$layout" --sizes empty >/dev/null
p="$root/profile"
env HOME="$p/home" USERPROFILE="$p/home" TMPDIR="$p/tmp" TMP="$p/tmp" TEMP="$p/tmp" XDG_DATA_HOME="$p/data" \
  XDG_CACHE_HOME="$p/cache" XDG_CONFIG_HOME="$p/config" LOCALAPPDATA="$p/local" APPDATA="$p/roaming" \
  PROGRAMDATA="$p/programdata" WINDIR="$p/windows" SystemDrive="$p" "$bench"
