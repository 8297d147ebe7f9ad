#!/usr/bin/env bash
# quillet-print on a terminal: the one line that tells the file, the lines
# sent and the percent, and that the printer is waited for; gone at the end.
# -q keeps the terminal quiet.
source "$(dirname "$0")/common.sh" "$@"
PRINT="$(dirname "$BIN")/quillet-print"

for i in $(seq 20000); do printf 'line %d of the listing\r\n' "$i"; done >listing.txt
"$PRINT" -o "$OUT/expected" listing.txt || e2e_fail "the capture print failed"
mkfifo "$OUT/printer"

# Nobody reads the printer yet: it is off line. Then a reader that takes a
# while: the pipe fills and the printer is busy in mid-file.
e2e_start "$PRINT" -d "$OUT/printer" listing.txt
e2e_wait_for "quillet-print: waiting for the printer (off line)" 10 ||
  e2e_fail "no word of the printer off line"
(sleep 2; cat) <"$OUT/printer" >"$OUT/got" &
e2e_wait_for "listing.txt: " 10 || e2e_fail "no progress line"
e2e_wait_for "%, waiting for the printer (busy)" 10 || e2e_fail "no word of the printer busy"
e2e_row 1 | grep -qE '^quillet-print: listing.txt: [0-9]+ lines, [0-9]+%' ||
  e2e_fail "the progress line reads: $(e2e_row 1)"
e2e_wait_exit 20 || e2e_fail "the print did not end"
[ "$(e2e_exit_code)" = 0 ] || e2e_fail "exit status $(e2e_exit_code)"
[ -z "$(e2e_screen | grep -v "^Pane is dead" | tr -d ' \n')" ] || e2e_fail "the line stayed: $(e2e_screen)"
wait
cmp -s "$OUT/expected" "$OUT/got" || e2e_fail "the printer got other bytes"

e2e_start "$PRINT" -q -d "$OUT/printer" listing.txt
sleep 1
[ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "-q should say nothing: $(e2e_screen)"
cat "$OUT/printer" >/dev/null
e2e_wait_exit 20 || e2e_fail "the quiet print did not end"
[ "$(e2e_exit_code)" = 0 ] || e2e_fail "exit status $(e2e_exit_code) with -q"
echo "ok"
