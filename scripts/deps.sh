#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# but only when one of them is missing, so running it again costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev fonts-dejavu-core fonts-liberation2
  fonts-wqy-microhei
  libjpeg62-turbo-dev libgtest-dev
  xvfb xauth openbox wmctrl xdotool x11-utils tree time
  at-spi2-core dbus dbus-x11 python3 python3-gi python3-pyatspi gir1.2-atspi-2.0
  dpkg-dev lintian desktop-file-utils appstream file man-db
  poppler-utils
  cups cups-client printer-driver-cups-pdf libcups2-dev
  # read only by scripts/gen_upper_case_table.py, never by the build
  unicode-data
  libarchive-dev libudfread-dev xorriso genisoimage libarchive-tools
  # converters the tests check CD images against
  bchunk nrg2iso mdf2iso ccd2iso
  # fingerprints: SHA-256, SHA-1 and MD5 through libcrypto, CRC32 through zlib;
  # the fault file system of their tests; hashdeep only for bench/fingerprint_bench.sh
  libssl-dev zlib1g-dev libfuse3-dev fuse3 hashdeep
  # the programs' messages in Russian: msgfmt and xgettext build them, and
  # the test runs the programs in the ru_RU.UTF-8 locale
  gettext locales
  # the catalogue's store and its regular expressions; plocate only for bench/catalog_bench.sh
  libsqlite3-dev libre2-dev plocate
  # the disc watch: sd-bus, and the daemons its tests start (scripts/udisks_start.sh)
  libsystemd-dev udisks2 udev
  # the HTML page's test drives this browser through playwright-core
  chromium nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's nodejs comes without npm, which other builds of nodejs hold themselves.
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# playwright-core, pinned by tests/html/package-lock.json (no browser download)
bash "$(dirname "$0")/../tests/html/install.sh"
