#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop sees there: only the
# game (stripped) in bin/, its content in share/glimmerpop/, the desktop entry, metainfo and
# icons valid in their XDG places, and the installed program finding its content.
# usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/glimmerpop-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"
id=org.glimmerpop.Glimmerpop

[ "$(ls "$prefix/bin")" = glimmerpop ] || fail "bin/ holds more than the game: $(ls "$prefix/bin" | tr '\n' ' ')"
if readelf -S "$prefix/bin/glimmerpop" | grep -Eq '\.(symtab|debug_info)'; then
  fail "bin/glimmerpop is not stripped"
fi
[ -f "$prefix/share/glimmerpop/studio/HomeLayer.csb" ] || fail "no content in share/glimmerpop"
[ -f "$prefix/share/glimmerpop/privacy/privacy.txt" ] || fail "no privacy statement in the content"
[ ! -e "$prefix/bin/content" ] || fail "content beside the program"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" > /dev/null ||
  { appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >&2; fail "the metainfo does not validate"; }

icons="$prefix/share/icons/hicolor"
grep -q '<svg' "$icons/scalable/apps/$id.svg" || fail "no scalable icon"
for size in 48 64 128 256 512; do
  png="$icons/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size} px icon"
  # The PNG header holds width and height as big-endian numbers at bytes 16..23.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size} px icon is $dims"
done

# The installed program, started from somewhere else, finds its content by itself.
data=$(mktemp -d "${TMPDIR:-/tmp}/glimmerpop-install-data-XXXXXX")
trap 'rm -rf "$prefix" "$data"' EXIT
(cd / && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 20 \
  "$prefix/bin/glimmerpop" --verbose --data-dir "$data" > "$data/out" 2>&1 &
  pid=$!
  for _ in $(seq 200); do grep -q "first frame shown" "$data/out" && break; sleep 0.1; done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true)
if grep -q "no content folder" "$data/out"; then fail "the installed game did not find its content"; fi
grep -q "first frame shown" "$data/out" || { cat "$data/out" >&2; fail "the installed game showed no frame"; }
echo "install: ok ($(du -sh "$prefix" | cut -f1) in the prefix)"
