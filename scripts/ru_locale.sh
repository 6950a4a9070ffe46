#!/usr/bin/env bash
# Generates the ru_RU.UTF-8 locale, which the test of the programs' Russian
# messages runs them in, but only when it is missing.
set -euo pipefail
locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if grep -q '^# *ru_RU.UTF-8 UTF-8' /etc/locale.gen; then
  $sudo sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
elif ! grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen; then
  echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
fi
$sudo locale-gen
