#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch root and checks what a desktop would find there: every file
# in its place, the menu entry, the AppStream data and the manual page valid, the program
# stripped and answering --version and --help with no display, no settings store and no lock.
# Then installs it for one user, as the README says, and checks that the menu finds it.
#   check_install.sh BUILD_DIR VERSION RELEASE_DATE
set -euo pipefail
BUILD="$1"
VERSION="$2"
DATE="$3"
ROOT="$(mktemp -d)"
# The installs below write their lists of files over the user's own: keep it.
MANIFEST="$BUILD/install_manifest.txt"
[ -f "$MANIFEST" ] && cp -p "$MANIFEST" "$ROOT/manifest"
trap 'if [ -f "$ROOT/manifest" ]; then mv "$ROOT/manifest" "$MANIFEST"; else rm -f "$MANIFEST"; fi; rm -rf "$ROOT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$ROOT/dest" cmake --install "$BUILD" --prefix /usr >/dev/null
D="$ROOT/dest/usr"
for f in bin/tavrik share/applications/org.tavrik.tavrik.desktop \
         share/metainfo/org.tavrik.tavrik.metainfo.xml share/man/man1/tavrik.1.gz \
         share/icons/hicolor/scalable/apps/tavrik.svg share/doc/tavrik/copyright \
         share/doc/tavrik/changelog.Debian.gz; do
  [ -f "$D/$f" ] || fail "missing /usr/$f"
done
# The user's guide and the example it names, not the developer's README.
user_docs() {
  local doc="$1/share/doc/tavrik" example=/usr/share/doc/tavrik/examples/japanese-english.txt
  for f in guide.md.gz glossary.md.gz examples/japanese-english.txt; do
    [ -f "$doc/$f" ] || fail "missing $doc/$f"
  done
  [ ! -e "$doc/README.md" ] || fail "$doc holds the developer's README"
  zcat "$doc/guide.md.gz" | grep -qF "$example" || fail "the guide does not name $example"
}
user_docs "$D"
for s in 16 32 48 64 128 256; do
  png="$D/share/icons/hicolor/${s}x${s}/apps/tavrik.png"
  [ -f "$png" ] || fail "missing the ${s} px icon"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  size="$(od -An -j16 -N8 -tx1 "$png" | tr -d ' \n')"
  [ "$size" = "$(printf '%08x%08x' "$s" "$s")" ] || fail "the ${s} px icon is $size"
done
[ -x "$D/bin/tavrik" ] || fail "the program is not executable"
stripped() {
  local sections
  sections="$(readelf -S --wide "$1")" || fail "readelf $1"
  ! grep -qE '\.(symtab|comment|debug_[a-z]+) ' <<<"$sections" || fail "$1 is not stripped"
}
stripped "$D/bin/tavrik"

entry="$D/share/applications/org.tavrik.tavrik.desktop"
desktop-file-validate "$entry" || fail "desktop entry"
! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims a file type"
metainfo="$D/share/metainfo/org.tavrik.tavrik.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "metainfo"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo: no licence"
grep -q "<release version=\"$VERSION\" date=\"$DATE\">" "$metainfo" || fail "metainfo: release $VERSION of $DATE"
! grep -qE '<mediatype>|<screenshots>|<url type="homepage">' "$metainfo" ||
  fail "metainfo claims a file type, a screenshot or a homepage"
# man prints what groff warns of on standard error.
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$D/share/man/man1/tavrik.1.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page: $warnings"

# No display and a fresh home: the answers come without a window, a store or a lock.
HOME_DIR="$ROOT/home"
mkdir -p "$HOME_DIR/run"
chmod 700 "$HOME_DIR/run"
run() { env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" XDG_RUNTIME_DIR="$HOME_DIR/run" "$@"; }
version="$(run "$D/bin/tavrik" --version)" || fail "--version exited $?"
[ "$version" = "tavrik $VERSION" ] || fail "--version printed '$version'"
help="$(run "$D/bin/tavrik" --help)" || fail "--help exited $?"
grep -q 'FILE' <<<"$help" || fail "--help does not name FILE: $help"
left="$(find "$HOME_DIR" -mindepth 1 -not -path "$HOME_DIR/run")"
[ -z "$left" ] || fail "the information options left files behind: $left"

# For one user, under a home whose name needs quoting in the entry: the menu runs the program
# by its full path and its cache lists the entry.
USER_PREFIX="$ROOT/a home/.local"
cmake --install "$BUILD" --prefix "$USER_PREFIX" >/dev/null
user_entry="$USER_PREFIX/share/applications/org.tavrik.tavrik.desktop"
grep -qxF "Exec=\"$USER_PREFIX/bin/tavrik\" %f" "$user_entry" ||
  fail "the per-user entry: $(grep '^Exec=' "$user_entry")"
desktop-file-validate "$user_entry" || fail "per-user desktop entry"
stripped "$USER_PREFIX/bin/tavrik"
user_docs "$USER_PREFIX"
[ -f "$USER_PREFIX/share/applications/mimeinfo.cache" ] ||
  fail "the per-user install did not refresh the desktop database"
echo "install checks passed"
