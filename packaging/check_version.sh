#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each build from a checkout gets a package version that orders after the one before: a new
# commit and a change not yet committed both move it up, so apt installs the new package over
# the old one. Works on a clone, so the checkout itself is left alone.
#   check_version.sh SOURCE_DIR RELEASE
set -euo pipefail
SOURCE="$1"
RELEASE="$2"
command -v git >/dev/null && git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1 || {
  echo "not a git checkout: nothing to check"
  exit 77
}
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version() { cmake -DSOURCE_DIR="$1" -DRELEASE="$RELEASE" -P "$SOURCE/packaging/Release.cmake" 2>&1; }
commit() { git -C "$WORK/clone" -c user.name=check -c user.email=check@packaging.invalid commit -qam "$1" --allow-empty; }
after() { dpkg --compare-versions "$2" gt "$1" || fail "$3: $2 does not order after $1"; }

git clone -q "$SOURCE" "$WORK/clone"
v1="$(version "$WORK/clone")"
[[ "$v1" == "$RELEASE+git"* ]] || fail "a checkout's version is $v1"
after "$RELEASE" "$v1" "the checkout"
commit "one more"
v2="$(version "$WORK/clone")"
after "$v1" "$v2" "a new commit"
echo "# changed" >>"$WORK/clone/CMakeLists.txt"
v3="$(version "$WORK/clone")"
after "$v2" "$v3" "a change not committed"
commit "the change"
v4="$(version "$WORK/clone")"
after "$v3" "$v4" "the change committed"

# Without git's history the version is the release itself.
mkdir "$WORK/plain"
git -C "$WORK/clone" archive HEAD packaging | tar -x -C "$WORK/plain"
v5="$(version "$WORK/plain")"
[ "$v5" = "$RELEASE" ] || fail "outside a checkout the version is $v5"
echo "version checks passed: $v1 < $v2 < $v3 < $v4"
