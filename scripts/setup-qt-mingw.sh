#!/usr/bin/env bash
# Makes Qt 6 for 64-bit Windows (MinGW-w64) once, into a cache outside the
# checkout that every later Windows build reuses, and prints its folder.
#
# The Qt is Debian's own qt6-base source package, of the same version as the
# host's qt6-base-dev (whose moc, rcc and uic serve as host tools), built with
# the posix-thread MinGW compilers: Core, Gui, Widgets, Test, the windows,
# offscreen and minimal platform plugins, the Windows styles and the gif, ico
# and jpeg image formats. About an hour on 2 cores.
#
# A prebuilt archive of exactly that build seeds the cache instead when it is
# there and its SHA-256 is the one below (SOVEX_QT_MINGW_ARCHIVE names it;
# by default the one in the shared folder beside the checkout).
#
# The cache is taken only when whole: the build goes to a temporary folder
# that is renamed into place at the very end, so a build that fails or is
# stopped leaves nothing a later run could take for a finished one.
#
# Environment: SOVEX_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/sovex),
# SOVEX_QT_MINGW_ARCHIVE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() { echo "setup-qt-mingw: $*" >&2; exit 1; }

QT_VERSION=6.4.2
ARCHIVE_SHA256=3d7fc6f618a9f833d7f313943c7ec5445171d299be57163cceba269966e8ff44
cache=${SOVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sovex}
prefix="$cache/qt-$QT_VERSION-mingw-w64"
stamp="$prefix/.sovex-complete"
archive=${SOVEX_QT_MINGW_ARCHIVE:-$root/../shared/qt6-mingw/qt-$QT_VERSION-mingw-w64.tar.xz}

if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One maker at a time; a second run waits, then finds the finished cache.
exec 9>"$cache/.qt-mingw.lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "$cache/.qt-mingw-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
staging="$work/qt"

seed_from_archive() {
  [ -f "$archive" ] || return 1
  local sum
  sum=$(sha256sum "$archive" | cut -d' ' -f1)
  if [ "$sum" != "$ARCHIVE_SHA256" ]; then
    echo "setup-qt-mingw: $archive has SHA-256 $sum, not $ARCHIVE_SHA256; building from source instead" >&2
    return 1
  fi
  echo "setup-qt-mingw: unpacking $archive" >&2
  mkdir -p "$work/unpack"
  tar -C "$work/unpack" -xJf "$archive"
  [ -f "$work/unpack/sovex-qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake" ] \
    || fail "$archive does not hold a Qt for MinGW (no sovex-qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake)"
  mv "$work/unpack/sovex-qt-mingw" "$staging"
}

# Debian's source lists, made from the machine's binary ones in a private apt
# state, so the machine's own apt configuration is left as it is.
private_apt_sources() {
  local lists="$work/apt/sources.list.d" f
  mkdir -p "$work/apt/lists/partial" "$lists"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" > "$lists/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" > "$lists/$(basename "$f").list"
  done
  apt_opts=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$lists"
            -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
            -o APT::Sandbox::User=root)
}

build_from_source() {
  local tool
  for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres; do
    command -v "$tool" >/dev/null \
      || fail "$tool is missing: install the package g++-mingw-w64-x86-64-posix (scripts/setup-deps.sh does)"
  done
  for tool in cmake ninja xz; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup-deps.sh installs it)"
  done
  [ -x /usr/lib/qt6/libexec/moc ] || fail "the host's Qt tools are missing: install qt6-base-dev-tools"
  local source_version
  source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) \
    || fail "qt6-base-dev is not installed: its version says which source package to build"
  case "$source_version" in
    "$QT_VERSION"+*) ;;
    *) fail "the host's Qt is $source_version, not $QT_VERSION: its tools would not match" ;;
  esac

  echo "setup-qt-mingw: building Qt $QT_VERSION for MinGW-w64 from Debian's source package (about an hour)" >&2
  private_apt_sources
  mkdir -p "$work/src"
  apt-get "${apt_opts[@]}" update -qq \
    || fail "cannot read Debian's source package lists (is the package archive reachable?)"
  (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "qt6-base=$source_version") \
    || fail "cannot fetch Debian's source package qt6-base=$source_version"
  local orig=("$work"/src/qt6-base_*.orig.tar.xz)
  [ -f "${orig[0]}" ] || fail "the source package qt6-base=$source_version holds no upstream archive"
  tar -C "$work/src" -xJf "${orig[0]}"
  local qt="$work/src/qtbase-everywhere-src-$QT_VERSION"
  [ -d "$qt" ] || fail "the upstream archive did not unpack to qtbase-everywhere-src-$QT_VERSION"

  # The Windows tablet support includes wintab.h and pktdef.h, which Debian's
  # repack leaves out; Wine's copies serve once Wine's two naming helpers and
  # the API macro they use are defined.
  (cd "$work" && apt-get download libwine-dev >/dev/null && dpkg-deb -x libwine-dev_*.deb wine-dev) \
    || fail "cannot fetch Debian's libwine-dev (its wintab.h and pktdef.h)"
  mkdir -p "$qt/src/3rdparty/wintab"
  cp "$work"/wine-dev/usr/include/wine/wine/windows/{wintab.h,pktdef.h} "$qt/src/3rdparty/wintab/"
  cat > "$work/wintab-shim.h" <<'SHIM'
#ifndef WINELIB_NAME_AW
# ifdef UNICODE
#  define WINELIB_NAME_AW(func) func##W
# else
#  define WINELIB_NAME_AW(func) func##A
# endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
# define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
# define API WINAPI
#endif
SHIM
  sed -i "/^#define __WINE_WINTAB_H/r $work/wintab-shim.h" "$qt/src/3rdparty/wintab/wintab.h"
  grep -q WINELIB_NAME_AW "$qt/src/3rdparty/wintab/wintab.h" || fail "could not mend wintab.h"
  # With OpenGL off, the platform plugin still reaches for the dynamic-GL context.
  sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$qt/src/plugins/platforms/windows/qwindowswindow.cpp"

  # Qt's own libraries link the MinGW runtime as DLLs, shipped beside them.
  cat > "$work/mingw.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
  cmake -G Ninja -S "$qt" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF >&2
  cmake --build "$work/build" --parallel "$(nproc)" >&2
  cmake --install "$work/build" --strip >&2
  rm -rf "$work/build" "$work/src"
}

seed_from_archive || build_from_source

# Whole or nothing: the stamp goes in before the one rename that publishes it.
date -u +%FT%TZ > "$staging/.sovex-complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
echo "$prefix"
