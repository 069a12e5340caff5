#!/usr/bin/env bash
# The real reader in a real X server on books made to freeze it: for each, the window
# answers the window manager's ping at every probe from its showing on, the reader's peak
# memory stays under 600 MB, and SIGTERM ends it within 10 s. A probe fails only past 5 s,
# which no loaded machine explains but a frozen window does (these books used to freeze
# it for good); the slowest answer is printed, and on a quiet machine it stays far under
# a second.
# The probe is _NET_WM_PING (wm_ping): the reply comes from the reader's event loop, so a
# window's thread stuck in a layout cannot answer it.
#   reader_hostile_books.sh VLMREADER VLMTOOL WM_PING [CASE...]
set -euo pipefail
READER=$1 TOOL=$2 PING=$3
shift 3
. "$(dirname "$0")/xvfb_support.sh"
start_xvfb
LIBRARY="$XDG_DATA_HOME/Quillbox/Library.vlmLIB"
mkdir -p "$(dirname "$LIBRARY")"

# A book of three chapters whose first one (shown at the start) is the hostile one.
make_book() {
  python3 - "$1" "$2" <<'PY'
import sys
case, path = sys.argv[1], sys.argv[2]
title, name, lines = "Hostile", "First", ["plain words"]
if case == "divs":
    lines = ["<div>" * 50000 + "deep" + "</div>" * 50000]
elif case == "scenes":
    lines = ["[SCENE]" * 20000 + "deep" + "[/SCENE]" * 20000]
elif case == "tables":
    lines = ["<table><tr><td>" * 5000 + "deep"]
elif case == "breaks":
    lines = ["[SCENE]***[/SCENE]"] * 200000
elif case == "name":
    name = "N" * (1 << 20)
elif case == "lines":
    lines = ["a"] * 5000000
elif case == "title":
    title = "T" * (8 << 20)
out = ["[Header]", "Title=" + title, "", "[Properties]", "Title=" + title, "",
       "[Sections]", "Count=3", "1=" + name, "2=Second", "3=Third", "",
       "[Section_" + name + "]", "Count=%d" % len(lines)]
out += ["%d=%s" % (i + 1, line) for i, line in enumerate(lines)]
out += ["", "[Section_Second]", "Count=1", "1=second", "", "[Section_Third]", "Count=1",
        "1=third", ""]
with open(path, "w") as f:
    f.write("\r\n".join(out))
PY
}

peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(divs scenes tables breaks name title lines)
for case in "${CASES[@]}"; do
  book="$WORK/books/$case.stxt"
  make_book "$case" "$book"
  rm -f "$LIBRARY"
  # The library holds the book, so that its title shows in the library list too.
  "$TOOL" library add "$LIBRARY" "$book" >/dev/null
  "$READER" "$book" >"$WORK/reader.log" 2>&1 &
  READER_PID=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name "^VLM Reader - \[$case.stxt\]\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$READER_PID" 2>/dev/null || fail "$case: the reader ended: $(cat "$WORK/reader.log")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "$case: no window in 30 s"
  # Every probe over 5 s from the window's showing: each answered.
  worst=0
  for _ in $(seq 10); do
    ms=$("$PING" "$window" 5000) || fail "$case: the window did not answer: $ms"
    [ "$ms" -gt "$worst" ] && worst=$ms
    sleep 0.5
  done
  peak=$(peak_kb "$READER_PID")
  [ "$peak" -lt $((${VLM_PEAK_LIMIT_MB:-600} * 1024)) ] || fail "$case: peak memory ${peak} kB"
  started=$(date +%s%N)
  kill -TERM "$READER_PID"
  for _ in $(seq 100); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$READER_PID" 2>/dev/null && fail "$case: SIGTERM did not end the reader in 10 s"
  wait "$READER_PID" 2>/dev/null || true
  READER_PID=""
  echo "$case: slowest answer ${worst} ms, peak memory $((peak / 1024)) MB, ended $(( ($(date +%s%N) - started) / 1000000 )) ms after SIGTERM"
done
echo "PASS"
