#!/usr/bin/env bash
# A Quillet! queue of a real print server: a cupsd of the test's own (its
# configuration folder, port, spool and folder of programs holding the
# filter), a queue made with the PPD whose device is a real IPP printer
# (ippeveprinter, keeping each job's bytes in a spool folder). Each is
# started and stopped by its process id. What lp sends arrives as
# quillet-print makes it, printer data goes through as it is, and the page
# log counts the sheets.
# Usage: cupsd_queue_test.sh QUILLET_ESCP QUILLET_PRINT PPD_DIR TYPES_FILE
set -uo pipefail
usage="usage: $0 QUILLET_ESCP QUILLET_PRINT PPD_DIR TYPES_FILE"
FILTER=$(realpath "${1:?$usage}")
PRINT=$(realpath "${2:?$usage}")
PPDS=$(realpath "${3:?$usage}")
TYPES=$(realpath "${4:?$usage}")
# shellcheck source=../e2e/cupsd.sh
source "$(dirname "$0")/../e2e/cupsd.sh"
why=$(cupsd_available) || { echo "skipped: $why"; exit 77; }

OUT=$(mktemp -d "${TMPDIR:-/tmp}/quillet-cupsd-test.XXXXXX")
chmod 755 "$OUT"
# ipp.sh's clean-up at the exit calls this last.
cleanup_work() { stop_cupsd; rm -rf "$OUT"; }
# shellcheck source=../e2e/ipp.sh
source "$(dirname "$0")/../e2e/ipp.sh"
fail() {
  # The DNS-SD daemon is the machine's: another run that stops it takes the
  # printer down with it, which says nothing of the queue.
  if grep -qE "Avahi server crashed|Unable to initialize DNS-SD" "$OUT/ippeveprinter.log" 2>/dev/null; then
    echo "skipped: the DNS-SD daemon went away under the IPP printer ($*)"
    exit 77
  fi
  echo "FAIL: $*" >&2
  for log in "$OUT"/cups/logs/error_log "$OUT"/ippeveprinter.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}

ipp_available
[ -z "$IPP_WHY" ] || { echo "skipped: $IPP_WHY"; exit 77; }
ipp_start || fail "no IPP printer"

# The server's folders; its programs are the system's, with the filter
# beside them.
SERVER="$OUT/cups"
mkdir -p "$SERVER/spool" "$SERVER/cache" "$SERVER/state" "$SERVER/logs" "$SERVER/bin/filter"
chmod 755 "$SERVER" "$SERVER/bin" "$SERVER/bin/filter"
# The filters' TMPDIR, which they write as the print system's user.
mkdir -p "$SERVER/spool/tmp"
chgrp lp "$SERVER/spool/tmp" && chmod 1770 "$SERVER/spool/tmp"
for part in backend daemon cgi-bin monitor notifier; do
  ln -s "/usr/lib/cups/$part" "$SERVER/bin/$part"
done
install -m 755 "$FILTER" "$SERVER/bin/filter/quillet-escp"
install -m 644 "$TYPES" "$SERVER/quillet.types"
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
CUPSD_CONF_MORE="LogLevel info"
CUPSD_FILES_MORE=$'ServerBin '"$SERVER"$'/bin\nTempDir '"$SERVER"$'/spool/tmp'
cupsd_start "$SERVER" "127.0.0.1:$PORT" || fail "cupsd did not start"
lpadmin -p dotmatrix -E -v "$IPP_URI" -P "$PPDS/quillet-epson9.ppd" >"$OUT/lpadmin.txt" 2>&1 ||
  fail "the queue could not be made: $(cat "$OUT/lpadmin.txt")"

# Waits until the queue's jobs are done.
wait_done() {
  for _ in $(seq 300); do
    [ -z "$(lpstat -o dotmatrix 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "the jobs did not finish: $(lpstat -o dotmatrix)"
}

cd "$OUT" || exit 1
for i in $(seq 150); do printf 'line %d\tof the listing\r\n' "$i"; done >listing.txt
chmod 644 listing.txt
lp -d dotmatrix -o QuilletPad=5 listing.txt >/dev/null || fail "lp refused the text"
wait_done
job=$(ipp_job 1) || fail "the text never reached the printer"
"$PRINT" -q -i 5 -o - listing.txt >expected || fail "quillet-print failed"
cmp -s expected "$job" || fail "the job's bytes are not quillet-print -i 5's"

# Printer data goes to the printer as it is: named as such, or typed by
# its first bytes (the Toshiba family's reset; a stream that starts with
# the Epson reset is the print system's own raw data).
printf '\x1b@\x1bx\x01ready\r\n\f' >ready.prn
printf '\x1b\x1aI\x1b*1toshiba\r\n\f' >toshiba.prn
chmod 644 ready.prn toshiba.prn
lp -d dotmatrix -o document-format=application/vnd.epson.escp ready.prn >/dev/null ||
  fail "lp refused the printer data"
wait_done
job=$(ipp_job 2) || fail "the printer data never reached the printer"
cmp -s ready.prn "$job" || fail "the printer data changed on the way"
lp -d dotmatrix toshiba.prn >/dev/null || fail "lp refused the Toshiba printer data"
wait_done
job=$(ipp_job 3) || fail "the Toshiba printer data never reached the printer"
cmp -s toshiba.prn "$job" || fail "the Toshiba printer data changed on the way"
grep -q 'Job 3\] File of type application/vnd.epson.escp' "$SERVER/logs/error_log" ||
  fail "the Toshiba printer data was not typed as printer data"

# The page log counts the text job's three sheets, as the filter told them.
for _ in $(seq 50); do grep -q ' total ' "$SERVER/logs/page_log" 2>/dev/null && break; sleep 0.1; done
sheets=$(awk '$1 == "dotmatrix" && $3 == 1 && $6 == "total" { print $7 }' "$SERVER/logs/page_log")
[ "$sheets" = 3 ] || fail "the page log has ${sheets:-no} sheets for the text job: $(cat "$SERVER/logs/page_log")"
echo "PASS: cupsd queue"
