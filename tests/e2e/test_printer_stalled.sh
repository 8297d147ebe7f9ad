#!/usr/bin/env bash
# A printer command that never reads (|sleep 1000): the print does not
# freeze. Esc asks "Exit to DOS? (Y/N)", and Y ends the program within a
# second, with the terminal given back and the command not waited for; the
# print it never took is a failed one (exit status 1, and a word on it).
source "$(dirname "$0")/common.sh" "$@"

awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "line %d of a file for a printer that never reads\r\n", i }' >long.txt
# The command notes its process id, so that the test can end it afterwards.
export QUILLET_PRINTER="|echo \$\$ >$(printf '%q' "$OUT/pid"); exec sleep 1000"
end_command() {
  [ -s "$OUT/pid" ] && kill "$(cat "$OUT/pid")" 2>/dev/null
  cleanup_work
}
trap end_command EXIT
e2e_start "$BIN"
wait_for_browser LONG.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "stop printing." 10 || e2e_fail "no progress display"
sleep 1  # the pipe is full by now and the printer counts as busy
e2e_send Escape
e2e_wait_for "Exit to DOS? (Y/N)" 2 || e2e_fail "Esc did nothing while the printer was busy"
e2e_type y
start=$(date +%s%N)
code=$(e2e_wait_exit 5) || e2e_fail "the program did not end"
took=$((($(date +%s%N) - start) / 1000000))
[ "$code" = 1 ] || e2e_fail "exit code $code, wanted 1: the command never took the print"
# A second, and the test's own polling on top.
[ "$took" -lt 1500 ] || e2e_fail "the program took $took ms to end"
e2e_stty_after | grep -qw icanon || e2e_fail "the terminal was not given back"
[ "$(e2e_terminal_state | sed 's/.*alternate=\([01]\).*/\1/')" = 0 ] || e2e_fail "still in the alternate screen"
pid=$(cat "$OUT/pid")
kill -0 "$pid" 2>/dev/null || e2e_fail "the command was ended, not left to itself"
e2e_text | grep -qxF "quillet: printer command stopped reading before the end of the print" ||
  e2e_fail "standard error did not say the command stopped reading"
echo "ok"
