#!/usr/bin/env bash
# One file without page numbers, with a pad of 3 and tabs of 4.
source "$(dirname "$0")/common.sh" "$@"

printf 'a\tb\r\n\r\nc\r\n' >a.txt
printf '   a    b\r\n   \r\n   c\r\n\f' >"$OUT/expected"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_type 4
e2e_wait_for "Left margin pad" 5 || e2e_fail "no pad prompt"
e2e_type 3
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
echo "ok"
