#!/usr/bin/env bash
# The terminal shrunk to 40 x 10 and grown back to 80 x 25 shows the screen
# whole again, wherever the program is: in the browser, at a prompt, and in
# the middle of a print, whose end ("File(s) sent") then lands in the frame.
source "$(dirname "$0")/common.sh" "$@"

awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "line %d of a long file to print\r\n", i }' >long.txt
# A printer that takes nothing until the test says so: the print stands
# still while the terminal is resized.
go="$OUT/go"
export QUILLET_PRINTER="|while [ ! -e $(printf '%q' "$go") ]; do sleep 0.05; done; cat > $(printf '%q' "$CAPTURE")"

# Shrinks and grows the terminal; the screen must come back as it was.
shrink_and_grow() {
  local before after
  sleep 0.5
  before=$(e2e_screen)
  e2e_resize 40 10
  sleep 0.5
  e2e_resize 80 25
  sleep 0.5
  after=$(e2e_screen)
  if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") >&2
    e2e_fail "$1: the screen was not drawn again after the resize"
  fi
}

e2e_start "$BIN"
wait_for_browser LONG.TXT
shrink_and_grow "browser"
e2e_send Enter
e2e_wait_for "Size of tabs." 10 || e2e_fail "no tab prompt"
shrink_and_grow "tab prompt"
e2e_send F1
e2e_wait_for "stop printing." 10 || e2e_fail "no progress display"
shrink_and_grow "print"
touch "$go"
e2e_wait_for "File(s) sent" 30 || e2e_fail "no File(s) sent"
sleep 0.3
# The frame is whole and the closing message is inside it.
e2e_row 19 | grep -q "^   ╚═*╝$" || e2e_fail "the bottom of the frame is cut: $(e2e_row 19)"
e2e_screen | grep -F "File(s) sent" | grep -q "^   ║.*║$" || e2e_fail "File(s) sent outside the frame"
e2e_send Enter
expect_clean_exit 15
echo "ok"
