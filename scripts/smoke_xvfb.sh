#!/usr/bin/env bash
# Starts the real program on a virtual X display with a window manager,
# waits for the window titled "Tamberlo", asks the window manager to close
# it, and fails unless the process then ends within a few seconds.
set -euo pipefail
exe=${1:?path of the tamberlo executable}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tamberlo-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

"$exe" &
app=$!
for _ in $(seq 100); do
  wmctrl -l 2>/dev/null | grep -q ' Tamberlo$' && break
  sleep 0.1
done
if ! wmctrl -l | grep -q ' Tamberlo$'; then
  echo "smoke: no window titled Tamberlo appeared" >&2
  wmctrl -l >&2 || true
  exit 1
fi
echo "smoke: window appeared"
wmctrl -c Tamberlo
for _ in $(seq 50); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
  echo "smoke: the program did not end after the close request" >&2
  exit 1
fi
wait "$app"
echo "smoke: closed cleanly"
