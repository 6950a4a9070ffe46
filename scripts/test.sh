#!/usr/bin/env bash
# Builds Tamberlo and runs every test.
#   scripts/test.sh          all tests, built with AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh plain    all tests, ordinary build (quicker to run)
#   scripts/test.sh tsan     ThreadSanitizer, the engine, runtime and catalogue tests
# The sanitizers are the default: a test that passes only because a stray
# read happened to find what it wanted is caught, and CI builds the tree once
# for both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-asan}
"$root/scripts/deps.sh"
"$root/scripts/ru_locale.sh"

skip=()
case "$mode" in
  plain) dir=build-test; flags=() ;;
  asan)  dir=build-asan; flags=(-DTAMBERLO_SANITIZE=address,undefined) ;;
  # The 30,000-level trees try the stack, not the threads, and take minutes
  # under ThreadSanitizer: the other two builds run them.
  tsan)  dir=build-tsan; flags=(-DTAMBERLO_SANITIZE=thread -DTAMBERLO_GUI=OFF); skip=(-E ThirtyThousandLevelsDeep) ;;
  *) echo "usage: $0 [asan|plain|tsan]" >&2; exit 2 ;;
esac

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tamberlo-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Qt's own libraries allocate once-per-process caches that LeakSanitizer would report.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}

cmake -S "$root" -B "$root/$dir" -G Ninja -DTAMBERLO_WERROR=ON "${flags[@]}"
cmake --build "$root/$dir"
ctest --test-dir "$root/$dir" --output-on-failure --timeout 600 -j2 "${skip[@]}"
