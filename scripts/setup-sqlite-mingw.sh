#!/usr/bin/env bash
# Makes SQLite's one-file source (the amalgamation: sqlite3.c and sqlite3.h)
# once, into a cache outside the checkout that every later Windows build
# reuses, and prints its folder. The MinGW build compiles sqlite3.c itself.
#
# The source is Debian's own sqlite3 source package, of the same version as
# the host's libsqlite3-dev and with Debian's patches applied, so that both
# builds run the same SQLite. The amalgamation is generated natively
# (`./configure && make sqlite3.c`, which needs tclsh). About a minute.
#
# The cache is taken only when whole: the work goes to a temporary folder
# that is renamed into place at the very end, so a run that fails or is
# stopped leaves nothing a later run could take for a finished one.
#
# Environment: SOVEX_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/sovex).
set -euo pipefail

fail() { echo "setup-sqlite-mingw: $*" >&2; exit 1; }

source_version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null) \
  || fail "libsqlite3-dev is not installed: its version says which source package to use (scripts/setup-deps.sh installs it)"
[ -n "$source_version" ] || fail "cannot tell the version of libsqlite3-dev"
cache=${SOVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sovex}
prefix="$cache/sqlite-$source_version-amalgamation"
stamp="$prefix/.sovex-complete"

if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One maker at a time; a second run waits, then finds the finished cache.
exec 9>"$cache/.sqlite-mingw.lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

for tool in tclsh make cc dpkg-source; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup-deps.sh installs it)"
done

work=$(mktemp -d "$cache/.sqlite-mingw-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
staging="$work/sqlite"

# Debian's source lists, made from the machine's binary ones in a private apt
# state, so the machine's own apt configuration is left as it is (as
# scripts/setup-qt-mingw.sh does).
lists="$work/apt/sources.list.d"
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

echo "setup-sqlite-mingw: making SQLite $source_version's amalgamation from Debian's source package" >&2
mkdir -p "$work/src"
apt-get "${apt_opts[@]}" update -qq >&2 \
  || fail "cannot read Debian's source package lists (is the package archive reachable?)"
# Unpacked with dpkg-source, which applies Debian's patches (its security fixes among them).
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "sqlite3=$source_version") >&2 \
  || fail "cannot fetch or unpack Debian's source package sqlite3=$source_version"
tree=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
[ -n "$tree" ] && [ -f "$tree/configure" ] || fail "the source package sqlite3=$source_version unpacked to no SQLite tree"

# Generated natively: the amalgamation is plain C, the same for every target.
mkdir -p "$work/build"
(cd "$work/build" && "$tree/configure" --disable-tcl >&2 && make -j"$(nproc)" sqlite3.c >&2) \
  || fail "could not generate sqlite3.c"
mkdir -p "$staging"
cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$staging/"
[ -f "$tree/src/sqlite3ext.h" ] && cp "$tree/src/sqlite3ext.h" "$staging/"
release=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"$/\1/p' "$staging/sqlite3.h")
[ -n "$release" ] || fail "the generated sqlite3.h names no SQLITE_VERSION"
printf 'SQLite %s, Debian source package sqlite3 %s\n' "$release" "$source_version" > "$staging/VERSION"

# Whole or nothing: the stamp goes in before the one rename that publishes it.
date -u +%FT%TZ > "$staging/.sovex-complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
echo "$prefix"
