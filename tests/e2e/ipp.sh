# A real IPP printer for the end-to-end tests: ippeveprinter on a free port
# of localhost, taking raw ESC/P documents and keeping each job's bytes in a
# spool folder of the test. It needs a DNS-SD daemon on the system bus: as
# root the set-up starts dbus and avahi-daemon when they do not run, and the
# end of the test stops what it started. Source after common.sh.
#
#   ipp_available       Sets IPP_WHY: "" when the printer can run, else why
#                       not (then the test exits 77, which ctest counts as
#                       skipped). Not in a subshell: it keeps what it started.
#   ipp_start           Start (or start again) the printer; sets IPP_URI.
#                       It takes the formats in IPP_FORMATS (ESC/P unless set).
#   ipp_begin           ipp_available, the test skipped when it says why not,
#                       then ipp_start (the test fails when it cannot).
#   ipp_one_job         Fails the test when a second job arrived.
#   ipp_stop            Stop it, by its process id.
#   ipp_job N           Print the path of the N-th job's bytes (waits for it).

IPP_SPOOL="$OUT/spool"
IPP_PORT=""
IPP_PID=""
IPP_URI=""
IPP_WHY=""
_ipp_dbus=""
_ipp_avahi=""

_ipp_alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
_ipp_pid_in() { [ -r "$1" ] && head -n 1 "$1" | tr -dc 0-9; }

ipp_available() {
  IPP_WHY=""
  command -v ippeveprinter >/dev/null 2>&1 || [ -x /usr/sbin/ippeveprinter ] ||
    { IPP_WHY="ippeveprinter is not installed (cups-ipp-utils)"; return; }
  _ipp_alive "$(_ipp_pid_in /run/avahi-daemon/pid)" && return
  [ "$(id -u)" -eq 0 ] ||
    { IPP_WHY="avahi-daemon does not run and only root may start it"; return; }
  if ! _ipp_alive "$(_ipp_pid_in /run/dbus/pid)"; then
    mkdir -p /run/dbus
    rm -f /run/dbus/pid
    _ipp_dbus=$(dbus-daemon --system --fork --print-pid 2>/dev/null) ||
      { IPP_WHY="the system bus would not start"; return; }
  fi
  avahi-daemon -D >/dev/null 2>&1 || { IPP_WHY="avahi-daemon would not start"; return; }
  local i
  for i in $(seq 100); do
    _ipp_avahi=$(_ipp_pid_in /run/avahi-daemon/pid)
    _ipp_alive "$_ipp_avahi" && return
    sleep 0.05
  done
  IPP_WHY="avahi-daemon would not start"
}

ipp_start() {
  ipp_stop
  mkdir -p "$IPP_SPOOL"
  [ -n "$IPP_PORT" ] || IPP_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  local program
  program=$(command -v ippeveprinter || echo /usr/sbin/ippeveprinter)
  # A print command that does nothing: the printer is done with a job at once.
  "$program" -n localhost -p "$IPP_PORT" -f "${IPP_FORMATS:-application/vnd.epson.escp}" -c /bin/true -k \
    -d "$IPP_SPOOL" "Quillet Test" >>"$OUT/ippeveprinter.log" 2>&1 &
  IPP_PID=$!
  IPP_URI="ipp://127.0.0.1:$IPP_PORT/ipp/print"
  local i
  for i in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$IPP_PORT") 2>/dev/null && return 0
    _ipp_alive "$IPP_PID" || break
    sleep 0.05
  done
  echo "ippeveprinter did not start:" >&2
  cat "$OUT/ippeveprinter.log" >&2
  return 1
}

ipp_begin() {
  ipp_available
  if [ -n "$IPP_WHY" ]; then
    echo "skipped: $IPP_WHY"
    exit 77
  fi
  ipp_start || e2e_fail "no IPP printer"
}

ipp_one_job() {
  [ -z "$(find "$IPP_SPOOL" -maxdepth 1 -type f ! -name '*.prn' -name '2-*')" ] ||
    e2e_fail "more than one job"
}

ipp_stop() {
  if _ipp_alive "$IPP_PID"; then
    kill "$IPP_PID"
    wait "$IPP_PID" 2>/dev/null
  fi
  IPP_PID=""
}

ipp_job() {
  local i f
  for i in $(seq 200); do
    f=$(find "$IPP_SPOOL" -maxdepth 1 -type f ! -name '*.prn' -name "$1-*" | head -n 1)
    [ -n "$f" ] && { echo "$f"; return 0; }
    sleep 0.05
  done
  echo "e2e: job $1 never arrived" >&2
  return 1
}

_ipp_cleanup() {
  ipp_stop
  _ipp_alive "$_ipp_avahi" && kill "$_ipp_avahi"
  if _ipp_alive "$_ipp_dbus"; then
    kill "$_ipp_dbus"
    rm -f /run/dbus/pid /run/dbus/system_bus_socket
  fi
  cleanup_work
}
trap _ipp_cleanup EXIT
