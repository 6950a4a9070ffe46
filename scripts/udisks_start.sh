#!/usr/bin/env bash
# Starts what a desktop has for its discs, as root and without systemd, for
# the watch's tests: a system D-Bus, udevd (which names each block device's
# file system) and UDisks2's udisksd. Nothing is mounted. Running it again
# costs nothing.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "udisks_start.sh: needs root to start the system bus, udevd and udisksd" >&2
  exit 1
fi

# Each step answers within a few seconds; never wait longer than 30.
wait_for() {
  for _ in $(seq 1 60); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  return 1
}

bus_answers() {
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetId
}
if ! bus_answers >/dev/null 2>&1; then
  mkdir -p /run/dbus
  # A bus that died leaves its pid file, which stops a new one starting.
  rm -f /run/dbus/pid
  dbus-daemon --system --fork
  wait_for bus_answers || { echo "udisks_start.sh: the system D-Bus does not answer" >&2; exit 1; }
fi

udevd=/lib/systemd/systemd-udevd
[ -x "$udevd" ] || udevd=$(command -v systemd-udevd || true)
[ -n "$udevd" ] || { echo "udisks_start.sh: no systemd-udevd; install udev" >&2; exit 1; }
if ! udevadm control --ping >/dev/null 2>&1; then
  "$udevd" --daemon
  wait_for udevadm control --ping || { echo "udisks_start.sh: udevd does not answer" >&2; exit 1; }
fi
# Devices that were there before udevd get their properties now.
udevadm trigger --action=add
udevadm settle --timeout=30 || true

udisksd=/usr/libexec/udisks2/udisksd
[ -x "$udisksd" ] || { echo "udisks_start.sh: no udisksd; install udisks2" >&2; exit 1; }
if ! udisksctl status >/dev/null 2>&1; then
  nohup "$udisksd" >/var/log/tamberlo-udisksd.log 2>&1 &
  wait_for udisksctl status || { echo "udisks_start.sh: udisksd does not answer" >&2; exit 1; }
fi
echo "udisks_start.sh: system D-Bus, udevd and udisksd answer" >&2
