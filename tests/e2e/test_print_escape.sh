#!/usr/bin/env bash
# Esc during a long print, and "Exit to DOS? (Y/N)" answered Y: the program
# ends with code 0, the terminal given back, the sheet ejected.
source "$(dirname "$0")/common.sh" "$@"

awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "line %d of a long file to print\r\n", i }' >long.txt
# A printer that takes nothing until the test says so: the print stalls with
# its buffers full, Esc waits in the terminal, and once the printer takes
# bytes again the next line reads it.
go="$OUT/go"
export QUILLET_PRINTER="|while [ ! -e $(printf '%q' "$go") ]; do sleep 0.05; done; cat > $(printf '%q' "$CAPTURE")"
e2e_start "$BIN"
wait_for_browser LONG.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "stop printing." 10 || e2e_fail "no progress display"
e2e_send Escape
sleep 0.5
touch "$go"
e2e_wait_for "Exit to DOS? (Y/N)" 15 || e2e_fail "no exit question"
e2e_send Enter  # not an answer here
sleep 0.3
e2e_screen | grep -qF "Exit to DOS? (Y/N)" || e2e_fail "Enter answered the exit question"
e2e_type y
expect_clean_exit 15
[ "$(tail -c 1 "$CAPTURE" | od -An -c | tr -d ' ')" = '\f' ] || e2e_fail "the sheet was not ejected"
lines=$(grep -c 'of a long file' "$CAPTURE")
[ "$lines" -lt 20000 ] || e2e_fail "the whole file was printed"
echo "ok"
