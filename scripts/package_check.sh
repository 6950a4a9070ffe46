#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user meets it: lintian,
# the menu entry, metadata, icons and manual pages it carries, then installs
# it with apt on THIS machine, runs the three installed programs, and removes it
# again, checking that nothing of it stays behind. Needs root (CI runs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }
fail() { echo "package check: $*" >&2; exit 1; }

bash scripts/package.sh
deb=$(ls "$root"/build-package/tamberlo_*.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "== $deb"
dpkg-deb -I "$deb"

[ "$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)" = "$version" ] ||
  fail "packaging/debian/changelog does not start with version $version"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' > "$root/build-package/depends"
for p in libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins fonts-liberation2 qt6-translations-l10n; do
  grep -qx "$p" "$root/build-package/depends" || fail "Depends lacks $p"
done

echo "== lintian"
lintian --fail-on error --display-info "$deb"

echo "== contents"
tree_dir=$(mktemp -d)
trap 'rm -rf "$tree_dir"' EXIT
dpkg-deb -x "$deb" "$tree_dir/pkg"
share="$tree_dir/pkg/usr/share"
desktop-file-validate "$share/applications/org.tamberlo.Tamberlo.desktop" \
  "$share/applications/org.tamberlo.Tamberlo.Cover.desktop"
for metainfo in "$share"/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo has no release $version"
done
for size in 16 32 48 64 128 256; do
  file "$share/icons/hicolor/${size}x$size/apps/tamberlo.png" | grep -q "PNG image data, $size x $size," ||
    fail "no $size x $size PNG icon"
done
file "$share/icons/hicolor/scalable/apps/tamberlo.svg" | grep -q SVG || fail "no SVG icon"
for program in "$tree_dir"/pkg/usr/bin/*; do
  page="$share/man/man1/$(basename "$program").1.gz"
  [ -f "$page" ] || fail "no manual page for $(basename "$program")"
done
for page in "$share"/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
# The lister's manual page names every option its --help lists.
lister_page=$(zcat "$share/man/man1/tamberlo-list.1.gz" | sed 's/\\-/-/g')
for option in $("$tree_dir/pkg/usr/bin/tamberlo-list" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$lister_page" || fail "tamberlo-list(1) does not name $option"
done

echo "== install"
apt_get install -y "$deb"
[ "$(/usr/bin/tamberlo-list --version)" = "tamberlo-list $(sed -n 's/.*kVersion\[\] = "\(.*\)";/\1/p' platform/core/version.h)" ] ||
  fail "unexpected tamberlo-list --version: $(/usr/bin/tamberlo-list --version)"
mkdir -p "$tree_dir/Disc/Music"
touch "$tree_dir/Disc/readme.txt" "$tree_dir/Disc/Music/track01.mp3"
/usr/bin/tamberlo-list -L 2 "$tree_dir/Disc" > "$tree_dir/listing"
printf 'DISC\r\nMUSIC\r\ntrack01\r\n\n\r\r\nreadme\r\n\n\r\r\n' | cmp - "$tree_dir/listing" ||
  fail "unexpected listing from the installed tamberlo-list"
man -w tamberlo-list >/dev/null || fail "man does not find tamberlo-list"
# The catalogue gives back the same listing without the disc.
/usr/bin/tamberlo-catalog --catalog "$tree_dir/catalog.sqlite" add "$tree_dir/Disc" >/dev/null ||
  fail "the installed tamberlo-catalog could not add a folder"
/usr/bin/tamberlo-catalog --catalog "$tree_dir/catalog.sqlite" show -L 2 1 | cmp - "$tree_dir/listing" ||
  fail "unexpected listing from the installed tamberlo-catalog"
# The cover maker draws without a display: a PDF of the listing just made.
env -u DISPLAY /usr/bin/tamberlo-cover -o "$tree_dir/cover.pdf" "$tree_dir/listing"
file "$tree_dir/cover.pdf" | grep -q 'PDF document' || fail "the installed tamberlo-cover wrote no PDF"
bash scripts/smoke_xvfb.sh /usr/bin/tamberlo

echo "== remove"
installed=$(dpkg -L tamberlo)
apt_get remove -y tamberlo
[ ! -e /usr/bin/tamberlo ] || fail "/usr/bin/tamberlo is still there after removal"
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is still there after removal"
done <<<"$installed"
echo "package check: all good"
