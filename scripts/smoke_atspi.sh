#!/usr/bin/env bash
# Runs the real program on a virtual X display with the accessibility bus
# and reads it the way a screen reader does (scripts/smoke_atspi.py): the
# level spin box, a scan of "/" to one level driven through the controls'
# actions, the status line and the whole listing with the changes announced
# meanwhile, compared with the command-line lister's output for "/".
#
# usage: scripts/smoke_atspi.sh TAMBERLO_EXE TAMBERLO_LIST_EXE
set -euo pipefail
exe=$(realpath "${1:?path of the tamberlo executable}")
lister=$(realpath "${2:?path of the tamberlo-list executable}")
cataloger=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${TAMBERLO_SMOKE_INNER:-}" ]; then
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tamberlo-runtime-$(id -u)}
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  # A private session bus for this run alone; whatever is left of it goes with it.
  exec env TAMBERLO_SMOKE_INNER=1 timeout -k 5 180 dbus-run-session -- bash "$0" "$exe" "$lister" ${cataloger:+"$cataloger"}
fi

unset QT_QPA_PLATFORM
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
bus=""
trap 'kill $bus $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done

expected=$(mktemp)
"$lister" / >"$expected"
catalog_dir=""
if [ -n "$cataloger" ]; then
  catalog_dir=$(mktemp -d)
  mkdir -p "$catalog_dir/disc/Альбом"
  printf 'la' >"$catalog_dir/disc/Альбом/Песня.mp3"
  printf 'notes' >"$catalog_dir/disc/notes.txt"
  "$cataloger" --catalog "$catalog_dir/catalog.sqlite" add "$catalog_dir/disc" >/dev/null
  export TAMBERLO_CATALOG=$catalog_dir/catalog.sqlite
fi
status=0
timeout -k 5 150 /usr/bin/python3 "$here/smoke_atspi.py" "$exe" "$expected" ${cataloger:+catalog} || status=$?
rm -f "$expected"
[ -z "$catalog_dir" ] || rm -rf "$catalog_dir"
exit $status
