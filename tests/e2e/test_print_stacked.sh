#!/usr/bin/env bash
# Two stacked files, the first with a style chosen in the printer mode menu,
# printed behind the job table.
source "$(dirname "$0")/common.sh" "$@"

printf 'first\r\n' >a.txt
printf 'second\r\n' >b.txt
page() {  # one numbered page holding a single line, footer field $2 wide
  printf '%s\r\n' "$1"
  for _ in $(seq 61); do printf '\r\n'; done
  printf "%$(($2 - 5))sPage 1\r\n\f" ''
}
{
  printf '\x1b@\x1bM\x1bx\x01'   # the menu's choice 1, sent at once
  printf '\x1b@\x1bM\x1bx\x01'   # file 1's set-up: style 1
  page first 46
  printf '\x1b@\x1b@'           # file 2's set-up: style 0
  page second 39
  printf '\x1b@'                # the end of the job
} >"$OUT/expected"
e2e_start "$BIN"
wait_for_browser A.TXT
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
e2e_type s
e2e_wait_for "Press the number for the mode you want." 5 || e2e_fail "no mode menu"
e2e_wait_for "You must have an Epson or compatible printer." 1 || e2e_fail "no Epson line"
e2e_type 1
e2e_wait_gone "Press the number for the mode you want." 5 || e2e_fail "the menu stayed"
e2e_send F4
wait_for_browser B.TXT
e2e_send Right Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt for the second file"
e2e_send F1
e2e_wait_for "Two files to print. Continue? ([Y],N)" 10 || e2e_fail "no job table"
e2e_wait_for "12 NLQ" 1 || e2e_fail "the job table does not show the style"
e2e_type y
e2e_wait_for "Press any key to exit" 10 || e2e_fail "no closing screen"
e2e_send x
expect_clean_exit
expect_capture "$OUT/expected"
echo "ok"
