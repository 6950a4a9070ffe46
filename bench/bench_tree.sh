#!/usr/bin/env bash
# Prints the path of a benchmark tree, building it first when it is missing.
# It is kept between runs under $TMPDIR (or /tmp), since building it takes
# longer than measuring it.
#   bench/bench_tree.sh        the regular tree: 6 subfolders in every folder,
#                              5 levels below the top, 20 files in every folder
#                              (about 200,000 entries)
#   bench/bench_tree.sh flat   one folder of 200,000 files
#   bench/bench_tree.sh disc   a disc's tree: 10 folders of 10 subfolders of
#                              1,000 files each (about 100,000 entries)
set -euo pipefail

if [[ ${1:-} == flat ]]; then
  tree_dir=${TMPDIR:-/tmp}/tamberlo-bench-flat-200000
  if [[ ! -f $tree_dir/.complete ]]; then
    echo "building $tree_dir ..." >&2
    rm -rf "$tree_dir"
    mkdir -p "$tree_dir"
    (cd "$tree_dir" && seq -f 'file %06g.dat' 1 200000 | xargs -d '\n' touch)
    touch "$tree_dir/.complete"
  fi
  echo "$tree_dir"
  exit 0
fi

if [[ ${1:-} == disc ]]; then
  # Named BENCH, as the disc it becomes; the mark of a whole tree is kept
  # beside it, out of the disc.
  tree_dir=${TMPDIR:-/tmp}/tamberlo-bench-disc-tree-10x10x1000/BENCH
  if [[ ! -f $tree_dir.complete ]]; then
    echo "building $tree_dir ..." >&2
    rm -rf "$tree_dir"
    for a in $(seq 1 10); do
      for b in $(seq 1 10); do
        dir="$tree_dir/Folder $a/Subfolder $b"
        mkdir -p "$dir"
        (cd "$dir" && seq -f 'track %04g of a long enough name.mp3' 1 1000 | xargs -d '\n' touch)
      done
    done
    touch "$tree_dir.complete"
  fi
  echo "$tree_dir"
  exit 0
fi

tree_dir=${TMPDIR:-/tmp}/tamberlo-bench-tree-6x5x20
if [[ ! -f $tree_dir/.complete ]]; then
  echo "building $tree_dir ..." >&2
  rm -rf "$tree_dir"
  mkdir -p "$tree_dir"
  level=("$tree_dir")
  all=("$tree_dir")
  for _ in 1 2 3 4 5; do
    next=()
    for dir in "${level[@]}"; do
      for s in 1 2 3 4 5 6; do next+=("$dir/Folder $s"); done
    done
    printf '%s\0' "${next[@]}" | xargs -0 mkdir
    all+=("${next[@]}")
    level=("${next[@]}")
  done
  names=()
  for f in $(seq -w 1 20); do names+=("track $f.mp3"); done
  for dir in "${all[@]}"; do
    printf '%s\0' "${names[@]/#/"$dir"/}"
  done | xargs -0 touch
  touch "$tree_dir/.complete"
fi
echo "$tree_dir"
