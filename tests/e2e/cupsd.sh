# A print server of the test's own, sourced by the tests that need one:
# cupsd with its own configuration folder, spool and logs, listening where
# the test says, started and stopped by its process id.
#   cupsd_available      Fails (prints why) when cupsd or lpadmin is missing
#                        or the test does not run as root (cupsd runs its
#                        queues as root only here).
#   cupsd_start DIR LISTEN
#                        Writes the configuration into DIR (its folders
#                        made), adds the lines of CUPSD_CONF_MORE to
#                        cupsd.conf and of CUPSD_FILES_MORE to
#                        cups-files.conf, starts cupsd and waits until it
#                        answers; CUPS_SERVER is exported. Fails when it
#                        does not start.
#   stop_cupsd           Stops it, by its process id.
CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
CUPSD_PID=""
CUPSD_CONF_MORE=${CUPSD_CONF_MORE:-}
CUPSD_FILES_MORE=${CUPSD_FILES_MORE:-}

cupsd_available() {
  if [ ! -x "$CUPSD" ] || ! command -v lpadmin >/dev/null || ! command -v lp >/dev/null; then
    echo "cupsd, lpadmin or lp is not installed (cups-daemon, cups-client)"
    return 1
  fi
  [ "$(id -u)" -eq 0 ] || { echo "cupsd runs its queues as root only here"; return 1; }
}

cupsd_start() {
  local dir=$1 listen=$2
  mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/logs"
  chmod 755 "$dir"
  {
    echo "Listen $listen"
    echo "WebInterface No"
    echo "Browsing No"
    echo "DefaultAuthType None"
    [ -n "$CUPSD_CONF_MORE" ] && printf '%s\n' "$CUPSD_CONF_MORE"
    printf '%s\n' "<Policy default>" "  <Limit All>" "    Order allow,deny" "    Allow all" \
      "  </Limit>" "</Policy>"
  } >"$dir/cupsd.conf"
  {
    echo "ServerRoot $dir"
    echo "RequestRoot $dir/spool"
    echo "CacheDir $dir/cache"
    echo "StateDir $dir/state"
    echo "AccessLog $dir/logs/access_log"
    echo "ErrorLog $dir/logs/error_log"
    echo "PageLog $dir/logs/page_log"
    echo "Printcap $dir/printcap"
    echo "Sandboxing Relaxed"
    [ -n "$CUPSD_FILES_MORE" ] && printf '%s\n' "$CUPSD_FILES_MORE"
  } >"$dir/cups-files.conf"
  "$CUPSD" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >>"$dir/logs/cupsd.out" 2>&1 &
  CUPSD_PID=$!
  export CUPS_SERVER="$listen"
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && return 0
    kill -0 "$CUPSD_PID" 2>/dev/null || break
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q "is running"
}

stop_cupsd() {
  if [ -n "$CUPSD_PID" ] && kill -0 "$CUPSD_PID" 2>/dev/null; then
    kill "$CUPSD_PID"
    wait "$CUPSD_PID" 2>/dev/null
  fi
  CUPSD_PID=""
}
