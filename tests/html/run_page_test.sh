#!/usr/bin/env bash
# The HTML page's test in a real headless Chromium: skipped (exit 77) with a
# line saying why when there is no browser or no Node.js to drive it, unless
# TAMBERLO_REQUIRE_CHROMIUM=1 (as in CI) makes that a failure.
#   tests/html/run_page_test.sh TAMBERLO_LIST
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
skip() {
  echo "SKIPPED: $1"
  [[ ${TAMBERLO_REQUIRE_CHROMIUM:-0} == 1 ]] && exit 1
  exit 77
}
browser=${TAMBERLO_CHROMIUM:-/usr/bin/chromium}
if [[ ! -x $browser ]]; then
  skip "no Chromium at $browser (scripts/deps.sh installs it)"
fi
if ! command -v node >/dev/null; then
  skip "no node to drive Chromium (scripts/deps.sh installs nodejs)"
fi
if ! "$here/install.sh"; then
  skip "playwright-core could not be installed into $here/node_modules"
fi
exec node "$here/page_test.mjs" "$1" "$browser"
