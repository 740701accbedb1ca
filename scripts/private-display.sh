# Sourced: start_private_display FOLDER WIDTHxHEIGHT starts an Xvfb server on
# a display number it picks itself (never a fixed one another run may hold),
# waits for it, exports DISPLAY and sets xvfb_pid, which the caller ends.
start_private_display() {
  local folder=$1 size=$2
  rm -f "$folder/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$folder/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$folder/display")"
}

# end_wine_and_display PREFIX: ends the processes of that Wine prefix (if
# any), then the display; what a script's exit trap does.
end_wine_and_display() {
  if [ -n "${1:-}" ]; then WINEPREFIX="$1" wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
