#!/usr/bin/env bash
# Figures of the export formats:
# - `tamberlo-list --format json` on the regular tree of about 200,000
#   entries (bench/bench_tree.sh) against `tree -J -s -D` and against the
#   text listing, in turns, round after round: medians and ratios of
#   side-by-side pairs, and the peak memory of each;
# - a page of about 500,000 entries (--format html of a tree built once
#   under $TMPDIR) in headless Chromium: bytes per entry, time to open, time
#   until its search is ready, each keystroke's time, the browser's memory.
#
# Usage: bench/export_bench.sh [path/to/tamberlo-list] [rounds]
# Without a path it takes a Release tamberlo-list under a build*/ folder:
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-rel --target tamberlo-list
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
lister=$(release_program export_bench cli/tamberlo-list "${1:-}")
rounds=${2:-5}
command -v tree >/dev/null || { echo "export_bench: needs the 'tree' program" >&2; exit 2; }

tree_dir=$("$repo/bench/bench_tree.sh")
entries=$(find "$tree_dir" -mindepth 1 ! -name .complete | wc -l)
echo "tree: $tree_dir ($entries entries)"

json_ms=() tree_ms=() text_ms=() tree_ratio=() text_ratio=()
for ((r = 0; r < rounds; r++)); do
  j=$(time_ms "$lister" -L 255 --format json "$tree_dir")
  t=$(time_ms tree -a -J -s -D "$tree_dir")
  x=$(time_ms "$lister" -L 255 "$tree_dir")
  json_ms+=("$j") tree_ms+=("$t") text_ms+=("$x")
  tree_ratio+=("$(ratio "$j" "$t")") text_ratio+=("$(ratio "$j" "$x")")
done
echo "json: $(median "${json_ms[@]}") ms; tree -J -s -D: $(median "${tree_ms[@]}") ms;" \
  "text: $(median "${text_ms[@]}") ms (medians of $rounds)"
echo "json / tree -J -s -D: $(median "${tree_ratio[@]}") (at most 0.5 wanted)"
echo "json / text: $(median "${text_ratio[@]}") (at most 3 wanted)"
echo "peak memory: json $(peak_kb "$lister" -L 255 --format json "$tree_dir") KiB," \
  "text $(peak_kb "$lister" -L 255 "$tree_dir") KiB," \
  "tree -J $(peak_kb tree -a -J -s -D "$tree_dir") KiB"
"$lister" -L 255 --format json "$tree_dir" | python3 -c 'import json, sys; json.load(sys.stdin)' &&
  echo "json output parses"

# About 500,000 entries: 6 subfolders in every folder, 5 levels below the
# top, 53 files in every folder, named as music often is.
page_tree=${TMPDIR:-/tmp}/tamberlo-bench-page-500000
if [[ ! -f $page_tree/.complete ]]; then
  echo "building $page_tree ..." >&2
  rm -rf "$page_tree"
  mkdir -p "$page_tree"
  level=("$page_tree") all=("$page_tree")
  for _ in 1 2 3 4 5; do
    next=()
    for dir in "${level[@]}"; do
      for s in 1 2 3 4 5 6; do next+=("$dir/Альбом $s"); done
    done
    printf '%s\0' "${next[@]}" | xargs -0 mkdir
    all+=("${next[@]}") level=("${next[@]}")
  done
  names=()
  for f in $(seq -w 1 53); do names+=("Трек $f - Песня.mp3"); done
  for dir in "${all[@]}"; do printf '%s\0' "${names[@]/#/"$dir"/}"; done | xargs -0 touch
  touch "$page_tree/.complete"
fi
page=${TMPDIR:-/tmp}/tamberlo-bench-page.html
start=$(now_ns)
"$lister" -L 255 --format html "$page_tree" >"$page"
page_ms=$((($(now_ns) - start) / 1000000))
page_entries=$(find "$page_tree" -mindepth 1 ! -name .complete | wc -l)
page_bytes=$(stat -c %s "$page")
name_bytes=$(find "$page_tree" -mindepth 1 ! -name .complete -printf '%f\n' | wc -c)
echo "page: $page_entries entries, $page_bytes bytes:" \
  "$(ratio "$page_bytes" "$page_entries") bytes per entry (under 80 wanted)," \
  "$(ratio "$((page_bytes - name_bytes + page_entries))" "$page_entries") of them besides the name;" \
  "written in $page_ms ms"
if [[ ! -x /usr/bin/chromium ]]; then
  echo "export_bench: no /usr/bin/chromium: the page's figures are skipped" >&2
  exit 0
fi
"$repo/tests/html/install.sh"
node "$repo/tests/html/page_bench.mjs" "$page" /usr/bin/chromium
