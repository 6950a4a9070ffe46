#!/usr/bin/env bash
# Builds the Debian package build-package/tamberlo_<version>_<arch>.deb from
# a Release tree, compiled with Debian's hardening flags.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"  # dpkg-buildflags maps the current folder out of debug paths
dir=build-package

# The flags Debian builds its own packages with: stack protector, fortified
# calls, read-only relocations bound at start. CMake takes no CPPFLAGS, so
# they join CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMBERLO_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$dir"
rm -f "$dir"/tamberlo_*.deb
(cd "$dir" && cpack -G DEB)
ls "$dir"/tamberlo_*.deb
