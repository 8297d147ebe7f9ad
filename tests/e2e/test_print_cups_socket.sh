#!/usr/bin/env bash
# A queue of a print server reached through a local socket (CUPS_SERVER set
# to the socket's path): the job goes through that same server, whatever
# address the queue gives as its own. The server is a cupsd of the test's
# own (its configuration folder, the socket in it), started and stopped by
# its process id; it keeps each job's document in its spool folder.
source "$(dirname "$0")/common.sh" "$@"

source "$(dirname "$0")/cupsd.sh"
why=$(cupsd_available) || { echo "skipped: $why"; exit 77; }

SERVER="$OUT/cups"
chmod 755 "$OUT"
trap 'stop_cupsd; cleanup_work' EXIT
CUPSD_CONF_MORE=$'LogLevel warn\nPreserveJobFiles Yes'
CUPSD_FILES_MORE=$'TempDir '"$SERVER"$'/spool\nFileDevice Yes'
cupsd_start "$SERVER" "$SERVER/cups.sock" ||
  { cat "$SERVER"/logs/* >&2; e2e_fail "cupsd did not start"; }
# A raw queue whose device takes the bytes away; the document stays in the
# spool folder.
lpadmin -p dotmatrix -E -v file:///dev/null >/dev/null 2>&1 ||
  { cat "$SERVER"/logs/* >&2; e2e_fail "the queue could not be made"; }

printf 'hello\r\nqueue\r\n' >a.txt
{
  printf 'hello\r\nqueue\r\n'
  for _ in $(seq 60); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
} >"$OUT/expected"
export QUILLET_PRINTER=cups:dotmatrix
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 15 || e2e_fail "no closing screen"
e2e_wait_for "File(s) sent" 1 || e2e_fail "no File(s) sent"
e2e_send x
expect_clean_exit
job="$SERVER/spool/d00001-001"
for _ in $(seq 50); do [ -f "$job" ] && break; sleep 0.1; done
[ -f "$job" ] || e2e_fail "no job at the print server"
cmp "$OUT/expected" "$job" || e2e_fail "the job's bytes differ from the capture stream"
[ ! -e "$SERVER/spool/d00002-001" ] || e2e_fail "more than one job"
echo "ok"
