#!/usr/bin/env bash
# Listing-pane benchmark: a million short lines into the pane alone, offscreen.
#
# usage: bench/pane_bench.sh [BUILD_DIR] [LINES] [BATCH]
#   BUILD_DIR  a Release build that has pane_bench (default: build-rel beside the sources)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
exe=$build/bench/pane_bench
if [ ! -x "$exe" ]; then
  echo "missing $exe: configure with -DCMAKE_BUILD_TYPE=Release and build pane_bench" >&2
  exit 2
fi
QT_QPA_PLATFORM=offscreen "$exe" "${2:-1000000}" "${3:-5000}"
