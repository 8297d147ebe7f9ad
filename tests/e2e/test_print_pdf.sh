#!/usr/bin/env bash
# The virtual printer: QUILLET_PRINTER naming a .pdf file. A numbered print
# gives a PDF of its sheets when the program ends; a second run ended by
# SIGTERM in the middle of a print leaves that PDF as it was and no
# temporary file beside it.
source "$(dirname "$0")/common.sh" "$@"

pdf="$OUT/job.pdf"
export QUILLET_PRINTER="$pdf"
export PAPERSIZE=letter
awk 'BEGIN { for (i = 1; i <= 130; i++) printf "row%d\r\n", i }' >rows.txt
e2e_start "$BIN"
wait_for_browser ROWS.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "File(s) sent" 20 || e2e_fail "no File(s) sent"
[ -e "$pdf" ] && e2e_fail "the PDF was in place before the program ended"
e2e_send x
expect_clean_exit 20
pdfinfo "$pdf" | grep -q '^Pages: *3$' || e2e_fail "3 sheets wanted: $(pdfinfo "$pdf" 2>&1)"
pdfinfo "$pdf" | grep -q 'Page size: *612 x 792' || e2e_fail "Letter sheets wanted"
text=$(pdftotext -layout "$pdf" -)
for want in row1 row61 row62 row122 row130 "Page 1" "Page 2" "Page 3"; do
  grep -qw -- "$want" <<<"$text" || e2e_fail "\"$want\" is not in the PDF"
done
# Page 1 ends with row61 and its footer; page 2 starts with row62.
[ "$(pdftotext -f 2 -l 2 "$pdf" - | head -n 1)" = row62 ] || e2e_fail "page 2 does not start with row62"
cp "$pdf" "$OUT/first.pdf"

awk 'BEGIN { for (i = 1; i <= 400000; i++) printf "line %d of a long file to print\r\n", i }' >long.txt
e2e_start "$BIN"
wait_for_browser LONG.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 30 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "stop printing." 10 || e2e_fail "no progress display"
sleep 0.5
e2e_screen | grep -qF "File(s) sent" && e2e_fail "the print ended before the signal"
e2e_signal TERM || e2e_fail "could not signal the program"
code=$(e2e_wait_exit 10) || e2e_fail "the program did not end on SIGTERM"
[ "$code" = 143 ] || e2e_fail "exit code $code after SIGTERM"
cmp -s "$pdf" "$OUT/first.pdf" || e2e_fail "the first PDF was changed by the run that was ended"
leftover=$(ls -A "$OUT" | grep -v -e '^job\.pdf$' -e '^first\.pdf$' -e '^capture\.prn$')
[ -z "$leftover" ] || e2e_fail "left behind: $leftover"
echo "ok"
