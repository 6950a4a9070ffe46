#!/usr/bin/env bash
# Window benchmark: a scan of about 200,000 entries (6 subfolders in every
# folder, 5 levels deep, 20 files in each folder) through the real main
# window, offscreen, compared with the command-line lister on the same tree.
#
# usage: bench/window_bench.sh [BUILD_DIR] [TREE]
#   BUILD_DIR  a Release build that has window_bench and tamberlo-list
#              (default: build-rel beside the sources)
#   TREE       a tree to scan instead (default: the engine benchmark's tree,
#              built when missing)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
runs=${RUNS:-3}

tree=${2:-}
if [[ -n $tree ]]; then
  [[ -d $tree ]] || { echo "window_bench: no folder $tree" >&2; exit 2; }
else
  tree=$("$here/bench_tree.sh")
fi

for exe in "$build/bench/window_bench" "$build/cli/tamberlo-list"; do
  if [ ! -x "$exe" ]; then
    echo "missing $exe: configure with -DCMAKE_BUILD_TYPE=Release and build window_bench" >&2
    exit 2
  fi
done

# Warm the file system's caches so that neither side pays for the first read.
"$build/cli/tamberlo-list" -L 255 "$tree" >/dev/null

QT_QPA_PLATFORM=offscreen "$build/bench/window_bench" "$tree" "$build/cli/tamberlo-list" "$runs"
