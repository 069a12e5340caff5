#!/usr/bin/env bash
# The library in the real reader in a real X server, used with the mouse and keyboard: a
# second start hands three documents over (they are added), the search box finds one, a
# double click on the result opens it, a click on the Author header sorts the list and a
# double click on its first row opens that document. After SIGTERM the files must say so.
# The window's place and panel sizes come from the configuration, so the clicks land on
# the same widgets on every run.
#   library_smoke.sh VLMREADER VLMTOOL SAMPLE_STXT
set -euo pipefail
READER=$1 TOOL=$2 SAMPLE=$3
. "$(dirname "$0")/xvfb_support.sh"
start_xvfb
mkdir -p "$XDG_DATA_HOME/Quillbox"

"$TOOL" pack "$SAMPLE" "$WORK/books/First.vlm" >/dev/null
for book in Alpha:Zed Beta:Amy Gamma:Kim; do
  name=${book%%:*} author=${book##*:}
  "$TOOL" pack "$SAMPLE" "$WORK/books/$name.vlm" >/dev/null
  "$TOOL" ini set "$WORK/books/$name.vlm" Properties Title "$name Story" >/dev/null
  "$TOOL" ini set "$WORK/books/$name.vlm" Properties Author "$author" >/dev/null
done
LIBRARY="$XDG_DATA_HOME/Quillbox/Library.vlmLIB"
CONFIG="$XDG_DATA_HOME/Quillbox/VLMReader.cfg"
"$TOOL" library add "$LIBRARY" "$WORK/books/First.vlm" >/dev/null
printf '[Options]\nAskToMove=0\nShowTOC=0\nWindowLeft=0\nWindowTop=0\nWindowWidth=1200\nWindowHeight=850\nWindowMaximized=0\nLibraryHeight=380\n' >"$CONFIG"

wait_for_caption() {
  for _ in $(seq 100); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 0.4; }
double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; sleep 0.4; }

"$READER" "$WORK/books/First.vlm" >"$WORK/reader.log" 2>&1 &
READER_PID=$!
wait_for_caption "VLM Reader - \[First.vlm\]" || fail "no window for First.vlm: $(cat "$WORK/reader.log")"

# Three documents handed over by a second start go into the library.
"$READER" "$WORK/books/Alpha.vlm" "$WORK/books/Beta.vlm" "$WORK/books/Gamma.vlm" >"$WORK/second.log" 2>&1 ||
  fail "second start failed"
# Added behind the window and saved within about a second.
for _ in $(seq 100); do
  [ "$("$TOOL" ini get "$LIBRARY" Contents Count 2>/dev/null)" = "4" ] && break
  sleep 0.1
done
sleep 0.5

# The search box, then a double click on the one result.
click 700 563
xdotool type --delay 30 "gamma"
xdotool key Return
sleep 0.6
double_click 400 671
wait_for_caption "VLM Reader - \[Gamma.vlm\]" || fail "the search result did not open"

# Back to the library page, sorted by author: Amy's Beta comes first and opens.
click 280 591
click 470 653
double_click 400 669
wait_for_caption "VLM Reader - \[Beta.vlm\]" || fail "the first row after sorting by author is not Beta.vlm"

kill -TERM "$READER_PID"
for _ in $(seq 100); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$READER_PID" 2>/dev/null && fail "the reader did not end on SIGTERM"
READER_PID=""

count=$("$TOOL" ini get "$LIBRARY" Contents Count)
[ "$count" = "4" ] || fail "the library lists $count documents, not 4"
term=$("$TOOL" ini get "$LIBRARY" SimpleSearchMRU 1)
[ "$term" = "gamma" ] || fail "the search history starts with '$term'"
sort=$("$TOOL" ini get "$LIBRARY" Options SortColumn)
[ "$sort" = "2" ] || fail "the sort column kept is '$sort'"
last=$("$TOOL" ini get "$CONFIG" Options LastFile)
[ "$last" = "$WORK/books/Beta.vlm" ] || fail "LastFile is '$last'"
echo "library smoke test passed"
