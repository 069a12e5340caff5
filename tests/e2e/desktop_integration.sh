#!/usr/bin/env bash
# The menu entry and the file types as a desktop sees them: the entry passes the
# validator and names only types we define; the MIME package is accepted by
# update-mime-database, and GIO, reading the database it built, gives each kind of file
# the type we mean (by extension in any case, and a packed book without one by its
# first bytes).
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

# The entry's types and the package's types are the same set.
defined=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$MIME_XML" | sort)
claimed=$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort)
[ "$defined" = "$claimed" ] || fail "MimeType=$(entry MimeType) but the package defines: $defined"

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

cases=(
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
