# The terminal back end on a real terminal: only the cells that change are
# sent, and a signal gives the terminal back (main screen, cooked modes).
# Usage: test_terminal_backend.sh BINARY
set -u
BIN=${1:?usage: $0 BINARY}
case $BIN in /*) ;; *) BIN="$PWD/$BIN" ;; esac
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-backend.XXXXXX")
trap 'e2e_stop; rm -rf "$work"' EXIT
cd "$work" || exit 1
for f in a b c d; do printf 'some text\r\n' >"$f.txt"; done
export QUILLET_PRINTER="$work/out.prn" QUILLET_SOUND=off

e2e_start "$BIN" || e2e_fail "tmux did not start"
e2e_wait_for "A.TXT" 30 || e2e_fail "the directory list did not appear"
sleep 0.5
e2e_record_output
e2e_send Right
e2e_wait_for "B.TXT" 5 || e2e_fail "the list went away"
sleep 0.5
bytes=$(e2e_output_bytes)
# Moving the bar redraws two names; the whole screen would take thousands.
[ "$bytes" -gt 0 ] || e2e_fail "moving the bar sent nothing"
[ "$bytes" -lt 400 ] || e2e_fail "moving the bar sent $bytes bytes: more than what changed"

state=$(e2e_terminal_state)
case $state in *alternate=1*) ;; *) e2e_fail "not on the alternate screen: $state" ;; esac
e2e_signal TERM || e2e_fail "no program to signal"
code=$(e2e_wait_exit 5) || e2e_fail "SIGTERM did not end the program"
[ "$code" = 143 ] || e2e_fail "SIGTERM: exit code $code, wanted 143"
state=$(e2e_terminal_state)
case $state in *alternate=0*keypad=0*) ;; *) e2e_fail "SIGTERM left the terminal as $state" ;; esac
modes=$(e2e_stty_after)
case $modes in *-icanon* | *-echo\ *) e2e_fail "SIGTERM left the terminal raw: $modes" ;; esac
e2e_stop

echo "PASS: terminal back end"
