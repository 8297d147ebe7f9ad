#!/usr/bin/env bash
# Pick a file in the browser and see the survey's figures.
source "$(dirname "$0")/common.sh" "$@"

printf 'short\r\n%s\r\nmiddle line\r\n' "$(printf 'x%.0s' $(seq 42))" >notes.txt
e2e_start "$BIN"
wait_for_browser NOTES.TXT
e2e_send Enter
e2e_wait_for "File contains 3 lines." 10 || e2e_fail "no line count"
e2e_wait_for "Longest line in file is line 2 with 42 characters." 5 || e2e_fail "no widest line"
e2e_wait_for "Size of tabs." 5 || e2e_fail "no tab prompt"
e2e_send Escape
expect_clean_exit
cmp -s notes.txt <(printf 'short\r\n%s\r\nmiddle line\r\n' "$(printf 'x%.0s' $(seq 42))") ||
  e2e_fail "the user's file changed"
echo "ok"
