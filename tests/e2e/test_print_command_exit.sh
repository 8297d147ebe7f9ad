#!/usr/bin/env bash
# The printer command starts with the first printed byte. At exit a
# printer command that is still running is waited for with the
# terminal already given back: the user's screen is back at once, a word on
# standard error after a second, and a signal ends the wait (not the
# command) with the terminal as before.
source "$(dirname "$0")/common.sh" "$@"

printf 'some text\r\n' >a.txt
export QUILLET_PRINTER='|cat >/dev/null; exec sleep 30'
e2e_start "$BIN"
wait_for_browser A.TXT
pid=$(e2e_pid)
[ -z "$(pgrep -P "$pid")" ] || e2e_fail "the printer command was started before anything was printed"
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
command=$(pgrep -P "$pid" | head -n 1)
[ -n "$command" ] || e2e_fail "no printer command was started"
trap 'kill -- -"$command" 2>/dev/null; cleanup_work' EXIT

e2e_send x
back=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  sleep 0.1
  case $(e2e_terminal_state) in *alternate=0*) back=yes && break ;; esac
done
[ -n "$back" ] || e2e_fail "the terminal was not given back within a second: $(e2e_terminal_state)"
e2e_screen | grep -qF "SpaceBar-Back up" && e2e_fail "the program's screen is still shown"
e2e_wait_for "quillet: waiting for the printer command to finish (Ctrl-C leaves it running)" 3 ||
  e2e_fail "no word on standard error while waiting"
[ -z "$(e2e_exit_code)" ] || e2e_fail "the program did not wait for the command"

e2e_signal TERM
code=$(e2e_wait_exit 2) || e2e_fail "SIGTERM did not end the wait"
[ "$code" = 0 ] || e2e_fail "exit code $code, wanted the program's own 0"
case $(e2e_terminal_state) in *alternate=0*keypad=0*) ;; *) e2e_fail "the terminal was left as $(e2e_terminal_state)" ;; esac
case $(e2e_stty_after) in *-icanon* | *-echo\ *) e2e_fail "the terminal was left raw" ;; esac
kill -0 "$command" 2>/dev/null || e2e_fail "the printer command was ended with the program"
kill -- -"$command"
echo "ok"
