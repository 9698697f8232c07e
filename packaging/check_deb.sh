#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from a configured build and checks it: lintian clean (pedantic, with only the
# overrides the package carries), every file where the desktop and Debian expect it, the
# version, the dependencies and the menu entry's claims.
#   check_deb.sh BUILD_DIR PACKAGE_VERSION [hardened|unhardened]
# A build that is not hardened on purpose (sanitizers, no optimisation) lets lintian pass over
# the hardening alone.
set -euo pipefail
BUILD="$1"
VERSION="$2"
LINT_ARGS=()
[ "${3:-hardened}" = unhardened ] && LINT_ARGS=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions)
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log") || { cat "$OUT/cpack.log"; fail "cpack"; }
deb="$(ls "$OUT"/tavrik_*.deb)"
[ "$(basename "$deb")" = "tavrik_${VERSION}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"
dpkg-deb -x "$deb" "$OUT/root"
R="$OUT/root"
for f in usr/bin/tavrik usr/share/applications/org.tavrik.tavrik.desktop \
         usr/share/metainfo/org.tavrik.tavrik.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/tavrik.svg \
         usr/share/icons/hicolor/48x48/apps/tavrik.png usr/share/man/man1/tavrik.1.gz \
         usr/share/doc/tavrik/copyright usr/share/doc/tavrik/changelog.Debian.gz \
         usr/share/doc/tavrik/guide.md.gz usr/share/doc/tavrik/examples/japanese-english.txt \
         usr/share/lintian/overrides/tavrik; do
  [ -f "$R/$f" ] || fail "the package lacks /$f"
done
[ ! -e "$R/usr/share/doc/tavrik/README.md" ] || fail "the package ships the developer's README"

report="$(lintian -I -E --pedantic "${LINT_ARGS[@]}" "$deb" 2>&1 | grep -v '^running with root privileges' || true)"
[ -z "$report" ] || fail "lintian:
$report"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version), not $VERSION"
# Every build from a checkout orders after the release itself, so apt updates over it.
dpkg --compare-versions "$VERSION" gt "${VERSION%%[+-]*}" || fail "$VERSION does not order after its release"
depends="$(field Depends)"
for d in qt6-translations-l10n qt6-qpa-plugins 'fonts-noto-cjk | fonts-japanese-gothic' \
         libqt6widgets6 libqt6core6 libc6; do
  grep -qF "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
[ -z "$(field Recommends)" ] || fail "Recommends: $(field Recommends)"
[ "$(field Section)" = "education" ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ ]] || fail "Maintainer: $(field Maintainer)"

# A group file is a .txt with no signature: the entry must not make Tavrik open every one.
entry="$R/usr/share/applications/org.tavrik.tavrik.desktop"
! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims a file type"
grep -qx 'Exec=tavrik %f' "$entry" || fail "the packaged entry does not run tavrik from the PATH"

copyright="$R/usr/share/doc/tavrik/copyright"
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-3.0-or-later' "$copyright" || fail "the copyright file names another licence"
top="$(zcat "$R/usr/share/doc/tavrik/changelog.Debian.gz" | head -n1)"
[ "$top" = "tavrik ($VERSION) bookworm; urgency=medium" ] || fail "changelog: $top"
echo "package checks passed: $(basename "$deb")"
