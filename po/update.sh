#!/bin/sh
# Regenerates po/tamberlo.pot from the sources, merges it into po/ru.po and
# lists what is left to translate there: new messages (untranslated) and
# changed ones (fuzzy, with msgmerge's guess). Run it after adding or
# changing a message; po/check.sh (a test) fails until ru.po is whole again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/extract.sh" "$here/tamberlo.pot"
msgmerge --quiet --update --backup=none --no-wrap "$here/ru.po" "$here/tamberlo.pot"
left=$(msgattrib --no-obsolete --no-wrap --untranslated "$here/ru.po")
fuzzy=$(msgattrib --no-obsolete --no-wrap --only-fuzzy "$here/ru.po")
[ -z "$left" ] || printf '== untranslated\n%s\n' "$left"
[ -z "$fuzzy" ] || printf '== fuzzy\n%s\n' "$fuzzy"
printf 'po/ru.po: '
LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$here/ru.po"
