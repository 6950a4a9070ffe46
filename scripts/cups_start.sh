#!/usr/bin/env bash
# Starts a CUPS server with a PDF printer for the printing test, as root and
# without systemd: cupsd in the background, a cups-pdf queue that writes each
# job into one known folder. Running it again costs nothing.
#   scripts/cups_start.sh   prints the queue and the folder as shell assignments
set -euo pipefail
queue=${TAMBERLO_CUPS_QUEUE:-TamberloPDF}
out=${TAMBERLO_CUPS_PDF_DIR:-/var/spool/tamberlo-cups-pdf}

if [ "$(id -u)" -ne 0 ]; then
  echo "cups_start.sh: needs root to start cupsd" >&2
  exit 1
fi

# cups-pdf writes every job, whoever sent it, into $out.
mkdir -p "$out"
chmod 1777 "$out"
conf=/etc/cups/cups-pdf.conf
sed -i -e '/^Out /d' -e '/^AnonDirName /d' "$conf"
printf 'Out %s\nAnonDirName %s\n' "$out" "$out" >> "$conf"

# lpstat -r exits 0 either way; only its words tell.
answers() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
if ! answers; then
  cupsd
  # The scheduler answers within a few seconds; never wait longer than 30.
  for _ in $(seq 1 60); do
    answers && break
    sleep 0.5
  done
  answers || { echo "cups_start.sh: cupsd does not answer" >&2; exit 1; }
fi

ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null || true)
[ -n "$ppd" ] || { echo "cups_start.sh: no cups-pdf PPD; install printer-driver-cups-pdf" >&2; exit 1; }
lpstat -p "$queue" >/dev/null 2>&1 || lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd"
cupsenable "$queue"
cupsaccept "$queue"
# The queue is the default only where no other is.
lpstat -d 2>/dev/null | grep -q "system default destination:" || lpadmin -d "$queue"
echo "TAMBERLO_CUPS_QUEUE=$queue"
echo "TAMBERLO_CUPS_PDF_DIR=$out"
