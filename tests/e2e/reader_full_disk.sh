#!/usr/bin/env bash
# The disk of the book fills up while it is read, then space is freed: nothing the reader
# changed meanwhile is lost. Once by its own retries (killed with SIGKILL after the space
# came back, without a close), once by the close (SIGTERM right after the space came back).
# The disk is a small tmpfs where one can be mounted; otherwise the reader runs under a
# file-size limit that is lifted instead (prlimit).
#   reader_full_disk.sh VLMREADER VLMTOOL
set -euo pipefail
READER=$1 TOOL=$2
. "$(dirname "$0")/xvfb_support.sh"
DISK="$WORK/disk"
mkdir -p "$DISK"
MOUNTED=""
unmount() { [ -n "$MOUNTED" ] && umount "$DISK" 2>/dev/null || true; }
trap 'unmount; cleanup' EXIT
if mount -t tmpfs -o size=3m tmpfs "$DISK" 2>/dev/null; then
  MOUNTED=1
  echo "a 3 MB tmpfs"
elif command -v prlimit >/dev/null; then
  echo "no tmpfs here: a file-size limit stands for the full disk"
else
  echo "neither a tmpfs nor prlimit: skipped"; exit 0
fi

start_xvfb

python3 - "$WORK/book.stxt" <<'PY'
import random, sys
random.seed(3)
words = ["".join(random.choice("etaoinshrdlucmfw") for _ in range(random.randint(2, 8)))
         for _ in range(3000)]
out = ["[Header]", "Title=Full", "", "[Sections]", "Count=60"]
out += [f"{i}=Chapter {i}" for i in range(1, 61)] + [""]
for i in range(1, 61):
    out += [f"[Section_Chapter {i}]", "Count=30"]
    out += [f"{n}=" + " ".join(random.choices(words, k=40)) + "." for n in range(1, 31)] + [""]
open(sys.argv[1], "w").write("\r\n".join(out) + "\r\n")
PY
"$TOOL" pack "$WORK/book.stxt" "$WORK/book.vlm" >/dev/null
BOOK="$DISK/Full.vlm"
LIBRARY="$XDG_DATA_HOME/Quillbox/Library.vlmLIB"
mkdir -p "$(dirname "$LIBRARY")"
LIMIT=$(( $(stat -c %s "$WORK/book.vlm") / 2 )) # below the book, above every other file

fill() {
  if [ -n "$MOUNTED" ]; then
    dd if=/dev/zero of="$DISK/filler" bs=16k 2>/dev/null || true # until the disk is full
  else
    prlimit --pid "$READER_PID" --fsize="$LIMIT":unlimited # soft limit only: it can be lifted
  fi
}
free_space() {
  if [ -n "$MOUNTED" ]; then rm -f "$DISK/filler"; else prlimit --pid "$READER_PID" --fsize=unlimited:unlimited; fi
}

for ending in retry close; do
  rm -f "$DISK/filler"
  cp "$WORK/book.vlm" "$BOOK"
  rm -f "$LIBRARY"
  "$TOOL" library add "$LIBRARY" "$BOOK" >/dev/null
  # SIGXFSZ ignored (inherited through exec): past a file-size limit a write fails with
  # EFBIG, as on a full disk, instead of ending the reader.
  ( trap '' XFSZ; exec "$READER" "$BOOK" ) >"$WORK/reader.log" 2>&1 &
  READER_PID=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name "^VLM Reader - \[Full.vlm\]\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window: $(cat "$WORK/reader.log")"
  sleep 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  fill
  # To Chapter 5 and a bookmark there, before the first save fails (a second after the
  # first turn) and its warning takes the keyboard.
  for _ in 1 2 3 4; do xdotool key --clearmodifiers n; sleep 0.05; done
  xdotool key --clearmodifiers ctrl+f
  sleep 3 # saves fail meanwhile (the first warning is on screen)
  [ "$("$TOOL" ini get "$BOOK" Options LastChapter none)" != "Chapter 5" ] ||
    fail "the book was saved although the disk was full"
  free_space
  if [ "$ending" = retry ]; then
    sleep 6 # the next retry comes within four seconds of the last
    kill -9 "$READER_PID"
  else
    kill -TERM "$READER_PID"
  fi
  for _ in $(seq 150); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$READER_PID" 2>/dev/null && fail "the reader did not end ($ending)"
  wait "$READER_PID" 2>/dev/null || true
  READER_PID=""
  chapter=$("$TOOL" ini get "$BOOK" Options LastChapter none)
  [ "$chapter" = "Chapter 5" ] || fail "after the space came back ($ending), the book says '$chapter'"
  "$TOOL" ini list "$BOOK" Favorites | grep -q "Chapter 5" || fail "the bookmark was lost ($ending)"
  echo "$ending: nothing lost"
done
echo "full disk test passed"
