# shellcheck shell=bash
# Sourced by the benchmarks: timing and the figures they print.

now_ns() { date +%s%N; }
# Runs "$@" once with standard output discarded; prints its wall time in ms.
time_ms() {
  local start end
  start=$(now_ns)
  "$@" >/dev/null
  end=$(now_ns)
  echo $(((end - start) / 1000000))
}
# The middle of the numbers given (the upper middle of an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
# The peak resident memory of "$@" in KiB, as GNU time measures it.
peak_kb() {
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
  else
    echo "unknown (install GNU time)"
  fi
}
