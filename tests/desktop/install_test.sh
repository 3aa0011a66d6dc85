#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks that what lands there is a working
# desktop app: the program runs from its installed place and finds its assets there, prints
# its version, and the desktop entry, the AppStream metainfo, the icons and the manual page
# are where the desktop looks for them and pass the freedesktop validators.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
app=$prefix/bin/quorvel
id=example.quorvel.Quorvel
[ -x "$app" ] || fail "no executable at $app"

version=$("$app" --version) || fail "--version failed"
[[ "$version" =~ ^quorvel\ [0-9]+\.[0-9]+ ]] || fail "--version printed \"$version\""

# Headless, the installed program must find share/quorvel/assets on its own: the main screen
# comes up with its pads and nothing is reported missing.
out=$("$app" --headless --seconds 1.5 --no-probe --data-dir "$prefix/data" --dump-ui "$prefix/ui.json" 2>&1) ||
  fail "the installed app failed: $out"
if grep -q '^\[error\]' <<<"$out"; then fail "the installed app logged errors: $out"; fi
grep -q '"UI Root/MainPanel/Beat/Beat1"' "$prefix/ui.json" || fail "no pads in the installed app's interface: $out"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry at $desktop"
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects $metainfo"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "no project license in $metainfo"

for size in 16 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no ${size}px icon at $png"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  w=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$w" = "$size" ] || fail "$png is $w pixels wide, not $size"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
[ -f "$prefix/share/quorvel/assets/icons/quorvel-128.png" ] || fail "no window icon among the assets"

man=$prefix/share/man/man1/quorvel.1
[ -f "$man" ] || fail "no manual page at $man"
grep -q -- 'headless' "$man" || fail "the manual page does not describe the options"
echo "install test: the installed app in $prefix is complete"
