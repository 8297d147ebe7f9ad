# The program refuses to start where it cannot draw its screen: standard
# output not a terminal, an unknown terminal type, a terminal smaller than
# 80 x 25. Each time: exit code 1 and one line on standard error.
# Usage: test_terminal_checks.sh BINARY
set -u
BIN=${1:?usage: $0 BINARY}
case $BIN in /*) ;; *) BIN="$PWD/$BIN" ;; esac
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-checks.XXXXXX")
trap 'e2e_stop; rm -rf "$work"' EXIT
cd "$work" || exit 1
export QUILLET_PRINTER="$work/out.prn" QUILLET_SOUND=off


# Not a terminal.
"$BIN" </dev/null >"$work/stdout" 2>"$work/stderr"
code=$?
[ "$code" = 1 ] || e2e_fail "redirected: exit code $code, wanted 1"
[ "$(wc -l <"$work/stderr")" = 1 ] || e2e_fail "redirected: stderr is not one line: $(cat "$work/stderr")"
grep -q terminal "$work/stderr" || e2e_fail "redirected: stderr does not say why: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || e2e_fail "redirected: something was drawn on standard output"

# Too small: the line says what is needed.
E2E_COLS=60 E2E_ROWS=20 e2e_start "$BIN" || e2e_fail "tmux did not start"
code=$(e2e_wait_exit 10) || e2e_fail "60x20: the program did not end"
[ "$code" = 1 ] || e2e_fail "60x20: exit code $code, wanted 1"
e2e_text | grep -q "80 columns and 25 rows" || e2e_fail "60x20: the message does not say what is needed"
lines=$(e2e_text | grep -c .)
[ "$lines" = 1 ] || e2e_fail "60x20: $lines lines on the screen, wanted one"
e2e_stop

# An unknown terminal type.
e2e_start env TERM=no-such-terminal-type "$BIN" || e2e_fail "tmux did not start"
code=$(e2e_wait_exit 10) || e2e_fail "unknown TERM: the program did not end"
[ "$code" = 1 ] || e2e_fail "unknown TERM: exit code $code, wanted 1"
e2e_text | grep -q "no-such-terminal-type" || e2e_fail "unknown TERM: the message does not name it"
[ "$(e2e_text | grep -c .)" = 1 ] || e2e_fail "unknown TERM: more than one line"
e2e_stop

# TERM is quoted as every other setting is: a control byte shows as "?" (so
# an escape in it never reaches the terminal) and a long value is cut.
long_term=$(printf 'x%.0s' $(seq 1 200))
for case in "escape|$(printf 'xterm\033[?1049h')|\"xterm?[?1049h\"" \
  "long|$long_term|\"$(printf 'x%.0s' $(seq 1 60))...\""; do
  IFS='|' read -r name term want <<<"$case"
  e2e_start env TERM="$term" "$BIN" || e2e_fail "tmux did not start"
  code=$(e2e_wait_exit 10) || e2e_fail "TERM $name: the program did not end"
  [ "$code" = 1 ] || e2e_fail "TERM $name: exit code $code, wanted 1"
  e2e_text | grep -qF "the terminal type $want (TERM) is not known" ||
    e2e_fail "TERM $name: not quoted as $want: $(e2e_text)"
  case $(e2e_terminal_state) in *alternate=0*) ;; *) e2e_fail "TERM $name: the terminal was switched" ;; esac
  e2e_stop
done

# A terminal that cannot place the cursor.
e2e_start env TERM=dumb "$BIN" || e2e_fail "tmux did not start"
code=$(e2e_wait_exit 10) || e2e_fail "TERM=dumb: the program did not end"
[ "$code" = 1 ] || e2e_fail "TERM=dumb: exit code $code, wanted 1"
e2e_text | grep -q '"dumb" (TERM) cannot place the cursor' || e2e_fail "TERM=dumb: the message does not say why"
[ "$(e2e_text | grep -c .)" = 1 ] || e2e_fail "TERM=dumb: more than one line"
e2e_stop

# Without an alternate screen (vt100) the screen is cleared at exit, so the
# program's last screen is not left under the shell's prompt.
# The empty working directory is the root of D:, so the mask question comes
# at once and Esc ends the program.
mkdir "$work/empty"
e2e_start sh -c 'cd "$1" && QUILLET_DRIVES="D=$1" TERM=vt100 "$0"; echo "EXIT-CODE=$?"; sleep 60' \
  "$BIN" "$work/empty" || e2e_fail "tmux did not start"
e2e_wait_for "Press M for new file mask, or Esc to quit." 40 || e2e_fail "vt100: no mask question"
e2e_send Escape
e2e_wait_for "EXIT-CODE=" 10 || e2e_fail "vt100: the program did not end"
e2e_screen | grep -qF "EXIT-CODE=0" || e2e_fail "vt100: exit code not 0"
[ "$(e2e_screen | grep -c .)" = 1 ] || e2e_fail "vt100: the program's screen was left behind"
e2e_stop

echo "PASS: terminal checks"
