#!/usr/bin/env bash
# Times the review window on a list of a million scanned files built in
# memory: the model's build and the window's opening to its first paint
# (target < 0.5 s), then the paint of each page while scrolling.
#
#   bench/review_bench.sh [FILES]
#
# Nothing is scanned or deleted; the program's settings and every user
# folder point into a throw-away folder all the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build="$repo/build/review-bench"
echo "Building the driver (release) in $build ..." >&2
cmake -S "$here/review_bench" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target review_bench -j2 >/dev/null
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,tmp,data,runtime}
chmod 700 "$sandbox/runtime"
env HOME="$sandbox/home" TMPDIR="$sandbox/tmp" TMP="$sandbox/tmp" TEMP="$sandbox/tmp" \
  XDG_DATA_HOME="$sandbox/data" XDG_RUNTIME_DIR="$sandbox/runtime" QT_QPA_PLATFORM=offscreen \
  "$build/bin/review_bench" "${1:-1000000}"
