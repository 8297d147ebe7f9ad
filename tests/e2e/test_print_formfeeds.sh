#!/usr/bin/env bash
# A file with its own page breaks is printed as it is; the page-number
# prompt passes by.
source "$(dirname "$0")/common.sh" "$@"

printf 'one\r\n\ftwo\r\nthree\r\n' >a.txt
printf 'one\r\n\ftwo\r\nthree\r\n\f' >"$OUT/expected"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_send Enter
e2e_wait_for "Left margin pad" 5 || e2e_fail "no pad prompt"
e2e_send Enter
e2e_wait_for "to mash text" 5 || e2e_fail "no mash prompt"
e2e_send Enter
e2e_wait_for "to back up" 5 || e2e_fail "no final choice"
e2e_row 16 | grep -qF "N/A" || e2e_fail "page numbers offered for a file with page breaks"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
e2e_send x
expect_clean_exit
expect_capture "$OUT/expected"
echo "ok"
