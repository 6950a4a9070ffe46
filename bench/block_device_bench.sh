#!/usr/bin/env bash
# A disc read from its block device against the same disc's .iso file, and
# how soon `tamberlo-catalog watch` takes up a disc UDisks2 announces.
#
# 1. A 600 MB ISO (the disc tree of about 100,000 entries and one large file,
#    Rock Ridge and Joliet by xorriso) is listed with `tamberlo-list -L 255`
#    from a read-only loop device and from the .iso file, in turns, round
#    after round; both must list the same lines, the device's median within
#    1.1 times the file's (the ratio is the median of side-by-side pairs).
# 2. `watch --again` runs while a small ISO is inserted 10 times with
#    `udisksctl loop-setup`; each time, from the moment UDisks2 says on the
#    bus that the device holds an iso9660 file system (dbus-monitor's stamp)
#    to the moment watch prints the disc's line, added. Median of 10, bound
#    1 s; the add of the small disc is inside that time.
#
# Needs root and scripts/udisks_start.sh (a system D-Bus, udevd, udisksd).
# Usage: bench/block_device_bench.sh [build-dir] [rounds]
# Without a build folder it takes the first Release build*/ of the repository.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_program.sh"
source "$repo/bench/measure.sh"
if [[ -n ${1:-} ]]; then
  lister=$1/cli/tamberlo-list catalog=$1/catalog_cli/tamberlo-catalog
else
  lister=$(release_program block_device_bench cli/tamberlo-list)
  catalog=$(release_program block_device_bench catalog_cli/tamberlo-catalog)
fi
rounds=${2:-7}
[[ $(id -u) -eq 0 ]] || { echo "block_device_bench: needs root for loop devices" >&2; exit 2; }
for tool in xorriso genisoimage losetup udisksctl dbus-monitor python3; do
  command -v $tool >/dev/null || { echo "block_device_bench: needs $tool" >&2; exit 2; }
done
udisksctl status >/dev/null 2>&1 ||
  { echo "block_device_bench: UDisks2 does not answer; run scripts/udisks_start.sh" >&2; exit 2; }

work=${TMPDIR:-/tmp}/tamberlo-bench-block-device
tree_dir=$("$repo/bench/bench_tree.sh" disc)
iso=$work/bench600.iso
if [[ ! -f $work/.complete ]]; then
  echo "building $iso ..." >&2
  rm -rf "$work"
  mkdir -p "$work/extra"
  head -c $((560 * 1048576)) /dev/urandom >"$work/extra/video.bin"
  xorriso -as mkisofs -R -J -joliet-long -V BENCH -o "$iso" "$tree_dir" "$work/extra" 2>/dev/null
  rm -rf "$work/extra"
  touch "$work/.complete"
fi

device=$(losetup -f --show -r "$iso")
trap 'losetup -d "$device"' EXIT
echo "lister: $lister"
echo "image:  $iso ($(($(stat -c %s "$iso") / 1048576)) MB, $("$lister" -L 255 "$iso" | wc -l) listing lines)"
echo "device: $device (BLKGETSIZE64 $(blockdev --getsize64 "$device") bytes)"
if [[ $("$lister" -L 255 "$device" | md5sum) != $("$lister" -L 255 "$iso" | md5sum) ]]; then
  echo "the device's listing differs from the file's" >&2
  exit 1
fi
device_ms=() file_ms=() pairs=()
for _ in $(seq "$rounds"); do
  device_ms+=("$(time_ms "$lister" -L 255 "$device")")
  file_ms+=("$(time_ms "$lister" -L 255 "$iso")")
  pairs+=("$(ratio "${device_ms[-1]}" "${file_ms[-1]}")")
done
pair=$(median "${pairs[@]}")
echo "median from the device: $(median "${device_ms[@]}") ms"
echo "median from the file:   $(median "${file_ms[@]}") ms"
echo "ratio device/file:      $pair (bound 1.1)"
status=0
awk -v r="$pair" 'BEGIN { exit !(r <= 1.1) }' || { echo "  over the bound" >&2; status=1; }
losetup -d "$device"
trap - EXIT

small=$work/small
rm -rf "$small" && mkdir -p "$small/SMALL/Music"
echo hello >"$small/SMALL/readme.txt"
echo tune >"$small/SMALL/Music/track.mp3"
genisoimage -quiet -R -J -V SMALL -o "$work/small.iso" "$small/SMALL"
python3 - "$catalog" "$work" <<'PY' || status=1
import os, re, statistics, subprocess, sys, threading, time
catalog, work = sys.argv[1], sys.argv[2]
db = os.path.join(work, "watch.sqlite")
if os.path.exists(db):
    os.remove(db)
# The bus's own stamps of each loop device's iso9660 turning up.
announced = {}
monitor = subprocess.Popen(["dbus-monitor", "--system", "sender='org.freedesktop.UDisks2'"],
                           stdout=subprocess.PIPE, text=True)
def read_monitor():
    stamp = path = None
    for line in monitor.stdout:
        m = re.match(r"signal time=([\d.]+) .*path=([^;]+);", line)
        if m:
            stamp, path = float(m.group(1)), m.group(2)
        elif stamp and '"iso9660"' in line:
            announced.setdefault(os.path.basename(path), stamp)
threading.Thread(target=read_monitor, daemon=True).start()
watch = subprocess.Popen([catalog, "--catalog", db, "watch", "--again"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
watch.stderr.readline()  # waiting for discs
times = []
for _ in range(10):
    done = subprocess.run(["udisksctl", "loop-setup", "--no-user-interaction", "-r", "-f",
                           os.path.join(work, "small.iso")], capture_output=True, text=True)
    device = re.search(r"(/dev/loop\d+)", done.stdout).group(1)
    line = watch.stdout.readline()
    seen = time.time()
    time.sleep(0.2)
    name = os.path.basename(device)
    if name in announced:
        times.append(seen - announced.pop(name))
    subprocess.run(["udisksctl", "loop-delete", "--no-user-interaction", "-b", device], capture_output=True)
    time.sleep(0.5)
    announced.pop(name, None)
watch.terminate(); monitor.terminate()
watch.wait(); monitor.wait()
if len(times) < 10:
    print("watch: only {} of 10 announcements seen on the bus".format(len(times)))
    sys.exit(1)
median = statistics.median(times)
print("watch: announced -> added, median of 10: {:.3f} s (max {:.3f} s, bound 1 s)".format(median, max(times)))
sys.exit(0 if median <= 1.0 else 1)
PY
exit $status
