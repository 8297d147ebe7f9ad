#!/usr/bin/env bash
# A numbered print to a network printer spoken to by its IPP address: one
# job, the bytes a capture file would get.
source "$(dirname "$0")/common.sh" "$@"
source "$(dirname "$0")/ipp.sh"

ipp_begin

printf 'hello\r\nnetwork\r\n' >a.txt
{
  printf 'hello\r\nnetwork\r\n'
  for _ in $(seq 60); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
} >"$OUT/expected"
export QUILLET_PRINTER="$IPP_URI"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
e2e_wait_for "File(s) sent" 1 || e2e_fail "no File(s) sent"
e2e_send x
expect_clean_exit
job=$(ipp_job 1) || e2e_fail "no job at the printer"
cmp "$OUT/expected" "$job" || e2e_fail "the job's bytes differ from the capture stream"
ipp_one_job
echo "ok"
