#!/usr/bin/env bash
# Times `tamberlo-list -L 255` on one disc of about 100,000 entries (10
# folders of 10 subfolders of 1,000 files, Rock Ridge and Joliet by xorriso)
# kept as a plain .iso and in each CD image format read without converting:
# BIN/CUE and MDF/MDS and CloneCD in raw 2352-byte Mode 1 sectors, NRG in
# 2048-byte sectors behind a 150-sector pregap. The plain image and each
# format run in turns, round after round, so each ratio is the median of
# side-by-side pairs; every format must list the same lines as the .iso,
# within 1.3 times its time. Also reports peak resident memory.
#
# Usage: bench/cd_image_bench.sh [path/to/tamberlo-list] [rounds]
# Without a path it takes the first tamberlo-list under a build*/ folder of
# the repository whose CMake build type is Release. The tree and images are
# kept under $TMPDIR (or /tmp) between runs.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
lister=$(release_program cd_image_bench cli/tamberlo-list "${1:-}")
rounds=${2:-7}
for tool in xorriso python3; do
  command -v $tool >/dev/null || { echo "cd_image_bench: needs $tool" >&2; exit 2; }
done

work=${TMPDIR:-/tmp}/tamberlo-bench-cd-10x10x1000
tree_dir=$("$repo/bench/bench_tree.sh" disc)
if [[ ! -f $work/.complete ]]; then
  echo "building $work ..." >&2
  rm -rf "$work"
  mkdir -p "$work"
  xorriso -as mkisofs -R -J -joliet-long -V BENCH -o "$work/bench.iso" "$tree_dir" 2>/dev/null
  python3 "$repo/bench/make_cd_images.py" "$work/bench.iso" "$work" bench
  touch "$work/.complete"
fi

iso=$work/bench.iso
echo "tree:   $tree_dir ($(find "$tree_dir" -mindepth 1 | wc -l) entries)"
echo "lister: $lister"
echo "rounds: $rounds"
expected=$("$lister" -L 255 "$iso" | md5sum)
echo "bench.iso: $(($(stat -c %s "$iso") / 1048576)) MB, $("$lister" -L 255 "$iso" | wc -l) listing lines"
status=0
for format in cue nrg mds ccd; do
  image=$work/bench.$format
  if [[ $("$lister" -L 255 "$image" | md5sum) != "$expected" ]]; then
    echo "bench.$format: its listing differs from the .iso's" >&2
    status=1
    continue
  fi
  "$lister" -L 255 "$image" >/dev/null; "$lister" -L 255 "$iso" >/dev/null
  format_ms=() iso_ms=() pairs=()
  for _ in $(seq "$rounds"); do
    format_ms+=("$(time_ms "$lister" -L 255 "$image")")
    iso_ms+=("$(time_ms "$lister" -L 255 "$iso")")
    pairs+=("$(ratio "${format_ms[-1]}" "${iso_ms[-1]}")")
  done
  pair=$(median "${pairs[@]}")
  echo "bench.$format:"
  echo "  median lister:        $(median "${format_ms[@]}") ms"
  echo "  median on the .iso:   $(median "${iso_ms[@]}") ms"
  echo "  format / .iso:        $pair (median of ${#pairs[@]} pairs: ${pairs[*]})"
  echo "  peak RSS:             $(peak_kb "$lister" -L 255 "$image") kB (.iso: $(peak_kb "$lister" -L 255 "$iso") kB)"
  if awk -v r="$pair" 'BEGIN { exit !(r > 1.3) }'; then
    echo "  over the 1.3 bound"
    status=1
  fi
done
exit $status
