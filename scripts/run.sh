#!/usr/bin/env bash
# Builds Tamberlo (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build-release" --target tamberlo tamberlo-list tamberlo-cover tamberlo-catalog
exec "$root/build-release/app/tamberlo" "$@"
