#!/usr/bin/env bash
# Times sovex-cli against find on identical fresh copies of a synthetic user
# profile: `scan` against `find ROOTS -type f -printf '%s\n'`, and `clean --yes`
# against `find ROOTS -type f -printf '%p\t%s\n' -delete > LOG` (the same
# per-file work: a size, a deletion and a log line). The two commands take
# turns run by run; prints min, median and max, the ratios and peak memory.
#
#   bench/run_engine_bench.sh [--root DIR] [--files N] [--runs N] [--cli PATH] [--keep]
#                             [--layout profile|folders|flat|chain] [--keep-list]
#
# --layout picks the tree (bench/make_profile.py): the user profile of the
# system sovex-cli was built for, every file of which its targets cover, or one
# shape in the temporary folder (ten files per folder, one flat folder, or a
# chain --files folders deep, which is made afresh for each run as no copy
# tool follows it that deep). Before timing, prints how many files the tree
# has, how many its targets held in sovex-cli's scan and how many find counts
# below the same roots, and stops when the targets do not hold the tree whole.
# --keep-list adds a case: sovex-cli clean --yes with a settings file holding
# a 1 MiB keep list that keeps nothing (bench/make_keep_list.py), against the
# same clean without one, the two taking turns; prints the ratio of medians.
# Everything happens below DIR (default: a new folder under /dev/shm, where the
# ratio shows the programs' own work rather than the disk's). Every variable
# that names a user or system folder points into the copy being worked on.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
root=""
files=100000
runs=7
cli="$repo/build/cli-release/bin/sovex-cli"
keep=0
layout=profile
keep_list=0
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --layout) layout=$2; shift 2 ;;
    --keep-list) keep_list=1; shift ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run_engine_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

for tool in python3 /usr/bin/time find; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_engine_bench.sh: needs $tool (Debian: apt-get install python3 time findutils)" >&2
    exit 2
  fi
done

if [ ! -x "$cli" ]; then
  echo "Building sovex-cli (release) ..." >&2
  cmake --preset release -B "$repo/build/cli-release" -DSOVEX_BUILD_UI=OFF >/dev/null
  cmake --build "$repo/build/cli-release" --target sovex-cli -j2 >/dev/null
fi

. "$here/bench_root.sh"
prepare_bench_root run_engine_bench.sh sovex-bench
trap remove_bench_root EXIT

sections=windows_core,browser_data,third_party,privacy  # the file sections: no Recycle Bin, DNS or clipboard step
case "$(uname -s)" in MINGW*|MSYS*|CYGWIN*) system=windows ;; *) system=linux ;; esac
echo "Layout $layout ($system targets): $files files under $root ($(uname -sr), $(nproc) cores)"
python3 "$here/make_profile.py" "$root/pristine" --files "$files" --layout "$layout" --system "$system" >/dev/null

# Runs a command with the profile's environment pointed at copy $1 (a path).
in_profile() {
  local copy=$1; shift
  env HOME="$copy/home" USERPROFILE="$copy/home" TMPDIR="$copy/tmp" TMP="$copy/tmp" TEMP="$copy/tmp" \
    XDG_DATA_HOME="$copy/data" XDG_CACHE_HOME="$copy/cache" XDG_CONFIG_HOME="$copy/config" \
    XDG_STATE_HOME="$copy/state" LOCALAPPDATA="$copy/local" APPDATA="$copy/roaming" \
    PROGRAMDATA="$copy/programdata" WINDIR="$copy/windows" SystemDrive="$copy" "$@"
}

fresh_copy() {
  rm -rf -- "${root:?}/$1"
  if [ "$layout" = chain ]; then
    python3 "$here/make_profile.py" "$root/$1" --files "$files" --layout chain --system "$system" >/dev/null
  else
    cp -a "$root/pristine" "$root/$1"
  fi
}

# find's roots: the existing target paths as sovex-cli lists them, each once,
# without those inside another, so that find visits every file once. A target
# outside the copy (a system folder such as /var/crash) is named and stops the
# bench: its files are the machine's, not the tree's.
roots_of() {
  in_profile "$1" "$cli" targets --sections "$sections" | cut -f3 | python3 -c '
import os, sys
copy = sys.argv[1]
paths = sorted({p.rstrip("\n") for p in sys.stdin if os.path.lexists(p.rstrip("\n"))})
outside = [p for p in paths if not p.startswith(copy + "/")]
if outside:
    sys.exit("run_engine_bench.sh: targets outside the tree: " + ", ".join(outside)
             + ("; run the bench as a user without administrator rights" if os.geteuid() == 0 else ""))
kept = [p for p in paths if not any(p.startswith(q + "/") for q in paths if q != p)]
print("\n".join(kept))' "$1"
}

# Runs the command with its output and error in the named files and prints
# "seconds peak_kib". The clock runs in this shell; /usr/bin/time, inside
# in_profile or directly, measures the peak memory.
timed() {
  local out=$1 err=$2 mem="$root/mem.txt" start end
  shift 2
  start=$EPOCHREALTIME
  if [ "$1" = in_profile ]; then
    in_profile "$2" /usr/bin/time -f %M -o "$mem" "${@:3}" > "$out" 2> "$err"
  else
    /usr/bin/time -f %M -o "$mem" "$@" > "$out" 2> "$err"
  fi
  end=$EPOCHREALTIME
  echo "$(python3 -c "print(f'{$end - $start:.4f}')") $(tail -n1 "$mem")"
}

copy_roots() {  # the roots for copy $1, one per line
  sed "s|^$root/pristine|$root/$1|" "$root/roots.txt"
}

manifest_value() { python3 -c "import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$root/pristine/manifest.json" "$1"; }
# Files of the tree that no target covers: the decoys beside the targets and the "outside" folder.
kept_files=$(( $(manifest_value decoys) + $(manifest_value outside_files) ))

# A clean must leave nothing in the targets and everything outside them.
check_clean() {  # copy, who cleaned it
  local left outside
  mapfile -t roots < <(copy_roots "$1")
  left=$(find "${roots[@]}" -type f 2>/dev/null | wc -l)
  # Besides the program's own history in XDG_STATE_HOME.
  outside=$(find "$root/$1" -type f ! -name .sovex_settings.json ! -name manifest.json ! -path "$root/$1/state/*" | wc -l)
  if [ "$left" != 0 ] || [ "$outside" != "$kept_files" ]; then
    echo "WARNING: after $2: $left files left in the targets, $outside files left in the tree of $kept_files outside them" >&2
  fi
}

# Scans change nothing: they read the pristine tree, so a million-file layout
# needs only one copy besides it (tmpfs has a limit of files, too).
roots_of "$root/pristine" > "$root/roots.txt"
echo "find roots: $(wc -l < "$root/roots.txt") folders and files, from 'sovex-cli targets'"
mapfile -t scan_roots < <(copy_roots pristine)

scan_find() { timed "$root/scan-find.out" /dev/null find "${scan_roots[@]}" -type f -printf '%s\n'; }
scan_sovex() {
  timed "$root/scan-sovex.json" "$root/scan-sovex.log" in_profile "$root/pristine" "$cli" scan --sections "$sections"
}
clean_find() {
  fresh_copy work
  mapfile -t work_roots < <(copy_roots work)
  timed "$root/clean-find.log" /dev/null find "${work_roots[@]}" -type f -printf '%p\t%s\n' -delete
  check_clean work find
}
clean_sovex() {
  fresh_copy work
  timed "$root/clean-sovex.json" "$root/clean-sovex.log" \
    in_profile "$root/work" "$cli" clean --yes --sections "$sections"
  check_clean work sovex-cli
}
# The keep-list case: the same clean, without and with the list in the copy's settings.
keep_plain() { clean_sovex; }
keep_list() {
  fresh_copy work
  cp "$root/keep-settings.json" "$root/work/home/.sovex_settings.json"
  timed "$root/clean-keep.json" "$root/clean-keep.log" \
    in_profile "$root/work" "$cli" clean --yes --sections "$sections"
  check_clean work "sovex-cli with the keep list"
}

results="$root/results.txt"
: > "$results"
one_round() {  # kind (scan|clean|keep), 0: reference first or 1: sovex-cli first, 1: count it or 0: warm-up
  local kind=$1 first=$2 counted=$3 who figures
  local order=(find sovex)
  [ "$kind" = keep ] && order=(plain list)
  [ "$first" = 1 ] && order=("${order[1]}" "${order[0]}")
  for who in "${order[@]}"; do
    figures=$("${kind}_${who}")
    if [ "$counted" = 1 ]; then echo "$kind $who $figures" >> "$results"; fi
  done
}

if [ "$keep_list" = 1 ]; then
  python3 "$here/make_keep_list.py" "$root/keep-settings.json" --folders "$root/kept"
  # A list the program did not read would cost nothing: with "*" added, a scan must count no file.
  python3 "$here/make_keep_list.py" "$root/pristine/home/.sovex_settings.json" --folders "$root/kept-check" \
    --with-star >/dev/null
  counted=$(in_profile "$root/pristine" "$cli" scan --sections "$sections" 2>/dev/null \
    | python3 -c "import json, sys; print(json.load(sys.stdin)['total_files'])")
  rm -r -- "$root/pristine/home/.sovex_settings.json" "$root/kept-check"
  if [ "$counted" != 0 ]; then
    echo "run_engine_bench.sh: the keep list was not applied ($counted files counted with '*' on it)" >&2
    exit 1
  fi
fi

echo "Warming up ..."
one_round scan 0 0
# What the targets hold against what the tree has: the ratios speak of the whole tree only when they agree.
tree_files=$(find "$root/pristine" -type f ! -name manifest.json | wc -l)
made=$(manifest_value target_files)
links=$(manifest_value file_links)
held=$(python3 -c "import json; print(json.load(open('$root/scan-sovex.json'))['total_files'])")
found=$(wc -l < "$root/scan-find.out")
echo "Tree: $tree_files files, $made of them made for the targets ($kept_files outside them) and $links file links;" \
     "held by the targets (sovex-cli scan): $held; found below the same roots by find: $found"
if [ "$held" != $((made + links)) ] || [ "$found" != "$made" ]; then
  echo "run_engine_bench.sh: the targets do not hold the tree's $made files whole (scan $held, find $found)" >&2
  exit 1
fi
one_round clean 0 0
if [ "$keep_list" = 1 ]; then one_round keep 0 0; fi
echo "Timing $runs runs of each, alternating ..."
for i in $(seq 1 "$runs"); do
  one_round scan $((i % 2)) 1
  one_round clean $((i % 2)) 1
  if [ "$keep_list" = 1 ]; then one_round keep $((i % 2)) 1; fi
done

echo
echo "Counts: find scan $(wc -l < "$root/scan-find.out") files; sovex-cli scan $(python3 -c "import json; print(json.load(open('$root/scan-sovex.json'))['total_files'])") files;" \
     "find clean $(wc -l < "$root/clean-find.log") lines; sovex-cli clean $(python3 -c "import json; print(json.load(open('$root/clean-sovex.json'))['removed_files'])") removed," \
     "$(wc -l < "$root/clean-sovex.log") log lines"

python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
data = {}
for kind, who, seconds, kib in rows:
    data.setdefault((kind, who), []).append((float(seconds), int(kib)))

def fmt(values):
    return f"{min(values):7.3f} {statistics.median(values):7.3f} {max(values):7.3f}"

print(f"\n{'':28} {'min':>7} {'median':>7} {'max':>7}   peak memory (max)")
labels = {("scan", "find"): "find -printf '%s'", ("scan", "sovex"): "sovex-cli scan",
          ("clean", "find"): "find -printf -delete > log", ("clean", "sovex"): "sovex-cli clean --yes"}
for key, label in labels.items():
    seconds = [s for s, _ in data[key]]
    peak = max(k for _, k in data[key]) / 1024
    print(f"{label:28} {fmt(seconds)} s   {peak:6.1f} MiB")
print()
for kind, target in (("scan", 0.85), ("clean", 1.05)):
    finds = [s for s, _ in data[(kind, "find")]]
    sovex = [s for s, _ in data[(kind, "sovex")]]
    paired = [b / a for a, b in zip(finds, sovex)]
    print(f"{kind} ratio sovex-cli / find: per run {fmt(paired)}; of medians "
          f"{statistics.median(sovex) / statistics.median(finds):.3f} (target <= {target})")
for kind in ("scan", "clean"):
    peak = max(k for _, k in data[(kind, "sovex")]) / 1024
    print(f"peak memory of sovex-cli {kind}: {peak:.1f} MiB")
if ("keep", "list") in data:
    plain = [s for s, _ in data[("keep", "plain")]]
    listed = [s for s, _ in data[("keep", "list")]]
    print(f"\nclean with a 1 MiB keep list: {fmt(listed)} s; without: {fmt(plain)} s")
    print(f"keep-list ratio with / without: of medians {statistics.median(listed) / statistics.median(plain):.3f} "
          f"(target <= 2); peak memory {max(k for _, k in data[('keep', 'list')]) / 1024:.1f} MiB "
          f"against {max(k for _, k in data[('keep', 'plain')]) / 1024:.1f} MiB")
PY
