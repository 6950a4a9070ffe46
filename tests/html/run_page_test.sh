#!/usr/bin/env bash
# The HTML page's test in a real headless Chromium: skipped (exit 77) with a
# line saying why when there is no browser or no Node.js to drive it.
#   tests/html/run_page_test.sh TAMBERLO_LIST
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
browser=${TAMBERLO_CHROMIUM:-/usr/bin/chromium}
if [[ ! -x $browser ]]; then
  echo "SKIPPED: no Chromium at $browser (scripts/deps.sh installs it)"
  exit 77
fi
if ! command -v node >/dev/null; then
  echo "SKIPPED: no node to drive Chromium (scripts/deps.sh installs nodejs)"
  exit 77
fi
if ! "$here/install.sh"; then
  echo "SKIPPED: playwright-core could not be installed into $here/node_modules"
  exit 77
fi
exec node "$here/page_test.mjs" "$1" "$browser"
