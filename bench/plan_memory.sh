#!/usr/bin/env bash
# Peak memory of `sovex-cli clean --plan` over a scan's whole file list,
# against the walk clean (`clean --sections windows_core`) of the same tree as
# the reference: two copies of a synthetic tree (bench/make_profile.py, by
# default the "folders" layout), one listed with `scan --files` and cleaned by
# its plan, the other cleaned by the walk. Prints each run's removed files,
# peak resident memory (GNU time's maximum RSS) and time.
#
#   bench/plan_memory.sh [--files N] [--layout folders|flat] [--cli PATH] [--root DIR] [--keep]
#
# Everything happens below DIR (default: a new folder under /dev/shm); every
# variable that names a user or system folder points into it.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
files=1000000
layout=folders
cli="$here/../build/dev/bin/sovex-cli"
root=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --layout) layout=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "plan_memory.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$cli" ] || { echo "plan_memory.sh: no sovex-cli at $cli (build it, or give --cli)" >&2; exit 2; }

. "$here/bench_root.sh"
prepare_bench_root plan_memory.sh sovex-plan-memory
trap remove_bench_root EXIT

# Runs sovex-cli with every user and system folder inside the tree $1.
in_tree() {
  local p=$1; shift
  env HOME="$p/home" USERPROFILE="$p/home" TMPDIR="$p/tmp" TMP="$p/tmp" TEMP="$p/tmp" XDG_DATA_HOME="$p/data" \
    XDG_CACHE_HOME="$p/cache" XDG_CONFIG_HOME="$p/config" XDG_STATE_HOME="$p/state" LOCALAPPDATA="$p/local" \
    APPDATA="$p/roaming" PROGRAMDATA="$p/programdata" WINDIR="$p/windows" SystemDrive="$p" "$@"
}

# Prints "removed files, peak MiB, seconds" of the clean "$@" run in tree $1.
measure() {
  local p=$1; shift
  in_tree "$p" /usr/bin/time -f '%M %e' -o "$root/time.txt" "$cli" clean --yes --min-age 0 --format text "$@" \
    > "$root/report.txt" 2> /dev/null
  local removed
  removed=$(sed -n 's/^removed_files: //p' "$root/report.txt")
  read -r kib seconds < "$root/time.txt"
  echo "$removed files removed, peak $(awk "BEGIN { printf \"%.1f\", $kib / 1024 }") MiB, ${seconds} s"
}

echo "Layout $layout: $files files, twice, under $root"
for tree in plan walk; do
  python3 "$here/make_profile.py" "$root/$tree" --files "$files" --layout "$layout" --sizes empty > /dev/null
done
in_tree "$root/plan" "$cli" scan --files --min-age 0 --sections windows_core > "$root/plan.jsonl" 2> /dev/null
echo "Plan: $(($(wc -l < "$root/plan.jsonl") - 1)) files, $(du -m "$root/plan.jsonl" | cut -f1) MB"
echo "clean --plan:  $(measure "$root/plan" --plan "$root/plan.jsonl")"
echo "walk clean:    $(measure "$root/walk" --sections windows_core)"
