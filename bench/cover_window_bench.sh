#!/usr/bin/env bash
# Cover window benchmark, offscreen: the preview's redraw after a change of
# case for 10,000 and 100,000 lines, memory with the window open on
# 1,000,000 lines, and the GUI thread's longest stall while a cover of
# LINES lines is saved and printed (bench/cover_window_bench.cc says what
# each figure is). With TAMBERLO_CUPS_QUEUE naming a queue, it prints there.
#
# usage: bench/cover_window_bench.sh [BUILD_DIR] [RUNS] [LINES]
#   BUILD_DIR  a Release build that has cover_window_bench (default: build-rel)
#   LINES      the listing saved and printed (default: 200000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
runs=${2:-5}
lines=${3:-200000}
exe=$build/bench/cover_window_bench
if [ ! -x "$exe" ]; then
  echo "missing $exe: configure with -DCMAKE_BUILD_TYPE=Release and build cover_window_bench" >&2
  exit 2
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tamberlo-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$exe" "$runs"
QT_QPA_PLATFORM=offscreen "$exe" output "$lines"
