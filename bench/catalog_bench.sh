#!/usr/bin/env bash
# The catalogue against plocate and the lister, in one run:
#  1. the bench tree (bench/bench_tree.sh, about 200,000 entries): add against
#     plocate's updatedb and against tamberlo-list over every level; a find
#     against plocate; peak memory;
#  2. a generated catalogue of DISCS discs of ENTRIES entries each (default
#     1,000 x 10,000) of realistic names: bytes per entry, find p95 of a
#     selective substring, --limit 100 of a pattern matching about 2,000,000,
#     1- and 2-character patterns, --glob and --regex, peak memory.
#   bench/catalog_bench.sh [BUILD_DIR] [DISCS] [ENTRIES]
# BUILD_DIR is a Release build with tamberlo-catalog, tamberlo-list and
# catalog_generate built (default: build-rel). CATALOG_BENCH_BIG=FILE keeps
# the generated catalogue in FILE and reuses it when it is there (making
# 10,000,000 entries takes minutes); an older catalogue there is brought up
# to date by the first find, which is not timed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/measure.sh
source "$here/measure.sh"
build=${1:-$here/../build-rel}
discs=${2:-1000}
per_disc=${3:-10000}
catalog=$build/catalog_cli/tamberlo-catalog
lister=$build/cli/tamberlo-list
generate=$build/bench/catalog_generate
for program in "$catalog" "$lister" "$generate"; do
  [[ -x $program ]] || { echo "catalog_bench: no $program; build it first" >&2; exit 2; }
done
command -v updatedb >/dev/null && command -v plocate >/dev/null ||
  { echo "catalog_bench: needs plocate (apt-get install plocate)" >&2; exit 2; }

tree=$("$here/bench_tree.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=5

# p95 of the numbers given: the value below which 95 % of them lie.
p95() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { i = int(NR * 0.95 + 0.999); print v[i] }'; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== the bench tree: $tree"
add=() updb=() list=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work"/tree.sqlite*
  add+=("$(time_ms "$catalog" --catalog "$work/tree.sqlite" add "$tree")")
  updb+=("$(time_ms updatedb -l 0 -U "$tree" -o "$work/plocate.db")")
  list+=("$(time_ms "$lister" -L 2147483647 "$tree")")
done
echo "entries: $("$catalog" --catalog "$work/tree.sqlite" discs | awk -F'\t' '{ print $4 + $5 }')"
echo "add (median of $runs): $(median "${add[@]}") ms; updatedb $(median "${updb[@]}") ms;" \
  "tamberlo-list -L max $(median "${list[@]}") ms"
echo "add / updatedb: $(ratio "$(median "${add[@]}")" "$(median "${updb[@]}")") (bar 1.5);" \
  "add / tamberlo-list: $(ratio "$(median "${add[@]}")" "$(median "${list[@]}")") (bar 10)"
rm -f "$work"/tree.sqlite*
echo "add peak memory: $(peak_kb "$catalog" --catalog "$work/tree.sqlite" add "$tree") KiB (bar 150 MB)"
echo "catalogue: $(stat -c %s "$work/tree.sqlite") bytes"
ours=() theirs=()
for ((i = 0; i < 20; i++)); do
  ours+=("$(time_ms "$catalog" --catalog "$work/tree.sqlite" find "track 07")")
  theirs+=("$(time_ms plocate -d "$work/plocate.db" "track 07")")
done
echo "find 'track 07' ($("$catalog" --catalog "$work/tree.sqlite" find "track 07" | wc -l) lines): median" \
  "$(median "${ours[@]}") ms; plocate $(median "${theirs[@]}") ms" \
  "($(plocate -d "$work/plocate.db" "track 07" | wc -l) lines); ratio $(ratio "$(median "${ours[@]}")" "$(median "${theirs[@]}")") (bar 2)"

echo "== a generated catalogue: $discs discs x $per_disc entries"
big=${CATALOG_BENCH_BIG:-$work/big.sqlite}
if [[ -f $big ]]; then
  echo "reusing $big"
else
  echo "generated in $(time_ms "$generate" "$big" "$discs" "$per_disc") ms"
fi
size=$(stat -c %s "$big")
echo "file: $size bytes, $(awk -v s="$size" -v n=$((discs * per_disc)) 'BEGIN { printf "%.1f", s / n }') bytes per entry (bar 100)"
"$catalog" --catalog "$big" find --limit 1 x >/dev/null  # warm
query() {
  local label=$1 n=$2 times=() i
  shift 2
  for ((i = 0; i < n; i++)); do times+=("$(time_ms "$catalog" --catalog "$big" find "$@")"); done
  echo "$label: $("$catalog" --catalog "$big" find "$@" | wc -l) lines; median $(median "${times[@]}") ms," \
    "p95 $(p95 "${times[@]}") ms; peak $(peak_kb "$catalog" --catalog "$big" find "$@") KiB;" \
    "load $(cut -d' ' -f1 /proc/loadavg)"
}
query "selective substring 'Invoice Река 42' (bar p95 50 ms)" 20 "Invoice Река 42"
query "selective substring 'Земфира' --limit 1000" 20 --limit 1000 "Земфира"
query "--limit 100 'IMG_' (bar 100 ms)" 10 --limit 100 "IMG_"
query "1 character 'й' (bar 2 s)" 3 "й"
query "2 characters 'zx' (bar 2 s)" 3 "zx"
query "--glob 'IMG_1234*.JPG' (bar 2 s)" 3 --glob "IMG_1234*.JPG"
query "--regex '^DSC0[0-9]+7\\.NEF$' (bar 2 s)" 3 --regex '^DSC0[0-9]+7\.NEF$'
