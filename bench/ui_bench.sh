#!/usr/bin/env bash
# Times the whole program's cleanup against sovex-cli on identical fresh
# copies of the synthetic profile (bench/make_profile.py), in the same run:
#
#   the program, offscreen, from the confirmation to idle (busy flag off, every
#   posted step applied), driven by bench/ui_bench/ui_bench_driver, against
#   `sovex-cli clean --yes` as a whole process.
#
# The two take turns run by run. Prints min, median and max, the ratio of the
# medians (target <= 1.15), the worst lateness of a 10 ms timer on the
# interface thread (target <= 100 ms) and peak memory (target <= 150 MiB).
# Then the same once more with a smaller profile under Xvfb, the real X path.
#
#   bench/ui_bench.sh [--files N] [--runs N] [--xvfb-files N] [--root DIR] [--keep]
#
# Everything happens below DIR (default: a new folder under /dev/shm); every
# variable that names a user or system folder points into the copy in use,
# and the driver's Recycle Bin, commands and browser are stand-ins.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
files=100000
runs=3
xvfb_files=10000
root=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --xvfb-files) xvfb_files=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "ui_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

for tool in python3 /usr/bin/time xvfb-run; do
  if ! command -v "$tool" >/dev/null; then
    echo "ui_bench.sh: needs $tool (Debian: apt-get install python3 time xvfb)" >&2
    exit 2
  fi
done

build="$repo/build/ui-bench"
echo "Building the driver and sovex-cli (release) in $build ..." >&2
cmake -S "$here/ui_bench" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ui_bench_driver sovex-cli -j2 >/dev/null
driver="$build/bin/ui_bench_driver"
cli="$build/bin/sovex-cli"

# Only a folder this script made is ever deleted: it carries a marker.
if [ -z "$root" ]; then
  root=$(mktemp -d /dev/shm/sovex-ui-bench.XXXXXX)
elif [ -e "$root" ] && [ -n "$(ls -A "$root")" ]; then
  echo "ui_bench.sh: $root exists and is not empty" >&2
  exit 2
else
  mkdir -p "$root"
fi
root=$(cd "$root" && pwd)
: > "$root/.sovex-bench"
mkdir -m 700 "$root/runtime"
cleanup() {
  if [ "$keep" = 0 ] && [ -e "$root/.sovex-bench" ]; then rm -rf -- "$root"; fi
}
trap cleanup EXIT

# The file sections: no Recycle Bin, DNS or clipboard step, which sovex-cli
# would run against the real system.
sections=windows_core,browser_data,third_party,privacy

profile_env() {  # the environment that points at copy $1
  local copy=$1
  echo HOME="$copy/home" USERPROFILE="$copy/home" TMPDIR="$copy/tmp" TMP="$copy/tmp" TEMP="$copy/tmp" \
    XDG_DATA_HOME="$copy/data" LOCALAPPDATA="$copy/local" APPDATA="$copy/roaming" \
    PROGRAMDATA="$copy/programdata" WINDIR="$copy/windows" SystemDrive="$copy"
}
in_profile() {
  local copy=$1; shift
  # shellcheck disable=SC2046 # the bench folders hold no spaces
  env $(profile_env "$copy") "$@"
}

fresh_copy() {  # pristine folder, copy name
  rm -rf -- "${root:?}/$2"
  cp -a "$root/$1" "$root/$2"
}

results="$root/results.txt"
: > "$results"

run_cli() {  # pristine, label
  local start end
  fresh_copy "$1" work
  start=$EPOCHREALTIME
  in_profile "$root/work" /usr/bin/time -f %M -o "$root/mem.txt" \
    "$cli" clean --yes --sections "$sections" > "$root/cli.json" 2> "$root/cli.log"
  end=$EPOCHREALTIME
  python3 - "$2" "$start" "$end" "$root/mem.txt" "$root/cli.json" >> "$results" <<'PY'
import json, sys
label, start, end, mem, report = sys.argv[1:]
removed = json.load(open(report))["removed_files"]
kib = int(open(mem).read().split()[-1])
print(f"{label} cli {float(end) - float(start):.4f} -1 {kib} {removed}")
PY
}

run_ui() {  # pristine, label, platform
  fresh_copy "$1" work
  # xvfb-run keeps its authority file in its own temporary folder, outside
  # the profile, and Qt its runtime folder, so the clean meets neither.
  local launcher=(env)
  [ "$3" = xcb ] && launcher=(xvfb-run -a -s "-screen 0 1600x1000x24")
  # shellcheck disable=SC2046
  "${launcher[@]}" env $(profile_env "$root/work") XDG_RUNTIME_DIR="$root/runtime" QT_QPA_PLATFORM="$3" \
    /usr/bin/time -f %M -o "$root/mem.txt" "$driver" --sections "$sections" > "$root/ui.json" 2> "$root/ui.log"
  python3 - "$2" "$root/mem.txt" "$root/ui.json" >> "$results" <<'PY'
import json, sys
label, mem, report = sys.argv[1:]
r = json.load(open(report))
kib = int(open(mem).read().split()[-1])
print(f"{label} ui {r['seconds']:.4f} {r['worst_late_ms']} {kib} {r['removed_files']}")
PY
}

echo "Profile: $files files ($(uname -sr), $(nproc) cores); under Xvfb: $xvfb_files files"
python3 "$repo/bench/make_profile.py" "$root/pristine" --files "$files" >/dev/null
python3 "$repo/bench/make_profile.py" "$root/pristine-small" --files "$xvfb_files" >/dev/null

echo "Warming up ..."
run_cli pristine warmup
run_ui pristine warmup offscreen
echo "Timing $runs runs of each, alternating ..."
for i in $(seq 1 "$runs"); do
  if [ $((i % 2)) = 1 ]; then
    run_cli pristine big; run_ui pristine big offscreen
  else
    run_ui pristine big offscreen; run_cli pristine big
  fi
done
echo "Under Xvfb ..."
for i in $(seq 1 "$runs"); do
  run_cli pristine-small xvfb
  run_ui pristine-small xvfb xcb
done

python3 - "$results" "$files" "$xvfb_files" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1]) if not line.startswith("warmup")]
def pick(label, who):
    return [(float(s), int(late), int(kib), int(n)) for l, w, s, late, kib, n in rows if l == label and w == who]
def fmt(values):
    return f"{min(values):7.3f} {statistics.median(values):7.3f} {max(values):7.3f}"
for label, files, platform in (("big", sys.argv[2], "offscreen"), ("xvfb", sys.argv[3], "Xvfb")):
    cli, ui = pick(label, "cli"), pick(label, "ui")
    print(f"\n{files} files, the program {platform}      min  median     max")
    print(f"  sovex-cli clean --yes        {fmt([r[0] for r in cli])} s   peak {max(r[2] for r in cli) / 1024:6.1f} MiB")
    print(f"  program, confirm to idle     {fmt([r[0] for r in ui])} s   peak {max(r[2] for r in ui) / 1024:6.1f} MiB")
    ratio = statistics.median(r[0] for r in ui) / statistics.median(r[0] for r in cli)
    print(f"  ratio of medians {ratio:.3f} (target <= 1.15); worst timer lateness "
          f"{max(r[1] for r in ui)} ms (target <= 100); files removed: cli {sorted({r[3] for r in cli})}, "
          f"program {sorted({r[3] for r in ui})}")
PY
