#!/usr/bin/env bash
# The menu entry and the file types as a desktop sees them: the entry passes the
# validator and names the types we define and those of the books the reader imports,
# nothing else; the MIME package is accepted by update-mime-database, and GIO, reading
# the database it built beside the system's, gives each kind of file the type we mean
# (by extension in any case, and a packed book without one by its first bytes) and
# each book to import a type the entry names.
#   desktop_integration.sh SOURCE_DIR VLMTOOL
set -euo pipefail
SOURCE=$1 TOOL=$2
DESKTOP="$SOURCE/resources/desktop/vlmreader.desktop"
MIME_XML="$SOURCE/resources/desktop/vlmreader-mime.xml"
SAMPLE="$SOURCE/resources/sample/The Lantern Road.stxt"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skipped=()

if command -v desktop-file-validate >/dev/null; then
  # It prints hints and warnings with exit status 0: any output at all is a finding.
  report=$(desktop-file-validate "$DESKTOP" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
else
  skipped+=(desktop-file-validate)
fi

entry() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(entry Name)" = "VLMReader" ] || fail "Name is '$(entry Name)'"
[ "$(entry Exec)" = "vlmreader %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "vlmreader" ] || fail "Icon is '$(entry Icon)'"

# The entry's types are the package's types and those shared-mime-info gives the books
# the reader imports.
IMPORTED="application/epub+zip application/x-fictionbook+xml application/x-zip-compressed-fb2
text/plain text/markdown text/html"
defined=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$MIME_XML" | sort)
expected=$(printf '%s\n' "$defined" $IMPORTED | sort)
claimed=$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort)
[ "$expected" = "$claimed" ] || fail "MimeType=$(entry MimeType) but expected: $expected"

if command -v xmllint >/dev/null; then
  xmllint --noout "$MIME_XML" || fail "the MIME package is not well-formed XML"
else
  skipped+=(xmllint)
fi

if ! command -v update-mime-database >/dev/null; then
  echo "skipped: update-mime-database missing; also ${skipped[*]}"
  exit 0
fi
mkdir -p "$WORK/share/mime/packages"
cp "$MIME_XML" "$WORK/share/mime/packages/vlmreader.xml"
# It reports unknown elements and bad attributes as warnings and still succeeds. (It
# also notes a folder outside the data path, so the folder is put on it.)
report=$(XDG_DATA_HOME="$WORK/share" update-mime-database "$WORK/share/mime" 2>&1) || fail "update-mime-database: $report"
[ -z "$report" ] || fail "update-mime-database: $report"
[ -s "$WORK/share/mime/mime.cache" ] || fail "no mime.cache built"

if ! command -v gio >/dev/null; then
  echo "skipped: gio missing; also ${skipped[*]}"
  exit 0
fi
mkdir "$WORK/files"
"$TOOL" pack "$SAMPLE" "$WORK/files/book.vlm" >/dev/null
cp "$WORK/files/book.vlm" "$WORK/files/BOOK.VLM"
cp "$WORK/files/book.vlm" "$WORK/files/book-without-extension"
cp "$SAMPLE" "$WORK/files/book.stxt"
cp "$SAMPLE" "$WORK/files/Book.STXT"
"$TOOL" library add "$WORK/files/Library.vlmLIB" "$WORK/files/book.vlm" >/dev/null
cp "$WORK/files/Library.vlmLIB" "$WORK/files/other.vlmlib"
# An INI file starts with "[" like a plain book: it must not be taken for one.
printf '[Options]\r\nKey=1\r\n' >"$WORK/files/settings.ini"

# Books to import, made by Python's zipfile where they are archives.
python3 - "$WORK/files" <<'PY'
import os, sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(os.path.join(out, "book.epub"), "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
    z.writestr("META-INF/container.xml", "<container/>", zipfile.ZIP_DEFLATED)
fb2 = ('<?xml version="1.0" encoding="utf-8"?>\n<FictionBook '
       'xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"><body><section><p>Text</p>'
       '</section></body></FictionBook>\n')
open(os.path.join(out, "book.fb2"), "w").write(fb2)
with zipfile.ZipFile(os.path.join(out, "book.fb2.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("book.fb2", fb2)
open(os.path.join(out, "notes.txt"), "w").write("Chapter One\n\nSome text.\n")
open(os.path.join(out, "notes.md"), "w").write("# Title\n\nSome *text*.\n")
open(os.path.join(out, "page.html"), "w").write("<!DOCTYPE html>\n<html><body><p>Text</p></body></html>\n")
PY

cases=(
  "book.epub               application/epub+zip"
  "book.fb2                application/x-fictionbook+xml"
  "book.fb2.zip            application/x-zip-compressed-fb2"
  "notes.txt               text/plain"
  "notes.md                text/markdown"
  "page.html               text/html"
  "book.vlm                application/x-vlm-document"
  "BOOK.VLM                application/x-vlm-document"
  "book-without-extension  application/x-vlm-document"
  "book.stxt               text/x-stxt-document"
  "Book.STXT               text/x-stxt-document"
  "Library.vlmLIB          application/x-vlm-library"
  "other.vlmlib            application/x-vlm-library"
  "settings.ini            !text/x-stxt-document"
)
for row in "${cases[@]}"; do
  read -r name expected <<<"$row"
  type=$(XDG_DATA_HOME="$WORK/share" XDG_DATA_DIRS=/usr/share \
    gio info -a standard::content-type "$WORK/files/$name" | sed -n 's/.*content-type: //p')
  if [[ $expected == !* ]]; then
    [ "$type" != "${expected#!}" ] || fail "$name is taken for $type"
  else
    [ "$type" = "$expected" ] || fail "$name is '$type', expected $expected"
  fi
done
echo "desktop integration passed${skipped:+ (skipped: ${skipped[*]})}"
