# Sourced by the benchmarks: the folder a run works in, and its removal.
# Only a folder a benchmark made is ever deleted: it carries a marker.

# prepare_bench_root SCRIPT PREFIX: `root` as given (it must be empty) or a new
# /dev/shm/PREFIX.XXXXXX, made absolute and marked.
prepare_bench_root() {
  if [ -z "$root" ]; then
    root=$(mktemp -d "/dev/shm/$2.XXXXXX")
  elif [ -e "$root" ] && [ -n "$(ls -A "$root")" ]; then
    echo "$1: $root exists and is not empty" >&2
    exit 2
  else
    mkdir -p "$root"
  fi
  root=$(cd "$root" && pwd)
  : > "$root/.sovex-bench"
}

# Removes `root` unless `keep` is 1, and only when it carries the marker.
remove_bench_root() {
  if [ "$keep" = 0 ] && [ -e "$root/.sovex-bench" ]; then rm -rf -- "$root"; fi
}
