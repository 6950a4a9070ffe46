#!/usr/bin/env bash
# Times tamberlo-cover on listings of 1,000 and 100,000 lines and reports, for
# each, the median wall and CPU time, the peak resident memory, the PDF's size
# and its sheets; then writes the 1,000-line cover's preview PNGs.
#
# The listings are made here in the listing format (CR LF line ends, LF CR
# separators): a root folder holding artists, each with two albums of twelve
# tracks, folder names in ASCII capitals or in Cyrillic, track names in both
# scripts and long enough that the narrowest columns must cut some of them.
#
# Usage: bench/cover_bench.sh [path/to/tamberlo-cover] [rounds]
# Without a path it takes the first tamberlo-cover under a build*/ folder of
# the repository whose CMake build type is Release. Build one with
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   ninja -C build-release tamberlo-cover
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
cover=$(release_program cover_bench cover/tamberlo-cover "${1:-}")
rounds=${2:-5}

[[ -x /usr/bin/time ]] || { echo "cover_bench: needs GNU time (/usr/bin/time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tamberlo-cover-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Writes a listing of exactly $1 lines to standard output.
make_listing() {
  awk -v total="$1" 'BEGIN {
    ORS = "\r\n"; sep = "\n\r"; n = 0
    artists = int((total - 2) / 30)
    print "MUSIC COLLECTION"; n++
    for (a = 1; a <= artists; a++) {
      if (a % 2) printf "ARTIST %04d\r\n", a; else printf "Исполнитель %04d\r\n", a
      for (b = 1; b <= 2; b++) {
        if (b == 1) printf "ALBUM %02d\r\n", b; else printf "Альбом %02d\r\n", b
        for (t = 1; t <= 12; t++) {
          if (t % 2) printf "%02d - Song title of track %06d\r\n", t, a * 100 + t
          else printf "%02d - Название песни %06d\r\n", t, a * 100 + t
        }
        print sep
      }
      print sep
      n += 30
    }
    while (n < total - 1) { printf "bonus track %06d\r\n", n; n++ }
    print sep
  }'
}


echo "cover program:   $cover"
echo "rounds:          $rounds"
echo "load average:    $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
declare -A wall_med
for lines in 1000 100000; do
  listing=$work/listing-$lines.txt
  make_listing "$lines" >"$listing"
  walls=() cpus=() rss=0
  for _ in $(seq "$rounds"); do
    read -r wall user sys kb < <(/usr/bin/time -f '%e %U %S %M' "$cover" -o "$work/cover-$lines.pdf" \
      "$listing" 2>&1 >/dev/null | tail -1)
    walls+=("$wall")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')")
    ((kb > rss)) && rss=$kb
  done
  wall_med[$lines]=$(median "${walls[@]}")
  note=$("$cover" -o "$work/cover-$lines.pdf" "$listing" 2>&1 >/dev/null || true)
  bytes=$(stat -c %s "$work/cover-$lines.pdf")
  sheets=$(pdfinfo "$work/cover-$lines.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  echo
  echo "listing lines:   $lines ($(stat -c %s "$listing") bytes)"
  echo "median wall:     ${wall_med[$lines]} s"
  echo "median CPU:      $(median "${cpus[@]}") s (user + system)"
  echo "peak RSS:        $((rss / 1024)) MB"
  echo "PDF size:        $((bytes / 1024)) KB ($(awk -v b="$bytes" -v l="$lines" 'BEGIN { printf "%.1f", b / l }') bytes per line)"
  echo "sheets:          ${sheets:-unknown (install poppler-utils)}"
  [[ -n $note ]] && echo "program says:    ${note#tamberlo-cover: }"
done
echo
awk -v a="${wall_med[1000]}" -v b="${wall_med[100000]}" 'BEGIN {
  printf "100,000 / 1,000: %.1f times the wall time for 100 times the lines\n", (a > 0 ? b / a : 0)
  printf "100,000 lines:   %s the 2 s target\n", (b < 2 ? "within" : "over")
}'

previews=${COVER_BENCH_PREVIEW:-$repo/build-bench-preview}
mkdir -p "$previews"
"$cover" -o "$previews/cover-1000.pdf" --preview "$previews/cover-1000" "$work/listing-1000.txt" 2>/dev/null
echo "1,000-line previews (150 dpi): $(ls "$previews"/cover-1000-*.png | tr '\n' ' ')"
