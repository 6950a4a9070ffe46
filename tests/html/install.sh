#!/usr/bin/env bash
# Installs the pinned playwright-core of package-lock.json into
# tests/html/node_modules, unless it is there already. No browser is
# downloaded: the page test drives Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")"
if [[ -f node_modules/playwright-core/package.json ]] &&
   [[ node_modules/.package-lock.json -nt package-lock.json ]]; then
  exit 0
fi
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
