#!/usr/bin/env bash
# Times `tamberlo-list -L 255 IMAGE` against `bsdtar -tf IMAGE` on disc images
# of about 100,000 entries (10 folders of 10 subfolders of 1,000 files each),
# one with Rock Ridge and Joliet (xorriso) and one UDF bridge (genisoimage
# -udf). The two commands run in turns, round after round, so each ratio is
# the median of side-by-side pairs. Also reports both programs' peak
# resident memory. bsdtar reads no UDF: on the bridge it lists the ISO 9660
# names, which is still the same directory reading to compare against.
#
# Usage: bench/disc_image_bench.sh [path/to/tamberlo-list] [rounds]
# Without a path it takes the first tamberlo-list under a build*/ folder of
# the repository whose CMake build type is Release. Build one with
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-rel --target tamberlo-list
# The tree and images are kept under $TMPDIR (or /tmp) between runs.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
lister=$(release_program disc_image_bench cli/tamberlo-list "${1:-}")
rounds=${2:-7}
for tool in bsdtar xorriso genisoimage; do
  command -v $tool >/dev/null || { echo "disc_image_bench: needs $tool" >&2; exit 2; }
done

work=${TMPDIR:-/tmp}/tamberlo-bench-disc-10x10x1000
tree_dir=$("$repo/bench/bench_tree.sh" disc)
if [[ ! -f $work/.complete ]]; then
  echo "building $work ..." >&2
  rm -rf "$work"
  mkdir -p "$work"
  xorriso -as mkisofs -R -J -joliet-long -V BENCH -o "$work/rock-ridge.iso" "$tree_dir" 2>/dev/null
  genisoimage -quiet -input-charset utf-8 -udf -V BENCH -o "$work/udf-bridge.iso" "$tree_dir"
  touch "$work/.complete"
fi
entries=$(find "$tree_dir" -mindepth 1 | wc -l)

echo "tree:   $tree_dir ($entries entries)"
echo "lister: $lister"
echo "rounds: $rounds"
for image in "$work/rock-ridge.iso" "$work/udf-bridge.iso"; do
  name=$(basename "$image")
  echo "$name: $(($(stat -c %s "$image") / 1048576)) MB, $("$lister" -L 255 "$image" | wc -l) listing lines"
  "$lister" -L 255 "$image" >/dev/null; bsdtar -tf "$image" >/dev/null
  lister_ms=() bsdtar_ms=() pairs=()
  for _ in $(seq "$rounds"); do
    lister_ms+=("$(time_ms "$lister" -L 255 "$image")")
    bsdtar_ms+=("$(time_ms bsdtar -tf "$image")")
    pairs+=("$(ratio "${lister_ms[-1]}" "${bsdtar_ms[-1]}")")
  done
  echo "  median lister:        $(median "${lister_ms[@]}") ms"
  echo "  median bsdtar -tf:    $(median "${bsdtar_ms[@]}") ms"
  echo "  lister / bsdtar:      $(median "${pairs[@]}") (median of ${#pairs[@]} pairs: ${pairs[*]})"
  echo "  peak RSS lister:      $(peak_kb "$lister" -L 255 "$image") kB"
  echo "  peak RSS bsdtar -tf:  $(peak_kb bsdtar -tf "$image") kB"
done
