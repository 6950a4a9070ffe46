#!/bin/sh
# Fails when po/ru.po lacks a translation of a message the sources hold now
# (also when tamberlo.pot was not regenerated), or holds a fuzzy one.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$here/extract.sh" "$tmp/tamberlo.pot"
# Fuzzy and untranslated entries count as missing here.
LC_ALL=C msgcmp "$here/ru.po" "$tmp/tamberlo.pot" || {
  echo "po/ru.po lacks the messages above: run po/update.sh and translate them" >&2
  exit 1
}
stats=$(LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$here/ru.po" 2>&1)
echo "po/ru.po: $stats"
case $stats in
  *fuzzy* | *untranslated*) echo "po/ru.po is not whole: run po/update.sh" >&2; exit 1 ;;
esac
