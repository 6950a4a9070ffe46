#!/usr/bin/env bash
# The catalogue window over the catalogue benchmark's catalogue (1,000 discs
# x 10,000 entries, made once by catalog_generate and kept): disc list after
# opening, keystroke-to-results p95 and the longest GUI-thread stall while
# typing 20 characters quickly; then browsing: a disc chosen to its top level
# shown, a folder of 10,000 files opened, "Показать в дереве диска" for an
# entry 8 levels deep, and the longest GUI-thread stall meanwhile. The first
# run writes a 500,000-entry disc "BROWSE BENCH" into CATALOG for those.
# DISCS and ENTRIES make a smaller catalogue where the 10,000,000 entries
# take too long to make (give a CATALOG of its own then).
#   bench/catalog_window_bench.sh [BUILD_DIR] [CATALOG] [DISCS] [ENTRIES]
# BUILD_DIR is a Release build with catalog_window_bench and catalog_generate
# built (default: build-rel). CATALOG is made when missing (it takes minutes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
catalog=${2:-${TMPDIR:-/tmp}/tamberlo-catalog-bench.sqlite}
discs=${3:-1000}
per_disc=${4:-10000}
bench=$build/bench/catalog_window_bench
generate=$build/bench/catalog_generate
for program in "$bench" "$generate"; do
  [[ -x $program ]] || { echo "catalog_window_bench: no $program; build it first" >&2; exit 2; }
done
if [[ ! -s $catalog ]]; then
  mkdir -p "$(dirname "$catalog")"
  echo "making $catalog: $discs discs x $per_disc entries"
  "$generate" "$catalog" "$discs" "$per_disc"
fi
echo "== $catalog ($(stat -c %s "$catalog") bytes)"
QT_QPA_PLATFORM=offscreen "$bench" "$catalog" "Letter Зима Дорога 1" 40
echo "== again, warm"
QT_QPA_PLATFORM=offscreen "$bench" "$catalog" "Letter Зима Дорога 1" 40
