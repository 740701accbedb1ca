#!/usr/bin/env bash
# Times the whole program's cleanup against sovex-cli on identical fresh
# copies of the synthetic profile (bench/make_profile.py), in the same run:
#
#   the program, offscreen, from the confirmation to idle (busy flag off, every
#   posted step applied), driven by bench/ui_bench/ui_bench_driver, against
#   `sovex-cli clean --yes` as a whole process.
#
# The two take turns run by run, first on a quiet machine, then with a busy
# loop of the bench's own on the other core. Prints min, median and max and:
#   the interface thread's CPU time as a share of the run's worker thread
#   (per-thread figures from /proc/<pid>/task/<tid>/stat; target <= 0.15),
#   the ratio of the medians quiet (target <= 1.10) and busy (target <= 1.3),
#   the longest a log line waited before reaching the view (one frame, 16 ms),
#   the worst lateness of a 10 ms timer on the interface thread and peak memory.
# Then the same once more with a smaller profile under Xvfb, the real X path,
# and with --million one run of each on 1,000,000 empty files for the peak
# memory (target <= 120 MiB).
#
#   bench/ui_bench.sh [--files N] [--runs N] [--xvfb-files N] [--million] [--root DIR] [--keep]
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
million=0
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --xvfb-files) xvfb_files=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --million) million=1; shift ;;
    -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

. "$here/bench_root.sh"
prepare_bench_root ui_bench.sh sovex-ui-bench
mkdir -m 700 "$root/runtime"
busy_pid=""
cleanup() {
  if [ -n "$busy_pid" ]; then kill "$busy_pid" 2>/dev/null || true; fi
  remove_bench_root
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

fresh_or_use() {  # pristine, copy name ("" uses the pristine itself, once)
  if [ -n "$2" ]; then fresh_copy "$1" "$2"; echo "$root/$2"; else echo "$root/$1"; fi
}

run_cli() {  # pristine, label, copy ("" to clean the pristine itself)
  local start end copy
  copy=$(fresh_or_use "$1" "${3-work}")
  start=$EPOCHREALTIME
  in_profile "$copy" /usr/bin/time -f %M -o "$root/mem.txt" \
    "$cli" clean --yes --sections "$sections" > "$root/cli.json" 2> "$root/cli.log"
  end=$EPOCHREALTIME
  python3 - "$2" "$start" "$end" "$root/mem.txt" "$root/cli.json" >> "$results" <<'PY'
import json, sys
label, start, end, mem, report = sys.argv[1:]
removed = json.load(open(report))["removed_files"]
kib = int(open(mem).read().split()[-1])
print(json.dumps({"label": label, "who": "cli", "seconds": float(end) - float(start), "kib": kib,
                  "removed": removed}))
PY
}

run_ui() {  # pristine, label, platform, copy ("" to clean the pristine itself)
  local copy
  copy=$(fresh_or_use "$1" "${4-work}")
  # xvfb-run keeps its authority file in its own temporary folder, outside
  # the profile, and Qt its runtime folder, so the clean meets neither.
  local launcher=(env)
  [ "$3" = xcb ] && launcher=(xvfb-run -a -s "-screen 0 1600x1000x24")
  # shellcheck disable=SC2046
  "${launcher[@]}" env $(profile_env "$copy") XDG_RUNTIME_DIR="$root/runtime" QT_QPA_PLATFORM="$3" \
    /usr/bin/time -f %M -o "$root/mem.txt" "$driver" --sections "$sections" > "$root/ui.json" 2> "$root/ui.log"
  python3 - "$2" "$root/mem.txt" "$root/ui.json" >> "$results" <<'PY'
import json, sys
label, mem, report = sys.argv[1:]
r = json.load(open(report))
r.update({"label": label, "who": "ui", "kib": int(open(mem).read().split()[-1]), "removed": r["removed_files"]})
print(json.dumps(r))
PY
}

alternate() {  # pristine, label: $runs runs of each, taking turns
  for i in $(seq 1 "$runs"); do
    if [ $((i % 2)) = 1 ]; then
      run_cli "$1" "$2"; run_ui "$1" "$2" offscreen
    else
      run_ui "$1" "$2" offscreen; run_cli "$1" "$2"
    fi
  done
}

echo "Profile: $files files ($(uname -sr), $(nproc) cores); under Xvfb: $xvfb_files files"
# Every file in the user's temporary folder, which the catalogue of every
# system cleans, so both programs remove them all.
python3 "$repo/bench/make_profile.py" "$root/pristine" --files "$files" --layout folders >/dev/null
python3 "$repo/bench/make_profile.py" "$root/pristine-small" --files "$xvfb_files" --layout folders >/dev/null

echo "Warming up ..."
run_cli pristine warmup
run_ui pristine warmup offscreen
echo "Timing $runs runs of each, alternating, quiet ..."
alternate pristine quiet
echo "The same with the other core busy ..."
( while :; do :; done ) &
busy_pid=$!
alternate pristine busy
kill "$busy_pid"
wait "$busy_pid" 2>/dev/null || true
busy_pid=""
echo "Under Xvfb ..."
for i in $(seq 1 "$runs"); do
  run_cli pristine-small xvfb
  run_ui pristine-small xvfb xcb
done
if [ "$million" = 1 ]; then
  echo "1,000,000 empty files, one run of each ..."
  rm -rf -- "${root:?}/pristine" "${root:?}/work"
  for who in cli ui; do
    python3 "$repo/bench/make_profile.py" "$root/million" --files 1000000 --sizes empty --layout folders >/dev/null
    if [ "$who" = cli ]; then run_cli million million ""; else run_ui million million offscreen ""; fi
    rm -rf -- "${root:?}/million"
  done
fi

python3 - "$results" "$files" "$xvfb_files" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
def pick(label, who):
    return [r for r in rows if r["label"] == label and r["who"] == who]
def fmt(values):
    return f"{min(values):7.3f} {statistics.median(values):7.3f} {max(values):7.3f}"
def table(label, files, platform, target):
    cli, ui = pick(label, "cli"), pick(label, "ui")
    if not cli or not ui:
        return
    print(f"\n{files} files, the program {platform}      min  median     max")
    print(f"  sovex-cli clean --yes        {fmt([r['seconds'] for r in cli])} s   peak {max(r['kib'] for r in cli) / 1024:6.1f} MiB")
    print(f"  program, confirm to idle     {fmt([r['seconds'] for r in ui])} s   peak {max(r['kib'] for r in ui) / 1024:6.1f} MiB")
    ratio = statistics.median(r["seconds"] for r in ui) / statistics.median(r["seconds"] for r in cli)
    cpu = [r["interface_cpu"] / r["worker_cpu"] for r in ui if r["worker_cpu"] > 0]
    print(f"  wall ratio of medians {ratio:.3f} (target <= {target})")
    if cpu:
        print(f"  interface-thread CPU / worker-thread CPU: median {statistics.median(cpu):.3f}, max {max(cpu):.3f} "
              f"(target <= 0.15; interface {statistics.median(r['interface_cpu'] for r in ui):.2f} s, "
              f"worker {statistics.median(r['worker_cpu'] for r in ui):.2f} s)")
    print(f"  log view: worst wait of a line {max(r['log_wait_ms'] for r in ui):.1f} ms (one frame: 16 ms), "
          f"{max(r['log_blocks'] for r in ui)} lines shown, last shown {ui[-1]['last_log_line']!r}")
    print(f"  worst timer lateness {max(r['worst_late_ms'] for r in ui)} ms (target <= 100); files removed: "
          f"cli {sorted({r['removed'] for r in cli})}, program {sorted({r['removed'] for r in ui})}")
table("quiet", sys.argv[2], "offscreen, quiet", 1.10)
table("busy", sys.argv[2], "offscreen, other core busy", 1.3)
table("xvfb", sys.argv[3], "Xvfb", 1.10)
table("million", "1000000 empty", "offscreen, one run", "-")
million = pick("million", "ui")
if million:
    print(f"  peak memory of the program for 1,000,000 files: {million[0]['kib'] / 1024:.1f} MiB (target <= 120)")
PY
