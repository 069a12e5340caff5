#!/usr/bin/env bash
# The manual pages and the bash completion follow the programs' own --help: every
# command line that `vlmtool --help` lists appears as such in vlmtool(1), every option
# of `vlmreader --help` in vlmreader(1), both pages format without a warning, and the
# completion offers exactly the commands, subcommands and options --help names, only
# field names vlmtool accepts, and file names with spaces intact.
#   command_docs.sh MAN_DIR COMPLETION VLMTOOL [VLMREADER]
set -euo pipefail
MAN_DIR=$1 COMPLETION=$2 TOOL=$3 READER=${4:-}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The usage part of each command line of --help: the lines indented by two spaces, up
# to the gap before the explanation.
help_usages() { sed -n 's/^  \([a-z-]\)/\1/p' | sed -E 's/ {2,}.*$//'; }
"$TOOL" --help | help_usages >"$WORK/tool-usages"
[ "$(wc -l <"$WORK/tool-usages")" -ge 10 ] || fail "could not read the commands of vlmtool --help"

# A page as plain text on one long line per paragraph, so a usage is never broken.
render_page() {
  local page=$1
  [ -f "$page" ] || fail "no manual page $page"
  groff -man -Tascii -P-cbou -rLL=300n -ww "$page" 2>"$WORK/groff.err" >"$WORK/page.txt" \
    || fail "groff failed on $page: $(cat "$WORK/groff.err")"
  [ ! -s "$WORK/groff.err" ] || fail "groff warns on $page: $(cat "$WORK/groff.err")"
  sed -E 's/^ +//' "$WORK/page.txt"
}

if command -v groff >/dev/null; then
  render_page "$MAN_DIR/vlmtool.1" >"$WORK/vlmtool.txt"
  while IFS= read -r usage; do
    grep -qxF "$usage" "$WORK/vlmtool.txt" || fail "vlmtool(1) lacks the command '$usage'"
  done <"$WORK/tool-usages"
  if [ -n "$READER" ]; then
    render_page "$MAN_DIR/vlmreader.1" >"$WORK/vlmreader.txt"
    version=$("$READER" --version | sed 's/^vlmreader //')
    grep -qF "VLMReader $version" "$WORK/vlmreader.txt" || fail "vlmreader(1) is not for version $version"
    grep -qxF "vlmreader [FILE]" "$WORK/vlmreader.txt" || fail "vlmreader(1) lacks the usage"
    "$READER" --help | help_usages >"$WORK/reader-options"
    [ -s "$WORK/reader-options" ] || fail "could not read the options of vlmreader --help"
    while IFS= read -r option; do
      grep -qE "^$option( |,|$)" "$WORK/vlmreader.txt" || fail "vlmreader(1) lacks the option $option"
    done <"$WORK/reader-options"
  fi
else
  echo "groff missing: manual pages not checked"
fi

# Completion, driven the way bash drives it: the words so far, the word being completed.
source "$COMPLETION"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vlmtool
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
words_of() { tr ' ' '\n' | sed '/^$/d' | sort -u; }

expected=$( (cut -d' ' -f1 "$WORK/tool-usages"; echo --help) | words_of)
[ "$(complete_words vlmtool '')" = "$expected" ] || fail "commands: $(complete_words vlmtool '' | xargs)"
for group in ini library fulltext highlights; do
  expected=$(sed -n "s/^$group \([a-z]*\).*/\1/p" "$WORK/tool-usages" | words_of)
  offered=$(complete_words vlmtool "$group" '')
  [ "$offered" = "$expected" ] || fail "$group subcommands: ${offered//$'\n'/ }"
done
expected=$(grep -o -- '--[a-z-]*' <<<"$(grep '^library search' "$WORK/tool-usages")" | words_of)
offered=$(complete_words vlmtool library search Library.vlmLIB term --)
[ "$offered" = "$expected" ] || fail "search options: ${offered//$'\n'/ }"
offered=$(complete_words vlmtool fulltext search Library.vlmLIB query --)
[ "$offered" = "--limit" ] || fail "fulltext search options: ${offered//$'\n'/ }"
offered=$(complete_words vlmtool render book.vlm --)
[ "$offered" = "--config" ] || fail "render options: ${offered//$'\n'/ }"
[ "$(complete_words vlmtool library s)" = "search" ] || fail "library s does not complete to search"

# Every field name offered is one the tool takes (a made-up one is refused, so the
# check means something).
mkdir "$WORK/files"
cd "$WORK/files"
printf '[Header]\r\nTitle=Shelf Test\r\n[Sections]\r\nCount=1\r\n1=One\r\n[Section_One]\r\nCount=1\r\n1=Text\r\n' >"My Book.stxt"
"$TOOL" library add Library.vlmLIB "My Book.stxt" >/dev/null
fields=$(complete_words vlmtool library search Library.vlmLIB term --field '')
[ "$(wc -w <<<"$fields")" -ge 5 ] || fail "too few field names offered: ${fields//$'\n'/ }"
for field in $fields; do
  "$TOOL" library search Library.vlmLIB term --field "$field" >/dev/null \
    || fail "vlmtool refuses the offered field '$field'"
done
status=0
"$TOOL" library search Library.vlmLIB term --field no-such-field >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a made-up field gave status $status"

# File names: the document argument completes to the file, its space intact.
for words in "vlmtool pack My" "vlmtool ini get My" "vlmtool library add Library.vlmLIB My" \
             "vlmtool render --config My"; do
  read -ra argv <<<"$words"
  [ "$(complete_words "${argv[@]}")" = "My Book.stxt" ] || fail "'$words' completes to: $(complete_words "${argv[@]}")"
done
echo "manual pages and completion match --help"
