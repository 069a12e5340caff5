#!/usr/bin/env bash
# The real reader in a real X server: find a word, press H, close; the highlight is in the
# book, and a second start keeps it (the window's own saves do not drop it).
#   reader_highlights.sh VLMREADER VLMTOOL
set -euo pipefail
READER=$1 TOOL=$2
. "$(dirname "$0")/xvfb_support.sh"
start_xvfb

printf '[Header]\r\nTitle=Storms\r\n[Sections]\r\nCount=2\r\n1=One\r\n2=Two\r\n[Section_One]\r\nCount=1\r\n1=A calm day.\r\n[Section_Two]\r\nCount=1\r\n1=The storm broke; lanterns swung.\r\n' >"$WORK/books/Storms.stxt"
"$TOOL" pack "$WORK/books/Storms.stxt" "$WORK/books/Storms.vlm" >/dev/null
BOOK="$WORK/books/Storms.vlm"
# A library with an entry, so the start does not stop at the empty-library message.
LIBRARY="$XDG_DATA_HOME/Quillbox/Library.vlmLIB"
mkdir -p "$(dirname "$LIBRARY")"
"$TOOL" library add "$LIBRARY" "$BOOK" >/dev/null

start_reader() {
  "$READER" "$BOOK" >>"$WORK/reader.log" 2>&1 &
  READER_PID=$!
  for _ in $(seq 100); do
    WINDOW=$(xdotool search --name "^VLM Reader - \[Storms.vlm\]\$" 2>/dev/null | head -n 1) && [ -n "$WINDOW" ] && return 0
    sleep 0.1
  done
  fail "no window: $(cat "$WORK/reader.log")"
}
stop_reader() {
  kill -TERM "$READER_PID"
  for _ in $(seq 100); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$READER_PID" 2>/dev/null && fail "the reader did not end"
  READER_PID=""
}

start_reader
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers ctrl+shift+f
sleep 0.3
xdotool type --delay 50 lanterns
sleep 1
xdotool key --clearmodifiers Return # to the hit, marked
sleep 0.5
xdotool key --clearmodifiers Escape # the bar closes, the page has the focus and the mark
sleep 0.3
xdotool key --clearmodifiers h
sleep 0.5
stop_reader
listed=$("$TOOL" highlights list "$BOOK")
[ "$listed" = "$(printf 'Two\t17\tlanterns\tyellow\t')" ] || fail "listed: '$listed' ($(cat "$WORK/reader.log"))"

start_reader
sleep 1
stop_reader
[ "$("$TOOL" highlights list "$BOOK")" = "$listed" ] || fail "gone after a second start"
echo "highlight made under X and kept"
