#!/usr/bin/env bash
# Starts the real program on a virtual X display with a window manager,
# waits for the window titled "Tamberlo", opens the folder picker and
# expands /proc in it (whose kernel files block a read) and checks that the
# program still answers, then asks the window manager to close the main
# window, and fails unless the process then ends within a few seconds.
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

# The program's windows on the screen other than the main window: the
# picker, once it is open. Found by process, not by its Russian title, which
# the tools may not print in the C locale.
others() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$main" || true; }
picker_open() { [ -n "$(others)" ]; }
wait_open() { for _ in $(seq 50); do picker_open && return 0; sleep 0.1; done; return 1; }
wait_closed() { for _ in $(seq 50); do picker_open || return 0; sleep 0.1; done; return 1; }

# "Пролистать..." sits at the right end of the folder row, below the menu
# bar, whose height depends on the font: try the rows where it may be.
main=$(xdotool search --onlyvisible --pid "$app" --name '^Tamberlo$' | head -n1)
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
for y in 284 290 296 302 308 314 320; do
  xdotool mousemove --window "$main" 512 "$y" click 1
  sleep 0.3
  picker_open && break
done
if ! wait_open; then
  echo "smoke: the folder picker did not open" >&2
  wmctrl -l >&2 || true
  exit 1
fi
picker=$(others | head -n1)
xdotool windowactivate --sync "$picker" >/dev/null 2>&1 || true
# "/" under the computer, open it, then "proc" below it, open that.
xdotool type --delay 50 '/'
xdotool key Right
sleep 1
xdotool type --delay 50 'proc'
xdotool key Right
sleep 1
xdotool key Escape
if ! wait_closed; then
  echo "smoke: the program stopped answering after /proc was expanded in the folder picker" >&2
  exit 1
fi
echo "smoke: the folder picker expanded /proc and closed"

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

listing=$(mktemp --suffix=.txt)
trap 'kill $wm $app $xvfb 2>/dev/null || true; rm -f "$listing"' EXIT
printf 'DISC\r\nALBUM\r\ntrack.mp3\r\n\n\r\r\n' >"$listing"
"$exe" --cover "$listing" &
app=$!
cover=""
for _ in $(seq 100); do
  cover=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
  [ -n "$cover" ] && break
  sleep 0.1
done
if [ -z "$cover" ]; then
  echo "smoke: tamberlo --cover showed no window" >&2
  exit 1
fi
echo "smoke: the cover window appeared alone"
wmctrl -i -c "$(printf '0x%08x' "$cover")"
for _ in $(seq 50); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
  echo "smoke: tamberlo --cover did not end when its window closed" >&2
  exit 1
fi
wait "$app"
echo "smoke: the cover window closed cleanly"
