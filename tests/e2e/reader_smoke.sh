#!/usr/bin/env bash
# The real reader in a real X server: start it on one document, hand a second start
# another document, see the first reader switch to it, stop it with SIGTERM and check
# what it left on disk.
#   reader_smoke.sh VLMREADER VLMTOOL SAMPLE_STXT
set -euo pipefail
READER=$1 TOOL=$2 SAMPLE=$3
. "$(dirname "$0")/xvfb_support.sh"

"$READER" --help | grep -q "Usage: vlmreader" || fail "--help"
"$READER" --version | grep -q "^vlmreader [0-9]" || fail "--version"

start_xvfb

"$TOOL" pack "$SAMPLE" "$WORK/books/First.vlm" >/dev/null
"$TOOL" pack "$SAMPLE" "$WORK/books/Second.vlm" >/dev/null
LIBRARY="$XDG_DATA_HOME/Quillbox/Library.vlmLIB"
mkdir -p "$(dirname "$LIBRARY")"
# A library with an entry, so the start does not stop at the empty-library message.
"$TOOL" library add "$LIBRARY" "$WORK/books/First.vlm" >/dev/null

wait_for_caption() {
  for _ in $(seq 100); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

"$READER" "$WORK/books/First.vlm" >"$WORK/reader.log" 2>&1 &
READER_PID=$!
wait_for_caption "VLM Reader - \[First.vlm\]" || fail "no window for First.vlm: $(cat "$WORK/reader.log")"

"$READER" "$WORK/books/Second.vlm" >"$WORK/second.log" 2>&1 || fail "second start failed"
wait_for_caption "VLM Reader - \[Second.vlm\]" || fail "the running reader did not switch"

kill -TERM "$READER_PID"
for _ in $(seq 100); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$READER_PID" 2>/dev/null && fail "the reader did not end on SIGTERM"
READER_PID=""

CONFIG="$XDG_DATA_HOME/Quillbox/VLMReader.cfg"
[ -f "$CONFIG" ] || fail "no configuration written"
last=$("$TOOL" ini get "$CONFIG" Options LastFile)
[ "$last" = "$WORK/books/Second.vlm" ] || fail "LastFile is '$last'"
"$TOOL" library list "$LIBRARY" | grep -q "Second.vlm" || fail "Second.vlm not in the library"
chapter=$("$TOOL" ini get "$WORK/books/Second.vlm" Options LastChapter)
[ "$chapter" = "About This Book" ] || fail "LastChapter of Second.vlm is '$chapter'"
[ -z "$(ls -A "$XDG_RUNTIME_DIR/vlmreader" | grep -v tuniqueinstance || true)" ] || fail "working copies left behind"
# SIGTERM while a large book is being opened (handed over to the running reader): what is
# left is the book before or the new one, and a new one only with its library entry.
python3 - "$WORK/books/Big.stxt" <<'PY'
import sys
line = " ".join(["lantern road word"] * 60)
out = ["[Header]", "Title=Big", "", "[Sections]", "Count=1200"]
out += [f"{i}=C{i}" for i in range(1, 1201)] + [""]
for i in range(1, 1201):
    out += [f"[Section_C{i}]", "Count=4"] + [f"{n}={line}" for n in range(1, 5)] + [""]
open(sys.argv[1], "w").write("\r\n".join(out))
PY
"$TOOL" pack "$WORK/books/Big.stxt" "$WORK/books/Big.vlm" >/dev/null
for delay in 0 0.05 0.15 0.4; do
  "$READER" "$WORK/books/Second.vlm" >"$WORK/reader.log" 2>&1 &
  READER_PID=$!
  wait_for_caption "VLM Reader - \[Second.vlm\]" || fail "no window for Second.vlm: $(cat "$WORK/reader.log")"
  "$READER" "$WORK/books/Big.vlm" >"$WORK/second.log" 2>&1 || fail "hand-over of Big.vlm failed"
  sleep "$delay"
  kill -TERM "$READER_PID"
  for _ in $(seq 100); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$READER_PID" 2>/dev/null && fail "the reader did not end on SIGTERM during an open"
  wait "$READER_PID" 2>/dev/null || true
  READER_PID=""
  last=$("$TOOL" ini get "$CONFIG" Options LastFile)
  case "$last" in
    "$WORK/books/Second.vlm") ;;
    "$WORK/books/Big.vlm")
      "$TOOL" library list "$LIBRARY" | grep -q "Big.vlm" || fail "LastFile is Big.vlm without its library entry" ;;
    *) fail "SIGTERM after ${delay}s of an open left LastFile '$last'" ;;
  esac
done
echo "reader smoke test passed"
