#!/usr/bin/env bash
# quillet-print to a network printer that takes PDF and no ESC/P: one job, a
# PDF of the pages the virtual printer draws; and pdf: in front of the
# printer's address draws them as well.
source "$(dirname "$0")/common.sh" "$@"
source "$(dirname "$0")/ipp.sh"
PRINT="$(dirname "$BIN")/quillet-print"

IPP_FORMATS=application/pdf
ipp_begin

{
  for i in $(seq 1 70); do printf 'line %d\r\n' "$i"; done
} >notes.txt
"$PRINT" -d "$IPP_URI" notes.txt 2>"$OUT/err" || e2e_fail "the print failed: $(cat "$OUT/err")"
[ -s "$OUT/err" ] && e2e_fail "the print said: $(cat "$OUT/err")"
job=$(ipp_job 1) || e2e_fail "no job at the printer"
case "$job" in *.pdf) ;; *) e2e_fail "the job is no PDF: $job" ;; esac
[ "$(pdfinfo "$job" | sed -n 's/^Pages: *//p')" = 2 ] || e2e_fail "not two sheets"
text=$(pdftotext "$job" - | tr -s ' \n' ' ')
case "$text" in *"line 1 "*"line 61 "*"Page 1"*"line 62 "*"line 70 "*"Page 2"*) ;;
  *) e2e_fail "the sheets say: $text" ;;
esac
ipp_one_job

"$PRINT" -d "pdf:$IPP_URI" -B notes.txt 2>"$OUT/err" || e2e_fail "pdf: failed: $(cat "$OUT/err")"
job=$(ipp_job 2) || e2e_fail "no second job at the printer"
case "$job" in *.pdf) ;; *) e2e_fail "the second job is no PDF: $job" ;; esac
pdftotext "$job" - | grep -q "line 70" || e2e_fail "the second job lacks its last line"
echo "ok"
