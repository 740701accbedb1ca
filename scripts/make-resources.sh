#!/usr/bin/env bash
# Redraws resources/favicon.ico and resources/quendal_logo_official.png. The
# results are committed; run this only to change the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/make-resources
cmake -S scripts/make-resources -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/make-resources" resources
ls -l resources/favicon.ico resources/quendal_logo_official.png
