#!/bin/sh
# Writes the message template of the command-line programs and the
# libraries they print through to $1: every text marked Tr, TrN or N_
# (platform/core/translation.h) in their sources.
set -eu
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find catalog catalog_cli cli cli_frame cover cover_layout disc_image engine fingerprint listing_export media_watch \
  platform/core -name '*.cc' -o -name '*.h' | LC_ALL=C sort |
  xgettext --files-from=- --output="$out" --language=C++ --from-code=UTF-8 \
    --keyword= --keyword=Tr --keyword=TrN:1,2 --keyword=N_ \
    --add-comments=TRANSLATORS: --sort-by-file --no-wrap \
    --package-name=Tamberlo --package-version="$(sed -n 's/.*kVersion\[\] = "\(.*\)";/\1/p' platform/core/version.h)" \
    --msgid-bugs-address=tamberlo@example.org --copyright-holder="The Tamberlo team"
