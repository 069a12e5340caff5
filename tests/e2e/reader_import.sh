#!/usr/bin/env bash
# The real reader in a real X server, started on an EPUB as a file manager starts it:
# the book is imported into the library folder, listed and opened, and the EPUB itself
# is left as it was. The EPUB is made by Python's zipfile (books/make_books.py).
#   reader_import.sh VLMREADER VLMTOOL
set -euo pipefail
READER=$1 TOOL=$2
. "$(dirname "$0")/xvfb_support.sh"

start_xvfb

python3 "$(dirname "$0")/books/make_books.py" "$WORK/books" >/dev/null
EPUB="$WORK/books/styled.epub"
cp "$EPUB" "$WORK/styled.epub.before"
DATA="$XDG_DATA_HOME/Quillbox"
LIBRARY="$DATA/Library.vlmLIB"
mkdir -p "$DATA"
# A library with an entry, so the start does not stop at the empty-library message.
printf '[Header]\r\nTitle=Other\r\n[Sections]\r\nCount=1\r\n1=One\r\n[Section_One]\r\nCount=1\r\n1=Text\r\n' >"$WORK/books/Other.stxt"
"$TOOL" library add "$LIBRARY" "$WORK/books/Other.stxt" >/dev/null

"$READER" "$EPUB" >"$WORK/reader.log" 2>&1 &
READER_PID=$!
found=""
for _ in $(seq 200); do
  xdotool search --name "^VLM Reader - \[A Styled Book.vlm\]\$" >/dev/null 2>&1 && { found=1; break; }
  sleep 0.1
done
[ -n "$found" ] || fail "the imported book was not opened: $(cat "$WORK/reader.log")"

kill -TERM "$READER_PID"
for _ in $(seq 100); do kill -0 "$READER_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$READER_PID" 2>/dev/null && fail "the reader did not end on SIGTERM"
READER_PID=""

DOCUMENT="$DATA/Library/A Styled Book.vlm"
[ -f "$DOCUMENT" ] || fail "no document in the library folder: $(ls -A "$DATA/Library")"
[ -d "$DATA/Library/A Styled Book.files" ] || fail "no picture folder beside the document"
[ "$("$TOOL" ini get "$DOCUMENT" Properties Title)" = "A Styled Book" ] || fail "the document's title"
"$TOOL" library list "$LIBRARY" | grep -q "A Styled Book.vlm" || fail "the document is not in the library"
last=$("$TOOL" ini get "$DATA/VLMReader.cfg" Options LastFile)
[ "$last" = "$DOCUMENT" ] || fail "LastFile is '$last'"
cmp -s "$EPUB" "$WORK/styled.epub.before" || fail "the EPUB was changed"
echo "reader import test passed"
