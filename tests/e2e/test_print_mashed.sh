#!/usr/bin/env bash
# A file printed mashed with tabs of 4 goes through the work file, which is
# gone afterwards.
source "$(dirname "$0")/common.sh" "$@"

printf 'a\tb\r\nc\r\n' >a.txt
{
  printf '\x00'                              # the printer probe
  printf '\x1b3\x12\x0f\x1bM\x1bS\x00'    # the mashed set-up
  printf '%31s( Column 1 )%68s( Column 2 )\r\n\r\n\r\n' '' ''
  printf '%-78s |  \r\n' 'a    b'
  printf '%-78s |  \r\n' 'c'
  printf '\f\x1b@'                           # sheet end, then the reset
} >"$OUT/expected"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_type 4
e2e_wait_for "Left margin pad" 5 || e2e_fail "no pad prompt"
e2e_send Enter
e2e_wait_for "to mash text" 5 || e2e_fail "no mash prompt"
e2e_type y
e2e_wait_for "to back up" 5 || e2e_fail "no final choice"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
[ -e Wq6Doc.Tmp ] && e2e_fail "the work file is still there"
e2e_send x
expect_clean_exit
expect_capture "$OUT/expected"
ls | grep -qi wq6doc && e2e_fail "a work file was left behind"
echo "ok"
