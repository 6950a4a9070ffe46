#!/usr/bin/env bash
# Times `tamberlo-list -L 255 TREE` against `find TREE`, `ls -R TREE` and
# `tree -a --noreport TREE` on a regular tree of about 200,000 entries (6
# subfolders per folder, 5 levels below the top, 20 files in every folder).
# The commands run in turns, round after round, so each ratio is the median
# of side-by-side pairs. Also reports the lister's peak resident memory on
# that tree and on one folder of 200,000 files, its system calls (with
# strace), and, when run as root, a cold-cache pass that drops the page
# cache before every command.
#
# Usage: bench/engine_bench.sh [path/to/tamberlo-list] [rounds]
# Without a path it takes the first tamberlo-list under a build*/ folder of
# the repository whose CMake build type is Release. Build one with
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-rel --target tamberlo-list
# COLD_ROUNDS (default 3) sets the rounds of the cold pass; 0 skips it.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
lister=$(release_program engine_bench cli/tamberlo-list "${1:-}")
rounds=${2:-7}
cold_rounds=${COLD_ROUNDS:-3}
command -v tree >/dev/null || { echo "engine_bench: needs the 'tree' program" >&2; exit 2; }

tree_dir=$("$repo/bench/bench_tree.sh")
flat_dir=$("$repo/bench/bench_tree.sh" flat)
entries=$(find "$tree_dir" -mindepth 1 ! -name .complete | wc -l)

drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

run_lister() { "$lister" -L 255 "$tree_dir"; }
run_find() { find "$tree_dir"; }
run_ls() { ls -R "$tree_dir"; }
run_tree() { tree -a --noreport "$tree_dir"; }

# Rounds of all four in turn; before_each runs before every command.
# Fills the arrays lister_ms find_ms ls_ms tree_ms and the per-round ratios.
measure() {
  local n=$1 before_each=$2
  lister_ms=() find_ms=() ls_ms=() tree_ms=() r_find=() r_ls=()
  for _ in $(seq "$n"); do
    $before_each; lister_ms+=("$(time_ms run_lister)")
    $before_each; find_ms+=("$(time_ms run_find)")
    $before_each; ls_ms+=("$(time_ms run_ls)")
    $before_each; tree_ms+=("$(time_ms run_tree)")
    r_find+=("$(ratio "${lister_ms[-1]}" "${find_ms[-1]}")")
    r_ls+=("$(ratio "${lister_ms[-1]}" "${ls_ms[-1]}")")
  done
}
report() {
  local label=$1
  echo "$label median lister:  $(median "${lister_ms[@]}") ms"
  echo "$label median find:    $(median "${find_ms[@]}") ms"
  echo "$label median ls -R:   $(median "${ls_ms[@]}") ms"
  echo "$label median tree:    $(median "${tree_ms[@]}") ms"
  echo "$label lister / find:  $(median "${r_find[@]}") (median of ${#r_find[@]} pairs: ${r_find[*]})"
  echo "$label lister / ls -R: $(median "${r_ls[@]}") (median of ${#r_ls[@]} pairs: ${r_ls[*]})"
  echo "$label lister / tree:  $(ratio "$(median "${lister_ms[@]}")" "$(median "${tree_ms[@]}")")"
}

echo "tree:            $tree_dir ($entries entries)"
echo "lister:          $lister"
echo "rounds:          $rounds"
echo "listing lines:   $(run_lister | wc -l)"

# One warm-up pass each, so every command meets the same warm caches.
run_lister >/dev/null; run_find >/dev/null; run_ls >/dev/null; run_tree >/dev/null
measure "$rounds" :
report "warm"

if [[ $cold_rounds -gt 0 ]]; then
  if [[ $(id -u) -eq 0 && -w /proc/sys/vm/drop_caches ]]; then
    echo "cold rounds:     $cold_rounds (page cache dropped before every command)"
    measure "$cold_rounds" drop_caches
    report "cold"
  else
    echo "cold:            skipped (needs root to drop the page cache)"
  fi
fi

echo "lister peak RSS, tree:              $(peak_kb "$lister" -L 255 "$tree_dir") kB"
echo "lister peak RSS, one folder of $(find "$flat_dir" -mindepth 1 ! -name .complete | wc -l): $(peak_kb "$lister" -L 255 "$flat_dir") kB"

if command -v strace >/dev/null; then
  counts=$(mktemp)
  strace -f -c -o "$counts" "$lister" -L 255 "$tree_dir" >/dev/null
  echo "system calls of the lister on the tree (strace -f -c):"
  awk '$NF ~ /^(openat|getdents64|write|clock_nanosleep|read|poll|futex)$/ {
         printf "  %-16s %s\n", $NF, $4 }' "$counts"
  rm -f "$counts"
fi
