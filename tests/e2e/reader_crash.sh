#!/usr/bin/env bash
# Killed at a random moment while its reader turns a page every 0.6 s and sets a bookmark
# and a larger text size now and then, the real reader has every change older than two
# seconds on disk: the book's chapter and bookmarks, the library's reading position and
# the text size in the settings. Optionally with a
# compressor busy on both cores beside it. Prints the oldest change lost in each run.
#   reader_crash.sh VLMREADER VLMTOOL [KILLS] [idle|loaded] [SECTIONS]
set -euo pipefail
READER=$1 TOOL=$2 KILLS=${3:-5} LOAD=${4:-loaded} SECTIONS=${5:-900}
. "$(dirname "$0")/xvfb_support.sh"
LOAD_PIDS=()
stop_load() { for pid in "${LOAD_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap 'stop_load; cleanup' EXIT

start_xvfb

# A book of some MB whose text compresses like prose: chapters of varied words.
python3 - "$WORK/master.stxt" "$SECTIONS" <<'PY'
import random, sys
random.seed(22)
words = ["".join(random.choice("etaoinshrdlucmfwypvbgk") for _ in range(random.randint(2, 9)))
         for _ in range(6000)]
count = int(sys.argv[2])
out = ["[Header]", "Title=Crash", "", "[Sections]", f"Count={count}"]
out += [f"{i}=Chapter {i}" for i in range(1, count + 1)] + [""]
for i in range(1, count + 1):
    out += [f"[Section_Chapter {i}]", "Count=40"]
    out += [f"{n}=" + " ".join(random.choices(words, k=random.randint(20, 60))) + "."
            for n in range(1, 41)]
    out.append("")
open(sys.argv[1], "w").write("\r\n".join(out) + "\r\n")
PY
"$TOOL" pack "$WORK/master.stxt" "$WORK/master.vlm" >/dev/null
BOOK="$WORK/books/Crash.vlm"
LIBRARY="$XDG_DATA_HOME/Quillbox/Library.vlmLIB"
CONFIG="$XDG_DATA_HOME/Quillbox/VLMReader.cfg"
mkdir -p "$(dirname "$LIBRARY")"
echo "book: $(stat -c %s "$WORK/master.vlm") bytes compressed, $(stat -c %s "$WORK/master.stxt") plain"

if [ "$LOAD" = loaded ]; then
  for _ in 1 2; do gzip -9 </dev/urandom >/dev/null & LOAD_PIDS+=($!); done
fi

now() { date +%s.%N; }
worst=0
for run in $(seq "$KILLS"); do
  cp "$WORK/master.vlm" "$BOOK"
  rm -f "$LIBRARY"
  "$TOOL" library add "$LIBRARY" "$BOOK" >/dev/null
  size=20 # each run starts small and only grows: a lost change shows as a smaller size
  printf '[Options]\r\nFontSize=%s\r\n' "$size" >"$CONFIG"
  "$READER" "$BOOK" >"$WORK/reader.log" 2>&1 &
  READER_PID=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name "^VLM Reader - \[Crash.vlm\]\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window: $(cat "$WORK/reader.log")"
  sleep 1.5 # the book is shown, the start is over
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  log="$WORK/run$run.log"
  : >"$log"
  chapter=1
  turns=$((5 + RANDOM % 12)) # killed after 3 to 10 s of reading, at a random point
  for turn in $(seq "$turns"); do
    sleep 0.6
    xdotool key --clearmodifiers n
    chapter=$((chapter + 1))
    echo "turn $chapter $(now)" >>"$log"
    if [ $((RANDOM % 4)) -eq 0 ]; then
      xdotool key --clearmodifiers ctrl+f
      echo "mark $chapter $(now)" >>"$log"
    elif [ $((RANDOM % 4)) -eq 0 ]; then
      xdotool key --clearmodifiers ctrl+plus
      size=$((size + 2))
      echo "size $size $(now)" >>"$log"
    fi
  done
  sleep "0.$((RANDOM % 10))"
  killed=$(now)
  kill -9 "$READER_PID"
  wait "$READER_PID" 2>/dev/null || true
  READER_PID=""

  disk_chapter=$("$TOOL" ini get "$BOOK" Options LastChapter "Chapter 1")
  key=$("$TOOL" library key "$LIBRARY" "$BOOK")
  library_chapter=$("$TOOL" ini get "$LIBRARY" "Item_$key" LastChapter "Chapter 1")
  "$TOOL" ini list "$BOOK" Favorites >"$WORK/marks" 2>/dev/null || : >"$WORK/marks"
  disk_size=$("$TOOL" ini get "$CONFIG" Options FontSize 0)
  age=$(python3 - "$log" "$killed" "$disk_chapter" "$library_chapter" "$WORK/marks" "$disk_size" <<'PY'
import sys
log, killed = sys.argv[1], float(sys.argv[2])
book = int(sys.argv[3].split()[-1]); library = int(sys.argv[4].split()[-1])
marks = {line.split("=", 1)[-1].strip() for line in open(sys.argv[5]) if line.strip()}
size = int(sys.argv[6])
oldest = 0.0
for line in open(log):
    kind, chapter, when = line.split()
    chapter, when = int(chapter), float(when)
    lost = []
    if kind == "turn":
        if chapter > book: lost.append("book chapter")
        if chapter > library: lost.append("library position")
    elif kind == "size":
        if chapter > size: lost.append("text size")
    elif f"Chapter {chapter}" not in marks:
        lost.append("bookmark")
    if lost:
        oldest = max(oldest, killed - when)
        if killed - when > 2.0:
            print(f"LOST {kind} {chapter} ({', '.join(lost)}) made {killed - when:.2f} s before the kill",
                  file=sys.stderr)
print(f"{oldest:.2f}")
PY
)
  echo "run $run: $turns turns, book at $disk_chapter, library at $library_chapter, $(grep -c . "$WORK/marks") of $(grep -c "^mark" "$log") bookmarks, text size $disk_size of $size, oldest change lost: ${age} s"
  worst=$(python3 -c "print(max($worst, $age))")
done
echo "worst loss over $KILLS kills ($LOAD): ${worst} s"
python3 -c "import sys; sys.exit(0 if $worst <= 2.0 else 1)" || fail "a change older than 2 s was lost"
echo "reader crash test passed"
