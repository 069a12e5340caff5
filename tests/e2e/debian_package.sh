#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack from this build's install
# rules, its control fields, and its unpacked tree: the two programs run from there,
# carry no path of the build, and sit beside the desktop entry, file types, icons,
# manual pages, completion and sample book, with no test, fuzz or bench program.
#   debian_package.sh CPACK_CONFIG SOURCE_DIR BUILD_DIR PNG_ICONS(0|1)
set -euo pipefail
CONFIG=$1 SOURCE=$2 BUILD=$3 PNG_ICONS=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Into our own folder, so the build folder gets no package or staging tree.
"${CPACK:-cpack}" -G DEB --config "$CONFIG" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$WORK/cpack.log")"
debs=("$WORK"/out/vlmreader_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one vlmreader_*.deb: $(ls "$WORK/out")"
fi
DEB=${debs[0]}

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = "vlmreader" ] || fail "Package is '$(field Package)'"
version=$(field Version)
[ "$(basename "$DEB")" = "vlmreader_${version}_$(field Architecture).deb" ] || fail "file name $(basename "$DEB")"
[ "$(field Maintainer)" = "VLMReader developers <vlmreader@quillbox.example.org>" ] \
  || fail "Maintainer is '$(field Maintainer)'"
[[ "$(field Section)" =~ ^(text|utils)$ ]] || fail "Section is '$(field Section)'"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description: $description"
depends=$(field Depends)
for library in libqt6widgets6 libqt6svg6 zlib1g libzip4 libxml2 libmd4c0 libsqlite3-0 libhyphen0 libc6; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -qE "(^|, )hyphen-en-us( |,|$)" <<<"$(field Recommends)" \
  || fail "Recommends lacks hyphen-en-us: $(field Recommends)"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"

# The programs run from the unpacked tree, with the libraries of this machine only.
[ "$("$ROOT/usr/bin/vlmreader" --version)" = "vlmreader $version" ] || fail "vlmreader --version"
# Read whole before matching: grep -q stops at the first line, and a help longer than one
# write would then die of SIGPIPE, which pipefail reports as a failure.
grep -q "^Usage: vlmtool" <<<"$("$ROOT/usr/bin/vlmtool" --help)" || fail "vlmtool --help"
[ "$("$ROOT/usr/bin/vlmtool" --version)" = "vlmtool $version" ] || fail "vlmtool --version"
SAMPLE="$ROOT/usr/share/vlmreader/sample/The Lantern Road.stxt"
"$ROOT/usr/bin/vlmtool" pack "$SAMPLE" "$WORK/lantern.vlm" >/dev/null || fail "the installed vlmtool cannot pack the installed sample"
"$ROOT/usr/bin/vlmtool" info "$WORK/lantern.vlm" | grep -qx "Title: The Lantern Road" \
  || fail "the packed sample reads wrong: $("$ROOT/usr/bin/vlmtool" info "$WORK/lantern.vlm")"

# Two programs and nothing else that runs: no test, fuzz or bench binary anywhere.
programs=$(find "$ROOT" -type f -exec sh -c 'head -c4 "$1" | grep -q "ELF" && echo "${1#$2/}"' _ {} "$ROOT" \; | sort)
[ "$programs" = "$(printf 'usr/bin/vlmreader\nusr/bin/vlmtool')" ] || fail "programs in the package: $programs"
for program in "$ROOT/usr/bin/vlmreader" "$ROOT/usr/bin/vlmtool"; do
  for folder in "$BUILD" "$SOURCE"; do
    ! grep -qaF "$folder" "$program" || fail "$(basename "$program") holds the path $folder"
  done
  ! readelf -d "$program" | grep -qE "RPATH|RUNPATH" || fail "$(basename "$program") has a run path"
done

files=(
  usr/share/applications/vlmreader.desktop
  usr/share/mime/packages/vlmreader.xml
  usr/share/icons/hicolor/scalable/apps/vlmreader.svg
  usr/share/man/man1/vlmreader.1
  usr/share/man/man1/vlmtool.1
  usr/share/bash-completion/completions/vlmtool
  "usr/share/vlmreader/sample/The Lantern Road.stxt"
  usr/share/vlmreader/sample/img/lantern.png
)
for file in "${files[@]}"; do
  [ -f "$ROOT/$file" ] || fail "missing $file"
done
if [ "$PNG_ICONS" = 1 ]; then
  for size in 16 32 48 64 128 256; do
    png="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/vlmreader.png"
    [ -f "$png" ] || fail "missing the ${size}x${size} icon"
    # A PNG's IHDR chunk holds width and height as 32-bit big-endian numbers.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width $height" = "$size $size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
  done
fi

# The desktop entry starts a program the package holds, with an icon it holds.
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$ROOT/usr/share/applications/vlmreader.desktop")
[ -x "$ROOT/usr/bin/$exec_program" ] || fail "Exec names '$exec_program', which the package lacks"
icon=$(sed -n 's/^Icon=//p' "$ROOT/usr/share/applications/vlmreader.desktop")
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon names '$icon', which the package lacks"
echo "debian package passed: $(basename "$DEB")"
