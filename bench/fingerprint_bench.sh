#!/usr/bin/env bash
# Fingerprints (SHA-256 of every file) of a local tree of about 2 GB in
# 20,000 files, through the fingerprint library's driver, against
#   - `sha256sum` over the same files and `hashdeep -c sha256 -r` over the
#     tree, page cache warm;
#   - `cat` of the same files, in the order the library reads them, to
#     /dev/null, page cache dropped before each (as root only);
# and the files of an image of the tree (xorriso -R -J) against reading the
# image file once, with the backward seeks the image's reading made.
# The commands run in turns, round after round; each figure is a median and
# each ratio one of medians.
#
# Usage: bench/fingerprint_bench.sh [path/to/fingerprint_bench_driver] [rounds]
# Without a path it takes the driver of a Release build folder
# (cmake --build build-rel --target fingerprint_bench_driver).
# The tree and the image are made once under $TMPDIR (or /tmp) and kept.
# TAMBERLO_FINGERPRINT_MB (default 2000) makes a smaller tree where disk is short.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
driver=$(release_program fingerprint_bench tests/fingerprint/fingerprint_bench_driver "${1:-}")
rounds=${2:-3}
for tool in sha256sum hashdeep xorriso python3; do
  command -v $tool >/dev/null || { echo "fingerprint_bench: needs $tool (scripts/deps.sh)" >&2; exit 2; }
done

megabytes=${TAMBERLO_FINGERPRINT_MB:-2000}
work=${TMPDIR:-/tmp}/tamberlo-bench-fingerprint-$megabytes
tree=$work/tree
if [[ ! -f $work/.complete ]]; then
  need_kb=$((megabytes * 1024 * 23 / 10))
  free_kb=$(df -Pk "${TMPDIR:-/tmp}" | awk 'NR == 2 { print $4 }')
  if ((free_kb < need_kb)); then
    echo "fingerprint_bench: $((free_kb / 1024)) MB free under ${TMPDIR:-/tmp}, $((need_kb / 1024)) MB needed;" \
      "set TAMBERLO_FINGERPRINT_MB lower" >&2
    exit 2
  fi
  echo "building $work ($megabytes MB in 20,000 files, and its image) ..." >&2
  rm -rf "$work"
  mkdir -p "$tree"
  # 200 folders of 100 files: sizes spread evenly on a log scale from 1 KB
  # to 400 KB, with 40 files of 16 MB among them, scaled to the total.
  python3 - "$tree" "$megabytes" <<'EOF'
import math, os, random, sys
root, megabytes = sys.argv[1], int(sys.argv[2])
rng = random.Random(40)
sizes = [int(math.exp(rng.uniform(math.log(1000), math.log(400000)))) for _ in range(19960)]
sizes += [16 << 20] * 40
rng.shuffle(sizes)
scale = megabytes * 1e6 / sum(sizes)
block = os.urandom(32 << 20)
at = 0
for i, size in enumerate(sizes):
    size = max(1, int(size * scale))
    folder = os.path.join(root, "d%03d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.bin" % i), "wb") as out:
        left = size
        while left:
            piece = min(left, len(block) - at)
            out.write(block[at:at + piece])
            at = (at + piece + 4093) % (len(block) - 4096)
            left -= piece
EOF
  xorriso -as mkisofs -R -J -V BENCH -o "$work/tree.iso" "$tree" 2>/dev/null
  sync
  touch "$work/.complete"
fi
find "$tree" -type f >"$work/list"
files=$(wc -l <"$work/list")
bytes=$(du -sb "$tree" | cut -f1)
echo "tree:   $tree ($files files, $((bytes / 1000000)) MB)"
echo "driver: $driver"
echo "rounds: $rounds"

# Runs "$@" once, its output to $work/out; adds its wall time and its CPU
# time (user + system, children included) in ms to the arrays named.
measure() {
  local -n walls=$1 cpus=$2
  shift 2
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >"$work/out" 2>/dev/null || true
  walls+=("$(awk '{ printf "%d", $1 * 1000 }' "$work/time")")
  cpus+=("$(awk '{ printf "%d", ($2 + $3) * 1000 }' "$work/time")")
}
# One line: the medians of wall and CPU times.
figures() {
  local -n walls=$2 cpus=$3
  printf '%-26s %6s ms wall, %6s ms CPU  (wall: %s)\n' "$1:" "$(median "${walls[@]}")" \
    "$(median "${cpus[@]}")" "${walls[*]}"
}
ratios() {
  local -n a_walls=$2 a_cpus=$3 b_walls=$4 b_cpus=$5
  printf '%-26s %s wall (bound %s), %s CPU\n' "ratio to $1:" \
    "$(ratio "$(median "${a_walls[@]}")" "$(median "${b_walls[@]}")")" "$6" \
    "$(ratio "$(median "${a_cpus[@]}")" "$(median "${b_cpus[@]}")")"
}
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== page cache warm"
xargs -d '\n' -a "$work/list" cat >/dev/null
ours_w=() ours_c=() sums_w=() sums_c=() deep_w=() deep_c=()
for ((round = 0; round < rounds; round++)); do
  measure ours_w ours_c "$driver" --list "$work/list"
  sed 's/^/driver says: /' "$work/out" >"$work/list.out"
  measure sums_w sums_c xargs -d '\n' -a "$work/list" sha256sum
  measure deep_w deep_c hashdeep -c sha256 -r "$tree"
done
figures fingerprint ours_w ours_c
figures sha256sum sums_w sums_c
figures "hashdeep -c sha256 -r" deep_w deep_c
ratios sha256sum ours_w ours_c sums_w sums_c 1.1
ratios hashdeep ours_w ours_c deep_w deep_c 1.1
cat "$work/list.out"

echo
if [[ $(id -u) -eq 0 ]] && drop_caches 2>/dev/null; then
  echo "== page cache dropped"
  "$driver" --order "$work/list" >"$work/order"
  ours_w=() ours_c=() cat_w=() cat_c=()
  for ((round = 0; round < rounds; round++)); do
    drop_caches
    measure ours_w ours_c "$driver" --list "$work/list"
    sed 's/^/driver says: /' "$work/out" >"$work/list.out"
    drop_caches
    measure cat_w cat_c xargs -d '\n' -a "$work/order" cat
  done
  figures fingerprint ours_w ours_c
  figures "cat, same files, order" cat_w cat_c
  ratios cat ours_w ours_c cat_w cat_c 1.1
  cat "$work/list.out"
  cold=drop_caches
  image_cache="dropped"
else
  echo "== page cache dropped: skipped (needs root and /proc/sys/vm/drop_caches)"
  cold=true
  image_cache="warm"
  cat "$work/tree.iso" >/dev/null
fi

echo
echo "== image ($(($(stat -c %s "$work/tree.iso") / 1000000)) MB, xorriso -R -J), page cache $image_cache"
ours_w=() ours_c=() cat_w=() cat_c=()
for ((round = 0; round < rounds; round++)); do
  $cold
  measure ours_w ours_c "$driver" --image "$work/tree.iso"
  sed 's/^/driver says: /' "$work/out" >"$work/image.out"
  $cold
  measure cat_w cat_c cat "$work/tree.iso"
done
figures "fingerprint of its files" ours_w ours_c
figures "cat of the image" cat_w cat_c
ratios "reading it once" ours_w ours_c cat_w cat_c 1.2
cat "$work/image.out"
