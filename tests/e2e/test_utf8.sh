#!/usr/bin/env bash
# A UTF-8 file with a byte-order mark and accents, a dash and curly quotes in
# its first line: accepted, marked UTF-8 on the file line, surveyed by its
# characters, and printed in code page 437.
source "$(dirname "$0")/common.sh" "$@"

# "Café — naïve" and "“quoted” x…"
printf '\xef\xbb\xbfCaf\xc3\xa9 \xe2\x80\x94 na\xc3\xafve\r\n\xe2\x80\x9cquoted\xe2\x80\x9d x\xe2\x80\xa6\r\n' >cafe.txt
cp cafe.txt "$OUT/original"
{
  printf 'Caf\x82 - na\x8bve\r\n"quoted" x...\r\n'
  for _ in $(seq 60); do printf '\r\n'; done
  printf '%34sPage 1\r\n\f' ''
} >"$OUT/expected"
e2e_start "$BIN"
wait_for_browser CAFE.TXT
e2e_send Enter
e2e_wait_for "File contains 2 lines." 10 || e2e_fail "the file was refused or not surveyed"
e2e_wait_for "Longest line in file is line 2 with 13 characters." 5 || e2e_fail "widths not in characters"
e2e_row 13 | grep -qE 'File: +D:\\CAFE\.TXT +UTF-8' || e2e_fail "file line: $(e2e_row 13)"
e2e_wait_for "Size of tabs." 5 || e2e_fail "no tab prompt"
e2e_send F1
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
e2e_send x
expect_clean_exit
expect_capture "$OUT/expected"
cmp -s cafe.txt "$OUT/original" || e2e_fail "the user's file changed"
echo "ok"
