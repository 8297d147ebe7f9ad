#!/usr/bin/env bash
# A printer command's own words and a failure of it reach the user once the
# terminal is given back: its standard error, its exit status, and the
# program's exit status 1 for a print that did not go through.
source "$(dirname "$0")/common.sh" "$@"

printf 'line %s\r\n' $(seq 1 100) >a.txt
# command | exit status | words on standard error (one per line, in order)
cases=(
  "cat >/dev/full|1|quillet: printer command: cat: write error: No space left on device
quillet: printer command failed (exit status 1)"
  "cat >$OUT/job.prn|0|"
)
for entry in "${cases[@]}"; do
  command=${entry%%|*}
  rest=${entry#*|}
  want_code=${rest%%|*}
  want_words=${rest#*|}
  export QUILLET_PRINTER="|$command"
  e2e_start "$BIN"
  wait_for_browser A.TXT
  e2e_send Enter
  e2e_wait_for "Size of tabs." 10 || e2e_fail "$command: no tab prompt"
  e2e_send F1
  e2e_wait_for "Press any key to exit" 10 || e2e_fail "$command: no closing screen"
  e2e_send x
  code=$(e2e_wait_exit 10) || e2e_fail "$command: the program did not end"
  [ "$code" = "$want_code" ] || e2e_fail "$command: exit code $code, wanted $want_code"
  words=$(e2e_text | grep '^quillet:')
  [ "$words" = "$want_words" ] || e2e_fail "$command: standard error said:
$words
wanted:
$want_words"
done
[ "$(grep -ac 'line [0-9]' "$OUT/job.prn")" = 100 ] ||
  e2e_fail "the command that took the print did not get it whole"
echo "ok"
