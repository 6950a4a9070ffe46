# shellcheck shell=bash
# Sourced by the benchmarks.
# release_program NAME PROGRAM [PATH]: prints PATH when given, else the first
# PROGRAM (a path inside a build folder, such as cli/tamberlo-list) under a
# build*/ folder of the repository whose CMake build type is Release; without
# one, says so as NAME and fails with status 2.
release_program() {
  local name=$1 program=$2 found=${3:-} cache candidate
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [[ -z $found ]]; then
    for cache in "$repo"/build*/CMakeCache.txt; do
      [[ -f $cache ]] || continue
      grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$cache" || continue
      candidate=$(dirname "$cache")/$program
      if [[ -x $candidate ]]; then found=$candidate; break; fi
    done
  fi
  if [[ -z $found || ! -x $found ]]; then
    echo "$name: no Release ${program##*/} found; pass its path" >&2
    return 2
  fi
  echo "$found"
}
