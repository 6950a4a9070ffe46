#!/usr/bin/env bash
# The cover program's two paths that the plain cover bench does not take:
#  1. --print of a 100,000-line listing to a CUPS PDF queue: the time the
#     program takes to hand the job over, the time until the queue's PDF is
#     whole, and the size of the job as CUPS spooled it;
#  2. a cover made straight from the benchmark tree (about 200,000 entries,
#     scan + layout + PDF in one process) against tamberlo-list piped into
#     tamberlo-cover: median wall times, their ratio, peak memory of each.
#
# The print part needs a CUPS server with a PDF queue (scripts/cups_start.sh,
# as root) and is left out, with a note, without one.
#
# Usage: bench/cover_print_bench.sh path/to/build [rounds]
#   (a Release build holding cover/tamberlo-cover and cli/tamberlo-list)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/measure.sh"
build=${1:?usage: bench/cover_print_bench.sh path/to/build [rounds]}
rounds=${2:-3}
cover=$build/cover/tamberlo-cover
lister=$build/cli/tamberlo-list
for program in "$cover" "$lister"; do
  [[ -x $program ]] || { echo "cover_print_bench: no $program" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "cover_print_bench: needs GNU time (/usr/bin/time)" >&2; exit 2; }
queue=${TAMBERLO_CUPS_QUEUE:-TamberloPDF}
out_dir=${TAMBERLO_CUPS_PDF_DIR:-/var/spool/tamberlo-cups-pdf}

work=$(mktemp -d "${TMPDIR:-/tmp}/tamberlo-cover-print-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

now() { date +%s.%N; }

echo "build:           $build"
echo "rounds:          $rounds"
echo "load average:    $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# 1. Printing 100,000 lines.
echo
if lpstat -r 2>/dev/null | grep -q 'scheduler is running' && lpstat -p "$queue" >/dev/null 2>&1 &&
   [[ -d $out_dir ]]; then
  listing=$work/listing.txt
  awk 'BEGIN { ORS = "\r\n"; print "MUSIC"
               for (i = 1; i < 99999; i++) printf "%06d - Song title of track %06d\r\n", i, i
               print "\n\r" }' >"$listing"
  title="PrintBench$$"
  before=$(ls "$out_dir")
  start=$(now)
  read -r wall kb < <(/usr/bin/time -f '%e %M' "$cover" --print -P "$queue" -t "$title" "$listing" \
    2>&1 >/dev/null | tail -1)
  printed=""
  for _ in $(seq 1 1200); do  # at most 10 minutes
    printed=$(comm -13 <(echo "$before") <(ls "$out_dir") | grep "^$title" | head -1 || true)
    if [[ -n $printed ]] && pdfinfo "$out_dir/$printed" >/dev/null 2>&1; then break; fi
    printed=""
    sleep 0.5
  done
  done_at=$(now)
  echo "print:           100,000 lines to queue $queue"
  echo "handed over in:  $wall s (peak RSS $((kb / 1024)) MB)"
  if [[ -n $printed ]]; then
    echo "queue's PDF in:  $(awk -v a="$start" -v b="$done_at" 'BEGIN { printf "%.1f", b - a }') s after the start"
    echo "queue's PDF:     $(( $(stat -c %s "$out_dir/$printed") / 1024 )) KB, $(pdfinfo "$out_dir/$printed" | awk '/^Pages:/ { print $2 }') pages"
    rm -f "$out_dir/$printed"
  else
    echo "queue's PDF:     not there within 10 minutes"
  fi
  # The newest job: the highest number after the queue's name. lpstat's
  # third column is its size as CUPS spooled it, in bytes.
  job=$(lpstat -W completed -o "$queue" 2>/dev/null |
    awk '{ n = $1; sub(/.*-/, "", n); if (n + 0 > best) { best = n + 0; line = $0 } } END { print line }')
  echo "spooled job:     $(awk '{ printf "%d KB", $3 / 1024 }' <<<"$job")"
else
  echo "print:           left out: no CUPS server with queue $queue (scripts/cups_start.sh starts one)"
fi

# 2. A cover straight from a folder against the lister piped into the cover.
tree=$("$repo/bench/bench_tree.sh")
entries=$(find "$tree" -mindepth 1 | wc -l)
direct_walls=() piped_walls=() direct_rss=0 piped_rss=0
for _ in $(seq "$rounds"); do
  read -r wall kb < <(/usr/bin/time -f '%e %M' "$cover" -L 6 -o "$work/direct.pdf" "$tree" \
    2>&1 >/dev/null | tail -1)
  direct_walls+=("$wall")
  ((kb > direct_rss)) && direct_rss=$kb
  start=$(now)
  /usr/bin/time -f '%M' -o "$work/list.rss" "$lister" -L 6 "$tree" |
    /usr/bin/time -f '%M' -o "$work/cover.rss" "$cover" -t "$(basename "$tree")" -o "$work/piped.pdf" 2>/dev/null
  piped_walls+=("$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')")
  kb=$(($(tail -1 "$work/list.rss") + $(tail -1 "$work/cover.rss")))
  ((kb > piped_rss)) && piped_rss=$kb
done
direct=$(median "${direct_walls[@]}") piped=$(median "${piped_walls[@]}")
echo
echo "folder:          $tree ($entries entries, -L 6)"
echo "direct:          median $direct s, peak RSS $((direct_rss / 1024)) MB, $(pdfinfo "$work/direct.pdf" | awk '/^Pages:/ { print $2 }') sheets"
echo "list | cover:    median $piped s, peak RSS $((piped_rss / 1024)) MB (both processes), $(pdfinfo "$work/piped.pdf" | awk '/^Pages:/ { print $2 }') sheets"
awk -v d="$direct" -v p="$piped" 'BEGIN { printf "direct / piped:  %.2f\n", (p > 0 ? d / p : 0) }'
