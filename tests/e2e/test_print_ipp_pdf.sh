#!/usr/bin/env bash
# A numbered print to a network printer that takes PDF and no ESC/P: one
# job, a PDF of the page the virtual printer draws, "File(s) sent".
source "$(dirname "$0")/common.sh" "$@"
source "$(dirname "$0")/ipp.sh"

IPP_FORMATS=application/pdf
ipp_begin

printf 'hello\r\noffice\r\n' >a.txt
export QUILLET_PRINTER="$IPP_URI"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 20 || e2e_fail "no closing screen"
e2e_wait_for "File(s) sent" 1 || e2e_fail "no File(s) sent"
e2e_send x
expect_clean_exit
job=$(ipp_job 1) || e2e_fail "no job at the printer"
case "$job" in *.pdf) ;; *) e2e_fail "the job is no PDF: $job" ;; esac
[ "$(pdfinfo "$job" | sed -n 's/^Pages: *//p')" = 1 ] || e2e_fail "not one page"
text=$(pdftotext "$job" - | tr -s ' \n' ' ')
case "$text" in *hello*office*"Page 1"*) ;; *) e2e_fail "the page says: $text" ;; esac
ipp_one_job
echo "ok"
