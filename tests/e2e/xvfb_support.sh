# Shared by the runs of the real reader under Xvfb: a work folder removed at exit (with the
# reader in READER_PID and the X server killed), fail, a private home and runtime folder,
# and our own X server on a free display (start_xvfb, which sets DISPLAY and XVFB_PID).
# Sourced.
WORK=$(mktemp -d)
XVFB_PID=""
READER_PID=""
cleanup() {
  [ -n "$READER_PID" ] && kill -9 "$READER_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$WORK/books"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

start_xvfb() {
  # Xvfb takes a free display itself (-displayfd) and says which: runs started side by
  # side never pick the same one.
  # -noreset: the server stays up between readers, instead of resetting as the last one ends.
  # -r: no key repeats, which a loaded machine would otherwise make of a slow key press.
  Xvfb -displayfd 9 -noreset -r -screen 0 1280x900x24 -nolisten tcp 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  DISPLAY_NUMBER=$(head -n 1 "$WORK/display")
  export DISPLAY=":$DISPLAY_NUMBER"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
}
