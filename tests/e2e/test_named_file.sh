#!/usr/bin/env bash
# A file named on the command line opens the dialogue on it, without the
# file list; an option the program does not know, or a named file that
# cannot be printed, gets one line on standard error before the screen is
# taken.
source "$(dirname "$0")/common.sh" "$@"

# A second file, so that a browser shown by mistake would have a list.
printf 'one\r\n\ttwo\r\nthree\r\n' >notes.txt
printf 'other\r\n' >other.txt
printf 'one\r\n    two\r\nthree\r\n\f' >"$OUT/expected"
e2e_start "$BIN" notes.txt
e2e_wait_for "SpaceBar-Back up" 30 || e2e_fail "the main screen did not appear"
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt: the file was not taken"
e2e_screen | grep -qF "D:\\NOTES.TXT" || e2e_fail "the file line does not name the file"
e2e_screen | grep -qF "File contains 3 lines." || e2e_fail "the file was not surveyed"
e2e_screen | grep -qF "OTHER.TXT" && e2e_fail "the file list was shown"
e2e_type 4
e2e_wait_for "Left margin pad" 5 || e2e_fail "no pad prompt"
e2e_send Enter
e2e_wait_for "to mash text" 5 || e2e_fail "no mash prompt"
e2e_send Enter
e2e_wait_for "for no page numbers" 5 || e2e_fail "no page-number prompt"
e2e_type n
e2e_wait_for "to back up" 5 || e2e_fail "no final choice"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
e2e_send x
expect_clean_exit
expect_capture "$OUT/expected"

# Refused at once, in a pipe as on a terminal: one line, its exit status,
# nothing printed.
rm -f "$CAPTURE"
while IFS='|' read -r arg want words; do
  "$BIN" "$arg" </dev/null >"$OUT/stdout" 2>"$OUT/stderr"
  code=$?
  [ "$code" = "$want" ] || e2e_fail "$arg: exit status $code, not $want"
  [ "$(wc -l <"$OUT/stderr")" = 1 ] || e2e_fail "$arg: not one line: $(cat "$OUT/stderr")"
  grep -qF -- "$words" "$OUT/stderr" || e2e_fail "$arg: said $(cat "$OUT/stderr")"
  [ ! -s "$OUT/stdout" ] || e2e_fail "$arg: wrote on standard output"
done <<'CASES'
--frobnicate|64|unknown option "--frobnicate"
nosuch.txt|66|"nosuch.txt": no such file
CASES
[ ! -e "$CAPTURE" ] || e2e_fail "something was printed"
echo "ok"
