#!/usr/bin/env bash
# Packs a deploy folder (cmake --install of the Windows build) into
# Sovex-Setup-VERSION.exe with NSIS: the installer copies exactly the files of
# that folder, and its uninstaller removes exactly those.
# Usage: make-installer.sh DEPLOY_DIR VERSION OUT_FILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deploy=$(cd "${1:?usage: make-installer.sh DEPLOY_DIR VERSION OUT_FILE}" && pwd)
version=${2:?version}
out=${3:?output file}
command -v makensis >/dev/null || { echo "make-installer: makensis is missing (package nsis)" >&2; exit 1; }
[ -f "$deploy/sovex.exe" ] || { echo "make-installer: $deploy holds no sovex.exe" >&2; exit 1; }

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
windows_path() { printf '%s' "${1//\//\\}"; }

# Files by folder, folders deepest last on install and first on removal.
: > "$lists/install.nsh"
: > "$lists/remove.nsh"
(cd "$deploy" && find . -type d | sed 's|^\./\?||' | LC_ALL=C sort) > "$lists/folders"
while IFS= read -r folder; do
  target='$INSTDIR'
  if [ -n "$folder" ]; then target="\$INSTDIR\\$(windows_path "$folder")"; fi
  echo "SetOutPath \"$target\"" >> "$lists/install.nsh"
  while IFS= read -r file; do
    name=$(basename "$file")
    echo "File \"$deploy/$file\"" >> "$lists/install.nsh"
    echo "Delete \"$target\\$name\"" >> "$lists/remove.nsh"
  done < <(cd "$deploy" && find "./$folder" -mindepth 1 -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort)
done < "$lists/folders"
# Sub-folders go once empty; a file the user put there keeps its folder.
tac "$lists/folders" | while IFS= read -r folder; do
  if [ -n "$folder" ]; then echo "RMDir \"\$INSTDIR\\$(windows_path "$folder")\"" >> "$lists/remove.nsh"; fi
done

size_kb=$(du -sk --apparent-size "$deploy" | cut -f1)
cp "$here/texts.nsh" "$lists/"
makensis -V2 -INPUTCHARSET UTF8 -NOCD \
  -DVERSION="$version" -DOUT_FILE="$out" -DICON="$deploy/favicon.ico" -DSIZE_KB="$size_kb" \
  -DINSTALL_LIST="$lists/install.nsh" -DREMOVE_LIST="$lists/remove.nsh" \
  "-X!addincludedir $here" "$here/sovex.nsi"
echo "$out"
