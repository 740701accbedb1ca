#!/usr/bin/env bash
# Times prune_cookies on a 50,000-row Chromium-shaped cookie database (2,000
# sites, 20 kept) against a plain DELETE of the same rows on an identical
# copy, and against that DELETE with secure_delete or VACUUM; the runs take
# turns, medians and ratios are printed (bench/cookie_bench).
#
#   bench/cookie_bench.sh [--root DIR] [--rows N] [--sites N] [--kept N] [--runs N] [--keep]
#
# Everything happens below DIR (default: a new folder under /dev/shm, where
# the figures show the work rather than the disk's flushes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=""
rows=50000
sites=2000
kept=20
runs=9
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    --sites) sites=$2; shift 2 ;;
    --kept) kept=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cookie_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

build="$here/../build/cookie-bench"
bench="$build/bin/cookie_bench"
if [ ! -x "$bench" ] || [ "$here/cookie_bench/cookie_bench.cpp" -nt "$bench" ]; then
  echo "Building cookie_bench (release) ..." >&2
  cmake -S "$here/cookie_bench" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target cookie_bench -j2 >/dev/null
fi

. "$here/bench_root.sh"
prepare_bench_root cookie_bench.sh sovex-cookie-bench
trap remove_bench_root EXIT
echo "In $root ($(uname -sr), $(nproc) cores)"
env HOME="$root" TMPDIR="$root" TMP="$root" TEMP="$root" "$bench" "$root" "$rows" "$sites" "$kept" "$runs"
