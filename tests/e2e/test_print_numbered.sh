#!/usr/bin/env bash
# One file with page numbers: F1 at the tab prompt prints it at once.
source "$(dirname "$0")/common.sh" "$@"

printf 'hello\r\nworld\r\n' >a.txt
{
  printf 'hello\r\nworld\r\n'
  for _ in $(seq 60); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
} >"$OUT/expected"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
e2e_wait_for "File(s) sent" 1 || e2e_fail "no File(s) sent"
e2e_send x
expect_clean_exit
expect_capture "$OUT/expected"
echo "ok"
