#!/usr/bin/env bash
# Builds the .deb from a configured build and unpacks it into a scratch root: every file
# where the desktop expects it, and the dependencies computed from the program.
#   check_deb.sh BUILD_DIR
set -euo pipefail
BUILD="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log") || { cat "$OUT/cpack.log"; fail "cpack"; }
deb="$(ls "$OUT"/tavrik_*.deb)"
dpkg-deb -x "$deb" "$OUT/root"
for f in usr/bin/tavrik usr/share/applications/org.tavrik.tavrik.desktop \
         usr/share/metainfo/org.tavrik.tavrik.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/tavrik.svg \
         usr/share/icons/hicolor/48x48/apps/tavrik.png usr/share/doc/tavrik/README.md; do
  [ -f "$OUT/root/$f" ] || fail "the package lacks /$f"
done
field() { dpkg-deb -f "$deb" "$1"; }
depends="$(field Depends)"
for d in qt6-translations-l10n libqt6widgets6 libqt6core6 libc6; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
[ "$(field Recommends)" = "fonts-noto-cjk" ] || fail "Recommends: $(field Recommends)"
[ "$(field Section)" = "education" ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
echo "package checks passed: $(basename "$deb")"
