#!/usr/bin/env bash
# A queue of a print server reached through a local socket (CUPS_SERVER set
# to the socket's path): the job goes through that same server, whatever
# address the queue gives as its own. The server is a cupsd of the test's
# own (its configuration folder, the socket in it), started and stopped by
# its process id; it keeps each job's document in its spool folder.
source "$(dirname "$0")/common.sh" "$@"

CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$CUPSD" ] || ! command -v lpadmin >/dev/null; then
  echo "skipped: cupsd or lpadmin is not installed (cups-daemon, cups-client)"
  exit 77
fi
[ "$(id -u)" -eq 0 ] || { echo "skipped: cupsd runs its queues as root only here"; exit 77; }

SERVER="$OUT/cups"
mkdir -p "$SERVER/spool" "$SERVER/cache" "$SERVER/state" "$SERVER/logs"
chmod 755 "$OUT" "$SERVER"
SOCKET="$SERVER/cups.sock"
cat >"$SERVER/cupsd.conf" <<CONF
Listen $SOCKET
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
PreserveJobFiles Yes
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat >"$SERVER/cups-files.conf" <<CONF
ServerRoot $SERVER
RequestRoot $SERVER/spool
TempDir $SERVER/spool
CacheDir $SERVER/cache
StateDir $SERVER/state
AccessLog $SERVER/logs/access_log
ErrorLog $SERVER/logs/error_log
PageLog $SERVER/logs/page_log
FileDevice Yes
Sandboxing Relaxed
CONF
CUPSD_PID=""
stop_cupsd() {
  if [ -n "$CUPSD_PID" ] && kill -0 "$CUPSD_PID" 2>/dev/null; then
    kill "$CUPSD_PID"
    wait "$CUPSD_PID" 2>/dev/null
  fi
  CUPSD_PID=""
}
trap 'stop_cupsd; cleanup_work' EXIT
"$CUPSD" -f -c "$SERVER/cupsd.conf" -s "$SERVER/cups-files.conf" >>"$SERVER/logs/cupsd.out" 2>&1 &
CUPSD_PID=$!
export CUPS_SERVER="$SOCKET"
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$CUPSD_PID" 2>/dev/null || break
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q "is running" ||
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
