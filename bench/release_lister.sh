# shellcheck shell=bash
# Sourced by the lister's benchmarks.
# release_lister NAME [PATH]: prints PATH when given, else the first
# tamberlo-list under a build*/ folder of the repository whose CMake build
# type is Release; without one, says so as NAME and fails with status 2.
release_lister() {
  local name=$1 lister=${2:-} cache candidate
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [[ -z $lister ]]; then
    for cache in "$repo"/build*/CMakeCache.txt; do
      [[ -f $cache ]] || continue
      grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$cache" || continue
      candidate=$(dirname "$cache")/cli/tamberlo-list
      if [[ -x $candidate ]]; then lister=$candidate; break; fi
    done
  fi
  if [[ -z $lister || ! -x $lister ]]; then
    echo "$name: no Release tamberlo-list found; pass its path" >&2
    return 2
  fi
  echo "$lister"
}
