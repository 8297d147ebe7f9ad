#!/usr/bin/env bash
# The capture file: one that could never be written is refused at start-up
# with one line on standard error and exit code 1, nothing drawn; and the
# printer's own capture file (LPT1.PRN in the working directory, with
# QUILLET_PRINTER unset) cannot be chosen to be printed, so it never grows.
source "$(dirname "$0")/common.sh" "$@"

err="$OUT/err"
for bad in "$WORK/missing/out.prn" "$WORK"; do
  e2e_start sh -c 'QUILLET_PRINTER="$2" "$0" 2>"$1"; echo "EXIT-CODE=$?"; sleep 30' \
    "$BIN" "$err" "$bad"
  e2e_wait_for "EXIT-CODE=" 10 || e2e_fail "the program did not end for $bad"
  e2e_screen | grep -qF "EXIT-CODE=1" || e2e_fail "$bad: not exit code 1"
  grep -qF "QUILLET_PRINTER: \"$bad\"" "$err" || e2e_fail "$bad: not named: $(cat "$err")"
  [ "$(wc -l <"$err")" = 1 ] || e2e_fail "$bad: more than one line: $(cat "$err")"
  e2e_screen | grep -qF "SpaceBar-Back up" && e2e_fail "$bad: the main screen was drawn"
  e2e_stop
done
[ -e "$WORK/missing" ] && e2e_fail "a directory was made"

# The self-print: LPT1.PRN holds an earlier capture of more than 64 kB.
unset QUILLET_PRINTER
awk 'BEGIN { for (i = 1; i <= 3000; i++) printf "captured line %d\r\n", i }' >LPT1.PRN
before=$(cksum <LPT1.PRN)
e2e_start "$BIN"
wait_for_browser LPT1.PRN
e2e_send Enter
e2e_wait_for "File cannot be opened. Press any key." 10 || e2e_fail "the capture file was taken"
e2e_send x
wait_for_browser LPT1.PRN
[ "$(cksum <LPT1.PRN)" = "$before" ] || e2e_fail "the capture file changed"
e2e_send Escape
e2e_wait_for "for new file mask" 5 || e2e_fail "no mask question"
e2e_send Escape
expect_clean_exit
[ "$(cksum <LPT1.PRN)" = "$before" ] || e2e_fail "the capture file changed"
echo "ok"
