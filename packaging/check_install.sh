#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop would find there:
# every file in its place, the menu entry and the AppStream data valid, and the program
# answering --version and --help with no display, no settings store and no lock.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
BUILD="$1"
VERSION="$2"
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$ROOT/dest" cmake --install "$BUILD" --prefix /usr >/dev/null
D="$ROOT/dest/usr"
for f in bin/tavrik share/applications/org.tavrik.tavrik.desktop \
         share/metainfo/org.tavrik.tavrik.metainfo.xml \
         share/icons/hicolor/scalable/apps/tavrik.svg share/doc/tavrik/README.md; do
  [ -f "$D/$f" ] || fail "missing /usr/$f"
done
for s in 16 32 48 64 128 256; do
  png="$D/share/icons/hicolor/${s}x${s}/apps/tavrik.png"
  [ -f "$png" ] || fail "missing the ${s} px icon"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  size="$(od -An -j16 -N8 -tx1 "$png" | tr -d ' \n')"
  [ "$size" = "$(printf '%08x%08x' "$s" "$s")" ] || fail "the ${s} px icon is $size"
done
[ -x "$D/bin/tavrik" ] || fail "the program is not executable"

desktop-file-validate "$D/share/applications/org.tavrik.tavrik.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$D/share/metainfo/org.tavrik.tavrik.metainfo.xml" || fail "metainfo"

# No display and a fresh home: the answers come without a window, a store or a lock.
HOME_DIR="$ROOT/home"
mkdir -p "$HOME_DIR/run"
chmod 700 "$HOME_DIR/run"
run() { env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" XDG_RUNTIME_DIR="$HOME_DIR/run" "$D/bin/tavrik" "$@"; }
version="$(run --version)" || fail "--version exited $?"
[ "$version" = "tavrik $VERSION" ] || fail "--version printed '$version'"
help="$(run --help)" || fail "--help exited $?"
grep -q 'FILE' <<<"$help" || fail "--help does not name FILE: $help"
left="$(find "$HOME_DIR" -mindepth 1 -not -path "$HOME_DIR/run")"
[ -z "$left" ] || fail "the information options left files behind: $left"
echo "install checks passed"
