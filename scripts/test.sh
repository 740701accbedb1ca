#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native
# build with ctest, then the Windows build (core, interface, installer) under
# Wine, and writes the pictures of both.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh

start=$(date +%s)

# Warnings are errors here: this gate runs with the compilers setup-deps.sh installs.
cmake --preset dev -DSOVEX_WERROR=ON
cmake --build --preset dev
# Interface tests need a display: a private Xvfb server for the whole run.
if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --preset dev
else
  ctest --preset dev
fi

# Pictures of every window, for a person to look at (build/dev/screenshots).
./scripts/screenshots.sh

# Qt for MinGW comes from a cache outside the checkout (made once, about an
# hour, or unpacked from a checked archive when one is at hand).
qt_mingw=$(./scripts/setup-qt-mingw.sh)
# SQLite's one-file source, made from Debian's source package (same cache, under a minute).
sqlite_mingw=$(./scripts/setup-sqlite-mingw.sh)
cmake --preset mingw -DSOVEX_QT_MINGW="$qt_mingw" -DSOVEX_SQLITE_MINGW="$sqlite_mingw" -DSOVEX_WERROR=ON
cmake --build --preset mingw
cmake --build --preset mingw --target installer
./scripts/wine-ctest.sh build/mingw
# Pictures of the Windows program under Wine (build/mingw/screenshots).
./scripts/windows-screenshots.sh build/mingw

echo "All tests passed in $(( $(date +%s) - start )) s."
