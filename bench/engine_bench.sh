#!/usr/bin/env bash
# Times `tamberlo-list -L 255 TREE` against `find TREE` and `tree -a --noreport TREE`
# on a regular tree of about 200,000 entries (6 subfolders per folder, 5 levels
# below the top, 20 files in every folder) and reports the median wall times,
# their ratios and the lister's peak resident memory.
#
# Usage: bench/engine_bench.sh [path/to/tamberlo-list] [rounds]
# Without a path it takes the first tamberlo-list under a build*/ folder of
# the repository whose CMake build type is Release. Build one with
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMBERLO_GUI=OFF
#   ninja -C build-release tamberlo-list
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
lister=${1:-}
rounds=${2:-7}

if [[ -z $lister ]]; then
  for cache in "$repo"/build*/CMakeCache.txt; do
    [[ -f $cache ]] || continue
    grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$cache" || continue
    candidate=$(dirname "$cache")/cli/tamberlo-list
    if [[ -x $candidate ]]; then lister=$candidate; break; fi
  done
fi
if [[ -z $lister || ! -x $lister ]]; then
  echo "engine_bench: no Release tamberlo-list found; pass its path" >&2
  exit 2
fi
command -v tree >/dev/null || { echo "engine_bench: needs the 'tree' program" >&2; exit 2; }

tree_dir=$("$repo/bench/bench_tree.sh")
entries=$(find "$tree_dir" -mindepth 1 ! -name .complete | wc -l)

now_ns() { date +%s%N; }
# Runs "$@" once with standard output discarded; prints its wall time in ms.
time_ms() {
  local start end
  start=$(now_ns)
  "$@" >/dev/null
  end=$(now_ns)
  echo $(((end - start) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One warm-up pass each, so every command meets the same warm caches.
"$lister" -L 255 "$tree_dir" >/dev/null
find "$tree_dir" >/dev/null
tree -a --noreport "$tree_dir" >/dev/null

lister_ms=() find_ms=() tree_ms=()
for _ in $(seq "$rounds"); do
  lister_ms+=("$(time_ms "$lister" -L 255 "$tree_dir")")
  find_ms+=("$(time_ms find "$tree_dir")")
  tree_ms+=("$(time_ms tree -a --noreport "$tree_dir")")
done
lister_med=$(median "${lister_ms[@]}")
find_med=$(median "${find_ms[@]}")
tree_med=$(median "${tree_ms[@]}")

if [[ -x /usr/bin/time ]]; then
  rss_kb=$(/usr/bin/time -f '%M' "$lister" -L 255 "$tree_dir" 2>&1 >/dev/null | tail -1)
else
  rss_kb="unknown (install GNU time)"
fi
lines=$("$lister" -L 255 "$tree_dir" | wc -l)

echo "tree:            $tree_dir ($entries entries)"
echo "lister:          $lister"
echo "rounds:          $rounds"
echo "listing lines:   $lines"
echo "median lister:   ${lister_med} ms"
echo "median find:     ${find_med} ms"
echo "median tree:     ${tree_med} ms"
awk -v l="$lister_med" -v f="$find_med" -v t="$tree_med" 'BEGIN {
  printf "lister / find:   %.2f (target at most 1.30)\n", (f > 0 ? l / f : 0)
  printf "lister / tree:   %.2f\n", (t > 0 ? l / t : 0)
}'
echo "lister peak RSS: ${rss_kb} kB"
