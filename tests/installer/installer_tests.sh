#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix and a display of the
# test's own: a silent install puts exactly the deployed files, the shortcut
# and the Apps & Features entry in place; the installed sovex-cli.exe scans a
# sandbox; the installed sovex.exe shows its window; the uninstaller refuses
# while Sovex runs; a newer version upgrades in place; a silent uninstall
# leaves nothing but the user's settings, and removes the user's automatic
# cleaning task; a second uninstall changes nothing.
# Usage: installer_tests.sh BUILD_DIR (after `cmake --build BUILD_DIR --target installer`)
set -euo pipefail
build=$(cd "${1:?usage: installer_tests.sh BUILD_DIR}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/Sovex-Setup-$version.exe"
deploy="$build/deploy"
[ -f "$setup" ] || { echo "no $setup: build the installer target first" >&2; exit 1; }

sandbox=$(mktemp -d "$build/installer-test.XXXXXX")
app_pid=
. "$(dirname "$0")/../../scripts/private-display.sh"
cleanup() {
  end_wine_and_display "$sandbox/prefix"
  rm -rf "$sandbox"
}
trap cleanup EXIT
mkdir -p "$sandbox"/{home,data,cache,config,prefix}
export HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache"
export XDG_CONFIG_HOME="$sandbox/config" WINEPREFIX="$sandbox/prefix" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

# A display of the test's own, from the start: Wine's desktop process takes
# the display it is started with.
start_private_display "$sandbox" 1280x800

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# No persistent server: `wineserver -w` then waits for an installer, or an
# uninstaller that restarts itself from a temporary copy, to end.
wine cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
profile=$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')")
dir="$profile/AppData/Local/Programs/Sovex"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Sovex.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sovex'

listing() { (cd "$1" && find . -type f | LC_ALL=C sort); }
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  /, ""); print }'; }
installer_run() { wine "$@" </dev/null >/dev/null 2>&1; local status=$?; wineserver -w; return $status; }

# An older version first, made from the same files, so that the real one upgrades it.
old_setup="$sandbox/Sovex-Setup-0.0.1.exe"
"$(dirname "$0")/../../installer/make-installer.sh" "$deploy" 0.0.1 "$old_setup" >/dev/null
check "the older version installs silently" installer_run "$old_setup" /S
check "the entry says the older version" test "$(value DisplayVersion)" = 0.0.1

check "a silent install returns 0" installer_run "$setup" /S
check "the upgrade went into the same folder" test "$(value InstallLocation)" = 'C:\users\'"$(basename "$profile")"'\AppData\Local\Programs\Sovex'
check "the entry says the new version" test "$(value DisplayVersion)" = "$version"
expected=$( (listing "$deploy"; echo ./uninstall.exe) | LC_ALL=C sort)
check "exactly the deployed files and the uninstaller are installed" test "$(listing "$dir")" = "$expected"
check "the Start-menu shortcut is there" test -f "$shortcut"
for name in DisplayName DisplayVersion Publisher DisplayIcon InstallLocation UninstallString QuietUninstallString \
            EstimatedSize NoModify NoRepair; do
  check "the entry has $name" test -n "$(value "$name")"
done
check "the entry names Quendal" test "$(value Publisher)" = Quendal
check "the quiet uninstall is silent" test "$(value QuietUninstallString)" = "\"$(value InstallLocation)\\uninstall.exe\" /S"

# The installed companion scans a sandbox of its own (every folder it reads
# points into it).
mkdir -p "$sandbox/scan"/{temp/sub,local,roaming,programdata,windows}
printf 'x%.0s' $(seq 100) > "$sandbox/scan/temp/a.tmp"
printf 'y%.0s' $(seq 50) > "$sandbox/scan/temp/sub/b.tmp"
w() { winepath -w "$1"; }
{
  echo '@echo off'
  for pair in TEMP:temp TMP:temp LOCALAPPDATA:local APPDATA:roaming PROGRAMDATA:programdata WINDIR:windows; do
    echo "set ${pair%%:*}=$(w "$sandbox/scan/${pair#*:}")"
  done
  echo "set SystemDrive=$(w "$sandbox/scan")"
  echo "\"$(w "$dir")\\sovex-cli.exe\" scan --sections windows_core --format text"
} | sed 's/$/\r/' > "$sandbox/scan.bat"
report=$(wine cmd /c "$(w "$sandbox/scan.bat")" 2>/dev/null | tr -d '\r' || true)
check "the installed sovex-cli.exe counts the sandbox's two files" grep -q '^total_files: 2$' <<< "$report"
check "and their 150 bytes" grep -q '^total_size: 150$' <<< "$report"

# The installed program shows its window on a display of its own.
wine "$dir/sovex.exe" </dev/null >/dev/null 2>&1 &
app_pid=$!
shown=no
for _ in $(seq 120); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Sovex": ("sovex.exe"'; then shown=yes; break; fi
  sleep 0.5
done
check "the installed sovex.exe shows its window" test "$shown" = yes

# This user's automatic cleaning task, named as the program names it, for the
# installed windowless program. Wine's schtasks takes a definition file but has
# no /Query, and keeps its own rewrite of the definition (without triggers or
# action) in its store, C:\windows\system32\tasks: the store shows the task.
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
task="Sovex automatic cleaning ($user)"
task_file="$WINEPREFIX/drive_c/windows/system32/tasks/$task"
{
  printf '\xff\xfe'
  iconv -f UTF-8 -t UTF-16LE <<EOF
<?xml version="1.0"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <RegistrationInfo><Description>Sovex automatic cleaning</Description></RegistrationInfo>
  <Triggers><CalendarTrigger><StartBoundary>2026-01-01T12:00:00</StartBoundary>
    <ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay></CalendarTrigger></Triggers>
  <Principals><Principal id="Author"><LogonType>InteractiveToken</LogonType>
    <RunLevel>LeastPrivilege</RunLevel></Principal></Principals>
  <Actions Context="Author"><Exec><Command>$(w "$dir")\sovex-auto.exe</Command></Exec></Actions>
</Task>
EOF
} > "$sandbox/task.xml"
wine schtasks /Create /TN "$task" /XML "$(w "$sandbox/task.xml")" </dev/null >/dev/null 2>&1 || true
check "the user's automatic cleaning task is registered" test -f "$task_file"

# While it runs, the uninstaller changes nothing and says why (run in place,
# with _?=, so that its status reaches us).
before=$(listing "$dir")
status=0
wine "$dir/uninstall.exe" /S "_?=$(w "$dir")" </dev/null >/dev/null 2>&1 || status=$?
check "an uninstall while Sovex runs refuses with its own status" test "$status" = 3
check "and leaves every file" test "$(listing "$dir")" = "$before"
check "and the entry" test -n "$(value DisplayName)"
check "and the automatic cleaning task" test -f "$task_file"
# The program runs as a process of its own under the launcher: ending this
# prefix's processes ends it.
wineserver -k >/dev/null 2>&1 || true
wait "$app_pid" 2>/dev/null || true
app_pid=

# The user's settings stay; everything Sovex installed goes.
echo '{"language": "de"}' > "$profile/.sovex_settings.json"
cp "$dir/uninstall.exe" "$sandbox/uninstall-copy.exe"
check "a silent uninstall returns 0" installer_run "$dir/uninstall.exe" /S
check "the install folder is gone" test ! -e "$dir"
check "the shortcut is gone" test ! -e "$shortcut"
check "the entry is gone" test -z "$(value DisplayName)"
check "the automatic cleaning task is gone" test ! -e "$task_file"
status=0
wine schtasks /Delete /TN "$task" /F </dev/null >/dev/null 2>&1 || status=$?
check "and schtasks finds none to delete" test "$status" != 0
check "the user's settings file stays" test -f "$profile/.sovex_settings.json"
# A second uninstall (a copy of the uninstaller, told where Sovex was) changes nothing and says so.
mkdir -p "$sandbox/unrelated" && touch "$sandbox/unrelated/keep.txt"
status=0
wine "$sandbox/uninstall-copy.exe" /S "_?=$(w "$sandbox/unrelated")" </dev/null >/dev/null 2>&1 || status=$?
wineserver -w
check "a second uninstall refuses with its own status" test "$status" = 6
check "and deletes nothing" test -f "$sandbox/unrelated/keep.txt"

if [ "$failures" -ne 0 ]; then
  echo "$failures installer check(s) failed" >&2
  exit 1
fi
echo "all installer checks passed"
